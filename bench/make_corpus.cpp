// Writes a reproducible synthetic contest: stations that work each other, each QSO logged by
// both sides with their serial numbers, CR LF and LF-only logs mixed, some cross-check
// annotations, a few portable and QRP calls. The same seed always gives the same bytes.
//
//   make_corpus DIR [--logs N] [--qsos M] [--seed S]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Station {
    std::string call;      // as it logs itself
    std::string received;  // as the others log it
    std::string log;
    int serial = 0;
    bool lfOnly = false;
};

std::string CallFor(int index) {
    // QA0AA, QA0AB, ... : unique calls of five to six characters.
    static const char* const prefixes[] = {"QA", "QB", "QC", "QD", "QE", "QF", "QG", "QH"};
    const int digit = index % 10;
    const int rest = index / 10;
    std::string suffix;
    suffix += char('A' + rest % 26);
    suffix += char('A' + (rest / 26) % 26);
    if (rest >= 26 * 26 * 8) suffix += char('A' + (rest / (26 * 26 * 8)) % 26);
    return std::string(prefixes[(rest / (26 * 26)) % 8]) + std::to_string(digit) + suffix;
}

int Usage() {
    std::fprintf(stderr, "usage: make_corpus DIR [--logs N] [--qsos M] [--seed S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The directory comes first: a first word that looks like an option (--help) is no place to
    // write two thousand logs into.
    if (argc < 2 || argv[1][0] == '-') return Usage();
    const std::filesystem::path dir = argv[1];
    int logs = 2000;
    int qsosPerLog = 1500;
    unsigned seed = 20170819;
    if (argc % 2 != 0) return Usage();  // every option takes a value
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (option == "--logs")
            logs = static_cast<int>(value);
        else if (option == "--qsos")
            qsosPerLog = static_cast<int>(value);
        else if (option == "--seed")
            seed = static_cast<unsigned>(value);
        else
            return Usage();
    }
    if (logs < 2 || qsosPerLog < 1) return Usage();

    std::mt19937 random(seed);
    std::vector<Station> stations(static_cast<std::size_t>(logs));
    for (int i = 0; i < logs; ++i) {
        Station& s = stations[static_cast<std::size_t>(i)];
        s.call = CallFor(i);
        s.received = s.call;
        if (i % 50 == 7) s.received += "/P";  // a portable station: logged with its suffix
        s.lfOnly = i % 3 == 1;
        s.log = "START-OF-LOG: 3.0\nCALLSIGN: " + s.received +
                "\nCONTEST: QX-SYNTHETIC\n"
                "CATEGORY-OPERATOR: SINGLE-OP\nCREATED-BY: make_corpus\n";
    }

    static const char* const bands[] = {" 3532", " 3541", " 7012", " 7025", "14012", "14035"};
    const long long total = static_cast<long long>(logs) * qsosPerLog / 2;
    std::uniform_int_distribution<int> pick(0, logs - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    char line[256];
    for (long long q = 0; q < total; ++q) {
        const int a = pick(random);
        int b = pick(random);
        if (b == a) b = (a + 1) % logs;
        const long long minute = q * 2880 / total;  // 48 hours
        const int day = 19 + static_cast<int>(minute / 1440);
        const int hhmm = static_cast<int>((minute % 1440) / 60 * 100 + minute % 60);
        const char* band = bands[q % 6];
        Station& sa = stations[static_cast<std::size_t>(a)];
        Station& sb = stations[static_cast<std::size_t>(b)];
        const int serialA = ++sa.serial;
        const int serialB = ++sb.serial;
        for (int side = 0; side < 2; ++side) {
            Station& me = side == 0 ? sa : sb;
            const Station& other = side == 0 ? sb : sa;
            const int mine = side == 0 ? serialA : serialB;
            const int theirs = side == 0 ? serialB : serialA;
            std::string received = other.received;
            if (percent(random) == 0) received += "/QRP";  // a power suffix now and then
            std::snprintf(line, sizeof line,
                          "QSO: %s CW 2026-08-%02d %04d %-13s 599 %03d    %-13s 599 %03d   ", band,
                          day, hhmm, me.received.c_str(), mine, received.c_str(), theirs);
            me.log += line;
            const int roll = percent(random);
            if (roll < 2)
                me.log += " ### NIL";
            else if (roll < 3)
                me.log += " ### BUSTED CALL";
            me.log += '\n';
        }
    }

    std::filesystem::create_directories(dir);
    for (const auto& s : stations) {
        std::string text = s.log + "END-OF-LOG:\n";
        if (!s.lfOnly) {
            std::string crlf;
            crlf.reserve(text.size() + text.size() / 40);
            for (char c : text) {
                if (c == '\n') crlf += '\r';
                crlf += c;
            }
            text.swap(crlf);
        }
        std::string name = s.call + (s.lfOnly ? ".log" : ".cbr");
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_corpus: cannot write %s\n", (dir / name).string().c_str());
            return 1;
        }
    }
    std::printf("%d logs, %lld QSO lines\n", logs, total * 2);
    return 0;
}
