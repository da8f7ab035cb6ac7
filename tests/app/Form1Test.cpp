/*
 * Covers the main window apart from joining: start-up from the settings store, the layout against
 * the design table, the skin and hand-pointer files, the save options and folder box, browsing for
 * a folder, and the tip window. Start-up tests seed the store or replace desktopFolder, then load
 * the window. The layout tests run once per Surroundings value: plain, skinned, and skinned with
 * desktop fonts installed for group boxes and option buttons. Error boxes are matched through
 * errorLine(), which takes the line that names where the error was raised.
 */
#include "Form1Fixture.h"

#include "filelist/ListView.h"
#include "tipwindow/Form2.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>
#include <ostream>
#include <stdexcept>

using core::MousePointer;

// Readable failure messages for the Qt values the window's tests compare.
static void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

// gtest uses these PrintTo overloads in place of a byte dump when a comparison of QRect or QSize
// values fails.
static void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}

namespace {

// The design measures the window in twips, 15 to the pixel.
int pixels(int twips)
{
    // For example, 6500 twips / 15 = 433.3, which gives 433 pixels; 8040 gives 536.
    return static_cast<int>(std::lround(twips / 15.0));
}

QString errorLine(const testsupport::ShownPrompt& box)
{
    // Takes the second CRLF-separated line and cuts it at the first "\r\r", so "Type
    // mismatch\r\nin X at line N\r\r…" gives "in X at line N".
    return box.text.section(QStringLiteral("\r\n"), 1, 1).section(QStringLiteral("\r\r"), 0, 0);
}

} // namespace

using Form1StartUp = Form1Fixture;

TEST_F(Form1StartUp, EmptyStoreGivesTheDesignDefaultsAndStoresThem)
{
    app::Form1& window = loadedForm();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ossiline"));
    EXPECT_EQ(control<QLineEdit>("Text1").text(), desktop);
    EXPECT_TRUE(control<QRadioButton>("Option1").isChecked());
    EXPECT_FALSE(control<QRadioButton>("Option2").isChecked());
    EXPECT_TRUE(control<QGroupBox>("Frame1").isEnabled());
    EXPECT_EQ(listView().count(), 0);
    EXPECT_EQ(listView().columnCount(), 1);
    EXPECT_EQ(listView().headerItem()->text(0), QStringLiteral(" Visio File(s)"));
    EXPECT_EQ(listView().header()->sectionSize(0), pixels(6500));
    EXPECT_EQ(control<QProgressBar>("ProgressBar1").value(), 0);
    EXPECT_EQ(control<QProgressBar>("ProgressBar1").text(), QStringLiteral("Progress Bar"));

    // The defaults are written back to the store, with the options stored as the strings True and
    // False.
    EXPECT_EQ(settings->read(QStringLiteral("Text1")), desktop);
    EXPECT_EQ(settings->read(QStringLiteral("Option1")), QStringLiteral("True"));
    EXPECT_EQ(settings->read(QStringLiteral("Option2")), QStringLiteral("False"));
}

TEST_F(Form1StartUp, StoredOptionsAreRestored)
{
    settings->write(QStringLiteral("Option1"), QStringLiteral("False"));
    settings->write(QStringLiteral("Option2"), QStringLiteral("True"));
    settings->write(QStringLiteral("Text1"), QStringLiteral("/srv/out/"));
    loadedForm();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(control<QRadioButton>("Option1").isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option2").isChecked());
    // Frame1 is enabled only while Option1 is checked.
    EXPECT_FALSE(control<QGroupBox>("Frame1").isEnabled());
    EXPECT_EQ(control<QLineEdit>("Text1").text(), QStringLiteral("/srv/out/"));
}

TEST_F(Form1StartUp, NeitherOptionStoredAsSelectedLeavesBothClear)
{
    // Only "True" selects an option; "0" leaves Option1 clear without an error box.
    settings->write(QStringLiteral("Option1"), QStringLiteral("0"));
    settings->write(QStringLiteral("Option2"), QStringLiteral("False"));
    loadedForm();
    EXPECT_FALSE(control<QRadioButton>("Option1").isChecked());
    EXPECT_FALSE(control<QRadioButton>("Option2").isChecked());
    EXPECT_FALSE(control<QGroupBox>("Frame1").isEnabled());
}

TEST_F(Form1StartUp, BadStoredOptionIsReportedAtItsLineAndStartUpGoesOn)
{
    // "maybe" is neither True nor False, which raises the type mismatch, while Option2's valid
    // value is still applied.
    settings->write(QStringLiteral("Option1"), QStringLiteral("maybe"));
    settings->write(QStringLiteral("Option2"), QStringLiteral("True"));
    loadedForm();
    const auto boxes = prompts.errorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("Type mismatch"));
    EXPECT_EQ(errorLine(boxes[0]), QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load at line 134"));
    // Step 136 still ran.
    EXPECT_TRUE(control<QRadioButton>("Option2").isChecked());
    EXPECT_FALSE(control<QGroupBox>("Frame1").isEnabled());
}

TEST_F(Form1StartUp, MissingDesktopIsReportedAtLine132AndLeavesTheFolderEmpty)
{
    settings->write(QStringLiteral("Text1"), QStringLiteral("/srv/out/"));
    // desktopFolder is replaced before the window is built, so the window gets the throwing
    // function.
    desktopFolder = []() -> QString { throw std::runtime_error("The desktop folder could not be found."); };
    loadedForm();
    const auto boxes = prompts.errorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(errorLine(boxes[0]), QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load at line 132"));
    // The stored folder is not applied either: the box is left empty.
    EXPECT_TRUE(control<QLineEdit>("Text1").text().isEmpty());
    EXPECT_TRUE(control<QRadioButton>("Option1").isChecked());
}

namespace {

struct DesignedControl
{
    const char* name;
    const char* container;
    const char* caption; // nullptr for a control without one
    int left, top, width, height; // twips, in the container
    qreal pointSize; // of its Arial bold font; 0 where the design gives none of its own
};

// The main window's table of controls as the design gives it.
const DesignedControl Design[] = {
    {"PushButton7", "Form1", "Help", 120, 120, 7800, 405, 11.25},
    {"ListView1", "Form1", nullptr, 120, 630, 6840, 2535, 9},
    {"PushButton5", "Form1", "Move Up", 7080, 630, 840, 1200, 11.25},
    {"PushButton6", "Form1", "Move Down", 7080, 1950, 840, 1200, 11.25},
    {"PushButton1", "Form1", "Add Visio File(s)", 120, 3250, 3840, 405, 11.25},
    {"PushButton4", "Form1", "Add All Visio Files In Folder", 4080, 3250, 3840, 405, 11.25},
    {"PushButton10", "Form1", "Clear List", 120, 3760, 3840, 405, 11.25},
    {"PushButton11", "Form1", "Load Sample/Example Files", 4080, 3760, 3840, 405, 11.25},
    {"Frame5", "Form1", "Save Option", 120, 4230, 7800, 1815, 9},
    {"Option1", "Frame5", "Save results to this folder:", 240, 300, 3615, 255, 9},
    {"Frame1", "Frame5", "", 480, 510, 6840, 810, 9},
    {"Text1", "Frame1", nullptr, 240, 300, 5670, 345, 0},
    {"PushButton3", "Frame1", "...", 6000, 300, 600, 345, 11.25},
    {"Option2", "Frame5", "Save results in folder of original file", 240, 1410, 3615, 255, 9},
    {"PushButton2", "Form1", "Start Joining", 120, 6180, 7800, 405, 11.25},
    {"ProgressBar1", "Form1", "Progress Bar", 120, 6700, 7800, 405, 0},
};

// Gives the visible caption of buttons, group boxes and the progress bar, and an empty string for
// other controls; the rows of the other controls have no caption, so the empty string is never
// compared.
QString captionOf(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    if (const auto* bar = qobject_cast<const QProgressBar*>(control))
        return bar->text();
    return {};
}

void expectDesignFont(const QWidget* control, qreal pointSize)
{
    // value(0) gives an empty name when the font lists no families, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(control->font().families().value(0).toStdString(), "Arial");
    EXPECT_TRUE(control->font().bold());
    // The sizes are compared exactly; 9 and 11.25 are both exact in binary.
    EXPECT_EQ(control->font().pointSizeF(), pointSize);
}

// A left click at point of control.
void clickAt(QWidget* control, QPoint point)
{
    QMouseEvent press(
        QEvent::MouseButtonPress, point, control->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, point, control->mapToGlobal(point), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers both events at once, straight to the control at that local point, with no
    // hit testing through the window.
    QApplication::sendEvent(control, &press);
    QApplication::sendEvent(control, &release);
}

// Fonts a desktop gives frames and option buttons of its own, as its platform theme may, for as long
// as the object lives.
class DesktopControlFonts
{
public:
    // Installs an 8-point serif font for every group box and option button; the window must still
    // show its design fonts over these.
    DesktopControlFonts()
    {
        for (const char* kind : Kinds)
            QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 8), kind);
    }
    ~DesktopControlFonts()
    {
        // QApplication::font() with no class name is the application default, which each class is
        // set back to.
        for (const char* kind : Kinds)
            QApplication::setFont(QApplication::font(), kind);
    }
    DesktopControlFonts(const DesktopControlFonts&) = delete;
    DesktopControlFonts& operator=(const DesktopControlFonts&) = delete;

private:
    static constexpr const char* Kinds[] = {"QGroupBox", "QRadioButton"};
};

struct Surroundings
{
    const char* name;
    bool isSkinned; // the skin the program ships beside itself is applied
    bool hasDesktopFonts;
};

class Form1Design : public Form1Fixture, public testing::WithParamInterface<Surroundings>
{
protected:
    // The window as the user sees it: loaded, in the given surroundings, shown.
    app::Form1& shownForm()
    {
        // The skin is copied before loading, because the window looks for the file at start-up.
        if (GetParam().isSkinned)
            copyAsset(QStringLiteral("x/o.cjs"));
        app::Form1& window = loadedForm();
        window.show();
        // Processing events lets the show and layout settle before geometry is read.
        QApplication::processEvents();
        return window;
    }

    Form1Design()
    {
        // The fonts are in place before the test body builds the window, and the optional removes
        // them when the fixture is destroyed.
        if (GetParam().hasDesktopFonts)
            m_desktopFonts.emplace();
    }

private:
    std::optional<DesktopControlFonts> m_desktopFonts;
};

} // namespace

// Every control stands where the design puts it, in its container, with its caption and font, and
// answers (clicks, assistive tools) over the whole of its area.
TEST_P(Form1Design, ControlsStandWhereTheDesignPutsThem)
{
    app::Form1& window = shownForm();
    ASSERT_TRUE(prompts.errorBoxes().empty());
    // 8040 by 7245 twips gives 536 by 483 pixels.
    EXPECT_EQ(window.size(), QSize(pixels(8040), pixels(7245)));
    expectDesignFont(&window, 9);
    for (const DesignedControl& designed : Design) {
        SCOPED_TRACE(designed.name);
        QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(designed.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName().toStdString(), designed.container);
        // For example, PushButton7 at 120,120 with a size of 7800 by 405 twips is the rectangle
        // 8,8 of 520 by 27 pixels.
        const QRect area(pixels(designed.left), pixels(designed.top), pixels(designed.width), pixels(designed.height));
        EXPECT_EQ(control->geometry(), area);
        const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        // Assistive tools read screen coordinates, so the expected rectangle is the designed one
        // mapped through its container.
        EXPECT_EQ(accessible->rect(), QRect(control->parentWidget()->mapToGlobal(area.topLeft()), area.size()));
        if (designed.caption) {
            EXPECT_EQ(captionOf(control).toStdString(), designed.caption);
        }
        if (designed.pointSize > 0) {
            expectDesignFont(control, designed.pointSize);
        }
    }
    EXPECT_EQ(listView().toolTip(),
              QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                             "Move | line to right and out of window to reveal full names."));
}

// The list's one column is 6500 twips wide once the window shows, narrower than the list, so that
// dragging its divider is what widens it.
TEST_P(Form1Design, TheColumnKeepsItsWidth)
{
    shownForm();
    EXPECT_EQ(listView().header()->sectionSize(0), pixels(6500));
    // 433 pixels is below the width of the list's viewport, so the column does not stretch to fill
    // it.
    EXPECT_LT(listView().header()->sectionSize(0), listView().viewport()->width());
}

TEST_P(Form1Design, AnOptionIsChosenByAClickAnywhereOnIt)
{
    shownForm();
    // Option2 comes first so each click changes the choice; the last click leaves Option1 stored
    // as True.
    for (QRadioButton* option : {&control<QRadioButton>("Option2"), &control<QRadioButton>("Option1")}) {
        SCOPED_TRACE(option->objectName().toStdString());
        // The click lands three pixels inside the right edge, far from the indicator, so the
        // option must answer over its whole width.
        clickAt(option, QPoint(option->width() - 3, option->height() / 2));
        EXPECT_TRUE(option->isChecked());
    }
    EXPECT_EQ(settings->read(QStringLiteral("Option1")), QStringLiteral("True"));
}

INSTANTIATE_TEST_SUITE_P(Surroundings,
                         Form1Design,
                         testing::Values(Surroundings{"Plain", false, false},
                                         Surroundings{"Skinned", true, false},
                                         Surroundings{"SkinnedWithDesktopFonts", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form1StartUp, SkinIsAppliedOnlyWhenItsFileExists)
{
    {
        app::Form1& window = loadedForm();
        // With no skin file in the program folder the window has no style sheet and does not fill
        // its own background.
        EXPECT_TRUE(window.styleSheet().isEmpty());
        EXPECT_FALSE(window.autoFillBackground());
    }
}

using Form1Skin = Form1Fixture;

TEST_F(Form1Skin, SkinFileStylesTheWindow)
{
    // The file's text is taken as a style sheet, which also switches on background filling.
    writeProgramFile(QStringLiteral("x/o.cjs"), "QPushButton { font-weight: bold; }");
    app::Form1& window = loadedForm();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("QPushButton")));
    EXPECT_TRUE(window.autoFillBackground());
}

TEST_F(Form1Skin, BrokenSkinOrPointerStillCompletesStartUp)
{
    // A malformed skin and a file that is not a cursor together give one error box, raised at the
    // skin step, and start-up still completes.
    writeProgramFile(QStringLiteral("x/o.cjs"), "QPushButton { color: ;;; }}} {{{ not a style sheet");
    writeProgramFile(QStringLiteral("HAND-M.CUR"), "this is not a cursor");
    app::Form1& window = loadedForm();
    const auto boxes = prompts.errorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(errorLine(boxes[0]), QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load at line 104"));
    // The folder box still gets the desktop default, so the steps after the skin ran.
    EXPECT_EQ(control<QLineEdit>("Text1").text(), desktop);
    QMouseEvent overButton(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control<QPushButton>("PushButton1"), &overButton);
    // The pointer over a button is reported as Custom even though the cursor file could not be
    // read.
    EXPECT_EQ(window.mousePointer(), MousePointer::Custom);
}

using Form1Pointer = Form1Fixture;

TEST_F(Form1Pointer, HandOverButtonsDefaultElsewhereHourglassStays)
{
    copyAsset(QStringLiteral("HAND-M.CUR"));
    app::Form1& window = loadedForm();
    window.show();
    ASSERT_TRUE(prompts.shown.empty());

    QMouseEvent overButton(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control<QPushButton>("PushButton11"), &overButton);
    EXPECT_EQ(window.mousePointer(), MousePointer::Custom);
    // With a readable cursor file the Custom pointer appears as a bitmap cursor.
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);

    QMouseEvent overFrame(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control<QGroupBox>("Frame1"), &overFrame);
    EXPECT_EQ(window.mousePointer(), MousePointer::Default);

    // While the hourglass is set, moves over buttons, frames or the window itself leave it in
    // place.
    window.setMousePointer(MousePointer::Hourglass);
    QApplication::sendEvent(&control<QPushButton>("PushButton3"), &overButton);
    QApplication::sendEvent(&control<QGroupBox>("Frame5"), &overFrame);
    QMouseEvent overWindow(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &overWindow);
    EXPECT_EQ(window.mousePointer(), MousePointer::Hourglass);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
}

using Form1SaveOptions = Form1Fixture;

TEST_F(Form1SaveOptions, OptionClicksStoreBothStatesAndSwitchTheFolderBox)
{
    loadedForm();
    control<QLineEdit>("Text1").setText(QStringLiteral("/data/out/"));
    // A click stores both options at once and disables Frame1, and with it the box and the browse
    // button inside, while keeping the typed folder.
    click("Option2");
    EXPECT_EQ(settings->read(QStringLiteral("Option1")), QStringLiteral("False"));
    EXPECT_EQ(settings->read(QStringLiteral("Option2")), QStringLiteral("True"));
    EXPECT_FALSE(control<QGroupBox>("Frame1").isEnabled());
    EXPECT_FALSE(control<QLineEdit>("Text1").isEnabled());
    EXPECT_FALSE(control<QPushButton>("PushButton3").isEnabled());
    EXPECT_EQ(control<QLineEdit>("Text1").text(), QStringLiteral("/data/out/"));

    click("Option1");
    EXPECT_EQ(settings->read(QStringLiteral("Option1")), QStringLiteral("True"));
    EXPECT_EQ(settings->read(QStringLiteral("Option2")), QStringLiteral("False"));
    EXPECT_TRUE(control<QLineEdit>("Text1").isEnabled());
}

TEST_F(Form1SaveOptions, EveryTextChangeIsStored)
{
    loadedForm();
    control<QLineEdit>("Text1").setText(QStringLiteral("/a"));
    EXPECT_EQ(settings->read(QStringLiteral("Text1")), QStringLiteral("/a"));
    control<QLineEdit>("Text1").clear();
    // Clearing the box stores an empty string rather than removing the key, so the default
    // "missing" is not returned.
    EXPECT_EQ(settings->read(QStringLiteral("Text1"), QStringLiteral("missing")), QString());
}

TEST_F(Form1SaveOptions, BrowseAddsOneSeparatorAndRemembersTheFolder)
{
    loadedForm();
    struct Case
    {
        QString chosen, lastFolderDot, text1;
    };
    // A separator is added only when the chosen folder lacks one, so "/" stays "/".
    const Case cases[] = {
        {QStringLiteral("/home/me/Work"), QStringLiteral("/home/me/Work"), QStringLiteral("/home/me/Work/")},
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/")},
    };
    // Each browse opens at the folder the previous one chose, which LastFolderDot keeps.
    QString expectedInitial; // the first browse after installation starts with no folder
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        prompts.folderAnswers.push_back(c.chosen);
        click("PushButton3");
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Please select folder:"));
        EXPECT_EQ(prompts.shown.back().initial, expectedInitial);
        EXPECT_EQ(settings->read(QStringLiteral("LastFolderDot")), c.lastFolderDot);
        EXPECT_EQ(control<QLineEdit>("Text1").text(), c.text1);
        EXPECT_EQ(settings->read(QStringLiteral("Text1")), c.text1);
        expectedInitial = c.lastFolderDot;
    }

    click("PushButton3"); // cancelled
    // The cancelled browse leaves the box and LastFolderDot as the last choice left them, and
    // shows no error box.
    EXPECT_EQ(control<QLineEdit>("Text1").text(), QStringLiteral("/"));
    EXPECT_EQ(settings->read(QStringLiteral("LastFolderDot")), QStringLiteral("/"));
    EXPECT_TRUE(prompts.errorBoxes().empty());
}

using Form1Help = Form1Fixture;

TEST_F(Form1Help, HelpTwiceShowsOneTipWindowAndClosingTheMainWindowClosesIt)
{
    app::Form1& window = loadedForm();
    window.show();
    click("PushButton7");
    tipwindow::Form2* first = window.tipWindow();
    ASSERT_NE(first, nullptr);
    click("PushButton7");
    // A second Help press shows the same tip window, which stays open while the main window stays
    // enabled.
    EXPECT_EQ(window.tipWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(window.isEnabled());

    window.close();
    // Posted deferred deletes are run here, so the tip window is gone before tipWindow() is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.tipWindow(), nullptr);
}
