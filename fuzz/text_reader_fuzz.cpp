// The reading rules of the logs on any file: line by line (ReadLine, then AtEnd) and in
// whole-line stretches (ReadBlock), the reader must give exactly the lines that a plain
// byte-by-byte reading of the same bytes gives.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/file_error.h"
#include "engine/tests/reading_model.h"
#include "engine/tests/test_support.h"
#include "engine/text_file.h"
#include "fuzz/fuzz_support.h"

namespace {

using talmiro::fuzz::Check;

constexpr std::size_t kBlock = 64 * 1024;  // the reader's buffer

// The first byte chooses what comes before the rest of the input, so that its line ends and
// Ctrl-Zs also fall on the reader's buffer boundaries and into lines longer than a buffer:
// nothing, a long line, short lines, or a line of about three buffers. The second byte moves
// the rest by up to 255 bytes before the boundary.
std::string FileBytes(std::string_view input) {
    if (input.size() < 2) return std::string(input);
    const std::size_t shift = static_cast<unsigned char>(input[1]);
    const std::string_view rest = input.substr(2);
    std::string bytes;
    switch (static_cast<unsigned char>(input[0]) % 4) {
        case 0:
            return std::string(input.substr(1));
        case 1:
            bytes.assign(kBlock - shift, 'x');
            break;
        case 2:
            while (bytes.size() < kBlock - shift) bytes += "QSO: 7000 CW\r\n";
            bytes.resize(kBlock - shift);
            break;
        default:
            bytes.assign(3 * kBlock - shift, 'y');
            break;
    }
    bytes += rest;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = FileBytes(talmiro::fuzz::AsText(data, size));
    const std::string path = talmiro::fuzz::ScratchDir() + "/file.log";
    talmiro::test::WriteBytes(path, bytes);

    std::vector<std::string> lines;
    {
        talmiro::TextReader reader(path);
        do {
            lines.emplace_back(reader.ReadLine());
        } while (!reader.AtEnd());
        reader.Close();
    }
    const std::vector<std::string> expected = talmiro::test::ModelLines(bytes);
    Check(lines == expected, "ReadLine gives other lines than the reading rules");

    std::vector<std::string> blockLines;
    {
        talmiro::TextReader reader(path);
        bool endedInsideLine = false;
        for (auto block = reader.ReadBlock(); !block.empty(); block = reader.ReadBlock()) {
            Check(!endedInsideLine, "a stretch ends inside a line, and another follows");
            endedInsideLine = block.back() != '\r' && block.back() != '\n';
            std::size_t start = 0;
            for (;;) {
                const auto stop = block.find_first_of("\r\n", start);
                const auto piece =
                    block.substr(start, stop == std::string_view::npos ? stop : stop - start);
                if (!piece.empty()) blockLines.emplace_back(piece);
                if (stop == std::string_view::npos) break;
                start = stop + 1;
            }
        }
        reader.Close();
    }
    Check(blockLines == talmiro::test::NonEmptyLines(expected),
          "ReadBlock gives other lines than ReadLine");
    return 0;
}
