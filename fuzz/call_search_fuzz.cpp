// The search that picks the lines the scan cuts into fields: on any text and call, every line
// that names the call as received call, in any exchange layout, must be offered, and what is
// offered must be whole lines of the text, each once, in text order.

#include <cstdint>
#include <string>

#include "engine/call_search.h"
#include "engine/exchange_layout.h"
#include "engine/qso_field.h"
#include "engine/text.h"
#include "fuzz/fuzz_support.h"

using talmiro::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first line is the call, in upper case as a run takes it; the rest is the log text.
    const auto [first, text] = talmiro::fuzz::SplitFirstLine(talmiro::fuzz::AsText(data, size));
    const std::string call = talmiro::UpperCase(first);
    if (call.empty()) return 0;  // no run asks for the empty call

    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    const char* previousEnd = nullptr;
    std::string offered;  // the start offsets of the offered lines, one per byte of text
    offered.assign(text.size() + 1, '\0');
    talmiro::CallSearch(call).ForEachCandidateLine(text, [&](std::string_view line) {
        const char* const lineBegin = line.data();
        const char* const lineEnd = lineBegin + line.size();
        Check(lineBegin >= begin && lineEnd <= end, "a line offered outside the text");
        Check(lineBegin == begin || isLineEnd(lineBegin[-1]), "a line offered from its middle");
        Check(lineEnd == end || isLineEnd(*lineEnd), "a line offered without its end");
        Check(line.find_first_of("\r\n") == std::string_view::npos, "two lines offered as one");
        Check(previousEnd == nullptr || lineBegin > previousEnd,
              "lines offered twice or out of order");
        previousEnd = lineEnd;
        offered[static_cast<std::size_t>(lineBegin - begin)] = 1;
    });

    std::size_t start = 0;
    for (;;) {
        auto stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) stop = text.size();
        const std::string_view line = text.substr(start, stop - start);
        // The received call of every exchange layout, from one field to the most.
        if (talmiro::IsQsoLine(line))
            for (int field = 6; field <= 5 + talmiro::ExchangeLayout::kMaxFields; ++field)
                if (talmiro::ReceivedCall(line, field) == call)
                    Check(offered[start] != 0, "a line that names the call was not offered");
        if (stop == text.size()) break;
        start = stop + 1;
    }
    return 0;
}
