#include "engine/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

// Every test of the line end runs in each width of steps that this processor has; both widths
// must find the same end.
std::string StepName(const testing::TestParamInfo<StepWidth>& info) {
    return test::StepWidthName(info.param);
}

class FindLineEndTest : public testing::TestWithParam<StepWidth> {};

INSTANTIATE_TEST_SUITE_P(EveryStepWidth, FindLineEndTest, testing::ValuesIn(test::StepWidths()),
                         StepName);

// A text of size bytes that are no line end (among them the line ends with their top bit set
// and the bytes next to them), held in memory of exactly that size, so that a look past its
// end reads what is not the text's (and the address sanitizer tells).
std::vector<char> Filler(std::size_t size) {
    static const char bytes[] = {'Q',    's',    ' ',    '\t', '\x0C', '\x0E', '\x09', '\x0B',
                                 '\x8D', '\x8A', '\xFF', '\0', '#',    '_',    '/',    '5'};
    std::vector<char> text(size);
    for (std::size_t i = 0; i < size; ++i) text[i] = bytes[(i * 7 + 3) % std::size(bytes)];
    return text;
}

TEST_P(FindLineEndTest, FindsTheFirstLineEndAtEveryPlaceOfAStep) {
    struct Case {
        std::size_t size;   // of the text
        std::size_t start;  // where the look begins
        std::vector<std::size_t> ends;
        char end;  // the byte at each of them
        std::size_t expected;
    } const cases[] = {
        {0, 0, {}, '\n', 0},
        {1, 0, {0}, '\r', 0},
        {1, 0, {}, '\r', 1},
        {15, 0, {14}, '\n', 14},      // the last byte of a text shorter than a step
        {16, 0, {15}, '\r', 15},      // the last byte of one 16-byte step
        {40, 0, {16}, '\n', 16},      // bytes 16-31 of a 32-byte step
        {40, 0, {23, 17}, '\r', 17},  // the first of two in the same step
        {40, 0, {31}, '\r', 31},
        {40, 0, {32}, '\n', 32},  // the first byte of the second step
        {32, 0, {31}, '\n', 31},  // the last byte of the text, which ends a step
        {33, 0, {32}, '\r', 32},  // the last byte, after a whole step
        {63, 0, {62}, '\n', 62},  // the last byte, after a step and a half
        {95, 0, {94}, '\r', 94},
        {95, 0, {}, '\r', 95},  // none: the end of the text
        {100, 0, {88, 99}, '\n', 88},
        {100, 5, {4, 37}, '\n', 37},  // before the start does not
                                      // count
        {100, 13, {13}, '\r', 13},    // at the start itself
        {100, 3, {99}, '\n', 99},     // the last byte, from a start off the steps
        {100, 7, {}, '\n', 100},
    };
    for (const Case& c : cases) {
        std::vector<char> text = Filler(c.size);
        for (const std::size_t at : c.ends) text[at] = c.end;
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        EXPECT_EQ(FindLineEnd(begin + c.start, end, GetParam()) - begin,
                  static_cast<std::ptrdiff_t>(c.expected))
            << "size " << c.size << ", from " << c.start;
    }
}

TEST_P(FindLineEndTest, AgreesWithTheFirstCarriageReturnOrLineFeedEverywhere) {
    // Every text up to three 32-byte steps long, with a line end of either kind at each place
    // or none, looked at from the first bytes on.
    for (std::size_t size = 0; size <= 96; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
            for (const char lineEnd : {'\r', '\n'}) {
                std::vector<char> text = Filler(size);
                if (at < size) text[at] = lineEnd;
                const char* const begin = text.data();
                const char* const end = begin + text.size();
                for (std::size_t start = 0; start <= std::min<std::size_t>(size, 3); ++start) {
                    const char* const expected = std::find_if(
                        begin + start, end, [](char c) { return c == '\r' || c == '\n'; });
                    ASSERT_EQ(FindLineEnd(begin + start, end, GetParam()), expected)
                        << "size " << size << ", line end at " << at << ", from " << start;
                    ASSERT_EQ(FindLineEnd(begin + start, end), expected)
                        << "size " << size << ", line end at " << at << ", from " << start;
                }
            }
        }
    }
}

}  // namespace
}  // namespace talmiro
