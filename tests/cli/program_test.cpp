// The plexory-cli program itself, run as a process: what reaches its parser
// and what it prints besides its own messages.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// If the process times out or does not end normally, code stays -1 and err stays empty, so any
// check on the exit code fails.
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
    // PLEXORY_CLI_PROGRAM is a string macro that names the program to start.
    p.start(QStringLiteral(PLEXORY_CLI_PROGRAM), args);
    // The process gets 60 seconds; a crash counts as a failed run, not as an exit code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    // Only stderr is kept, decoded with the local 8-bit encoding.
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(CliProgram, EveryOptionReachesTheParserAndNothingElseIsPrinted)
{
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath("out.png");
    const QStringList item{"preview", "--group", "0", "--item", "Glock18"};
    struct Case { const char *name; QStringList args; int code; const char *errorHas; };
    // Options that Qt's own parser would take, --style and -platform, must reach the program's
    // parser and be rejected with code 2. The two-dash form is named as unknown, and the one-dash
    // form gets the usage text.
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
            // Every error message starts with the program and command name.
            EXPECT_TRUE(r.err.startsWith(QLatin1String("plexory-cli preview: "))) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        } else {
            // Successful runs print nothing at all on stderr.
            EXPECT_EQ(r.err, QString());
            // The output exists only when its path was an argument, so catalogue writes no file.
            EXPECT_EQ(QFile::exists(out), c.args.contains(out));
        }
    }
}

// zip runs in the files module, which loads no Qt library at all; every
// other command in the commands module. A program copied away from its modules
// says plainly which one it cannot find.
TEST(CliProgram, ZipLoadsNoQtAndAMissingModuleIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("game/cstrike/sprites"));
    QFile sheet(QDir(dir.path()).filePath("game/cstrike/sprites/640hud1.spr"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    // A sheet holding only the four bytes "IDSP" is enough for zip to exit 0 and write the
    // archive.
    sheet.write("IDSP");
    sheet.close();
    const QStringList zip{"zip", "--game", QDir(dir.path()).filePath("game"), QDir(dir.path()).filePath("hud.zip")};

    QProcess traced;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LD_DEBUG=files makes the glibc dynamic loader report every shared object it loads on stderr,
    // so the log must name plexory-cli-files.so and no libQt library.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    traced.setProcessEnvironment(env);
    traced.start(QStringLiteral(PLEXORY_CLI_PROGRAM), zip);
    ASSERT_TRUE(traced.waitForFinished(60000));
    EXPECT_EQ(traced.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(zip.last()));
    const QString loaded = QString::fromLocal8Bit(traced.readAllStandardError());
    EXPECT_TRUE(loaded.contains(QLatin1String("plexory-cli-files.so"))) << loaded.toStdString();
    EXPECT_FALSE(loaded.contains(QLatin1String("libQt"))) << loaded.toStdString();

    const QString lone = QDir(dir.path()).filePath("plexory-cli");
    // The copy sits in a directory with no modules beside it, so every run must exit 1 and name
    // the module it needs. An empty argument list still loads the commands module.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLEXORY_CLI_PROGRAM), lone));
    struct Case { QStringList args; const char *module; };
    const Case cases[] = {
        {zip, "plexory-cli-files.so"}, {{"catalogue"}, "plexory-cli-commands.so"}, {{}, "plexory-cli-commands.so"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        QProcess p;
        p.start(lone, c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(err.startsWith(QStringLiteral("plexory-cli: the module %1 could not be loaded").arg(c.module)))
            << err.toStdString();
    }
}
