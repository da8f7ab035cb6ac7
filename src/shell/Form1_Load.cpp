// The main window's start-up sequence.
#include "shell/Form1.h"

#include "filelist/ListView.h"
#include "filelist/Paths.h"
#include "filelist/Samples.h"
#include "join/IsInstalled.h"
#include "options/SaveOptions.h"
#include "shell/ApplicationTitle.h"
#include "shell/SettingsStore.h"
#include "shell/Skin.h"
#include "shell/Trap.h"
#include "shell/Twips.h"
#include "windows/ApplicationIcon.h"
#include "windows/CursorFile.h"

#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>

namespace shell {
namespace {

    // The settings key of the sample snapshot; an empty value is read as "no snapshot yet", and
    // both snapshot checks below test that.
    const QString SnapshotKey = QStringLiteral("Snapshot");

} // namespace

void Form1::Form_Load()
{
    Trap trap(m_environment.prompts, QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load "));
    SettingsStore& settings = m_environment.settings;
    const QDir applicationFolder(m_environment.applicationPath);

    trap(100, [&] { ApplySkin(this, m_environment.applicationPath); });

    const QString handPointer = applicationFolder.filePath(QStringLiteral("HAND-M.CUR"));
    // The custom hand pointer is loaded only when HAND-M.CUR exists in the application folder;
    // otherwise m_customPointer is left as it was.
    if (trap.condition(102, [&] { return filelist::PathExists(handPointer); }))
        trap(104, [&] { m_customPointer = windows::toCursor(windows::readCursorFile(handPointer)); });

    // The snapshot check runs twice; the second one re-reads the key, so step 124 takes a snapshot
    // only if the key is still empty after step 106.
    if (trap.condition(106, [&] { return settings.read(SnapshotKey).isEmpty(); }))
        trap(106, [&] { filelist::TakeSampleSnapshot(settings, m_environment.applicationPath); });
    if (trap.condition(124, [&] { return settings.read(SnapshotKey).isEmpty(); }))
        trap(124, [&] { filelist::TakeSampleSnapshot(settings, m_environment.applicationPath); });

    // The window caption is the bare product name, while the application display name is derived
    // from it by applicationTitleFor().
    trap(126, [&] {
        setWindowTitle(QString::fromLatin1(ProductName));
        setWindowIcon(windows::loadApplicationIcon(m_environment.applicationPath));
        QGuiApplication::setApplicationDisplayName(applicationTitleFor(QString::fromLatin1(ProductName)));
    });
    trap(128, [&] { ListView1->setHeaderLabels({QStringLiteral(" Visio File(s)")}); });
    // The single column's width is given as 6500 and converted by pixels() before the header takes
    // it.
    trap(130, [&] { ListView1->header()->resizeSection(0, pixels(6500)); });

    trap(132, [&] {
        const QString desktop = m_environment.desktopFolder();
        // When no folder is stored under Text1Key, the desktop folder becomes the default.
        Text1->setText(settings.read(QString::fromLatin1(options::Text1Key), desktop));
    });
    trap(134, [&] {
        setOptionValue(Option1,
                       toBoolean(settings.read(QString::fromLatin1(options::Option1Key),
                                               QString::fromLatin1(options::Option1Default))));
    });
    trap(136, [&] {
        setOptionValue(Option2,
                       toBoolean(settings.read(QString::fromLatin1(options::Option2Key),
                                               QString::fromLatin1(options::Option2Default))));
    });
    // Frame1 follows Option1's state as loaded by step 134, so this check must stay after that
    // step.
    if (trap.condition(138, [&] { return Option1->isChecked(); }))
        trap(140, [&] { Frame1->setEnabled(true); });
    else
        trap(142, [&] { Frame1->setEnabled(false); });

    // This is the last step, so the installation check runs only after every control has its
    // settings.
    trap(144, [&] { join::IsVisioInstalled(m_environment.engine, m_environment.prompts); });
}

} // namespace shell
