// Start-up of the whole program: from starting the process to the first
// painted preview (plexory --measure-startup exits right after it), on the
// offscreen platform with a 1024x768 or 1280x1024 screen. The program is
// looked for beside the benchmarks' build folder (build/src/app/plexory) or
// taken from PLEXORY_PROGRAM.

#include "bench_items.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

QString programPath()
{
    const QByteArray fromEnv = qgetenv("PLEXORY_PROGRAM");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const QString benchDir = n > 0 ? QFileInfo(QString::fromLocal8Bit(self, n)).absolutePath() : QDir::currentPath();
    return QDir(benchDir).filePath(QStringLiteral("../src/app/plexory"));
}

void BM_StartupToFirstPaint(benchmark::State &state)
{
    const QString program = programPath();
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError("plexory not built (set PLEXORY_PROGRAM)");
        return;
    }
    QTemporaryDir dir;
    const QString screen = dir.filePath(QStringLiteral("screen.json"));
    {
        QFile f(screen);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("{\"screens\":[{\"name\":\"bench\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                               "\"logicalDpi\":96,\"dpr\":1}]}")
                    .arg(state.range(0))
                    .arg(state.range(1))
                    .toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screen);
    env.insert(QStringLiteral("HOME"), dir.path()); // no config.dat of the user's
    double firstPaintMs = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {QStringLiteral("--measure-startup"), QStringLiteral("--game"), dir.path()});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError("plexory did not start and exit cleanly");
            return;
        }
        // "first paint after N ms": the time inside the process.
        const QByteArray out = process.readAllStandardOutput();
        const int at = out.indexOf("after ");
        if (at >= 0)
            firstPaintMs += out.mid(at + 6).split(' ').value(0).toDouble();
    }
    state.counters["in_process_ms"] = benchmark::Counter(firstPaintMs, benchmark::Counter::kAvgIterations);
    countItems(state, 1, "starts");
}
BENCHMARK(BM_StartupToFirstPaint)
    ->Args({1024, 768})
    ->Args({1280, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

} // namespace
