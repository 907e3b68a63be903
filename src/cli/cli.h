#pragma once
// plexory-cli: the command-line front over the core. Each subcommand lives
// in its own cmd_*.cpp and registers itself with PLEXORY_CLI_COMMAND; run()
// can be called in-process by tests.
//
// Exit status: 0 success, 1 the operation failed, 2 wrong usage.

#include "cli/command_line.h"

#include <QStringList>
#include <QMap>
#include <QTextStream>
#include <memory>

class QCoreApplication;

namespace plexory::cli {

using CommandFn = int (*)(const QStringList &args, QTextStream &out, QTextStream &err);

struct Command {
    const char *name;
    const char *usage;   // one line: "NAME ARGS..."
    const char *summary; // what it does
    CommandFn run;
    bool needsGui = false; // draws text: needs a QGuiApplication (fonts)
};

// Registers a subcommand; used through PLEXORY_CLI_COMMAND at namespace scope.
bool registerCommand(const Command &command);

// Whether the named subcommand draws text and so needs a QGuiApplication.
bool commandNeedsGui(const QString &name);

// Runs the program with `args` (without the program name).
int run(const QStringList &args, QTextStream &out, QTextStream &err);

// Makes the application object a command runs under: a QGuiApplication when
// `gui` (commands that draw text need fonts), else a QCoreApplication.
using MakeApplication = std::unique_ptr<QCoreApplication> (*)(int &argc, char **argv, bool gui);

// The whole program over argv: Qt's chatter silenced, every argument ours,
// the application object made, run() called, its exit status returned.
int runProgram(int argc, char **argv, MakeApplication makeApplication);

// Small argument helper shared by the subcommands: options "--name value"
// and flags "--name", the rest positional. Unknown options are errors.
// ArgParser (command_line.h) over QStrings.
class Args {
public:
    // `valued` options take a value; `flags` take none.
    Args(const QStringList &args, const QStringList &valued, const QStringList &flags);
    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    bool help() const { return m_help; }
    bool has(const QString &name) const { return m_values.contains(name) || m_flags.contains(name); }
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        return m_values.value(name, fallback);
    }
    const QStringList &positional() const { return m_positional; }

private:
    QMap<QString, QString> m_values;
    QStringList m_flags;
    QStringList m_positional;
    QString m_error;
    bool m_help = false;
};

// The texts as the local 8-bit bytes the Qt-free parts take.
std::vector<std::string> localTexts(const QStringList &list);

// Prints "plexory-cli NAME: usage: ..." to err and returns kUsage.
int usageError(QTextStream &err, const char *name, const QString &message);
// Prints the subcommand's usage and summary to out and returns kOk.
int printHelp(QTextStream &out, const char *name);
// Prints "plexory-cli NAME: message" to err and returns kFailed.
int failure(QTextStream &err, const char *name, const QString &message);

} // namespace plexory::cli

#define PLEXORY_CLI_CONCAT2(a, b) a##b
#define PLEXORY_CLI_CONCAT(a, b) PLEXORY_CLI_CONCAT2(a, b)
#define PLEXORY_CLI_COMMAND(name, usage, summary, fn)                                              \
    static const bool PLEXORY_CLI_CONCAT(plexory_cli_registered_, __LINE__) =                      \
        ::plexory::cli::registerCommand({name, usage, summary, fn, false})
#define PLEXORY_CLI_GUI_COMMAND(name, usage, summary, fn)                                          \
    static const bool PLEXORY_CLI_CONCAT(plexory_cli_registered_, __LINE__) =                      \
        ::plexory::cli::registerCommand({name, usage, summary, fn, true})
