// plexory itself, started as a user starts it.

#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(Program, HelpListsEveryOption)
{
    // PLEXORY_PROGRAM must expand to the program's path. Help goes to stdout, and the run must end
    // within 30 seconds with exit code 0.
    QProcess program;
    program.start(QStringLiteral(PLEXORY_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000)) << program.errorString().toStdString();
    EXPECT_EQ(program.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
    for (const char *option : {"--help", "--version", "--game <DIR>", "--measure-startup"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option << " in:\n" << help.toStdString();
}

} // namespace
