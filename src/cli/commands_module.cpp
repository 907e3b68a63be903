// The commands module: every plexory-cli command with the pictures, Qt Gui
// and all, loaded by plexory-cli when a command other than the ones it runs
// itself is asked for.

#include "cli/cli.h"

#include <QGuiApplication>

namespace {

// Commands that draw text need fonts and so a GUI application, on the
// offscreen platform by default; the others a core application.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool gui)
{
    if (!gui)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

extern "C" Q_DECL_EXPORT int plexory_cli_main(int argc, char **argv)
{
    return plexory::cli::runProgram(argc, argv, makeApplication);
}
