// Joins the files given through the main window's "Start Joining", offscreen, and prints the longest
// time the window went without handling its events: a timer asks every 5 ms, and the join lets the
// window handle events from inside the engine's work.
//   bench_liveness OUTPUT_FOLDER FILE...
#include "app/Form1.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "filelist/ListView.h"
#include "join/JoinLock.h"
#include "vsdx/model/Engine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Answers every message (the final report) with OK and says what it was.
class BenchPrompts : public core::Prompts
{
public:
    core::MessageAnswer
    messageBox(const QString& text, const QString&, core::MessageButtons, core::MessageIcon) override
    {
        report = text;
        return core::MessageAnswer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(QWidget*, const core::OpenFilesRequest&) override { return {}; }
    QString browseForFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }

    QString report;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_liveness OUTPUT_FOLDER FILE...\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    BenchPrompts prompts;
    core::SettingsStore settings;
    vsdx::Engine engine;
    join::UserJoinLock joinLock(QDir(home.path()).filePath(QStringLiteral("join.lock")));
    app::Form1 form({prompts, settings, home.path(), [] { return QDir::homePath(); }, engine, joinLock,
                     [] { return std::make_unique<vsdx::Engine>(); }});
    form.show();
    // The window's first paint (fonts, pictures) happens before the join, as it does at start-up.
    QElapsedTimer packing;
    packing.start();
    while (packing.elapsed() < 500)
        QCoreApplication::processEvents();
    QStringList files;
    for (int index = 2; index < argc; ++index)
        files << QDir(QString::fromLocal8Bit(argv[index])).absolutePath();
    // The window's controls, reached by their names as a user reaches them by their captions.
    form.findChild<filelist::ListView*>(QStringLiteral("ListView1"))->appendPaths(files);
    form.findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
    form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = qMax(longest, sinceTick.restart());
        ++ticks;
    });
    QElapsedTimer run;
    run.start();
    sinceTick.start();
    ticker.start();
    form.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
    longest = qMax(longest, sinceTick.elapsed());
    ticker.stop();
    std::printf("join of %lld files: %lld ms; the window handled events %d times, at most %lld ms apart\n",
                static_cast<long long>(files.size()),
                static_cast<long long>(run.elapsed()),
                ticks,
                static_cast<long long>(longest));
    return prompts.report.startsWith(QStringLiteral("Done.")) ? 0 : 1;
}
