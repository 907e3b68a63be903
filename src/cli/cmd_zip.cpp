// plexory-cli zip in the commands module: the Qt-free command of
// zip_command.cpp, so that --help lists it and tests run it in-process.

#include "cli/cli.h"
#include "cli/zip_command.h"

namespace plexory::cli {

namespace {
int runZip(const QStringList &args, QTextStream &out, QTextStream &err)
{
    std::vector<std::string> plain;
    for (const QString &a : args)
        plain.push_back(a.toLocal8Bit().toStdString());
    std::string printed, complaints;
    const int code = runZipCommand(plain, printed, complaints);
    out << QString::fromLocal8Bit(printed.data(), static_cast<qsizetype>(printed.size()));
    err << QString::fromLocal8Bit(complaints.data(), static_cast<qsizetype>(complaints.size()));
    return code;
}
} // namespace

PLEXORY_CLI_COMMAND(kZipName, kZipUsage, kZipSummary, runZip);

} // namespace plexory::cli
