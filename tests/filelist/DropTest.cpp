/*
 * Tests dropping onto the list view. fileList builds URL data, dragOver sends drag-enter and
 * drag-move events to the list's viewport, and drop sends the drop only after an accepted drag.
 * Only lists of local files are accepted; dropped folders expand in place into their files, while
 * dropped file paths, even missing ones, go in as given, in drop order.
 */
#include "filelist/ListView.h"
#include "app/Form1Fixture.h"

#include "support/TempTree.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

// Each path becomes a local-file URL, the only kind the list accepts.
std::unique_ptr<QMimeData> fileList(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

class DropOnList : public Form1Fixture
{
protected:
    // Sends a drag entering the list; true when the list accepts it.
    bool dragOver(const QMimeData& data)
    {
        QWidget* viewport = listView().viewport();
        // Item views receive drag events on their viewport, so that is where they are sent.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // The list counts as accepting only when the enter and the move are both accepted with an
        // action other than ignore.
        return move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    }

    // A drop follows an accepted drag, which makes the list the drop target.
    void drop(const QMimeData& data)
    {
        // When the drag is refused the ASSERT returns before any drop is sent.
        ASSERT_TRUE(dragOver(data));
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(listView().viewport(), &event);
    }

    app::Form1& loadedWindow()
    {
        // Loads the form once per test, however often it is called.
        if (!m_loaded) {
            loadedForm();
            m_loaded = true;
        }
        return form();
    }

    TempTree tree;

private:
    bool m_loaded = false;
};

} // namespace

TEST_F(DropOnList, OnlyAListOfLocalFilesIsAccepted)
{
    QMimeData text;
    // Plain text is refused even when it reads as a path.
    text.setText(QStringLiteral("/etc/passwd"));
    EXPECT_FALSE(dragOver(text));

    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(dragOver(image));

    QMimeData web;
    // A URL that is not a local file is refused.
    web.setUrls({QUrl(QStringLiteral("https://example.com/a.vsd"))});
    EXPECT_FALSE(dragOver(web));

    EXPECT_TRUE(dragOver(*fileList({QStringLiteral("/nowhere/a.vsd")})));
    // Dragging alone adds nothing to the list.
    EXPECT_EQ(listView().count(), 0);
}

TEST_F(DropOnList, FoldersExpandInPlaceFilesGoInAsGiven)
{
    tree.file(QStringLiteral("x.vsd"));
    tree.file(QStringLiteral("A/a.vsd"));
    tree.file(QStringLiteral("A/b.txt"));
    tree.file(QStringLiteral("A/.hidden.vsd"));
    tree.file(QStringLiteral("A/~$a.vsd"));
    tree.file(QStringLiteral("A/sub/c.vsd"));
    tree.fifo(QStringLiteral("A/pipe"));
    // A link from A/sub back to A; its files must not be listed again through it.
    tree.link(QStringLiteral("A/sub/loop"), tree.path(QStringLiteral("A")));
    // A folder name with blanks, a leading minus, quotes and a non-ASCII letter, dropped with a
    // trailing slash.
    tree.file(QStringLiteral("B -1 \"Ü\"/d.vsd"));

    const QStringList dropped{tree.path(QStringLiteral("x.vsd")),
                              tree.path(QStringLiteral("A")),
                              tree.path(QStringLiteral("missing notes.txt")),
                              tree.path(QStringLiteral("B -1 \"Ü\"")) + QLatin1Char('/'),
                              tree.path(QStringLiteral("x.vsd"))};
    drop(*fileList(dropped));

    QStringList listed = tree.relative(listView().paths());
    // Seven entries: x.vsd, A's a.vsd, b.txt and sub/c.vsd, the missing file, d.vsd and x.vsd
    // again; the dot-file, ~$a.vsd, the pipe and the link give nothing, while b.txt shows dropped
    // folders are not filtered by extension.
    ASSERT_EQ(listed.size(), 7) << listed.join(QLatin1Char('|')).toStdString();
    // Only entries 1 and 2, a.vsd and b.txt, share a folder.
    std::sort(listed.begin() + 1, listed.begin() + 3); // names within one folder come in file-system order
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("x.vsd"),
                           QStringLiteral("A/a.vsd"),
                           QStringLiteral("A/b.txt"),
                           QStringLiteral("A/sub/c.vsd"),
                           QStringLiteral("missing notes.txt"),
                           QStringLiteral("B -1 \"Ü\"/d.vsd"),
                           QStringLiteral("x.vsd")}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DropOnList, TwoFoldersGiveEachTreeOnce)
{
    tree.file(QStringLiteral("A/a.vsd"));
    tree.file(QStringLiteral("B/b.vsd"));
    // Each folder's tree appears once, without the other folder's files.
    drop(*fileList({tree.path(QStringLiteral("A")), tree.path(QStringLiteral("B"))}));
    EXPECT_EQ(tree.relative(listView().paths()),
              (QStringList{QStringLiteral("A/a.vsd"), QStringLiteral("B/b.vsd")}));
}

TEST_F(DropOnList, ThousandsOfFilesGoInInTheDropOrder)
{
    QStringList dropped;
    for (int i = 0; i < 5000; ++i)
        dropped << QStringLiteral("/drawings/%1 plan.vsd").arg(4999 - i);
    drop(*fileList(dropped));
    EXPECT_EQ(listView().paths(), dropped);
}
