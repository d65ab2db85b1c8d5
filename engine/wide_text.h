#pragma once

// Windows only. Inside the program a name (of a file, a directory, a drive) is UTF-8, on every
// system; on Windows it turns into the system's UTF-16 at the system's wide (W) functions and
// back from what they return, here and nowhere else. The contents of logs and check logs are
// no names: they stay bytes in the ANSI code page, as Windows programs have always written
// them.

#include <string>
#include <string_view>
#include <vector>

namespace talmiro {

/// Returns UTF-8 text as UTF-16 for the system's wide functions; bytes that are no UTF-8
/// become replacement characters. Never fails.
std::wstring WideText(std::string_view utf8);

/// Returns the system's UTF-16 text as UTF-8; an unpaired surrogate becomes a replacement
/// character. Never fails.
std::string Utf8Text(std::wstring_view wide);

/// Returns a path given in UTF-8 as the system's file functions take it: as it is while it is
/// short, and in the "\\?\" form, made full and with "/" and "." and ".." resolved as the
/// system does, once it is longer than the classic limit of MAX_PATH. Never fails.
std::wstring SystemPath(std::string_view path);

/// Returns text in the ANSI code page (a log's bytes) as UTF-8. Never fails.
std::string Utf8FromAnsi(std::string_view ansi);

/// Returns UTF-8 text in the ANSI code page, where what the code page lacks becomes "?". Never
/// fails.
std::string AnsiFromUtf8(std::string_view utf8);

/// Returns UTF-16 text in the ANSI code page, where what the code page lacks becomes "?".
/// Never fails.
std::string AnsiFromWide(std::wstring_view wide);

/// Returns the program's arguments after its own name, as the system was given them, in UTF-8.
/// Never fails.
std::vector<std::string> CommandLineArguments();

}  // namespace talmiro
