/*
 * Builds the main window's controls at fixed positions in design units that widgets::pixels
 * converts, connects each control's signal to its handler, and keeps the window's mouse pointer in
 * step with what the mouse is over. Construction runs in a fixed order: controls are created
 * first, then described for assistive tools, then connected, then the file list's helpers are
 * attached, because each step uses controls made by the steps before it. An event filter on the
 * buttons and frames turns hovering into pointer changes: the custom pointer over buttons and the
 * default pointer elsewhere, with the hourglass left alone. Closing the window also closes the tip
 * and preview windows.
 */
#include "app/Form1.h"

#include "filelist/ListView.h"
#include "widgets/PictureButton.h"
#include "widgets/Twips.h"
#include "widgets/UntitledFrame.h"
#include "preview/PreviewWindow.h"
#include "tipwindow/Form2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

namespace app {
namespace {

    // Qt tries the listed families in order and uses the first one installed, so Liberation Sans
    // stands in where Arial is missing.
    QFont boldFont(qreal pointSize)
    {
        QFont font;
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
        font.setPointSizeF(pointSize);
        font.setBold(true);
        return font;
    }

    // Each of the four values is converted on its own, so rounding applies to the left edge and
    // the width separately rather than to the right edge.
    void place(QWidget* control, int left, int top, int width, int height)
    {
        control->setGeometry(widgets::pixels(left), widgets::pixels(top), widgets::pixels(width), widgets::pixels(height));
    }

    // Qt's option buttons answer clicks, and tell assistive tools their extent, only over their circle
    // and caption; in the design they answer over the whole area the window gives them.
    class WholeAreaOptionStyle : public QProxyStyle
    {
    public:
        using QProxyStyle::QProxyStyle;

        // Only the click area is widened to the whole rectangle; the indicator, caption and every
        // other sub-element keep the base style's geometry, so drawing does not change.
        QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
        {
            if (element == SE_RadioButtonClickRect)
                return option->rect;
            return QProxyStyle::subElementRect(element, option, widget);
        }
    };

} // namespace

// The order below matters: describeControls and connectHandlers use controls that createControls
// makes, and connectFileList needs ListView1. Mouse tracking lets the window receive moves with no
// button pressed, which mouseMoveEvent turns into the default pointer.
Form1::Form1(Form1Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("Form1"));
    // A fixed size means the user cannot resize the window; the control layout depends on it.
    setFixedSize(widgets::pixels(8040), widgets::pixels(7245));
    setFont(boldFont(9));
    setMouseTracking(true);
    createControls();
    describeControls();
    connectHandlers();
    connectFileList();
}

// QPointer gives null if a window is already gone, and deleting null does nothing, so each window
// is deleted at most once.
Form1::~Form1()
{
    delete m_tipWindow.data();
    delete m_previewWindow.data();
}

// Qt's default tab order follows creation order, so reordering these calls also changes the order
// in which Tab moves through the controls.
void Form1::createControls()
{
    PushButton7 = createButton(QStringLiteral("PushButton7"), QStringLiteral("Help"), 120, 120, 7800, 405);

    ListView1 = new filelist::ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setFont(boldFont(9));
    ListView1->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                                         "Move | line to right and out of window to reveal full names."));
    place(ListView1, 120, 630, 6840, 2535);
    // The column keeps the width Form_Load gives it instead of stretching to the list's width.
    ListView1->header()->setStretchLastSection(false);

    // The arrow pictures are read from the program's own folder given by the environment, not from
    // compiled-in resources.
    const QDir assets(m_environment.applicationPath);
    PushButton5 = createButton(QStringLiteral("PushButton5"), QStringLiteral("Move Up"), 7080, 630, 840, 1200, ButtonKind::Picture);
    PushButton5->setIcon(QIcon(assets.filePath(QStringLiteral("up.png"))));
    PushButton6 = createButton(QStringLiteral("PushButton6"), QStringLiteral("Move Down"), 7080, 1950, 840, 1200, ButtonKind::Picture);
    PushButton6->setIcon(QIcon(assets.filePath(QStringLiteral("down.png"))));

    PushButton1 = createButton(QStringLiteral("PushButton1"), QStringLiteral("Add Visio File(s)"), 120, 3250, 3840, 405);
    PushButton4 = createButton(
        QStringLiteral("PushButton4"), QStringLiteral("Add All Visio Files In Folder"), 4080, 3250, 3840, 405);
    PushButton10 = createButton(QStringLiteral("PushButton10"), QStringLiteral("Clear List"), 120, 3760, 3840, 405);
    PushButton11 = createButton(
        QStringLiteral("PushButton11"), QStringLiteral("Load Sample/Example Files"), 4080, 3760, 3840, 405);

    createSaveOptions();

    PushButton2 = createButton(QStringLiteral("PushButton2"), QStringLiteral("Start Joining"), 120, 6180, 7800, 405);

    // With a 0 to 100 range, values are percentages; a format with no placeholder shows the fixed
    // caption until other code changes it.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setFormat(QStringLiteral("Progress Bar"));
    ProgressBar1->setAlignment(Qt::AlignCenter);
    place(ProgressBar1, 120, 6700, 7800, 405);
}

// Both option buttons are children of Frame5, so Qt's auto-exclusive grouping makes them one
// group. Text1 and the "..." button sit in Frame1, which is nested inside Frame5, and their
// positions are relative to that inner frame.
void Form1::createSaveOptions()
{
    Frame5 = new QGroupBox(QStringLiteral("Save Option"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setMouseTracking(true);
    place(Frame5, 120, 4230, 7800, 1815);

    Option1 = new QRadioButton(QStringLiteral("Save results to this folder:"), Frame5);
    Option1->setObjectName(QStringLiteral("Option1"));
    // Checked before connectHandlers runs, so this toggle does not reach Option1_Click.
    Option1->setChecked(true);
    place(Option1, 240, 300, 3615, 255);

    Frame1 = new widgets::UntitledFrame(Frame5);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setMouseTracking(true);
    place(Frame1, 480, 510, 6840, 810);

    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 240, 300, 5670, 345);

    // Made here instead of through createButton because its parent is Frame1, not the window; it
    // repeats createButton's font, tracking and filter steps but sets no icon size.
    PushButton3 = new QPushButton(QStringLiteral("..."), Frame1);
    PushButton3->setObjectName(QStringLiteral("PushButton3"));
    PushButton3->setFont(boldFont(11.25));
    PushButton3->setMouseTracking(true);
    PushButton3->installEventFilter(this);
    place(PushButton3, 6000, 300, 600, 345);

    Option2 = new QRadioButton(QStringLiteral("Save results in folder of original file"), Frame5);
    Option2->setObjectName(QStringLiteral("Option2"));
    place(Option2, 240, 1410, 3615, 255);

    // Set on each control: under the skin's style sheet Qt gives frames and option buttons the font
    // the desktop sets for their kind of control rather than the window's.
    for (QWidget* control : std::initializer_list<QWidget*>{Frame5, Frame1, Option1, Option2})
        control->setFont(boldFont(9));

    // Made after the option buttons, so that it outlives them among the window's children.
    auto* optionStyle = new WholeAreaOptionStyle(QApplication::style()->name());
    // The proxy builds its own base style from the current style's name; as a child of the window
    // it is deleted with the window, because setStyle does not take ownership.
    optionStyle->setParent(this);
    Option1->setStyle(optionStyle);
    Option2->setStyle(optionStyle);

    // Hover moves over either frame reach eventFilter, which resets the pointer to the default.
    Frame5->installEventFilter(this);
    Frame1->installEventFilter(this);
}

// Every button gets the same font, icon size, mouse tracking and event filter; the tracking and
// the filter together let plain hover moves over a button set the custom pointer.
QPushButton* Form1::createButton(
    const QString& objectName, const QString& caption, int left, int top, int width, int height, ButtonKind kind)
{
    QPushButton* button = kind == ButtonKind::Picture ? new widgets::PictureButton(caption, this) : new QPushButton(caption, this);
    button->setIconSize(QSize(32, 32));
    button->setObjectName(objectName);
    button->setFont(boldFont(11.25));
    button->setMouseTracking(true);
    button->installEventFilter(this);
    place(button, left, top, width, height);
    return button;
}

void Form1::connectHandlers()
{
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);
    connect(PushButton11, &QPushButton::clicked, this, &Form1::PushButton11_Click);
    // An option's click runs when it becomes selected, by the user or by code.
    connect(Option1, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected)
            Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected)
            Option2_Click();
    });
    // textChanged also fires on setText from code, not only on typing.
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
}

tipwindow::Form2* Form1::tipWindow() const
{
    return m_tipWindow.data();
}

// The requested mode is recorded first, so mousePointer reports Custom even when no pointer
// picture exists and the default pointer is shown.
void Form1::setMousePointer(core::MousePointer pointer)
{
    m_mousePointer = pointer;
    switch (pointer) {
    case core::MousePointer::Default:
        unsetCursor();
        break;
    case core::MousePointer::Arrow:
        setCursor(Qt::ArrowCursor);
        break;
    case core::MousePointer::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case core::MousePointer::Custom:
        // Without a pointer picture the custom mode shows the default pointer.
        if (m_customPointer)
            setCursor(*m_customPointer);
        else
            unsetCursor();
        break;
    }
}

core::MousePointer Form1::mousePointer() const
{
    return m_mousePointer;
}

// While the hourglass shows, hovering leaves it alone, so a long run keeps the wait pointer.
void Form1::PushButton_MouseMove()
{
    if (m_mousePointer != core::MousePointer::Hourglass)
        setMousePointer(core::MousePointer::Custom);
}

void Form1::Form_MouseMove()
{
    if (m_mousePointer != core::MousePointer::Hourglass)
        setMousePointer(core::MousePointer::Default);
}

// Called for moves with no button pressed because tracking was turned on in the constructor; the
// base handler still runs.
void Form1::mouseMoveEvent(QMouseEvent* event)
{
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

// PushButton3 is on the list even though it is a child of Frame1, so hovering over it also shows
// the custom pointer.
bool Form1::isPushButton(QObject* object) const
{
    for (const QPushButton* button :
         {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton6, PushButton7, PushButton10, PushButton11}) {
        if (object == button)
            return true;
    }
    return false;
}

// Hovering means an Enter event or a move with no button held. Drags, presses and all other events
// pass to the base filter unchanged. For example, entering PushButton2 sets the custom pointer,
// and the Enter event still reaches the button (false is returned), while a plain move over it is
// consumed.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    const bool hovering = event->type() == QEvent::Enter
        || (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton);
    if (!hovering)
        return QWidget::eventFilter(watched, event);
    if (isPushButton(watched)) {
        PushButton_MouseMove();
        // A button ignores a move without a pressed button, and Qt would hand it on to the window,
        // whose own move handler would put the default pointer straight back.
        return event->type() == QEvent::MouseMove;
    }
    // The frame's event is not consumed; the frame still receives it after the pointer is reset.
    if (watched == Frame5 || watched == Frame1)
        Form_MouseMove();
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program: the tip window goes with it, nothing is asked.
    if (m_tipWindow)
        m_tipWindow->close();
    if (m_previewWindow)
        m_previewWindow->close();
    // The close is always accepted; nothing can stop it.
    event->accept();
}

} // namespace app
