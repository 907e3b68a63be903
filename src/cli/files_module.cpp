// The files module: the plexory-cli commands that only move files (zip),
// over Qt Core alone. plexory-cli routes exactly these commands here.

#include "cli/cli.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

extern "C" Q_DECL_EXPORT int plexory_cli_main(int argc, char **argv)
{
    return plexory::cli::runProgram(argc, argv, makeApplication);
}
