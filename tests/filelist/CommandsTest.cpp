// "Add All Visio Files In Folder" through the main window and through its routine.
#include "filelist/AddFolder.h"
#include "files/FolderWalk.h"
#include "filelist/ListView.h"
#include "app/Form1Fixture.h"

#include "support/TempTree.h"

#include <QTimer>

#include <cerrno>

using core::MousePointer;
using testsupport::ShownPrompt;

namespace {

// Compared exactly, CR breaks included.
const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

// Drives PushButton4 on the loaded Form1 with answers queued in prompts; tree is a temporary
// folder tree, and paths are compared relative to it.
class FolderCommand : public Form1Fixture
{
protected:
    // A/a.vsd, A/B/b.vsd, A/B/C/c.vsd, A/D/d.vsd and files the command must leave out.
    void buildTree()
    {
        // expectedFiles keeps the four drawings, .hidden-readonly.vsd and .hidden-folder/h.vsd;
        // notes.txt, ~$a.vsd, .hidden.vsd and the file inside "what?" must stay out of the list.
        for (const char* name : {"A/a.vsd",
                                 "A/B/b.vsd",
                                 "A/B/C/c.vsd",
                                 "A/D/d.vsd",
                                 "A/notes.txt",
                                 "A/~$a.vsd",
                                 "A/.hidden.vsd",
                                 "A/.hidden-readonly.vsd",
                                 "A/.hidden-folder/h.vsd",
                                 "A/what?/q.vsd"})
            tree.file(QString::fromUtf8(name));
        tree.readOnly(QStringLiteral("A/.hidden-readonly.vsd"));
        // A FIFO whose name matches the extension must not be listed.
        tree.fifo(QStringLiteral("A/pipe.vsd"));
        // A link from A/D back to A; the expected list holds nothing reached through it, so the
        // walk does not enter it.
        tree.link(QStringLiteral("A/D/back"), tree.path(QStringLiteral("A")));
    }

    // The folder command's expectation for the tree: grouped by folder in walk order.
    QStringList expectedFiles(const QStringList& firstLevel) const
    {
        // The expected order is level by level: A's own files first, then one file from each
        // first-level folder in the reader's order, then the second-level c.vsd.
        QStringList files{QStringLiteral("A/.hidden-readonly.vsd"), QStringLiteral("A/a.vsd")};
        for (const QString& folder : firstLevel)
            files << QStringLiteral("A/%1/%2.vsd")
                         .arg(folder,
                              folder == QStringLiteral(".hidden-folder") ? QStringLiteral("h") : folder.toLower());
        files << QStringLiteral("A/B/C/c.vsd");
        return files;
    }

    QStringList firstLevel() const
    {
        QStringList names;
        // The real reader supplies the subfolder order, so the expectation follows the file
        // system; "what?" is dropped because its file is never added.
        files::FolderReader().subFolders(tree.path(QStringLiteral("A")), [&](const QString& name) {
            if (name != QStringLiteral("what?"))
                names << name;
        });
        return names;
    }

    // Sorts the names within each folder, as the file system's order within a folder is its own.
    QStringList sortedWithinFolders(const QStringList& paths) const
    {
        QStringList result;
        QStringList group;
        QString groupFolder;
        auto flush = [&] {
            group.sort();
            result << group;
            group.clear();
        };
        for (const QString& path : tree.relative(paths)) {
            // The folder is everything before the last slash; consecutive paths with the same
            // folder form one group.
            const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
            // A change of folder flushes the group so far; the first flush adds nothing. Example:
            // A/b.vsd, A/a.vsd, A/B/x.vsd give A/a.vsd, A/b.vsd, A/B/x.vsd.
            if (folder != groupFolder)
                flush();
            groupFolder = folder;
            group << path;
        }
        // The last group is still pending after the loop.
        flush();
        return result;
    }

    TempTree tree;
};

// Lists folders normally except the one named in failing, for which it throws FolderListingError
// with EACCES, as for a folder that cannot be read.
class ListingFailure : public files::FolderReader
{
public:
    QString failing;
    void subFolders(const QString& folder, const std::function<void(const QString&)>& found) const override
    {
        if (folder == failing)
            throw files::FolderListingError(folder, EACCES);
        FolderReader::subFolders(folder, found);
    }
};

} // namespace

TEST_F(FolderCommand, CancellingTheExtensionEndsBeforeTheBrowserAndStoresNothing)
{
    loadedForm();
    // No input answer is queued, so the extension box is cancelled and no browser follows.
    click("PushButton4");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, ShownPrompt::Kind::InputBox);
    EXPECT_EQ(prompts.shown[0].text, ExtensionPrompt);
    EXPECT_TRUE(prompts.shown[0].title.isEmpty());
    // With nothing stored, the box offers "vsd".
    EXPECT_EQ(prompts.shown[0].initial, QStringLiteral("vsd"));
    // The default comes back, so cancelling stored no extension.
    EXPECT_EQ(settings->read(QStringLiteral("Extension"), QStringLiteral("missing")), QStringLiteral("missing"));
}

TEST_F(FolderCommand, CancellingTheBrowserKeepsTheExtensionOnly)
{
    app::Form1& window = loadedForm();
    // Only the extension is answered; with no folder answer queued the browser is cancelled.
    prompts.inputAnswers.push_back(QStringLiteral("vsdx"));
    click("PushButton4");
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].kind, ShownPrompt::Kind::BrowseForFolder);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("Please select folder:"));
    // No LastFolder is stored yet, so the browser opens without a start folder.
    EXPECT_TRUE(prompts.shown[1].initial.isEmpty());
    // The extension is stored as soon as it is answered, before the folder is chosen.
    EXPECT_EQ(settings->read(QStringLiteral("Extension")), QStringLiteral("vsdx"));
    EXPECT_EQ(settings->read(QStringLiteral("LastFolder"), QStringLiteral("missing")), QStringLiteral("missing"));
    EXPECT_EQ(listView().count(), 0);
    EXPECT_EQ(window.mousePointer(), MousePointer::Default);
}

TEST_F(FolderCommand, AddsFilesFolderByFolderInWalkOrderAndTwiceWhenRunTwice)
{
    buildTree();
    app::Form1& window = loadedForm();
    const QString chosen = tree.path(QStringLiteral("A"));
    // Two answers of each kind, one set per run.
    prompts.inputAnswers = {QStringLiteral("vsd"), QStringLiteral("vsd")};
    prompts.folderAnswers = {chosen, chosen};
    click("PushButton4");
    const QStringList once = expectedFiles(firstLevel());
    EXPECT_EQ(sortedWithinFolders(listView().paths()), once);
    EXPECT_EQ(settings->read(QStringLiteral("LastFolder")), chosen);

    click("PushButton4");
    // The second run appends the same files after the first set, so duplicates are not removed.
    EXPECT_EQ(sortedWithinFolders(listView().paths().mid(once.size())), once);
    // Prompts alternate input box and browser, so index 3 is the second run's browser.
    EXPECT_EQ(prompts.shown[3].initial, chosen); // the browser opens on the folder chosen before
    EXPECT_EQ(window.mousePointer(), MousePointer::Default);
    EXPECT_TRUE(prompts.errorBoxes().empty());
}

TEST_F(FolderCommand, TheAnswerMakesThePattern)
{
    tree.file(QStringLiteral("A/a.vsd"));
    tree.file(QStringLiteral("A/b.txt"));
    tree.file(QStringLiteral("A/README"));
    settings->write(QStringLiteral("Extension"), QStringLiteral("txt"));
    loadedForm();
    struct Case
    {
        QString answer;
        int added;
    };
    // "*" adds all three files, README included; ".vsd" with its dot matches nothing; "TXT"
    // matches b.txt regardless of case.
    const Case cases[] = {{QStringLiteral("*"), 3}, {QStringLiteral(".vsd"), 0}, {QStringLiteral("TXT"), 1}};
    QString storedBefore = QStringLiteral("txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        listView().clearItems();
        prompts.inputAnswers.push_back(c.answer);
        prompts.folderAnswers.push_back(tree.path(QStringLiteral("A")));
        click("PushButton4");
        // The browser comes last, so size minus 2 is this run's input box, which offers the answer
        // stored by the run before, "txt" on the first run.
        EXPECT_EQ(prompts.shown[prompts.shown.size() - 2].initial, storedBefore);
        EXPECT_EQ(listView().count(), c.added);
        storedBefore = c.answer;
    }
}

TEST_F(FolderCommand, HourglassWhileWalkingBlocksTheListCommandsAndUnlistableFoldersDropOut)
{
    tree.file(QStringLiteral("A/a.vsd"));
    tree.file(QStringLiteral("A/denied/x.vsd"));
    tree.file(QStringLiteral("A/denied/below/y.vsd"));
    tree.file(QStringLiteral("A/open/z.vsd"));
    app::Form1& window = loadedForm();
    listView().append(QStringLiteral("/earlier.vsd"));
    // A listed and selected entry; the list commands clicked during the walk must leave it and the
    // added files alone, as the final list shows.
    listView().select(1);

    ListingFailure reader;
    // The walk names folders with a trailing slash, so the failing path ends in one to match what
    // ListingFailure is asked for.
    reader.failing = tree.path(QStringLiteral("A/denied/"));
    int yieldsWhileBusy = 0;
    // The callback runs each time the walk yields; it counts yields made under the hourglass and
    // clicks two list commands meanwhile.
    const files::WalkEnvironment walk{prompts,
                                         [&] {
                                             // The user presses list commands while the walk runs.
                                             yieldsWhileBusy += window.mousePointer() == MousePointer::Hourglass;
                                             click("PushButton10");
                                             click("PushButton5");
                                         },
                                         reader};
    prompts.inputAnswers.push_back(QStringLiteral("vsd"));
    prompts.folderAnswers.push_back(tree.path(QStringLiteral("A")));
    // Called directly rather than through the button, so the custom walk environment takes effect.
    filelist::AddAllVisioFilesInFolder(listView(), {*settings, window, &window, walk});

    EXPECT_GT(yieldsWhileBusy, 0);
    EXPECT_EQ(window.mousePointer(), MousePointer::Default);
    // x.vsd and below/y.vsd are both missing: a folder that cannot be listed drops out with
    // everything under it, and no error box is shown.
    EXPECT_EQ(tree.relative(listView().paths()),
              (QStringList{QStringLiteral("/earlier.vsd"), QStringLiteral("A/a.vsd"), QStringLiteral("A/open/z.vsd")}));
    EXPECT_TRUE(prompts.errorBoxes().empty());
}

TEST_F(FolderCommand, TheWindowHandlesEventsDuringTheWalk)
{
    buildTree();
    app::Form1& window = loadedForm();
    std::optional<MousePointer> pointerSeen;
    // A zero-delay timer fires only when events are processed, so seeing the hourglass proves the
    // walk handled events while it was under way.
    QTimer::singleShot(0, &window, [&] { pointerSeen = window.mousePointer(); });
    prompts.inputAnswers.push_back(QStringLiteral("vsd"));
    prompts.folderAnswers.push_back(tree.path(QStringLiteral("A")));
    click("PushButton4");
    EXPECT_EQ(pointerSeen, MousePointer::Hourglass);
}

TEST_F(FolderCommand, ChosenRootEntersTheWalkWithADoubledSeparator)
{
    app::Form1& window = loadedForm();
    // The walk of "/" is not run here; the folder list's first entry is what matters.
    QStringList seen;
    // Records each folder it is asked to list, then fails, so the walk ends after the chosen root.
    class Recorder : public files::FolderReader
    {
    public:
        explicit Recorder(QStringList& seen)
            : m_seen(seen)
        {
        }
        void subFolders(const QString& folder, const std::function<void(const QString&)>&) const override
        {
            m_seen << folder;
            throw files::FolderListingError(folder, EIO);
        }

    private:
        QStringList& m_seen;
    } reader(seen);
    const files::WalkEnvironment walk{prompts, [] {}, reader};
    prompts.inputAnswers.push_back(QStringLiteral("no-such-extension-here"));
    prompts.folderAnswers.push_back(QStringLiteral("/"));
    filelist::AddAllVisioFilesInFolder(listView(), {*settings, window, &window, walk});
    // A separator is appended to the chosen folder even when it already ends in one, so "/"
    // becomes "//".
    EXPECT_EQ(seen, QStringList{QStringLiteral("//")});
    // LastFolder keeps the folder as chosen, without the doubled separator.
    EXPECT_EQ(settings->read(QStringLiteral("LastFolder")), QStringLiteral("/"));
    EXPECT_EQ(listView().count(), 0);
}
