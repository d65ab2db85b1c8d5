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
           "Rebuilds the check log of a station from the other stations' Cabrillo logs, in\n"
           "windows: choose the directory of the logs, type the call sign (or choose a list of\n"
           "call signs) and press Start. The check logs go into the sub-directory TALMIRO of\n"
           "the directory of the logs. talmiro-cli does the same from the command line.\n"
           "\n"
           "  --help     print this text and exit\n"
           "  --version  print the program's version and exit\n";
}

std::string DesktopVersion() { return std::string("talmiro ") + kVersion + "\n"; }

}  // namespace talmiro
