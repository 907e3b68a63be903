#pragma once
// The parts of plexory-cli that need no Qt: exit statuses, the argument
// parser and the texts every command prints for help, wrong usage and
// failure. cli.h gives them to the commands with Qt types; the files
// module uses them as they are.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plexory::cli {

enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

// Options "--name value" (or "--name=value") and flags "--name", the rest
// positional; "--" ends the options, "--help" is noted. Unknown options are
// errors.
class ArgParser {
public:
    // `valued` options take a value; `flags` take none.
    ArgParser(const std::vector<std::string> &args, const std::vector<std::string> &valued,
              const std::vector<std::string> &flags);
    bool ok() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }
    bool help() const { return m_help; }
    bool has(std::string_view name) const;
    // The value given last for the option, or `fallback`.
    std::string value(std::string_view name, std::string fallback = {}) const;
    // The options given with their values, each once with its last value.
    const std::vector<std::pair<std::string, std::string>> &values() const { return m_values; }
    const std::vector<std::string> &flags() const { return m_flags; }
    const std::vector<std::string> &positional() const { return m_positional; }

private:
    std::vector<std::pair<std::string, std::string>> m_values;
    std::vector<std::string> m_flags;
    std::vector<std::string> m_positional;
    std::string m_error;
    bool m_help = false;
};

// "plexory-cli NAME: message", then "usage: plexory-cli USAGE" when the
// usage is known.
std::string usageErrorText(std::string_view name, const char *usage, std::string_view message);
// "usage: plexory-cli USAGE", then the summary.
std::string helpText(std::string_view usage, std::string_view summary);
// "plexory-cli NAME: message".
std::string failureText(std::string_view name, std::string_view message);
// "plexory-cli: unknown command 'NAME' (see plexory-cli --help)".
std::string unknownCommandText(std::string_view name);

} // namespace plexory::cli
