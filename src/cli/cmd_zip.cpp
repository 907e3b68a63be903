// plexory-cli zip in the commands module: the Qt-free command of
// zip_command.cpp, so that --help lists it and tests run it in-process.

#include "cli/cli.h"
#include "cli/zip_command.h"
#include "util/file_io.h"

namespace plexory::cli {

namespace {
int runZip(const QStringList &args, QTextStream &out, QTextStream &err)
{
    std::string printed, complaints;
    const int code = runZipCommand(localTexts(args), printed, complaints);
    out << fromLocalText(printed);
    err << fromLocalText(complaints);
    return code;
}
} // namespace

PLEXORY_CLI_COMMAND(kZipName, kZipUsage, kZipSummary, runZip);

} // namespace plexory::cli
