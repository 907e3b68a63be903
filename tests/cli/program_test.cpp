// The plexory-cli program itself, run as a process: what reaches its parser
// and what it prints besides its own messages.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int code = -1;
    QString err;
};

// Runs plexory-cli without XDG_RUNTIME_DIR and without a platform set, as a
// plain shell or a cron job would.
ProgramRun runProgram(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PLEXORY_CLI_PROGRAM), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(CliProgram, EveryOptionReachesTheParserAndNothingElseIsPrinted)
{
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath("out.png");
    const QStringList item{"preview", "--group", "0", "--item", "Glock18"};
    struct Case { const char *name; QStringList args; int code; const char *errorHas; };
    const Case cases[] = {
        {"preview", item + QStringList{out}, 0, nullptr},
        {"catalogue", {"catalogue"}, 0, nullptr},
        {"a Qt option with two dashes", QStringList{"preview", "--style", "x"} + item.mid(1) + QStringList{out}, 2,
         "unknown option --style"},
        {"a Qt option with one dash", QStringList{"preview", "-platform", "offscreen"} + item.mid(1) + QStringList{out},
         2, "usage"},
        {"reverse", item + QStringList{"--reverse", out}, 2, "unknown option --reverse"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        const ProgramRun r = runProgram(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        if (c.errorHas) {
            EXPECT_TRUE(r.err.contains(QLatin1String(c.errorHas))) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(QLatin1String("plexory-cli preview: "))) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        } else {
            EXPECT_EQ(r.err, QString());
            EXPECT_EQ(QFile::exists(out), c.args.contains(out));
        }
    }
}

// zip runs in the program itself, which loads Qt Core only; every other
// command is in the commands module beside it. A program copied away from
// its module still packs the HUD and says plainly why it cannot do the rest.
TEST(CliProgram, ZipNeedsNoPictureLibrariesAndOtherCommandsNameAMissingModule)
{
    QProcess trace;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    trace.setProcessEnvironment(env);
    trace.start(QStringLiteral(PLEXORY_CLI_PROGRAM), {});
    ASSERT_TRUE(trace.waitForFinished(60000));
    const QString loaded = QString::fromLocal8Bit(trace.readAllStandardOutput());
    EXPECT_TRUE(loaded.contains(QLatin1String("libQt6Core"))) << loaded.toStdString();
    EXPECT_FALSE(loaded.contains(QLatin1String("libQt6Gui"))) << loaded.toStdString();

    QTemporaryDir dir;
    const QString lone = QDir(dir.path()).filePath("plexory-cli");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLEXORY_CLI_PROGRAM), lone));
    ASSERT_TRUE(QDir(dir.path()).mkpath("game/cstrike/sprites"));
    QFile sheet(QDir(dir.path()).filePath("game/cstrike/sprites/640hud1.spr"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("IDSP");
    sheet.close();
    const QString archive = QDir(dir.path()).filePath("hud.zip");
    const auto runLone = [&](const QStringList &args) {
        QProcess p;
        p.start(lone, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError()));
    };
    const auto zipped = runLone({"zip", "--game", QDir(dir.path()).filePath("game"), archive});
    EXPECT_EQ(zipped.first, 0) << zipped.second.toStdString();
    EXPECT_TRUE(QFile::exists(archive));
    const auto other = runLone({"catalogue"});
    EXPECT_EQ(other.first, 1);
    EXPECT_TRUE(other.second.startsWith(QLatin1String("plexory-cli: the commands module could not be loaded")))
        << other.second.toStdString();
    EXPECT_TRUE(other.second.contains(QLatin1String("plexory-cli-commands.so"))) << other.second.toStdString();
}
