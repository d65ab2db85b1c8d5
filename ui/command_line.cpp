/*
 * Turns the desktop program's arguments into a DesktopOptions and supplies the texts for --help
 * and --version. ParseDesktopArguments walks the arguments once and asks OptionValue about the
 * options that take a value; the two share the index, so a value given as its own argument isn't
 * read again as an option. A bad layout or a missing value becomes text in Error, and the walk
 * goes on.
 */
#include "ui/command_line.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/paths.h"
#include "engine/version.h"

namespace talmiro {

namespace {

// Takes the value of option at args[i], given as "option VALUE" or "option=VALUE"; moves i past
// it. Returns nothing when args[i] is another argument, or is option without the value that
// should follow it, which sets missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                       std::string_view option, bool& missing) {
    const std::string& arg = args[i];
    if (arg == option) {
        // The next argument is taken whatever it looks like: "--output --help" names the folder
        // "--help" and doesn't ask for help.
        if (i + 1 < args.size()) return args[++i];
        missing = true;
        return std::nullopt;
    }
    // For "--output=checks" the '=' is at index 8 and the value starts at 9. "--outputs" is
    // another argument, while "--output=" gives an empty value, which doesn't count as missing.
    if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=')
        return arg.substr(option.size() + 1);
    return std::nullopt;
}

}  // namespace

// When an option is repeated, the last good value wins. Error keeps the latest message, and a
// correct option further on doesn't clear it.
DesktopOptions ParseDesktopArguments(const std::vector<std::string>& args) {
    DesktopOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") options.Help = true;
        if (arg == "--version") options.Version = true;
        bool missing = false;
        if (const auto words = OptionValue(args, i, "--exchange", missing)) {
            try {
                // When Parse throws, nothing is assigned and Exchange keeps the layout it had.
                options.Exchange = ExchangeLayout::Parse(*words);
            } catch (const std::invalid_argument& error) {
                options.Error = std::string("--exchange: ") + error.what();
            }
        } else if (missing) {
            options.Error = "--exchange needs the words of a layout, for example \"serial -\"";
        } else if (const auto folder = OptionValue(args, i, "--output", missing)) {
            if (folder->empty())
                options.Error = "--output must name a directory, not \"\"";
            else
                options.Output = FullPath(*folder);
        } else if (missing) {
            options.Error = "--output needs a directory, for example \"checks\"";
        }
    }
    return options;
}

// The defaults named here are plain text, so a change to the default layout or sub-directory must
// be made here too.
std::string DesktopUsage() {
    return "Usage: talmiro [--exchange WORDS] [--output DIR] [--help] [--version]\n"
           "\n"
           "Rebuilds the check log of a station from the other stations' Cabrillo logs,\n"
           "in windows: choose the directory of the logs, type the call sign (or choose\n"
           "a list of call signs) and press Start. The check logs go into the\n"
           "sub-directory TALMIRO of the directory of the logs. talmiro-cli does the\n"
           "same from the command line.\n"
           "\n"
           "  --exchange WORDS  the contest's exchange layout, as talmiro-cli takes it: the\n"
           "                    roles of one side's exchange fields, for example \"serial -\"\n"
           "                    or \"rst - -\" (default \"rst serial\")\n"
           "  --output DIR      the directory the check logs go to, as talmiro-cli takes it\n"
           "                    (default TALMIRO in the directory of the logs)\n"
           "  --help            print this text and exit\n"
           "  --version         print the program's version and exit\n";
}

// Starting from a std::string makes each + join text.
std::string DesktopVersion() { return std::string("talmiro ") + kVersion + "\n"; }

}  // namespace talmiro
