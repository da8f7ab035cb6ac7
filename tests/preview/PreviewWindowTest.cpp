// The preview window opened from the main window's list: by Space and by the row's context menu,
// following the list's selection, closed by Escape; pages in the engine's order with their names
// and background marks, thumbnails painted, and the join's reason for a file that cannot be read.
#include "Form1Fixture.h"

#include "JoinedDrawing.h"
#include "TestDrawings.h"
#include "filelist/ListView.h"
#include "preview/PageModel.h"
#include "preview/PreviewWindow.h"
#include "preview/ThumbnailMaker.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QStackedWidget>
#include <QTest>

namespace {

using joincheck::corpus;
using joincheck::sample;

// What the window shows of one page.
struct ShownPage
{
    // The page name, whether it is a background page, and the name of its background page, empty
    // when it has none.
    QString name;
    bool isBackground;
    QString backgroundPage;

    // Compares all three fields, so a mismatch in any one of them fails the comparison.
    bool operator==(const ShownPage&) const = default;
};

// Lets gtest print ShownPage values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const ShownPage& page)
{
    return out << page.name.toStdString() << (page.isBackground ? " (background)" : "") << " on \""
               << page.backgroundPage.toStdString() << '"';
}

class PreviewWindowTest : public Form1Fixture
{
protected:
    // Shows the form, then appends each path as a row of the list.
    void list(const QStringList& paths)
    {
        loadedForm().show();
        for (const QString& path : paths)
            listView().append(path);
    }

    // Presses a key on the list, as the user does with the list focused.
    void keyOnList(Qt::Key key) { QTest::keyClick(listView().viewport(), key); }

    // Null until a preview has been opened, which is why tests assert it before use.
    preview::PreviewWindow* window() { return form().previewWindow(); }

    // Throws when no child has that object name, so a renamed control fails the test with its name
    // instead of crashing on null.
    template <typename Control>
    Control& inPreview(const char* objectName)
    {
        auto* found = window()->findChild<Control*>(QString::fromLatin1(objectName));
        if (!found)
            throw std::logic_error(std::string("the preview has no control named ") + objectName);
        return *found;
    }

    QAbstractItemModel& pages() { return *inPreview<QListView>("PageList").model(); }

    // Waits until the window shows the facts of path (or its reason).
    bool waitForFacts(const QString& path)
    {
        // Polls for up to 20 s until the window shows this path and the facts label has left
        // "Reading...".
        return QTest::qWaitFor([&] {
            return window() && window()->path() == path
                   && inPreview<QLabel>("FactsLabel").text() != QLatin1String("Reading...");
        }, 20000);
    }
    bool waitForThumbnails()
    {
        return QTest::qWaitFor([&] {
            // Every row must have its thumbnail, and an empty list counts as not done, so a
            // drawing that cannot be read times out after 30 s instead of passing.
            for (int row = 0; row < pages().rowCount(); ++row) {
                if (!pages().data(pages().index(row, 0), preview::PageModel::HasThumbnailRole).toBool())
                    return false;
            }
            return pages().rowCount() > 0;
        }, 30000);
    }

    std::vector<ShownPage> shownPages()
    {
        std::vector<ShownPage> shown;
        for (int row = 0; row < pages().rowCount(); ++row) {
            const QModelIndex index = pages().index(row, 0);
            shown.push_back({index.data(preview::PageModel::NameRole).toString(),
                             index.data(preview::PageModel::IsBackgroundRole).toBool(),
                             index.data(preview::PageModel::BackgroundPageRole).toString()});
        }
        return shown;
    }
};

TEST_F(PreviewWindowTest, SpaceOnTheSelectedRowShowsItsPagesInOrderWithTheirBackgrounds)
{
    struct Case
    {
        QString path;
        std::vector<ShownPage> pages;
    };
    // Expected pages in the engine's order. In Floor Plan, Title Block is a background page that
    // itself has the background page Grid.
    const Case cases[] = {
        {sample("Network.vsdx"),
         {{"Office LAN", false, "Network Background"}, {"Data Centre", false, ""}, {"Network Background", true, ""}}},
        {sample("Floor Plan.vsdx"),
         {{"Ground Floor", false, "Title Block"},
          {"First Floor", false, "Title Block"},
          {"Grid", true, ""},
          {"Title Block", true, "Grid"}}},
        {corpus("aspose-net__Working-with-Pages_Drawing1.vsdx"),
         {{"Flow 1", false, "VBackground"}, {"Flow 2", false, "VBackground"}, {"VBackground", true, ""}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        listView().clearItems();
        list({test.path});
        // Rows are numbered from 1.
        listView().select(1);
        keyOnList(Qt::Key_Space);
        ASSERT_NE(window(), nullptr);
        ASSERT_TRUE(waitForFacts(test.path));
        EXPECT_TRUE(window()->isVisible());
        EXPECT_EQ(shownPages(), test.pages);
        // The facts end with the page count, for example "3 pages" for Network.vsdx.
        EXPECT_TRUE(inPreview<QLabel>("FactsLabel").text().endsWith(QString::number(test.pages.size()) + " pages"));
        EXPECT_TRUE(inPreview<QLabel>("PathLabel").text().endsWith(QFileInfo(test.path).fileName()));
        // The first line of a row's display text is the page name.
        EXPECT_EQ(pages().index(0, 0).data(Qt::DisplayRole).toString().section('\n', 0, 0), test.pages[0].name);
        ASSERT_TRUE(waitForThumbnails());
        EXPECT_FALSE(inPreview<QLabel>("DrawingProblemLabel").isVisible());
    }
}

TEST_F(PreviewWindowTest, AThumbnailIsNoBlankPage)
{
    list({sample("Network.vsdx")});
    listView().select(1);
    keyOnList(Qt::Key_Space);
    ASSERT_TRUE(waitForFacts(sample("Network.vsdx")));
    ASSERT_TRUE(waitForThumbnails());
    for (int row = 0; row < pages().rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QImage thumbnail =
            pages().index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(thumbnail.isNull());
        // An 11 x 8.5 in page: the thumbnail keeps its proportions.
        EXPECT_NEAR(static_cast<double>(thumbnail.width()) / thumbnail.height(), 11.0 / 8.5, 0.03);
        QImage blank(thumbnail.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        // A thumbnail equal to an all-white image of its own size would mean nothing was painted.
        EXPECT_NE(thumbnail, blank);
    }
}

TEST_F(PreviewWindowTest, AFileThatCannotBeReadShowsTheJoinsReason)
{
    // missing.vsdx is never written, so it does not exist.
    const QString missing = programFile(QStringLiteral("missing.vsdx"));
    writeProgramFile(QStringLiteral("not-a-drawing.vsdx"), "plain text, no drawing");
    const QString notDrawing = programFile(QStringLiteral("not-a-drawing.vsdx"));
    for (const QString& path : {missing, notDrawing}) {
        SCOPED_TRACE(path.toStdString());
        listView().clearItems();
        list({path});
        listView().select(1);
        keyOnList(Qt::Key_Space);
        ASSERT_TRUE(waitForFacts(path));
        // The pages area switches to the reason label instead of the page list.
        EXPECT_EQ(inPreview<QStackedWidget>("PreviewPages").currentWidget(), &inPreview<QLabel>("ReasonLabel"));
        EXPECT_EQ(pages().rowCount(), 0);
        // The reason the join's report gives below the path.
        listView().clearItems();
        prompts.shown.clear();
    }
    // After the loop the label still holds the last file's reason, which names that file.
    EXPECT_TRUE(inPreview<QLabel>("ReasonLabel").text().contains(QStringLiteral("not-a-drawing.vsdx")));
}

TEST_F(PreviewWindowTest, TheRowsContextMenuOpensItAndEscapeClosesIt)
{
    list({sample("Network.vsdx"), sample("Flowchart.vsdx")});
    // topLevelItem counts from 0, so index 1 is the second row.
    const QRect second = listView().visualItemRect(listView().topLevelItem(1));
    // The context menu of the second row: the row becomes the selected one.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, second.center(), listView().viewport()->mapToGlobal(second.center()));
    QApplication::sendEvent(listView().viewport(), &menuEvent);
    auto& menu = control<QMenu>("ListView1Menu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
    QAction* previewAction = menu.findChild<QAction*>(QStringLiteral("PreviewAction"));
    ASSERT_NE(previewAction, nullptr);
    EXPECT_EQ(previewAction->text(), QStringLiteral("Preview"));
    // Clicks the centre of the Preview entry.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(previewAction).center());
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(waitForFacts(sample("Flowchart.vsdx")));
    // The right-clicked row, the second, became the selected one.
    EXPECT_EQ(listView().selected(), 2);

    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_FALSE(window()->isVisible());
    // The list goes on working: Delete still removes the selected row.
    keyOnList(Qt::Key_Delete);
    EXPECT_EQ(listView().count(), 1);
}

TEST_F(PreviewWindowTest, ItFollowsTheSelectionAndItsCloseButtonClosesIt)
{
    list({sample("Network.vsdx"), sample("Floor Plan.vsdx")});
    listView().select(1);
    keyOnList(Qt::Key_Space);
    ASSERT_TRUE(waitForFacts(sample("Network.vsdx")));
    // Down moves the selection to the second row, and the open window follows it.
    keyOnList(Qt::Key_Down);
    ASSERT_TRUE(waitForFacts(sample("Floor Plan.vsdx")));
    EXPECT_EQ(shownPages().front().name, QStringLiteral("Ground Floor"));
    // Back to a drawing previewed before: shown from what was kept.
    keyOnList(Qt::Key_Up);
    ASSERT_TRUE(waitForFacts(sample("Network.vsdx")));
    ASSERT_TRUE(waitForThumbnails());

    QTest::mouseClick(&inPreview<QWidget>("CloseButton"), Qt::LeftButton);
    EXPECT_FALSE(window()->isVisible());
    // Closed, it no longer follows the list.
    keyOnList(Qt::Key_Down);
    EXPECT_EQ(window()->path(), sample("Network.vsdx"));
}

TEST_F(PreviewWindowTest, TheJoinsReportOffersToPreviewTheJoinedDrawing)
{
    QTemporaryDir output;
    loadedForm().show();
    // Text1 holds the folder that joined.vsdx is written into, as the joined path below shows.
    control<QLineEdit>("Text1").setText(output.path());
    listView().append(sample("Network.vsdx"));
    listView().append(sample("Floor Plan.vsdx"));
    prompts.shown.clear();
    // Answering Preview in the report box opens the preview on the joined drawing.
    prompts.messageAnswers.push_back(core::MessageAnswer::Preview);
    // PushButton2 runs the join, whose report must be the only box shown.
    click("PushButton2");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].buttons, core::MessageButtons::OkPreview);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("Done.")));
    const QString joined = QDir(output.path()).filePath(QStringLiteral("joined.vsdx"));
    ASSERT_TRUE(waitForFacts(joined));
    // Seven pages: three from Network.vsdx and four from Floor Plan.vsdx, as the first test lists
    // them.
    EXPECT_EQ(shownPages().size(), 7u);
    EXPECT_EQ(shownPages().front(), (ShownPage{"Office LAN", false, "Network Background"}));
    // The drawing the preview shows is the join of the two, page for page, as libvisio reads it.
    EXPECT_TRUE(joincheck::hasPagesOf(joined.toStdString(),
                                      joincheck::standardPaths({sample("Network.vsdx"), sample("Floor Plan.vsdx")})));
}

} // namespace
