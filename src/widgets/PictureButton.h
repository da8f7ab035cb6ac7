#pragma once

#include <QPushButton>

namespace widgets {

// A push button that shows its picture above its caption, the caption wrapped at word breaks, for
// the tall narrow Move Up / Move Down buttons beside the list.
class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    PictureButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace widgets
