// The main window's start-up sequence.
#include "app/Form1.h"

#include "filelist/ListView.h"
#include "files/Paths.h"
#include "filelist/Samples.h"
#include "join/IsInstalled.h"
#include "options/SaveOptions.h"
#include "core/ApplicationTitle.h"
#include "core/SettingsStore.h"
#include "widgets/Skin.h"
#include "core/Trap.h"
#include "widgets/Twips.h"
#include "widgets/ApplicationIcon.h"
#include "widgets/CursorFile.h"

#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>

namespace app {
namespace {

    // The settings key Form_Load reads to decide whether a sample snapshot still has to be taken;
    // both checks below read it afresh.
    const QString SnapshotKey = QStringLiteral("Snapshot");

} // namespace

// Main calls this once, before the window is shown. Each step runs through the trap under its own
// number. The order matters where steps depend on each other: the options are restored before
// Frame1 is enabled from Option1, and the install check comes last, once the controls hold their
// saved state.
void Form1::Form_Load()
{
    core::Trap trap(m_environment.prompts, QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load "));
    core::SettingsStore& settings = m_environment.settings;
    const QDir applicationFolder(m_environment.applicationPath);

    trap(100, [&] { widgets::ApplySkin(this, m_environment.applicationPath); });

    const QString handPointer = applicationFolder.filePath(QStringLiteral("HAND-M.CUR"));
    if (trap.condition(102, [&] { return files::PathExists(handPointer); }))
        trap(104, [&] { m_customPointer = widgets::toCursor(widgets::readCursorFile(handPointer)); });

    // The second check reads the key again, so the snapshot is taken a second time only when the
    // first attempt left the setting empty.
    if (trap.condition(106, [&] { return settings.read(SnapshotKey).isEmpty(); }))
        trap(106, [&] { filelist::TakeSampleSnapshot(settings, m_environment.applicationPath); });
    if (trap.condition(124, [&] { return settings.read(SnapshotKey).isEmpty(); }))
        trap(124, [&] { filelist::TakeSampleSnapshot(settings, m_environment.applicationPath); });

    trap(126, [&] {
        setWindowTitle(QString::fromLatin1(core::ProductName));
        setWindowIcon(widgets::loadApplicationIcon(m_environment.applicationPath));
        QGuiApplication::setApplicationDisplayName(core::applicationTitleFor(QString::fromLatin1(core::ProductName)));
    });
    trap(128, [&] { ListView1->setHeaderLabels({QStringLiteral(" Visio File(s)")}); });
    // The column width is given in twips and converted to pixels by widgets::pixels.
    trap(130, [&] { ListView1->header()->resizeSection(0, widgets::pixels(6500)); });

    trap(132, [&] {
        const QString desktop = m_environment.desktopFolder();
        // The folder box shows the last saved folder text; with nothing saved it falls back to the
        // desktop folder.
        Text1->setText(settings.read(QString::fromLatin1(options::Text1Key), desktop));
    });
    // Going through setOptionValue means a saved true runs the option's click even when it is
    // already checked, which stores both states and sets Frame1. A saved false only unchecks, and
    // no handler runs.
    trap(134, [&] {
        setOptionValue(Option1,
                       core::toBoolean(settings.read(QString::fromLatin1(options::Option1Key),
                                               QString::fromLatin1(options::Option1Default))));
    });
    trap(136, [&] {
        setOptionValue(Option2,
                       core::toBoolean(settings.read(QString::fromLatin1(options::Option2Key),
                                               QString::fromLatin1(options::Option2Default))));
    });
    // Frame1 is set here as well because a deselected option fires nothing, so no click may have
    // set it during the restore above.
    if (trap.condition(138, [&] { return Option1->isChecked(); }))
        trap(140, [&] { Frame1->setEnabled(true); });
    else
        trap(142, [&] { Frame1->setEnabled(false); });

    trap(144, [&] { join::IsVisioInstalled(m_environment.engine, m_environment.prompts); });
}

} // namespace app
