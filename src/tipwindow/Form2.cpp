#include "tipwindow/Form2.h"

#include "core/ApplicationTitle.h"
#include "core/Trap.h"
#include "widgets/ApplicationIcon.h"
#include "widgets/ApplyFaceColour.h"
#include "widgets/Picture.h"

#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyle>

#include <utility>

namespace tipwindow {
namespace {

constexpr int ClientWidth = 1152;
constexpr int ClientHeight = 749;
constexpr const char* TipPictureFile = "tip.jpg";

const QString LoadLocation = QStringLiteral("in Varnetta2021/08/31.Form2.Form_Load ");
const QString Warning = QStringLiteral("Please make sure that when you open your files you do not receive this "
                                       "dialog. This dialog will cause this software to freeze.");

// The window's design background, replaced by the face colour when it loads.
void setDesignBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

Form2::Form2(core::Prompts& prompts, QString applicationPath)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_prompts(prompts)
    , m_applicationPath(std::move(applicationPath))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program even while this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(ClientWidth, ClientHeight);
    QFont font(QStringLiteral("Arial"));
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(9);
    font.setBold(true);
    setFont(font);
    setDesignBackground(this);

    createImage();
    createLabels();
    placeAtScreenCentre();
    Form_Load();
}

void Form2::createLabels()
{
    auto* label1 = new QLabel(Warning, this);
    label1->setObjectName(QStringLiteral("Label1"));
    // 699 pixels held the sentence in the original font; where a stand-in font sets it wider, the
    // label grows towards the spacer rather than cut off the end of the warning.
    label1->setGeometry(8, 8, qMax(699, label1->sizeHint().width()), 15);
    setDesignBackground(label1);

    auto* label2 = new QLabel(this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(952, 6, 182, 15);
    setDesignBackground(label2);
}

// A missing or unreadable picture leaves the place empty: the sentence above still warns.
void Form2::createImage()
{
    auto* image1 = new widgets::Picture(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(8, 28, 1473, 790);
    image1->setPixmap(QPixmap(QDir(m_applicationPath).filePath(QString::fromLatin1(TipPictureFile))));
}

void Form2::placeAtScreenCentre()
{
    if (const QScreen* screen = this->screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

void Form2::Form_Load()
{
    core::Trap trap(m_prompts, LoadLocation);
    trap(106, [this] { setCaptionAndIcon(); });
    trap(108, [this] { widgets::ApplyFaceColour(this); });
}

void Form2::setCaptionAndIcon()
{
    setWindowTitle(QString::fromLatin1(core::ProductName));
    setWindowIcon(widgets::loadApplicationIcon(m_applicationPath));
}

Form2* showTipWindow(QPointer<Form2>& slot, core::Prompts& prompts, const QString& applicationPath)
{
    // The window owns itself: it deletes itself on close, and the QPointer then reads null.
    if (!slot)
        slot = new Form2(prompts, applicationPath);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace tipwindow
