// The files module: the plexory-cli commands that only move files (zip),
// over Qt Core alone. plexory-cli routes exactly these commands here.

#include "cli/cli.h"

#include <QCoreApplication>
#include <clocale>

namespace {

// zip needs no application object: nothing it does waits on events or asks
// the application for paths, and not making one saves its set-up. The
// user's locale is taken as an application would take it, so that system
// error texts read the same as in the other commands.
std::unique_ptr<QCoreApplication> makeApplication(int &, char **, bool)
{
    std::setlocale(LC_ALL, "");
    return nullptr;
}

} // namespace

extern "C" Q_DECL_EXPORT int plexory_cli_main(int argc, char **argv)
{
    return plexory::cli::runProgram(argc, argv, makeApplication);
}
