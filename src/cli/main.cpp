// plexory-cli itself links no Qt at all: it loads the module that runs the
// command asked for. Commands that only move files (zip) run in the files
// module, which needs no Qt; every other command, and the help, in the
// commands module, which brings the pictures and with them Qt Gui, whose
// libraries take longer to load than zip takes to pack the whole HUD.
// Modules are looked for beside the program (a build tree), then in
// ../lib/plexory (an installed program).

#include "cli/command_line.h"
#include "cli/zip_command.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

using plexory::cli::kFailed;

// The commands the files module runs.
constexpr const char *kFileCommands[] = {plexory::cli::kZipName};

// The folder of the running program, from /proc/self/exe (a link that
// follows the program wherever it was started from, symbolic links and all).
std::string programFolder()
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return ".";
    path.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int runInModule(const char *module_name, int argc, char **argv)
{
    const std::string folder = programFolder();
    const std::string candidates[] = {folder + "/" + module_name, folder + "/../lib/plexory/" + module_name};
    std::string reasons;
    for (const std::string &path : candidates) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        void *module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            const char *why = dlerror();
            reasons += "\n  " + (why ? std::string(why) : path + ": cannot be loaded");
            continue;
        }
        using Main = int (*)(int, char **);
        const auto main = reinterpret_cast<Main>(dlsym(module, "plexory_cli_main"));
        if (!main) {
            reasons += "\n  " + path + ": has no plexory_cli_main";
            continue;
        }
        return main(argc, argv);
    }
    if (reasons.empty())
        reasons = "\n  no " + std::string(module_name) + " in " + folder + " or " + folder + "/../lib/plexory";
    std::fprintf(stderr, "plexory-cli: the module %s could not be loaded:%s\n", module_name, reasons.c_str());
    return kFailed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        for (const char *name : kFileCommands)
            if (std::strcmp(argv[1], name) == 0)
                return runInModule("plexory-cli-files.so", argc, argv);
    return runInModule("plexory-cli-commands.so", argc, argv);
}
