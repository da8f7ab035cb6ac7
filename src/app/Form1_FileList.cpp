// The commands that fill, order and empty the file list; each forwards to its routine in filelist.
#include "app/Form1.h"

#include "filelist/AddFiles.h"
#include "filelist/AddFolder.h"
#include "filelist/CommonDialog.h"
#include "filelist/Drop.h"
#include "files/FolderWalk.h"
#include "filelist/ListDrag.h"
#include "filelist/ListView.h"
#include "filelist/Reorder.h"
#include "filelist/Samples.h"
#include "core/ErrorBox.h"
#include "core/Trap.h"

#include "preview/PreviewWindow.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QDropEvent>

namespace app {
namespace {

// A fresh walk environment is built for each command, combining the prompts with
// files::yieldToEventLoop and the file system reader.
files::WalkEnvironment walkEnvironment(core::Prompts& prompts)
{
    return {prompts, files::yieldToEventLoop, files::fileSystemReader()};
}

} // namespace

// Must run after createControls because it uses ListView1. Each ListView signal is wired to
// exactly one handler named after it. The drag helper gets the list and the path of drag.ico in
// the program's folder.
void Form1::connectFileList()
{
    CommonDialog1 = new filelist::CommonDialog(m_environment.prompts, this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
    m_listDrag =
        new filelist::ListDrag(*ListView1, QDir(m_environment.applicationPath).filePath(QStringLiteral("drag.ico")));
    connect(ListView1, &filelist::ListView::oleDragOver, this, &Form1::ListView1_OLEDragOver);
    connect(ListView1, &filelist::ListView::oleDragDrop, this, &Form1::ListView1_OLEDragDrop);
    connect(ListView1, &filelist::ListView::dblClick, this, &Form1::ListView1_DblClick);
    connect(ListView1, &filelist::ListView::keyDown, this, &Form1::ListView1_KeyDown);
    connect(ListView1, &filelist::ListView::itemClick, this, &Form1::ListView1_ItemClick);
    connect(ListView1, &filelist::ListView::mouseDown, this, &Form1::ListView1_MouseDown);
    connect(ListView1, &filelist::ListView::mouseMove, this, &Form1::ListView1_MouseMove);
    connect(ListView1, &filelist::ListView::mouseUp, this, &Form1::ListView1_MouseUp);

    // A row's context menu, and Space on the selected row, preview its drawing, as file managers do.
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("ListView1Menu"));
    QAction* preview = m_listMenu->addAction(QStringLiteral("Preview"));
    preview->setObjectName(QStringLiteral("PreviewAction"));
    connect(preview, &QAction::triggered, this, &Form1::PreviewSelected);
    // With this policy the list emits customContextMenuRequested instead of handling the context
    // menu itself.
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, &Form1::ListView1_ContextMenu);
    // Moving the selection keeps an open preview on the newly selected drawing.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, &Form1::ListView1_SelectionMove);
}

void Form1::PushButton1_Click()
{
    filelist::AddVisioFiles(*CommonDialog1, *ListView1, m_environment.prompts);
}

// Form1 is passed both by reference and as a pointer, next to the settings and the walk
// environment.
void Form1::PushButton4_Click()
{
    const files::WalkEnvironment walk = walkEnvironment(m_environment.prompts);
    filelist::AddAllVisioFilesInFolder(*ListView1, {m_environment.settings, *this, this, walk});
}

void Form1::PushButton5_Click()
{
    filelist::MoveSelected(*ListView1, filelist::MoveDirection::Up, *this, m_environment.prompts);
}

void Form1::PushButton6_Click()
{
    filelist::MoveSelected(*ListView1, filelist::MoveDirection::Down, *this, m_environment.prompts);
}

void Form1::PushButton10_Click()
{
    filelist::ClearList(*ListView1, *this, m_environment.prompts);
}

void Form1::PushButton11_Click()
{
    filelist::LoadSamples(*ListView1, {m_environment.prompts, m_environment.settings, m_environment.applicationPath});
}

// Only data that holds a file list is accepted; anything else gets IgnoreAction, so the drag shows
// that no drop is allowed there.
void Form1::ListView1_OLEDragOver(QDragMoveEvent* event)
{
    if (filelist::HoldsFileList(*event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

// The drop is accepted even when the trap caught a failure, so the drag ends as handled either
// way.
void Form1::ListView1_OLEDragDrop(QDropEvent* event)
{
    // The walk reports its own failures; anything else a drop meets is reported here, as no
    // exception may leave an event handler.
    core::Trap trap(m_environment.prompts, QStringLiteral("in Varnetta2021/08/31.Form1.ListView1_OLEDragDrop "));
    trap(100, [&] {
        const files::WalkEnvironment walk = walkEnvironment(m_environment.prompts);
        filelist::AddDroppedPaths(*ListView1, filelist::DroppedPaths(*event->mimeData()), walk);
    });
    event->acceptProposedAction();
}

void Form1::ListView1_DblClick()
{
    filelist::RemoveSelected(*ListView1, *this);
}

// Modifiers are ignored, so Shift+Delete also removes; keys other than Delete and Space do
// nothing.
void Form1::ListView1_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode == Qt::Key_Delete)
        filelist::RemoveSelected(*ListView1, *this);
    else if (keyCode == Qt::Key_Space)
        PreviewSelected();
}

// Position 0 means no row is under the point, so right-clicking empty space shows no menu.
// Otherwise that row is selected first, so Preview acts on the row clicked: right-clicking the
// third row selects position 3 and then opens the menu.
void Form1::ListView1_ContextMenu(const QPoint& point)
{
    const int position = ListView1->positionAt(point);
    if (position == 0)
        return;
    ListView1->select(position);
    // Not exec(): the menu must not hold up the window, nor a test.
    m_listMenu->popup(ListView1->viewport()->mapToGlobal(point));
}

// Acts only while the preview window exists and is visible. The drawing is reloaded only when the
// newly selected path differs from the one already shown.
void Form1::ListView1_SelectionMove()
{
    if (!m_previewWindow || !m_previewWindow->isVisible())
        return;
    const std::optional<int> selected = ListView1->selected();
    if (selected && ListView1->text(*selected) != m_previewWindow->path())
        m_previewWindow->showDrawing(ListView1->text(*selected));
}

// With nothing selected, nothing is previewed.
void Form1::PreviewSelected()
{
    const std::optional<int> selected = ListView1->selected();
    if (selected)
        showPreview(ListView1->text(*selected));
}

// The window is created on first use as a child of this one, placed 8 pixels to the right of the
// main window's frame, and reused after that. If the QPointer has gone null, a new window is made.
void Form1::showPreview(const QString& path)
{
    if (!m_previewWindow) {
        m_previewWindow = new preview::PreviewWindow(m_environment.previewEngine, this);
        m_previewWindow->move(frameGeometry().topRight() + QPoint(8, 0));
    }
    m_previewWindow->showDrawing(path);
}

preview::PreviewWindow* Form1::previewWindow() const
{
    return m_previewWindow.data();
}

// The drag handlers below forward to the ListDrag helper, which keeps the drag state between
// press, move and release.
void Form1::ListView1_ItemClick()
{
    m_listDrag->itemClick();
}

void Form1::ListView1_MouseDown()
{
    m_listDrag->mouseDown();
}

void Form1::ListView1_MouseMove(const QPoint& point)
{
    // Resets the pointer to the default first, then lets the drag helper act on the move.
    Form_MouseMove();
    m_listDrag->mouseMove(point);
}

void Form1::ListView1_MouseUp()
{
    m_listDrag->mouseUp();
}

} // namespace app
