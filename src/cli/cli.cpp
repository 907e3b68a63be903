/*
 * Keeps the table of subcommands and sends each run to one of them. Each cmd_*.cpp adds its
 * Command during static initialisation through registerCommand. runProgram silences Qt's messages,
 * asks makeApplication for an application object with gui taken from the first argument's
 * needsGui, then calls run, which prints usage, help or an unknown-command error, or calls the
 * command with the rest. Args converts QStrings to local 8-bit text for ArgParser and back, and
 * usageError, printHelp and failure format what commands print and return their exit codes.
 */
#include "cli/cli.h"

#include "util/file_io.h"

#include <QCoreApplication>
#include <QMap>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plexory::cli {

namespace {
// A function-local static is built on first use, so registerCommand can run from other files'
// static initialisers without depending on their unspecified order.
std::vector<Command> &registry()
{
    static std::vector<Command> commands;
    return commands;
}

// Linear search by exact name; with duplicate names the first registered wins. The pointer points
// into the registry vector and stays valid only while nothing more is registered.
const Command *findCommand(const QString &name)
{
    for (const Command &c : registry())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

void printUsage(QTextStream &out)
{
    // Sorts a copy by name, since registration order follows the unspecified order of static
    // initialisation across files.
    std::vector<Command> sorted = registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command &a, const Command &b) { return std::strcmp(a.name, b.name) < 0; });
    out << "Usage: plexory-cli COMMAND [ARGS...]\n"
           "The command-line front of Plexory, the HUD editor for Counter-Strike 1.6.\n\n"
           "Commands:\n";
    for (const Command &c : sorted)
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    out << "\nEvery command takes --help. Exit status: 0 success, 1 failure, 2 wrong usage.\n";
}

// Qt and the libraries below it report on stderr through Qt's message
// handler (a missing XDG_RUNTIME_DIR, font lookups, ...). The program says
// everything the user is to read itself, so that chatter is dropped; only a
// fatal message, after which Qt ends the process, is still shown.
void dropLibraryMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "plexory-cli: %s\n", message.toLocal8Bit().constData());
}
} // namespace

bool registerCommand(const Command &command)
{
    registry().push_back(command);
    return true;
}

bool commandNeedsGui(const QString &name)
{
    const Command *c = findCommand(name);
    return c && c->needsGui;
}

int runProgram(int argc, char **argv, MakeApplication makeApplication)
{
    qInstallMessageHandler(dropLibraryMessages);

    // Every argument is ours: Qt gets only the program name, so it cannot
    // take options it knows (-style, -platform, ...) before our parser sees
    // them.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Static because QCoreApplication keeps references to argc and argv, which must stay valid as
    // long as the application object lives.
    static int qtArgc = 1;
    static char *qtArgv[] = {argv[0], nullptr};

    // Decided from the first argument before run, since the application object must exist before
    // any command draws text; an unknown or absent command gets no GUI.
    const bool gui = !args.isEmpty() && commandNeedsGui(args.first());
    const std::unique_ptr<QCoreApplication> app = makeApplication(qtArgc, qtArgv, gui);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = run(args, out, err);
    out.flush();
    err.flush();
    return code;
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // No arguments at all is wrong usage, so the list goes to stderr with exit 2; asked-for help
    // goes to stdout with exit 0.
    if (args.isEmpty()) {
        printUsage(err);
        return kUsage;
    }
    const QString &name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printUsage(out);
        return kOk;
    }
    const Command *c = findCommand(name);
    if (!c) {
        err << fromLocalText(unknownCommandText(name.toLocal8Bit().toStdString()));
        return kUsage;
    }
    return c->run(args.mid(1), out, err);
}

std::vector<std::string> localTexts(const QStringList &list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(list.size()));
    for (const QString &s : list)
        out.push_back(s.toLocal8Bit().toStdString());
    return out;
}

Args::Args(const QStringList &args, const QStringList &valued, const QStringList &flags)
{
    // Parsing happens in ArgParser over local 8-bit text; this constructor only converts its
    // values, flags, positional arguments and error back to QString.
    const ArgParser parsed(localTexts(args), localTexts(valued), localTexts(flags));
    for (const auto &[key, value] : parsed.values())
        m_values.insert(fromLocalText(key), fromLocalText(value));
    for (const std::string &flag : parsed.flags())
        m_flags << fromLocalText(flag);
    for (const std::string &arg : parsed.positional())
        m_positional << fromLocalText(arg);
    m_error = fromLocalText(parsed.error());
    m_help = parsed.help();
}

int usageError(QTextStream &err, const char *name, const QString &message)
{
    const Command *c = findCommand(QLatin1String(name));
    err << fromLocalText(usageErrorText(name, c ? c->usage : nullptr, message.toLocal8Bit().toStdString()));
    return kUsage;
}

int printHelp(QTextStream &out, const char *name)
{
    const Command *c = findCommand(QLatin1String(name));
    // An unregistered name prints nothing yet still returns kOk.
    if (c)
        out << fromLocalText(helpText(c->usage, c->summary));
    return kOk;
}

int failure(QTextStream &err, const char *name, const QString &message)
{
    err << fromLocalText(failureText(name, message.toLocal8Bit().toStdString()));
    return kFailed;
}

} // namespace plexory::cli
