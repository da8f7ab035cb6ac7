#pragma once

#include <QPixmap>
#include <QWidget>

namespace widgets {

// A picture shown at its natural size from the top-left corner, with nothing painted behind it;
// what does not fit in the parent is cut off. It is not a label, so window colouring leaves it alone.
class Picture : public QWidget
{
    Q_OBJECT

public:
    explicit Picture(QWidget* parent = nullptr);

    // Shows pixmap and takes its size; a null pixmap shows nothing and keeps the current size.
    void setPixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const { return m_pixmap; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
};

} // namespace widgets
