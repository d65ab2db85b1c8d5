#include "engine/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "engine/file_error.h"
#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

using test::TempDir;

// Reads a file the way the scan does: a line first, then the test for the end.
std::vector<std::string> ReadAll(const std::string& path) {
    TextReader reader(path);
    std::vector<std::string> lines;
    do {
        lines.emplace_back(reader.ReadLine());
    } while (!reader.AtEnd());
    reader.Close();
    return lines;
}

using Lines = std::vector<std::string>;

// Reads a file in whole-line stretches and cuts them into the runs between line ends; the
// scan sees the lines so. Empty runs are dropped: they name no call.
Lines ReadBlockLines(const std::string& path) {
    TextReader reader(path);
    Lines lines;
    for (auto block = reader.ReadBlock(); !block.empty(); block = reader.ReadBlock()) {
        EXPECT_TRUE(block.back() == '\r' || block.back() == '\n' || reader.ReadBlock().empty())
            << "a stretch that ends inside a line";
        std::size_t start = 0;
        while (start <= block.size()) {
            const auto stop = block.find_first_of("\r\n", start);
            const auto piece =
                block.substr(start, stop == std::string_view::npos ? stop : stop - start);
            if (!piece.empty()) lines.emplace_back(piece);
            if (stop == std::string_view::npos) break;
            start = stop + 1;
        }
    }
    return lines;
}

Lines NonEmpty(Lines lines) {
    lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
    return lines;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// Writes the bytes of each case to a file and expects it to read as the case's lines, line by
// line and in whole-line stretches.
void ExpectLines(std::span<const ReadCase> cases) {
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "file.txt";
        test::WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadAll(path), c.lines);
        EXPECT_EQ(ReadBlockLines(path), NonEmpty(c.lines));
    }
}

TEST(TextReader, LineEndsCtrlZAndByteOrderMarks) {
    const ReadCase cases[] = {
        {"CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"LF alone", "A\nB\n", {"A", "B"}},
        {"CR alone", "A\rB\r", {"A", "B"}},
        {"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
        {"no final line end", "A\r\nB", {"A", "B"}},
        {"empty file: one empty line", "", {""}},
        {"empty lines are lines", "\r\n\r\nA\n\n", {"", "", "A", ""}},
        {"LF CR is two line ends", "A\n\rB", {"A", "", "B"}},
        {"Ctrl-Z ends the file",
         "A\r\nB\x1A"
         "C\r\nD\r\n",
         {"A", "B"}},
        {"Ctrl-Z at the start of a line",
         "A\r\n\x1A"
         "B",
         {"A"}},
        {"Ctrl-Z first",
         "\x1A"
         "A",
         {""}},
        {"NUL and high bytes are ordinary",
         std::string("A\0B\xFF\r\n", 6),
         {std::string("A\0B\xFF", 4)}},
        {"UTF-8 mark skipped", "\xEF\xBB\xBFQSO: 1\r\n", {"QSO: 1"}},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", {""}},
        {"UTF-16 little-endian",
         std::string("\xFF\xFEQ\0S\0O\0:\0\r\0\n\0"
                     "A\0\r\0\n\0",
                     20),
         {"QSO:", "A"}},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0Q\0\n\0B", 8), {"Q", "B"}},
        {"UTF-16 with Ctrl-Z",
         std::string("\xFF\xFE"
                     "A\0\x1A\0"
                     "B\0",
                     8),
         {"A"}},
    };
    ExpectLines(cases);
}

// A log saved as UTF-16 without a mark is read by where its NULs stand, as one with the mark;
// one in UTF-32 gives no line and says it is no text. Bytes with NULs here and there are bytes.
TEST(TextReader, ALogWithoutAMarkIsReadByWhereItsNulsStand) {
    const std::string log = "QSO: 7000 CW\r\nQX1AB 599\r\n";
    const Lines lines = {"QSO: 7000 CW", "QX1AB 599"};
    const ReadCase text[] = {
        {"UTF-16 little-endian", test::Wide(log, 2, false), lines},
        {"UTF-16 big-endian", test::Wide(log, 2, true), lines},
        // The first 256 bytes tell; a NUL or a letter beyond ASCII after them changes nothing.
        {"UTF-16 with more after the first bytes",
         test::Wide(std::string(200, 'x') + "\r\nA", 2, false) + std::string("\0\0\xE4\0", 4),
         {std::string(200, 'x'), std::string("A\0", 2) + SystemTextFromUtf16(u"\u00E4")}},
        {"a few NULs among bytes",
         std::string("QSO\0 7000\0CW\r\nQX1AB\0\r\n", 22),
         {std::string("QSO\0 7000\0CW", 12), std::string("QX1AB\0", 6)}},
        {"too short to tell", std::string("Q\0S\0", 4), {std::string("Q\0S\0", 4)}},
    };
    ExpectLines(text);

    TempDir dir;
    const std::string path = dir / "file.log";
    const ReadCase notText[] = {
        {"UTF-32 little-endian", test::Wide(log, 4, false), {""}},
        {"UTF-32 big-endian", test::Wide(log, 4, true), {""}},
        {"UTF-32 with its mark",
         std::string("\xFF\xFE\0\0", 4) + test::Wide("Q\r\n", 4, false),
         {""}},
    };
    for (const auto& c : notText) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadAll(path), c.lines);
        EXPECT_EQ(ReadBlockLines(path), Lines{});
        EXPECT_FALSE(TextReader(path).IsText());
    }
    test::WriteBytes(path, test::Wide(log, 2, false));
    EXPECT_TRUE(TextReader(path).IsText());
}

#ifndef _WIN32
TEST(TextReader, Utf16DecodesToUtf8) {
    const ReadCase cases[] = {
        {"a letter beyond ASCII", std::string("\xFF\xFE\xE4\0", 4), {"\xC3\xA4"}},
        {"a surrogate pair",
         std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00\0\n\0B", 12),
         {"A\xF0\x9F\x98\x80", "B"}},
        {"broken: a high surrogate before a letter",
         std::string("\xFF\xFE\x3D\xD8"
                     "A\0",
                     6),
         {"\xEF\xBF\xBD"
          "A"}},
        {"broken: lone surrogate and odd byte",
         std::string("\xFF\xFE\x00\xDC"
                     "A\0"
                     "Z",
                     7),
         {"\xEF\xBF\xBD"
          "A\xEF\xBF\xBD"}},
    };
    ExpectLines(cases);
}
#endif

#ifndef _WIN32
// A list from a program (`--list <(program)`): a pipe whose writer has not written yet is
// waited for, as any reader of a pipe waits, and read to its end once the writer closes it.
TEST(TextReader, APipeIsReadAsItsWriterWritesIt) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader is there first
        const std::string first = "QX1AB\r\n";
        EXPECT_EQ(::write(ends[1], first.data(), first.size()), 7);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string second = "QX3EF\r\n";
        EXPECT_EQ(::write(ends[1], second.data(), second.size()), 7);
        ::close(ends[1]);
    });
    std::vector<std::string> lines;
    std::string failure;
    try {
        TextReader list("/dev/fd/" + std::to_string(ends[0]));
        do {
            lines.emplace_back(list.ReadLine());
        } while (!list.AtEnd());
        list.Close();
    } catch (const FileError& e) {
        failure = e.Describe();
    }
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(lines, (std::vector<std::string>{"QX1AB", "QX3EF"}));
}
#endif

TEST(TextReader, LinesAcrossBlockBoundariesAndLongLines) {
    TempDir dir;
    const std::string path = dir / "long.log";
    // A CR at the end of a block with its LF in the next one is one line end; a line of
    // several megabytes is read whole.
    const std::string first(64 * 1024 - 1, 'a');
    const std::string huge(5 * 1024 * 1024 + 17, 'b');
    test::WriteBytes(path, first + "\r\n" + huge + "\rC\n");
    const Lines lines = ReadAll(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], huge);
    EXPECT_EQ(lines[2], "C");
    EXPECT_EQ(ReadBlockLines(path), lines);
}

TEST(TextReader, AUtf16LogLongerThanABlockIsReadWhole) {
    TempDir dir;
    const std::string path = dir / "wide.log";
    // Some 200 KiB in UTF-16, read in several blocks; the lines are the same as in 8 bits.
    Lines expected;
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        expected.push_back("QSO: 14000 CW 2006-03-12 0815 QX2CD 599 " + std::to_string(i));
        text += expected.back() + "\r\n";
    }
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    ASSERT_GT(utf16.size(), 3u * 64 * 1024);
    test::WriteBytes(path, utf16);
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(ReadBlockLines(path), expected);
}

// The batch keeps where each line it needs is in the file, not the line: every stretch that
// ReadBlock gives lies at BlockOffset in the mapping of what was read, byte for byte.
TEST(TextReader, TheBlocksReadLieAtTheirOffsetsInTheMappingOfTheFile) {
    const std::string longLine(5 * 1024 * 1024 + 17, 'b');
    const std::string blockLong(64 * 1024 - 1, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        bool mapped;  // where the system maps files
    };
    const Case cases[] = {
        {"CR LF", "QSO: 1\r\nQSO: 2\r\n", true},
        {"LF and no line end at the end", "QSO: 1\nQSO: 2", true},
        // The offsets count the mark, which the text skips.
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFQSO: 1\r\nQSO: 2\r\n", true},
        {"Ctrl-Z ends the text", "QSO: 1\r\n\x1AQSO: 2\r\n", true},
        // Blocks after the first start where the buffer was refilled or grown.
        {"a CR LF across blocks and a line longer than a block",
         blockLong + "\r\n" + longLine + "\rC\n" + blockLong + "\n", true},
        // A decoded text lies nowhere in the file.
        {"UTF-16", std::string("\xFF\xFEQ\0S\0O\0:\0\r\0\n\0", 14), false},
        {"empty", "", false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "file.log";
        test::WriteBytes(path, c.bytes);
        TextReader reader(path);
        std::vector<std::pair<std::uint64_t, std::string>> blocks;
        for (auto block = reader.ReadBlock(); !block.empty(); block = reader.ReadBlock())
            blocks.emplace_back(reader.BlockOffset(), std::string(block));
        const auto mapping = reader.MapRead();
        reader.Close();
#ifdef _WIN32
        EXPECT_EQ(mapping, nullptr) << "Windows keeps what was read";
#else
        ASSERT_EQ(mapping != nullptr, c.mapped);
        if (mapping == nullptr) continue;
        ASSERT_FALSE(blocks.empty());
        for (const auto& [offset, text] : blocks)
            EXPECT_EQ(std::string_view(mapping->Data() + offset, text.size()), text)
                << "the block read at " << offset;
#endif
    }
}

#ifndef _WIN32
// What is mapped must be what was read: a file written or cut while it was read is not mapped.
TEST(TextReader, AFileChangedSinceItWasOpenedIsNotMapped) {
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"written in place",
         [](const std::string& path) {
             std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << "QSO: 9";
         }},
        {"grown",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::app) << "QSO: 3\r\n";
         }},
        {"cut", [](const std::string& path) { std::filesystem::resize_file(path, 8); }},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "file.log";
        test::WriteBytes(path, "QSO: 1\r\nQSO: 2\r\n");
        // The system tells the time of a change in steps of a few milliseconds: the change
        // comes in a later one than the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        TextReader reader(path);
        while (!reader.ReadBlock().empty()) {
        }
        c.change(path);
        EXPECT_EQ(reader.MapRead(), nullptr);
        reader.Close();
    }
}
#endif

TEST(TextReader, FailuresGiveTheFileErrorTexts) {
    TempDir dir;
    const auto message = [](const std::string& path) {
        try {
            TextReader reader(path);
        } catch (const FileError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(dir / "missing.log"), "File not found");
    EXPECT_EQ(message(dir / "no-such-dir" + kPathSeparator + "a.log"), "Invalid filename");
    test::WriteBytes(dir / "plain", "x");
    EXPECT_EQ(message(dir / "plain" + kPathSeparator + "a.log"), "Invalid filename");
    EXPECT_EQ(message(std::string(dir / "a") + std::string(1, '\0') + "b"), "Invalid filename");
}

TEST(TextReader, ReadingADirectoryFailsAsAnIoError) {
    TempDir dir;
    try {
        ReadAll(dir.Path());
        FAIL() << "a directory was read as a file";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "File access denied");
    }
}

TEST(TextWriter, WritesCrLfAndRefusesAnExistingFile) {
    TempDir dir;
    const std::string path = dir / "out.cbr";
    TextWriter writer(path);
    writer.WriteLine("START-OF-LOG:");
    writer.WriteLine("");
    writer.WriteLine("END-OF-LOG:");
    writer.Close();
    EXPECT_EQ(test::ReadBytes(path), "START-OF-LOG:\r\n\r\nEND-OF-LOG:\r\n");
    EXPECT_THROW(TextWriter{path}, FileError);
}

#ifndef _WIN32
TEST(FileError, MessagesFromErrno) {
    EXPECT_EQ(FileErrorMessage(ENOENT), "File not found");
    EXPECT_EQ(FileErrorMessage(ENOTDIR), "Invalid filename");
    EXPECT_EQ(FileErrorMessage(EMFILE), "Too many open files");
    EXPECT_EQ(FileErrorMessage(EACCES), "File access denied");
    EXPECT_EQ(FileErrorMessage(ENOSPC), "I/O error 28");
    EXPECT_EQ(FileErrorMessage(EIO), "I/O error 5");
}
#endif

TEST(FileError, FullStop) {
    EXPECT_EQ(WithFullStop("File not found"), "File not found.");
    EXPECT_EQ(WithFullStop("I/O error 28"), "I/O error 28.");  // '8' is above '.'
    EXPECT_EQ(WithFullStop("Done."), "Done.");
    EXPECT_EQ(WithFullStop("Really!"), "Really!");  // '!' is below '.'
    EXPECT_EQ(WithFullStop("a -"), "a -");
    EXPECT_EQ(WithFullStop(""), "");
}

}  // namespace
}  // namespace talmiro
