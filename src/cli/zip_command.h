#pragma once
// plexory-cli zip without Qt: the files module runs it as it is, the
// commands module through cmd_zip.cpp.

#include <string>
#include <vector>

namespace plexory::cli {

constexpr const char *kZipName = "zip";
constexpr const char *kZipUsage = "zip --game DIR OUT.zip";
constexpr const char *kZipSummary = "Packs the HUD's installed sprite files into one zip archive.";

// Runs "zip" with `args` (those after the command's name), appending what
// it prints to `out` and `err`; returns the exit status.
int runZipCommand(const std::vector<std::string> &args, std::string &out, std::string &err);

} // namespace plexory::cli
