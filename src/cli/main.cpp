// plexory-cli starts with Qt Core only. The commands that only move files
// (zip) run here; every other command, and the help, lives in the commands
// module beside the program, loaded when it is asked for. The module brings
// the pictures and with them Qt Gui, whose libraries take longer to load than
// zip takes to pack the whole HUD.

#include "cli/cli.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char *kModuleName = "plexory-cli-commands.so";

std::unique_ptr<QCoreApplication> makeCoreApplication(int &argc, char **argv, bool)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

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

// Loads the commands module from beside the program (a build tree) or from
// ../lib/plexory (an installed program) and runs the command there.
int runInModule(int argc, char **argv)
{
    const std::string folder = programFolder();
    const std::string candidates[] = {folder + "/" + kModuleName, folder + "/../lib/plexory/" + kModuleName};
    std::string reasons;
    for (const std::string &path : candidates) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        void *module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            const char *why = dlerror();
            reasons += std::string("\n  ") + (why ? why : path + ": cannot be loaded");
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
        reasons = "\n  no " + std::string(kModuleName) + " in " + folder + " or " + folder + "/../lib/plexory";
    std::fprintf(stderr, "plexory-cli: the commands module could not be loaded:%s\n", reasons.c_str());
    return plexory::cli::kFailed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && plexory::cli::hasCommand(QString::fromLocal8Bit(argv[1])))
        return plexory::cli::runProgram(argc, argv, makeCoreApplication);
    return runInModule(argc, argv);
}
