#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace core {
class Prompts;
}

namespace tipwindow {

// The tip window: one sentence and a picture warning that a prompt the drawing editor shows while
// opening a drawing stops an automated run. Informational only; modeless, fixed size, without an
// owner window. It deletes itself when closed, so the next "Help" loads it afresh.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    // Builds the window and loads it (runs Form_Load). prompts shows the error box and must outlive
    // the window; applicationPath is the program's folder, which holds the icon and tip.jpg.
    Form2(core::Prompts& prompts, QString applicationPath);

    // The load step, trapped: [106] caption "Ossiline" and the application icon, [108] the face
    // colour. A failing step shows the error box and the next step runs.
    void Form_Load();

private:
    void createLabels();
    void createImage();
    void placeAtScreenCentre();
    void setCaptionAndIcon();

    core::Prompts& m_prompts;
    const QString m_applicationPath;
};

// Shows the tip window held in slot, creating (and so loading) it when slot is empty, and brings it
// to the front; a window already shown is reused, never doubled. Returns the window.
Form2* showTipWindow(QPointer<Form2>& slot, core::Prompts& prompts, const QString& applicationPath);

} // namespace tipwindow
