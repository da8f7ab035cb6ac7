#include "Form1Fixture.h"

#include "filelist/ListView.h"
#include "widgets/Twips.h"
#include "tipwindow/Form2.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

using core::MousePointer;

namespace {

QString errorLine(const testsupport::ShownPrompt& box)
{
    return box.text.section(QStringLiteral("\r\n"), 1, 1).section(QStringLiteral("\r\r"), 0, 0);
}

} // namespace

using Form1StartUp = Form1Fixture;

TEST_F(Form1StartUp, EmptyStoreGivesTheDesignDefaultsAndStoresThem)
{
    app::Form1& window = loadedForm();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ossiline"));
    EXPECT_EQ(window.Text1->text(), desktop);
    EXPECT_TRUE(window.Option1->isChecked());
    EXPECT_FALSE(window.Option2->isChecked());
    EXPECT_TRUE(window.Frame1->isEnabled());
    EXPECT_EQ(window.ListView1->count(), 0);
    EXPECT_EQ(window.ListView1->columnCount(), 1);
    EXPECT_EQ(window.ListView1->headerItem()->text(0), QStringLiteral(" Visio File(s)"));
    EXPECT_EQ(window.ListView1->header()->sectionSize(0), widgets::pixels(6500));
    EXPECT_EQ(window.ProgressBar1->value(), 0);
    EXPECT_EQ(window.ProgressBar1->text(), QStringLiteral("Progress Bar"));

    EXPECT_EQ(settings->read(QStringLiteral("Text1")), desktop);
    EXPECT_EQ(settings->read(QStringLiteral("Option1")), QStringLiteral("True"));
    EXPECT_EQ(settings->read(QStringLiteral("Option2")), QStringLiteral("False"));
}

TEST_F(Form1StartUp, StoredOptionsAreRestored)
{
    settings->write(QStringLiteral("Option1"), QStringLiteral("False"));
    settings->write(QStringLiteral("Option2"), QStringLiteral("True"));
    settings->write(QStringLiteral("Text1"), QStringLiteral("/srv/out/"));
    app::Form1& window = loadedForm();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(window.Option1->isChecked());
    EXPECT_TRUE(window.Option2->isChecked());
    EXPECT_FALSE(window.Frame1->isEnabled());
    EXPECT_EQ(window.Text1->text(), QStringLiteral("/srv/out/"));
}

TEST_F(Form1StartUp, NeitherOptionStoredAsSelectedLeavesBothClear)
{
    settings->write(QStringLiteral("Option1"), QStringLiteral("0"));
    settings->write(QStringLiteral("Option2"), QStringLiteral("False"));
    app::Form1& window = loadedForm();
    EXPECT_FALSE(window.Option1->isChecked());
    EXPECT_FALSE(window.Option2->isChecked());
    EXPECT_FALSE(window.Frame1->isEnabled());
}

TEST_F(Form1StartUp, BadStoredOptionIsReportedAtItsLineAndStartUpGoesOn)
{
    settings->write(QStringLiteral("Option1"), QStringLiteral("maybe"));
    settings->write(QStringLiteral("Option2"), QStringLiteral("True"));
    app::Form1& window = loadedForm();
    const auto boxes = prompts.errorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("Type mismatch"));
    EXPECT_EQ(errorLine(boxes[0]), QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load at line 134"));
    // Step 136 still ran.
    EXPECT_TRUE(window.Option2->isChecked());
    EXPECT_FALSE(window.Frame1->isEnabled());
}

TEST_F(Form1StartUp, MissingDesktopIsReportedAtLine132AndLeavesTheFolderEmpty)
{
    settings->write(QStringLiteral("Text1"), QStringLiteral("/srv/out/"));
    desktopFolder = []() -> QString { throw std::runtime_error("The desktop folder could not be found."); };
    app::Form1& window = loadedForm();
    const auto boxes = prompts.errorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(errorLine(boxes[0]), QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load at line 132"));
    EXPECT_TRUE(window.Text1->text().isEmpty());
    EXPECT_TRUE(window.Option1->isChecked());
}

TEST_F(Form1StartUp, ControlsStandWhereTheDesignPutsThem)
{
    app::Form1& window = loadedForm();
    struct Placement
    {
        QWidget* control;
        int left, top, width, height; // twips
    };
    const Placement placements[] = {
        {window.PushButton7, 120, 120, 7800, 405},   {window.ListView1, 120, 630, 6840, 2535},
        {window.PushButton5, 7080, 630, 840, 1200},  {window.PushButton6, 7080, 1950, 840, 1200},
        {window.PushButton1, 120, 3250, 3840, 405},  {window.PushButton4, 4080, 3250, 3840, 405},
        {window.PushButton10, 120, 3760, 3840, 405}, {window.PushButton11, 4080, 3760, 3840, 405},
        {window.Frame5, 120, 4230, 7800, 1815},      {window.Option1, 240, 300, 3615, 255},
        {window.Frame1, 480, 510, 6840, 810},        {window.Text1, 240, 300, 5670, 345},
        {window.PushButton3, 6000, 300, 600, 345},   {window.Option2, 240, 1410, 3615, 255},
        {window.PushButton2, 120, 6180, 7800, 405},  {window.ProgressBar1, 120, 6700, 7800, 405},
    };
    EXPECT_EQ(window.size(), QSize(widgets::pixels(8040), widgets::pixels(7245)));
    for (const auto& p : placements) {
        SCOPED_TRACE(p.control->objectName().toStdString());
        EXPECT_EQ(p.control->geometry(),
                  QRect(widgets::pixels(p.left), widgets::pixels(p.top), widgets::pixels(p.width), widgets::pixels(p.height)));
    }
    EXPECT_EQ(window.Option1->parentWidget(), window.Frame5);
    EXPECT_EQ(window.Text1->parentWidget(), window.Frame1);
    EXPECT_EQ(window.Frame1->parentWidget(), window.Frame5);
    EXPECT_TRUE(window.Frame1->title().isEmpty());
    EXPECT_TRUE(window.ListView1->font().bold());
    EXPECT_EQ(window.ListView1->font().pointSizeF(), 9.0);
    EXPECT_EQ(window.PushButton2->font().pointSizeF(), 11.25);
    EXPECT_EQ(window.ListView1->toolTip(),
              QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                             "Move | line to right and out of window to reveal full names."));
}

TEST_F(Form1StartUp, SkinIsAppliedOnlyWhenItsFileExists)
{
    {
        app::Form1& window = loadedForm();
        EXPECT_TRUE(window.styleSheet().isEmpty());
        EXPECT_FALSE(window.autoFillBackground());
    }
}

using Form1Skin = Form1Fixture;

TEST_F(Form1Skin, SkinFileStylesTheWindow)
{
    writeProgramFile(QStringLiteral("x/o.cjs"), "QPushButton { font-weight: bold; }");
    app::Form1& window = loadedForm();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("QPushButton")));
    EXPECT_TRUE(window.autoFillBackground());
}

TEST_F(Form1Skin, BrokenSkinOrPointerStillCompletesStartUp)
{
    writeProgramFile(QStringLiteral("x/o.cjs"), "QPushButton { color: ;;; }}} {{{ not a style sheet");
    writeProgramFile(QStringLiteral("HAND-M.CUR"), "this is not a cursor");
    app::Form1& window = loadedForm();
    const auto boxes = prompts.errorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(errorLine(boxes[0]), QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load at line 104"));
    EXPECT_EQ(window.Text1->text(), desktop);
    window.PushButton_MouseMove();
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
    QApplication::sendEvent(window.PushButton11, &overButton);
    EXPECT_EQ(window.mousePointer(), MousePointer::Custom);
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);

    QMouseEvent overFrame(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.Frame1, &overFrame);
    EXPECT_EQ(window.mousePointer(), MousePointer::Default);

    window.setMousePointer(MousePointer::Hourglass);
    QApplication::sendEvent(window.PushButton3, &overButton);
    QApplication::sendEvent(window.Frame5, &overFrame);
    QMouseEvent overWindow(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &overWindow);
    EXPECT_EQ(window.mousePointer(), MousePointer::Hourglass);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
}

using Form1SaveOptions = Form1Fixture;

TEST_F(Form1SaveOptions, OptionClicksStoreBothStatesAndSwitchTheFolderBox)
{
    app::Form1& window = loadedForm();
    window.Text1->setText(QStringLiteral("/data/out/"));
    window.Option2->click();
    EXPECT_EQ(settings->read(QStringLiteral("Option1")), QStringLiteral("False"));
    EXPECT_EQ(settings->read(QStringLiteral("Option2")), QStringLiteral("True"));
    EXPECT_FALSE(window.Frame1->isEnabled());
    EXPECT_FALSE(window.Text1->isEnabled());
    EXPECT_FALSE(window.PushButton3->isEnabled());
    EXPECT_EQ(window.Text1->text(), QStringLiteral("/data/out/"));

    window.Option1->click();
    EXPECT_EQ(settings->read(QStringLiteral("Option1")), QStringLiteral("True"));
    EXPECT_EQ(settings->read(QStringLiteral("Option2")), QStringLiteral("False"));
    EXPECT_TRUE(window.Text1->isEnabled());
}

TEST_F(Form1SaveOptions, EveryTextChangeIsStored)
{
    app::Form1& window = loadedForm();
    window.Text1->setText(QStringLiteral("/a"));
    EXPECT_EQ(settings->read(QStringLiteral("Text1")), QStringLiteral("/a"));
    window.Text1->clear();
    EXPECT_EQ(settings->read(QStringLiteral("Text1"), QStringLiteral("missing")), QString());
}

TEST_F(Form1SaveOptions, BrowseAddsOneSeparatorAndRemembersTheFolder)
{
    app::Form1& window = loadedForm();
    struct Case
    {
        QString chosen, lastFolderDot, text1;
    };
    const Case cases[] = {
        {QStringLiteral("/home/me/Work"), QStringLiteral("/home/me/Work"), QStringLiteral("/home/me/Work/")},
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/")},
    };
    QString expectedInitial; // the first browse after installation starts with no folder
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        prompts.folderAnswers.push_back(c.chosen);
        window.PushButton3_Click();
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Please select folder:"));
        EXPECT_EQ(prompts.shown.back().initial, expectedInitial);
        EXPECT_EQ(settings->read(QStringLiteral("LastFolderDot")), c.lastFolderDot);
        EXPECT_EQ(window.Text1->text(), c.text1);
        EXPECT_EQ(settings->read(QStringLiteral("Text1")), c.text1);
        expectedInitial = c.lastFolderDot;
    }

    window.PushButton3_Click(); // cancelled
    EXPECT_EQ(window.Text1->text(), QStringLiteral("/"));
    EXPECT_EQ(settings->read(QStringLiteral("LastFolderDot")), QStringLiteral("/"));
    EXPECT_TRUE(prompts.errorBoxes().empty());
}

using Form1Help = Form1Fixture;

TEST_F(Form1Help, HelpTwiceShowsOneTipWindowAndClosingTheMainWindowClosesIt)
{
    app::Form1& window = loadedForm();
    window.show();
    window.PushButton7_Click();
    tipwindow::Form2* first = window.tipWindow();
    ASSERT_NE(first, nullptr);
    window.PushButton7_Click();
    EXPECT_EQ(window.tipWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(window.isEnabled());

    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.tipWindow(), nullptr);
}
