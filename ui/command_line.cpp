#include "ui/command_line.h"

#include <stdexcept>

#include "engine/version.h"

namespace talmiro {

DesktopOptions ParseDesktopArguments(const std::vector<std::string>& args) {
    DesktopOptions options;
    const std::string exchangeIs = "--exchange=";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") options.Help = true;
        if (arg == "--version") options.Version = true;
        if (arg != "--exchange" && arg.rfind(exchangeIs, 0) != 0) continue;
        std::string words;
        if (arg != "--exchange") {
            words = arg.substr(exchangeIs.size());
        } else if (i + 1 < args.size()) {
            words = args[++i];
        } else {
            options.Error = "--exchange needs the words of a layout, for example \"serial -\"";
            continue;
        }
        try {
            options.Exchange = ExchangeLayout::Parse(words);
        } catch (const std::invalid_argument& error) {
            options.Error = std::string("--exchange: ") + error.what();
        }
    }
    return options;
}

std::string DesktopUsage() {
    return "Usage: talmiro [--exchange WORDS] [--help] [--version]\n"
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
           "  --help            print this text and exit\n"
           "  --version         print the program's version and exit\n";
}

std::string DesktopVersion() { return std::string("talmiro ") + kVersion + "\n"; }

}  // namespace talmiro
