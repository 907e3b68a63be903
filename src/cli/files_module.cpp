// The files module: the plexory-cli commands that only move files (zip),
// without Qt: it links the C++ and C libraries and libdeflate alone, so
// loading it costs next to nothing. plexory-cli routes exactly these
// commands here.

#include "cli/command_line.h"
#include "cli/zip_command.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void print(const std::string &text, std::FILE *to)
{
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), to);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int plexory_cli_main(int argc, char **argv)
{
    using namespace plexory::cli;
    // The user's language and character set, as the other commands take
    // them, so that system error texts read the same. Only these two: the
    // rest of the locale serves nothing zip prints, and reading all of it
    // is some thirty file look-ups.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    if (argc < 2 || std::strcmp(argv[1], kZipName) != 0) {
        print(unknownCommandText(argc < 2 ? "" : argv[1]), stderr);
        return kUsage;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    std::string out, err;
    const int code = runZipCommand(args, out, err);
    print(out, stdout);
    print(err, stderr);
    std::fflush(stdout);
    return code;
}
