#include "cli/cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

int main(int argc, char **argv)
{
    // Most commands only touch pixels and files; those that draw text need
    // fonts and so a GUI application, on the offscreen platform by default.
    const bool gui = argc > 1 && plexory::cli::commandNeedsGui(QString::fromLocal8Bit(argv[1]));
    std::unique_ptr<QCoreApplication> app;
    if (gui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app->arguments();
    args.removeFirst();
    const int code = plexory::cli::run(args, out, err);
    out.flush();
    err.flush();
    return code;
}
