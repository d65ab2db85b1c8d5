#pragma once

#include <string>

namespace CLI {
class App;
}

namespace talmiro {

/// Returns talmiro-cli's help for the options that app holds: the usage first, then what the
/// program does, the options by group in the order they were added, the notes, the examples
/// and the exit status, all within 80 columns.
std::string HelpText(const CLI::App& app);

}  // namespace talmiro
