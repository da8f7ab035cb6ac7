// The save options: where the joined drawing goes.
#include "app/Form1.h"

#include "filelist/BrowseForFolder.h"
#include "options/SaveOptions.h"
#include "core/SettingsStore.h"
#include "core/Trap.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace app {

// Selecting calls the click handler directly when the option is already checked, since
// setChecked(true) on a checked button changes nothing. Any option other than Option1 runs
// Option2_Click.
void Form1::setOptionValue(QRadioButton* option, bool selected)
{
    if (selected) {
        // Selecting runs the option's click, even when it is already selected.
        if (option->isChecked())
            option == Option1 ? Option1_Click() : Option2_Click();
        else
            option->setChecked(true);
        return;
    }
    // Deselecting fires nothing and may leave neither option selected.
    option->setAutoExclusive(false);
    // With auto-exclusivity on, Qt will not uncheck the checked button of its group. Turning it
    // off for this one call lets false go through, and turning it back on restores the two
    // options' mutual exclusion.
    option->setChecked(false);
    option->setAutoExclusive(true);
}

// Both states are stored together, so the settings always hold the pair as the window shows it.
// The folder box's frame is usable only while Option1, saving into a chosen folder, is checked.
void Form1::storeOptionStates()
{
    options::storeOptionStates(m_environment.settings, Option1->isChecked(), Option2->isChecked());
    Frame1->setEnabled(Option1->isChecked());
}

void Form1::Option1_Click()
{
    storeOptionStates();
}

void Form1::Option2_Click()
{
    storeOptionStates();
}

void Form1::Text1_Change()
{
    // Every edit is written at once, and Form_Load reads the text back at the next start.
    m_environment.settings.write(QString::fromLatin1(options::Text1Key), Text1->text());
}

// The browser opens at the folder stored under the last-folder key. A cancel returns an empty
// string and leaves the settings and the box unchanged. The choice is then stored and shown with a
// trailing separator, for example "/home/u/plans" becomes "/home/u/plans/", while a choice that
// already ends in one is shown as it is.
void Form1::PushButton3_Click()
{
    core::Trap trap(m_environment.prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton3_Click "));
    const QString lastFolderKey = QString::fromLatin1(options::LastFolderDotKey);
    QString lastFolder;
    QString chosen;
    trap(100, [&] {
        lastFolder = m_environment.settings.read(lastFolderKey);
        chosen = filelist::BrowseForFolder(m_environment.prompts, this, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (chosen.isEmpty())
        return;
    trap(104, [&] {
        lastFolder = chosen;
        m_environment.settings.write(lastFolderKey, chosen);
    });
    const QString separator = QDir::separator();
    if (trap.condition(104, [&] { return !chosen.endsWith(separator); }))
        trap(106, [&] { Text1->setText(chosen + separator); });
    else
        trap(108, [&] { Text1->setText(chosen); });
}

} // namespace app
