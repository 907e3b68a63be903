#pragma once

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

// Counts `per_round` items of `unit` (pixels, files, events...) for every
// round, so the summary shows a rate in what the operation works on. The
// unit leads the benchmark's label; `note` follows it.
inline void countItems(benchmark::State &state, std::int64_t per_round, const char *unit,
                       const std::string &note = {})
{
    state.SetItemsProcessed(state.iterations() * per_round);
    state.SetLabel(note.empty() ? std::string(unit) : std::string(unit) + ", " + note);
}
