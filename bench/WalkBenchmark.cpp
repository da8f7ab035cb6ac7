// Times "Add All Visio Files In Folder" on a large tree against `find DIR -type f | wc -l` on the
// same tree, in one run, and prints the ratio.
//   bench_walk --generate DIR [FOLDERS FILES_PER_FOLDER]   builds the tree
//   bench_walk DIR                                         measures
#include "filelist/ListView.h"
#include "join/JoinLock.h"
#include "app/Form1.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "vsdx/model/Engine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers the folder command's two questions with the extension and the folder to walk.
class BenchPrompts : public core::Prompts
{
public:
    explicit BenchPrompts(QString folder)
        : m_folder(std::move(folder))
    {
    }
    core::MessageAnswer
    messageBox(const QString& text, const QString&, core::MessageButtons, core::MessageIcon) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        return core::MessageAnswer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return QStringLiteral("vsd"); }
    QStringList openFiles(QWidget*, const core::OpenFilesRequest&) override { return {}; }
    QString browseForFolder(QWidget*, const QString&, const QString&) override { return m_folder; }
    bool openFolder(const QString&) override { return false; }

private:
    QString m_folder;
};

// folders folders in total: sqrt-ish top level, the rest spread below them, filesPerFolder each.
int generate(const QString& root, int folders, int filesPerFolder)
{
    const int top = 100;
    const int below = folders / top - 1;
    QDir().mkpath(root);
    int made = 0;
    auto fill = [&](const QString& folder) {
        QDir().mkpath(folder);
        ++made;
        for (int f = 0; f < filesPerFolder; ++f) {
            QFile file(QStringLiteral("%1/drawing %2.vsd").arg(folder).arg(f));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    };
    for (int t = 0; t < top; ++t) {
        const QString topFolder = QStringLiteral("%1/group-%2").arg(root).arg(t, 3, 10, QLatin1Char('0'));
        if (!fill(topFolder))
            return 1;
        for (int b = 0; b < below; ++b) {
            if (!fill(QStringLiteral("%1/part %2").arg(topFolder).arg(b, 3, 10, QLatin1Char('0'))))
                return 1;
        }
    }
    std::printf("generated %d folders with %d files each under %s\n", made, filesPerFolder, qPrintable(root));
    return 0;
}

qint64 countWithFind(const QString& folder, qint64* milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), {folder, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    const qint64 lines = find.readAllStandardOutput().count('\n'); // what `| wc -l` counts
    *milliseconds = timer.elapsed();
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--generate")
        return generate(
            QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 10000, argc > 4 ? std::atoi(argv[4]) : 10);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_walk DIR | bench_walk --generate DIR [FOLDERS FILES_PER_FOLDER]\n");
        return 2;
    }
    // A private settings folder, so the benchmark never touches the user's settings.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    qint64 warmUp = 0;
    countWithFind(folder, &warmUp); // both runs then start from the same warm cache

    BenchPrompts prompts(folder);
    core::SettingsStore settings;
    vsdx::Engine engine;
    join::UserJoinLock joinLock(QDir(home.path()).filePath(QStringLiteral("join.lock")));
    app::Form1 form({prompts, settings, home.path(), [] { return QDir::homePath(); }, engine, joinLock,
                     [] { return std::make_unique<vsdx::Engine>(); }});
    form.show();
    auto& list = *form.findChild<filelist::ListView*>(QStringLiteral("ListView1"));
    auto& addAll = *form.findChild<QPushButton*>(QStringLiteral("PushButton4"));
    // Alternating runs on a machine shared with other work; the median ratio is the result.
    constexpr int Runs = 3;
    std::vector<double> ratios;
    int listed = 0;
    qint64 found = 0;
    for (int run = 0; run < Runs; ++run) {
        list.clearItems();
        QElapsedTimer timer;
        timer.start();
        addAll.click();
        const qint64 commandMs = timer.elapsed();
        listed = list.count();
        qint64 findMs = 0;
        found = countWithFind(folder, &findMs);
        ratios.push_back(static_cast<double>(commandMs) / static_cast<double>(qMax<qint64>(findMs, 1)));
        std::printf(
            "run %d: folder command %d files in %lld ms; find -type f | wc -l %lld files in %lld ms; ratio %.1f\n",
            run + 1,
            listed,
            static_cast<long long>(commandMs),
            static_cast<long long>(found),
            static_cast<long long>(findMs),
            ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio (median of %d): %.1f\n", Runs, ratios[Runs / 2]);
    return listed == found ? 0 : 1;
}
