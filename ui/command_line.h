#pragma once

#include <string>
#include <vector>

#include "engine/exchange_layout.h"

namespace talmiro {

/// What the desktop program's command line asks for. Arguments it does not know are left
/// to the window system (Qt takes some of its own).
struct DesktopOptions {
    bool Help = false;     ///< --help or -h: print the usage and end
    bool Version = false;  ///< --version: print the version and end
    /// --exchange WORDS: the contest's exchange layout; "rst serial" when not given.
    ExchangeLayout Exchange;
    /// --output DIR: the folder for the check logs, made a full path; empty when not given, for
    /// TALMIRO in the source directory.
    std::string Output;
    /// What is wrong with the arguments, empty when nothing is: the program says it and ends.
    std::string Error;
};

/// Returns what args (without the program's name) ask for. Never fails.
DesktopOptions ParseDesktopArguments(const std::vector<std::string>& args);

/// Returns the text that --help prints.
std::string DesktopUsage();

/// Returns the line that --version prints: "talmiro 1.30".
std::string DesktopVersion();

}  // namespace talmiro
