#include "ui/shorten_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace talmiro {
namespace {

// The cases are written with "\"; each runs once as written and once with "/" in its place.
struct Case {
    const char* name;
    const char* path;
    int limit;
    const char* shortened;
};

const Case kCases[] = {
    // exactly at the limit: a "longer than" test written as "at least" would shorten it
    {"55 characters unchanged", "C:\\Contest\\Logs\\2006\\March\\Received\\Cabrillo\\Final\\Sort",
     55, "C:\\Contest\\Logs\\2006\\March\\Received\\Cabrillo\\Final\\Sort"},
    {"56 characters shortened", "C:\\Contest\\Logs\\2006\\March\\Received\\Cabrillo\\Final\\Sorte",
     55, "C:\\Contest\\Logs\\2006\\...\\Cabrillo\\Final\\Sorte"},
    {"one pass from the middle",
     "C:\\Contest\\Logs\\2006\\March\\Received\\Cabrillo\\Final\\Sorted", 55,
     "C:\\Contest\\Logs\\2006\\...\\Cabrillo\\Final\\Sorted"},
    {"odd separator count",
     "C:\\Documents and Settings\\Committee\\My Documents\\Contest 2006\\Logs", 55,
     "C:\\Documents and Settings\\...\\Contest 2006\\Logs"},
    // the pass count is bounded by the separators, not by the length reached
    {"two separators never shortened",
     "C:\\A very long directory name that goes on and on\\and a long file name.cbr", 55,
     "C:\\A very long directory name that goes on and on\\and a long file name.cbr"},
    {"several passes", "D:\\A\\B\\C\\D\\E\\F\\file.cbr", 10, "D:\\...\\file.cbr"},
    {"empty path", "", 55, ""},
    // equal names: the cut must count separators, not search for the name
    {"repeated names", "c:\\data\\data\\data\\data\\data\\data\\data\\data\\data\\data\\data", 55,
     "c:\\data\\data\\data\\data\\...\\data\\data\\data\\data\\data"},
};

std::string WithSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '\\', separator);
    return text;
}

TEST(ShortenPathTest, ShortensLikeTheExamples) {
    for (const char separator : {'\\', '/'}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + separator);
            const std::string path = WithSeparator(c.path, separator);
            EXPECT_EQ(ShortenPath(path, c.limit, separator), WithSeparator(c.shortened, separator));
            // The other separator is an ordinary character: such a path is never shortened.
            EXPECT_EQ(ShortenPath(path, c.limit, separator == '/' ? '\\' : '/'), path);
        }
    }
}

TEST(ShortenPathTest, StripSegments) {
    struct StripCase {
        const char* name;
        const char* text;
        int n;
        const char* rest;
        int removed;
    };
    const StripCase cases[] = {
        {"n 0 strips to the last separator", "a/b/c/d", 0, "d", 3},
        {"n 2 strips two", "a/b/c/d", 2, "c/d", 2},
        {"n above the count strips all there are", "a/b", 5, "b", 1},
        {"no separator", "abc", 0, "abc", 0},
        {"trailing separator leaves nothing", "a/b/", 0, "", 2},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        int n = c.n;
        StripSegments(text, n, '/');
        EXPECT_EQ(text, c.rest);
        EXPECT_EQ(n, c.removed);
    }
}

}  // namespace
}  // namespace talmiro
