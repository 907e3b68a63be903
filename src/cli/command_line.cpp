/*
 * Implements the argument parser and the message texts declared in command_line.h with the
 * standard library alone. ArgParser does all its work in one pass in the constructor and
 * afterwards only answers questions. Each text function returns whole lines ending in a newline,
 * and usageErrorText builds on failureText.
 */
#include "cli/command_line.h"

#include <algorithm>

namespace plexory::cli {

namespace {
bool contains(const std::vector<std::string> &list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

ArgParser::ArgParser(const std::vector<std::string> &args, const std::vector<std::string> &valued,
                     const std::vector<std::string> &flags)
{
    // An option given twice keeps the place of its first appearance but takes the later value, so
    // m_values holds each key once: --frame 1 --frame 2 leaves one pair, frame with value 2.
    const auto setValue = [this](const std::string &key, std::string value) {
        for (auto &kv : m_values) {
            if (kv.first == key) {
                kv.second = std::move(value);
                return;
            }
        }
        m_values.emplace_back(key, std::move(value));
    };
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Everything after "--" is positional, and so is anything not starting with two dashes,
        // such as -x or a bare -.
        if (onlyPositional || a.rfind("--", 0) != 0 || a == "-") {
            m_positional.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyPositional = true;
            continue;
        }
        if (a == "--help") {
            m_help = true;
            continue;
        }
        std::string key = a.substr(2), inlineValue;
        bool hasInline = false;
        const std::size_t eq = key.find('=');
        if (eq != std::string::npos) {
            inlineValue = key.substr(eq + 1);
            key.resize(eq);
            hasInline = true;
        }
        // Without an inline value the next argument is taken whatever it looks like, so --frame
        // --all sets frame to "--all". Only the first error is kept, and parsing goes on, so help
        // and positional arguments are still gathered.
        if (contains(valued, key)) {
            if (hasInline)
                setValue(key, inlineValue);
            else if (i + 1 < args.size())
                setValue(key, args[++i]);
            else if (m_error.empty())
                m_error = "option --" + key + " needs a value";
        } else if (contains(flags, key) && !hasInline) {
            m_flags.push_back(key);
        } else if (m_error.empty()) {
            m_error = "unknown option " + a;
        }
    }
}

bool ArgParser::has(std::string_view name) const
{
    // Answers for flags and valued options alike.
    return contains(m_flags, name) ||
           std::any_of(m_values.begin(), m_values.end(), [&](const auto &kv) { return kv.first == name; });
}

std::string ArgParser::value(std::string_view name, std::string fallback) const
{
    for (const auto &kv : m_values)
        if (kv.first == name)
            return kv.second;
    return fallback;
}

std::string usageErrorText(std::string_view name, const char *usage, std::string_view message)
{
    std::string text = failureText(name, message);
    // A null usage leaves only the failure line.
    if (usage)
        text.append("usage: plexory-cli ").append(usage).append("\n");
    return text;
}

std::string helpText(std::string_view usage, std::string_view summary)
{
    return std::string("usage: plexory-cli ").append(usage).append("\n").append(summary).append("\n");
}

std::string failureText(std::string_view name, std::string_view message)
{
    return std::string("plexory-cli ").append(name).append(": ").append(message).append("\n");
}

std::string unknownCommandText(std::string_view name)
{
    return "plexory-cli: unknown command '" + std::string(name) + "' (see plexory-cli --help)\n";
}

} // namespace plexory::cli
