// What the file list shows of paths longer than its column.
#include "filelist/ListView.h"
#include "app/Form1Fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

namespace {

class ListViewPaths : public Form1Fixture
{
protected:
    // The tool tip shown while the pointer rests at point of the list's viewport.
    QString toolTipAt(const QPoint& point)
    {
        filelist::ListView& view = listView();
        QHelpEvent event(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &event);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    }

    QPoint centreOf(int position) { return listView().visualItemRect(listView().topLevelItem(position - 1)).center(); }
};

} // namespace

// The view shortens a long path in its middle; resting the pointer on an entry shows the whole path,
// and elsewhere the list's own tip.
TEST_F(ListViewPaths, AnEntrysToolTipIsItsWholePath)
{
    const QString longPath = QStringLiteral("/srv/drawings/") + QStringLiteral("a rather long folder name/").repeated(6)
        + QStringLiteral("Floor Plan.vsdx");
    loadedForm().show();
    filelist::ListView& view = listView();
    view.append(QStringLiteral("/short.vsdx"));
    view.append(longPath);
    ASSERT_GT(view.fontMetrics().horizontalAdvance(longPath), view.header()->sectionSize(0));

    EXPECT_EQ(toolTipAt(centreOf(1)), QStringLiteral("/short.vsdx"));
    EXPECT_EQ(toolTipAt(centreOf(2)), longPath);
    view.setText(2, QStringLiteral("/other.vsdx"));
    EXPECT_EQ(toolTipAt(centreOf(2)), QStringLiteral("/other.vsdx"));
    // Move Up re-creates the entry in its new place.
    view.select(2);
    click("PushButton5");
    EXPECT_EQ(toolTipAt(centreOf(1)), QStringLiteral("/other.vsdx"));

    EXPECT_EQ(toolTipAt(QPoint(5, view.viewport()->height() - 5)), view.toolTip());
}
