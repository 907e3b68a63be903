#include "cli/cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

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

int main(int argc, char **argv)
{
    qInstallMessageHandler(dropLibraryMessages);

    // Every argument is ours: Qt gets only the program name, so it cannot
    // take options it knows (-style, -platform, ...) before our parser sees
    // them.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    static int qtArgc = 1;
    static char *qtArgv[] = {argv[0], nullptr};

    // Most commands only touch pixels and files; those that draw text need
    // fonts and so a GUI application, on the offscreen platform by default.
    const bool gui = !args.isEmpty() && plexory::cli::commandNeedsGui(args.first());
    std::unique_ptr<QCoreApplication> app;
    if (gui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = plexory::cli::run(args, out, err);
    out.flush();
    err.flush();
    return code;
}
