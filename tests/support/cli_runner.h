#pragma once
// Runs plexory-cli in-process and keeps what it printed.

#include "cli/cli.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace plexory::testing {

struct CliRun {
    int code = -1; // the exit status
    QString out, err;
};

// Runs the program with `args` (without the program name).
inline CliRun runCli(const QStringList &args)
{
    CliRun r;
    QTextStream out(&r.out), err(&r.err);
    r.code = cli::run(args, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace plexory::testing
