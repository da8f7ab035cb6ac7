#pragma once

#include "core/MousePointer.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDragMoveEvent;
class QDropEvent;
class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace filelist {
class CommonDialog;
class ListDrag;
class ListView;
}
namespace join {
class JoinLock;
}
namespace visio {
class ApplicationFactory;
}
namespace tipwindow {
class Form2;
}
namespace preview {
class PreviewWindow;
}
namespace core {
class Prompts;
class SettingsStore;
}

namespace app {


// What the main window needs from outside: the prompts seam, the settings store, the program's own
// folder (pointer, skin, samples beside it), the desktop folder lookup, the drawing engine the join
// drives and the lock that shows this user's other joins.
struct Form1Environment
{
    core::Prompts& prompts;
    core::SettingsStore& settings;
    QString applicationPath;
    std::function<QString()> desktopFolder;
    visio::ApplicationFactory& engine;
    join::JoinLock& joinLock;
    // Makes an engine of its own for each drawing the preview window reads on its worker thread.
    std::function<std::unique_ptr<visio::ApplicationFactory>()> previewEngine;
};

// The main window: the file list with its buttons, the save options, "Start Joining" and the
// progress bar. Controls keep their design names; each event handler is named after its control
// and event and forwards to the subsystem that does the work.
class Form1 : public QWidget, public core::PointerHost
{
    Q_OBJECT
public:
    explicit Form1(Form1Environment environment, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence; runs before the window is shown.
    void Form_Load();

    void setMousePointer(core::MousePointer pointer) override;
    core::MousePointer mousePointer() const override;

    // The tip window, while it is loaded.
    tipwindow::Form2* tipWindow() const;
    // The preview window, once it was opened.
    preview::PreviewWindow* previewWindow() const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Event handlers, each named after its control and event. Private: the controls' signals are
    // their only callers, so a wrongly wired signal is a failing click in the tests.
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton10_Click();
    void PushButton11_Click();
    void ListView1_OLEDragOver(QDragMoveEvent* event);
    void ListView1_OLEDragDrop(QDropEvent* event);
    void ListView1_DblClick();
    void ListView1_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void ListView1_ItemClick();
    void ListView1_MouseDown();
    void ListView1_MouseMove(const QPoint& point);
    void ListView1_MouseUp();
    void ListView1_ContextMenu(const QPoint& point);
    void ListView1_SelectionMove();
    void PreviewSelected();
    void Option1_Click();
    void Option2_Click();
    void Text1_Change();

private:
    void PushButton_MouseMove();
    void Form_MouseMove();

    void createControls();
    void createSaveOptions();
    // Names and descriptions for assistive tools where a control shows no label of its own.
    void describeControls();
    void connectHandlers();
    void connectFileList();
    // Opens the preview window beside this one (once) and shows the drawing at path in it.
    void showPreview(const QString& path);
    enum class ButtonKind { Text, Picture };
    QPushButton* createButton(const QString& objectName,
                              const QString& caption,
                              int left,
                              int top,
                              int width,
                              int height,
                              ButtonKind kind = ButtonKind::Text);
    void setOptionValue(QRadioButton* option, bool selected);
    void storeOptionStates();
    bool isPushButton(QObject* object) const;

    // Controls, by their design names; tests reach them by object name.
    QPushButton* PushButton1 = nullptr;  // "Add Visio File(s)"
    QPushButton* PushButton2 = nullptr;  // "Start Joining"
    QPushButton* PushButton3 = nullptr;  // "..."
    QPushButton* PushButton4 = nullptr;  // "Add All Visio Files In Folder"
    QPushButton* PushButton5 = nullptr;  // "Move Up"
    QPushButton* PushButton6 = nullptr;  // "Move Down"
    QPushButton* PushButton7 = nullptr;  // "Help"
    QPushButton* PushButton10 = nullptr; // "Clear List"
    QPushButton* PushButton11 = nullptr; // "Load Sample/Example Files"
    filelist::ListView* ListView1 = nullptr;
    filelist::CommonDialog* CommonDialog1 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // True while "Start Joining" runs; a second press meanwhile is ignored.
    bool JoinRunning = false;

    Form1Environment m_environment;
    core::MousePointer m_mousePointer = core::MousePointer::Default;
    std::optional<QCursor> m_customPointer;
    filelist::ListDrag* m_listDrag = nullptr;
    QPointer<tipwindow::Form2> m_tipWindow;
    QPointer<preview::PreviewWindow> m_previewWindow;
    QMenu* m_listMenu = nullptr; // the list's context menu: "Preview"
};

} // namespace app
