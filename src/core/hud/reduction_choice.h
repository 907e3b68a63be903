#pragma once
// The reduction the windows use (method and dither strength), remembered
// per user between runs in "reduction.conf" of a folder, by default the
// per-user configuration folder: lines "method=best|fast", "dither=0.5".

#include "imaging/reduce_colours.h"

#include "util/settings_file.h"

#include <QString>

namespace plexory {

// The remembered choice; the defaults (Best, the default strength) for a
// missing or unreadable file and for each line that does not read.
ReductionOptions loadReductionChoice(const QString &folder = userConfigFolder());

// Remembers `options` (the see-through colour aside), creating the folder
// when needed. False with "<path>: <reason>" in *error when it cannot be
// written.
bool saveReductionChoice(const ReductionOptions &options, const QString &folder = userConfigFolder(),
                         QString *error = nullptr);

} // namespace plexory
