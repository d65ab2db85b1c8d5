#pragma once

#include <string>
#include <string_view>

namespace talmiro {

/// Returns c with a-z mapped to A-Z; every other byte is left alone.
constexpr char UpperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

/// Returns c with A-Z mapped to a-z; every other byte is left alone.
constexpr char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

/// Returns true for the bytes that trimming removes: codes 32 and below.
constexpr bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= 32; }

/// Returns text with a-z in upper case.
std::string UpperCase(std::string_view text);

/// Returns text with A-Z in lower case.
std::string LowerCase(std::string_view text);

/// How many bytes of a text the vector loops of the engine look at in one step.
enum class StepWidth { k16Bytes, k32Bytes };

/// Returns the widest steps that this build and this processor have: 32 bytes where the
/// processor has AVX2, 16 bytes otherwise (the scalar build walks 16 bytes one by one).
StepWidth WidestSteps();

/// Returns the first carriage return or line feed in [begin, end), or end: where a line of a
/// log that starts at begin ends. Looks in the widest steps, chosen once.
const char* FindLineEnd(const char* begin, const char* end);

/// Returns FindLineEnd(begin, end), found in steps of the given width, or of 16 bytes where
/// the build or the processor lacks it. Every width finds the same end.
const char* FindLineEnd(const char* begin, const char* end, StepWidth steps);

/// Returns text without its leading and trailing bytes of code 32 and below.
std::string_view Trim(std::string_view text);

}  // namespace talmiro
