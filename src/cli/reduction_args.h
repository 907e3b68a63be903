#pragma once
// The options of the commands that bring pictures down to 256 colours:
// --method best|fast and --dither 0..1.

#include "cli/cli.h"
#include "imaging/reduce_colours.h"

namespace plexory::cli {

// The option names, for the commands' Args lists.
inline const QStringList kReductionOptions = {QStringLiteral("method"), QStringLiteral("dither")};

// Fills `options` from the arguments given (the rest keep their values).
// False with the reason in *error for a method or strength out of range.
bool readReductionOptions(const Args &args, ReductionOptions &options, QString *error);

} // namespace plexory::cli
