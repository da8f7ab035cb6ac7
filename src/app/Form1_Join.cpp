// "Start Joining".
#include "app/Form1.h"

#include "filelist/ListView.h"
#include "files/Paths.h"
#include "join/JoinRun.h"
#include "join/Visio1.h"
#include "core/Prompts.h"
#include "core/Trap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

namespace app {
namespace {

// The file list as the run reads it.
class ListViewItems : public join::JoinList
{
public:
    explicit ListViewItems(const filelist::ListView& list)
        : m_list(list)
    {
    }
    int count() const override { return m_list.count(); }
    QString text(int position) const override { return m_list.text(position); }

private:
    const filelist::ListView& m_list;
};

// ProgressBar1 shows the run's progress as its value and its text.
class ProgressBarProgress : public join::JoinProgress
{
public:
    explicit ProgressBarProgress(QProgressBar& bar)
        : m_bar(bar)
    {
        m_sinceEvents.start();
    }
    void showProgress(double percent, const QString& text) override
    {
        setText(text);
        m_bar.setValue(qBound(0, qRound(percent), 100));
    }
    void resetProgress() override
    {
        setText(QStringLiteral("Progress Bar"));
        m_bar.setValue(0);
    }
    void processEvents() override
    {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
    // The engine calls this far more often than the window needs; every 20 ms keeps it answering
    // well within what a user notices, and costs the join next to nothing.
    void keepAlive() override
    {
        if (m_sinceEvents.elapsed() >= 20)
            processEvents();
    }

private:
    // The bar's format reads "%p", "%v" and "%m" as placeholders and has no escape for them; an
    // invisible word joiner after each "%" keeps a file name's percent signs as they are. Assistive
    // tools read the text as the bar's name, which the bar itself does not expose.
    void setText(QString text)
    {
        m_bar.setAccessibleName(text);
        m_bar.setFormat(text.replace(QLatin1Char('%'), QStringLiteral("%") + QChar(0x2060)));
    }

    QProgressBar& m_bar;
    QElapsedTimer m_sinceEvents;
};

void showMessage(core::Prompts& prompts, const QString& text)
{
    prompts.messageBox(text, QString(), core::MessageButtons::Ok, core::MessageIcon::None);
}

// The controls a run reads, and the bar it drives.
struct JoinControls
{
    const filelist::ListView& list;
    const QRadioButton& option1;
    const QRadioButton& option2;
    const QLineEdit& text1;
    QProgressBar& progressBar;
};

join::OutputChoice outputChoice(const JoinControls& controls)
{
    if (controls.option1.isChecked())
        return {join::OutputChoice::Place::Folder, controls.text1.text()};
    if (controls.option2.isChecked())
        return {join::OutputChoice::Place::BesideFirstFile, {}};
    return {};
}

// The checks before a run (something to join, somewhere to put it, no other join under way),
// then the run.
// The joined drawing to preview when the report's "Preview Joined Drawing" was chosen, else "".
QString checkAndJoin(const JoinControls& controls, join::Visio1& visio1, core::Trap& trap)
{
    core::Prompts& prompts = visio1.environment().prompts;
    if (trap.condition(2, [&] { return controls.list.count() == 0; })) {
        trap(2, [&] { showMessage(prompts, QStringLiteral("No files added.")); });
        return {};
    }
    // With "Save results in folder of original file" the folder box does not matter.
    if (trap.condition(3, [&] { return !files::IsFolder(controls.text1.text()) && !controls.option2.isChecked(); })) {
        trap(3, [&] { showMessage(prompts, QStringLiteral("Folder does not exist. Please select another folder.")); });
        return {};
    }
    if (trap.condition(4, [&] { return visio1.CancelIfVisioOpen(); }))
        return {};

    const ListViewItems items(controls.list);
    ProgressBarProgress progress(controls.progressBar);
    const join::JoinResult result =
        join::runJoin(visio1, items, outputChoice(controls), progress, trap, join::ReportOffer::PreviewJoined);
    return result.previewAsked ? result.outputPath : QString();
}

} // namespace

void Form1::PushButton2_Click()
{
    if (JoinRunning)
        return;
    JoinRunning = true;

    core::Trap trap(m_environment.prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton2_Click "));
    join::Visio1 visio1({m_environment.engine, m_environment.prompts, *this, m_environment.joinLock});
    const QString toPreview = checkAndJoin({*ListView1, *Option1, *Option2, *Text1, *ProgressBar1}, visio1, trap);
    JoinRunning = false;
    if (!toPreview.isEmpty())
        trap(12, [&] { showPreview(toPreview); });
}

} // namespace app
