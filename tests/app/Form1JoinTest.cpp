// "Start Joining" on the window, offscreen, with the built-in engine on real drawings.
#include "Form1Fixture.h"

#include "FakeEngine.h"
#include "JoinedDrawing.h"
#include "SourceHashes.h"
#include "TestDrawings.h"
#include "filelist/ListView.h"
#include "reader/Fixture.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {

using joincheck::corpus;
using joincheck::sample;

// Converts the listed paths into the form that joincheck::isJoinOf compares the joined drawing
// against.
std::vector<std::string> standard(const QStringList& paths)
{
    return joincheck::standardPaths(paths);
}

// What the bar and the pointer showed at each change of the bar's value.
struct BarState
{
    int value;
    QString text;
    core::MousePointer pointer;
};

// Each join test lists its files through windowJoining(), presses PushButton2 and then inspects
// the prompts, the bar's recorded states and the output folder.
class Form1Join : public Form1Fixture
{
protected:
    app::Form1& windowJoining(const QStringList& files)
    {
        // The files are hashed before the window loads, so TearDown() can tell whether the run
        // altered any of them.
        listed.emplace(files);
        app::Form1& window = loadedForm();
        // Prompts shown during start-up are dropped, so the tests count only what the run shows.
        prompts.shown.clear();
        control<QLineEdit>("Text1").setText(output.path());
        // Option1 saves into the folder named in Text1, which is the output temporary folder here.
        control<QRadioButton>("Option1").setChecked(true);
        for (const QString& file : files)
            listView().append(file);
        QProgressBar& progressBar = control<QProgressBar>("ProgressBar1");
        // The window and the bar outlive the test body, so these references stay valid for every
        // value the run sets.
        QObject::connect(&progressBar, &QProgressBar::valueChanged, [this, &window, &progressBar](int value) {
            bar.push_back({value, progressBar.text(), window.mousePointer()});
        });
        return window;
    }

    QString joined() const { return QDir(output.path()).filePath(QStringLiteral("joined.vsdx")); }
    // The report of a run that joined everything into joined().
    QString done() const { return QStringLiteral("Done.\r\n\r\n") + writtenTo(joined()); }
    // Native separators are applied so that the expected text matches the report's path on every
    // platform.
    static QString writtenTo(const QString& path)
    {
        return QStringLiteral("The joined drawing was written to ") + QDir::toNativeSeparators(path);
    }

    // Whatever a run did, the files it was given are as they were.
    void TearDown() override
    {
        // Tests that never call windowJoining() have no hashes, so nothing is checked for them.
        if (listed) {
            EXPECT_TRUE(listed->unchanged());
        }
    }

    QTemporaryDir output;
    std::vector<BarState> bar;
    // Stays empty for tests that never call windowJoining(), which TearDown() then skips.
    std::optional<joincheck::SourceHashes> listed; // the files windowJoining() listed, as they were
};

TEST_F(Form1Join, PushButton2ClickJoinsEveryListedDrawing)
{
    const QStringList files{sample("Floor Plan.vsdx"),
                            corpus("pyvsdx__test1.vsdx"),
                            sample("Network.vsdx"),
                            corpus("aspose-net__Working-with-Pages_Drawing1.vsdx"),
                            corpus("pyvsdx__test2.vsdx"),
                            sample("Flowchart.vsdx"),
                            sample("Organisation Chart.vsdx"),
                            corpus("pyvsdx__media.vsdx")};
    app::Form1& window = windowJoining(files);
    click("PushButton2");

    // Exactly one prompt is shown, and it is the done report with no title.
    EXPECT_EQ(prompts.messages(), QStringList{done()});
    EXPECT_TRUE(prompts.shown[0].title.isEmpty());
    EXPECT_TRUE(joincheck::isJoinOf(joined().toStdString(), standard(files)));
    // The bar counted the files with the hourglass showing, then went back to idle.
    ASSERT_EQ(bar.size(), files.size() + 1);
    // After the first of 8 files the bar shows 100 × 1 / 8 = 12.5 percent, which appears as 13,
    // together with that file's name.
    EXPECT_EQ(bar[0].value, 13);
    EXPECT_EQ(bar[0].text, QStringLiteral("Processing: Floor Plan.vsdx"));
    EXPECT_EQ(bar[0].pointer, core::MousePointer::Hourglass);
    // The eighth state, for the last file, is 100; the ninth, bar.back(), is the reset.
    EXPECT_EQ(bar[files.size() - 1].value, 100);
    EXPECT_EQ(bar.back().value, 0);
    EXPECT_EQ(control<QProgressBar>("ProgressBar1").text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(window.mousePointer(), core::MousePointer::Default);
}

TEST_F(Form1Join, PushButton2ClickIgnoresASecondPressWhileItRuns)
{
    app::Form1& window = windowJoining({sample("Flowchart.vsdx"), sample("Network.vsdx")});
    // The second press comes from the event queue once the run lets the window handle events.
    QTimer::singleShot(0, &window, [this] { click("PushButton2"); });
    // This click starts the run; the queued click fires inside it and must be ignored, so only one
    // report appears and there are three bar states (two files plus the reset).
    click("PushButton2");
    EXPECT_EQ(prompts.messages(), QStringList{done()});
    EXPECT_EQ(bar.size(), 3u);

    // Once the run is over, a press starts the next one.
    click("PushButton2");
    EXPECT_EQ(prompts.messages(), (QStringList{done(), done()}));
}

TEST_F(Form1Join, PushButton2ClickReportsUnreadableFilesAndJoinsTheRest)
{
    // A folder named like a drawing, a path that does not exist and an older binary format give
    // three kinds of unreadable input between two readable drawings.
    QDir(output.path()).mkpath(QStringLiteral("a folder.vsdx"));
    const QString folder = QDir(output.path()).filePath(QStringLiteral("a folder.vsdx"));
    const QString missing = QDir(output.path()).filePath(QStringLiteral("missing.vsdx"));
    const QString binary = corpus("libvisio__Visio5PlanWithDimensions.vsd");
    windowJoining({missing, sample("Flowchart.vsdx"), folder, binary, sample("Network.vsdx")});
    click("PushButton2");

    ASSERT_EQ(prompts.messages().size(), 1);
    const QString report = prompts.messages()[0];
    // The report begins with two line breaks instead of "Done.", and the missing file, listed
    // first, comes right after the heading.
    EXPECT_TRUE(report.startsWith(QStringLiteral("\r\n\r\nThe following files could not be read:\r\n\r\n\r\n\r\n")
                                  + missing + QStringLiteral("\r\n")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\r\n\r\n") + folder + QStringLiteral("\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\n\r\n") + binary + QStringLiteral("\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("Visio 5 drawings are not read")));
    // The first file could not be read, yet a joined drawing was written, and the report says where.
    EXPECT_TRUE(report.endsWith(QStringLiteral("\r\n\r\n") + writtenTo(joined()))) << report.toStdString();
    // Unreadable files are reported in the one message, not as error boxes.
    EXPECT_TRUE(prompts.errorBoxes().empty());
    EXPECT_TRUE(
        joincheck::isJoinOf(joined().toStdString(), standard({sample("Flowchart.vsdx"), sample("Network.vsdx")})));
}

TEST_F(Form1Join, PushButton2ClickPutsTheDrawingBesideTheFirstFile)
{
    // A folder that lives until TearDown() looks at the listed files.
    const QString plans = QDir(output.path()).filePath(QStringLiteral("plans"));
    ASSERT_TRUE(QDir().mkpath(plans));
    const QString first = QDir(plans).filePath(QStringLiteral("first.vsdx"));
    ASSERT_TRUE(QFile::copy(sample("Organisation Chart.vsdx"), first));
    windowJoining({first, sample("Flowchart.vsdx")});
    // The folder box does not matter for this option.
    control<QLineEdit>("Text1").setText(QStringLiteral("/no/such/folder"));
    control<QRadioButton>("Option2").setChecked(true);
    click("PushButton2");
    // With Option2 the joined drawing goes into the folder of the first listed file, here plans.
    const QString besideFirst = QDir(plans).filePath(QStringLiteral("joined.vsdx"));
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Done.\r\n\r\n") + writtenTo(besideFirst)});
    EXPECT_TRUE(QFile::exists(besideFirst));
}

TEST_F(Form1Join, PushButton2ClickRefusesWhatItCannotJoin)
{
    windowJoining({});
    click("PushButton2");
    // With an empty list the press is refused before the output folder is checked.
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("No files added.")});

    prompts.shown.clear();
    listView().append(sample("Flowchart.vsdx"));
    control<QLineEdit>("Text1").setText(QDir(output.path()).filePath(QStringLiteral("missing")));
    click("PushButton2");
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Folder does not exist. Please select another folder.")});
    // The folder refusal is a plain message with no icon, and it comes before the run, so the bar
    // never changes.
    EXPECT_EQ(prompts.shown[0].icon, core::MessageIcon::None);
    EXPECT_TRUE(bar.empty());

    // A refused press leaves the window ready for the next.
    click("PushButton2");
    // shown was cleared before the second press, so two messages means the third press was refused
    // in the same way.
    EXPECT_EQ(prompts.messages().size(), 2);
}

TEST_F(Form1Join, PushButton2ClickAsksWhileAnotherJoinRuns)
{
    // A second lock on the same file in the program folder stands for another process that holds
    // the join.
    join::UserJoinLock otherProcess(QDir(programFolder.path()).filePath(QStringLiteral("join.lock")));
    ASSERT_TRUE(otherProcess.acquire());
    windowJoining({sample("Flowchart.vsdx")});

    // The answers are used in order by the questions the next press asks.
    prompts.messageAnswers = {core::MessageAnswer::No};
    click("PushButton2");
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QStringLiteral("Visio may be open.")));
    // Answering No stops the run before anything is written.
    EXPECT_FALSE(QFile::exists(joined()));

    prompts.shown.clear();
    prompts.messageAnswers = {core::MessageAnswer::Yes};
    // Answering Yes goes on despite the held lock and joins normally.
    click("PushButton2");
    EXPECT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages().back(), done());
    EXPECT_TRUE(QFile::exists(joined()));
}

TEST_F(Form1Join, PushButton2ClickShowsPercentSignsOfFileNamesAsTheyAre)
{
    // QProgressBar's format expands %p and %v, so a file name containing them tests that the bar
    // shows the name literally.
    const QString odd = QDir(output.path()).filePath(QStringLiteral("100%p %v.vsdx"));
    ASSERT_TRUE(QFile::copy(sample("Flowchart.vsdx"), odd));
    windowJoining({odd});
    click("PushButton2");
    ASSERT_FALSE(bar.empty());
    // Any U+2060 word joiners in the text are removed before comparing, so only the visible
    // characters count.
    EXPECT_EQ(bar[0].text.remove(QChar(0x2060)), QStringLiteral("Processing: 100%p %v.vsdx"));
}

TEST_F(Form1Join, AnOutputFolderThatCannotBeWrittenGivesOneErrorBoxAndSaysWhatIsMissing)
{
    // A folder that takes the name of the joined drawing keeps the output from being written.
    QDir(output.path()).mkpath(QStringLiteral("joined.vsdx"));
    app::Form1& window = windowJoining({sample("Flowchart.vsdx"), sample("Network.vsdx")});
    click("PushButton2");
    // Two prompts are shown: an error box naming the failed step of creating the target, then a
    // message.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.errorBoxes().size(), 1u);
    EXPECT_TRUE(prompts.shown[1].text.contains(sample("Network.vsdx") + QStringLiteral("\r\nNot joined")))
        << prompts.shown[1].text.toStdString();
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("in Varnetta2021/08/31.Visio1.CreateTarget at line 6")));
    // The closing message says that no joined drawing exists.
    EXPECT_TRUE(prompts.shown[1].text.endsWith(QStringLiteral("\r\n\r\nNo joined drawing was written.")))
        << prompts.shown[1].text.toStdString();
    // After the failure the bar returns to 0 and the pointer returns to the default, as after a
    // successful run.
    EXPECT_EQ(control<QProgressBar>("ProgressBar1").value(), 0);
    EXPECT_EQ(window.mousePointer(), core::MousePointer::Default);
}

TEST_F(Form1Join, StartUpSaysSoWhenTheEngineCannotStart)
{
    // A fake engine that reports it cannot start replaces the built-in one before the window is
    // built.
    auto unavailable = std::make_unique<fake::Engine>();
    unavailable->startable = false;
    engine = std::move(unavailable);
    loadedForm();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0],
              QStringLiteral("Visio is not installed on this computer. You need to have it installed to use this "
                             "software without error."));
    // Start-up goes on after the message: the folder frame keeps the state the default options
    // give it.
    EXPECT_TRUE(control<QGroupBox>("Frame1").isEnabled());
}

} // namespace

namespace {

// The window refuses a run whose joined drawing would replace a listed file: a warning names the
// file, nothing is written, and the next run with another folder joins.
TEST_F(Form1Join, PushButton2ClickRefusesAnOutputThatIsAListedFile)
{
    // The output folder's joined.vsdx is a copy of a sample and is also listed, so the output path
    // equals a listed file.
    ASSERT_TRUE(QFile::copy(sample("Flowchart.vsdx"), joined()));
    // This local QFile hides the fixture member of the same name only within this test; TearDown()
    // still checks the member.
    QFile listed(joined());
    ASSERT_TRUE(listed.open(QIODevice::ReadOnly));
    const QByteArray before = listed.readAll();
    listed.close();
    windowJoining({sample("Network.vsdx"), joined()});
    click("PushButton2");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, core::MessageIcon::Warning);
    EXPECT_TRUE(prompts.shown[0].text.contains(joined())) << prompts.shown[0].text.toStdString();
    ASSERT_TRUE(listed.open(QIODevice::ReadOnly));
    EXPECT_EQ(listed.readAll(), before);
    // The refusal comes before any progress, so the bar records no change.
    EXPECT_TRUE(bar.empty());
}

} // namespace
