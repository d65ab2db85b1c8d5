#include "ui/command_line.h"

#include "engine/version.h"

namespace talmiro {

DesktopOptions ParseDesktopArguments(const std::vector<std::string>& args) {
    DesktopOptions options;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") options.Help = true;
        if (arg == "--version") options.Version = true;
    }
    return options;
}

std::string DesktopUsage() {
    return "Usage: talmiro [--help] [--version]\n"
           "\n"
           "Rebuilds the check log of a station from the other stations' Cabrillo logs,\n"
           "in windows: choose the directory of the logs, type the call sign (or choose\n"
           "a list of call signs) and press Start. The check logs go into the\n"
           "sub-directory TALMIRO of the directory of the logs. talmiro-cli does the\n"
           "same from the command line.\n"
           "\n"
           "  --help     print this text and exit\n"
           "  --version  print the program's version and exit\n";
}

std::string DesktopVersion() { return std::string("talmiro ") + kVersion + "\n"; }

}  // namespace talmiro
