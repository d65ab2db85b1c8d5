/*
 * Builds the whole help text as one string. The usage and the examples are laid out by hand and go
 * in as they stand, the description, notes and exit status are wrapped as paragraphs, and the
 * options are read from the CLI::App, so an option added there appears without a change here. Wrap
 * does the line breaking for both paragraphs and option descriptions.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace talmiro {

namespace {

// Counts the whole line, including the indent of the option descriptions.
constexpr std::size_t kHelpWidth = 80;

// Text broken into lines of at most width characters at blanks; every line but the first
// starts with indent blanks, and each ends with a line feed.
std::string Wrap(std::string_view text, std::size_t indent, std::size_t first, std::size_t width) {
    std::string out;
    // The column the caller's own text has already reached, so the first line is broken at the
    // right place too.
    std::size_t column = first;
    std::size_t at = 0;
    bool lineEmpty = true;
    while (at < text.size()) {
        // Without a further blank, find gives npos and the minimum makes the rest of the text the
        // last word.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // Several blanks in a row give empty words; skipping them leaves one blank between words.
        if (word.empty()) continue;
        // At column 75 of 80 a word of 4 still fits (75 + 1 + 4 = 80), one of 5 goes to the next
        // line. A word longer than the width stays whole on a line of its own, since an empty line
        // is not broken again.
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + "\n";
}

// Paragraphs separated by empty lines, each wrapped to the width.
std::string WrapParagraphs(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    // The end itself is still a start, so an empty text gives one empty line; after the last
    // paragraph, at lies beyond the size and the loop ends.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find("\n\n", at), text.size());
        std::string paragraph(text.substr(at, end - at));
        // Wrap breaks at blanks alone, so a single line feed has to become one.
        std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
        if (!out.empty()) out += "\n";
        out += Wrap(paragraph, 0, 0, kHelpWidth);
        at = end + 2;
    }
    return out;
}

// One option's line: its names and value, and its description in a column of its own; a long
// name puts the description on the next line.
std::string HelpLine(const CLI::Option& option) {
    constexpr std::size_t kNameColumn = 2;
    constexpr std::size_t kDescriptionColumn = 21;
    std::string names;
    // CLI11 keeps the names without their dashes, which are added here, short names first.
    for (const auto& name : option.get_snames()) names += (names.empty() ? "-" : ", -") + name;
    for (const auto& name : option.get_lnames()) names += (names.empty() ? "--" : ", --") + name;
    if (!option.get_type_name().empty()) names += " " + option.get_type_name();
    std::string line = std::string(kNameColumn, ' ') + names;
    // Two blanks at least part names and description: names of 17 characters end at column 19 and
    // still fit, those of 18 push the description down.
    if (line.size() + 2 > kDescriptionColumn)
        line += "\n" + std::string(kDescriptionColumn, ' ');
    else
        line += std::string(kDescriptionColumn - line.size(), ' ');
    // The description starts at column 21 on either path, which leaves it 59 characters a line.
    return line +
           Wrap(option.get_description(), kDescriptionColumn, kDescriptionColumn, kHelpWidth);
}

// Not wrapped, so a longer line must be broken here by hand.
const char* const kUsage =
    "Usage: talmiro-cli [--dir DIR] --call CALL [CHECK-LOG OPTIONS]\n"
    "       talmiro-cli [--dir DIR] --list FILE [CHECK-LOG OPTIONS]\n"
    "       talmiro-cli [--dir DIR] --missing [--min N] [--write-list FILE] [--tsv]\n"
    "       talmiro-cli [--dir DIR] --detect-exchange\n"
    "       talmiro-cli --help | --version\n";

// An empty line parts the paragraphs. The pieces are joined without anything between them, so a
// piece that ends inside a sentence needs its closing blank.
const char* const kDescription =
    "Rebuilds check logs from the Cabrillo logs of a contest, and finds the stations whose "
    "logs are missing.\n\n"
    "With --call or --list, every QSO line of another station's log that names the call sign "
    "as received call becomes one record of that call sign's check log, written as "
    "DIR/TALMIRO/<call>.cbr, or into the directory of --output; the path of every check log "
    "written is printed. With --missing, prints the received calls that other logs name but "
    "that sent no log: the call, the number of logs that name it and the number of QSO lines, "
    "most named first. With --detect-exchange, prints the layout of the QSO lines' exchange "
    "as --exchange takes it, and why on standard error.";

const char* const kNotes =
    "Give either --call or --list, or --missing; --missing goes with none of the check-log "
    "options. --detect-exchange goes with --dir alone.\n\n"
    "Call signs of --call and --list are taken as the logs' received calls are: in upper "
    "case, without blanks around them, with \"/\" and \"\\\" read as \"_\", a power suffix "
    "dropped. So QX1AB/P is the station QX1AB_P, written as qx1ab_p.cbr, and QX1AB/QRP counts "
    "for QX1AB. Lines of the list and check logs end with CR LF.\n\n"
    "The exchange of each side of a QSO line is a report and a serial number unless "
    "--exchange gives its fields, a word each: rst for a report, serial for the serial number, "
    "- for anything else; --detect-exchange tells them from the logs. A layout without serial "
    "can't be ordered by --order serial.";

// Kept out of WrapParagraphs, which would run the commands together and drop their indent.
const char* const kExamples =
    "Examples:\n"
    "  talmiro-cli --dir LOGS --call QX1AB\n"
    "  talmiro-cli --dir LOGS --missing --write-list missing.txt\n"
    "  talmiro-cli --dir LOGS --list missing.txt --order serial --output checklogs\n"
    "  talmiro-cli --dir LOGS --detect-exchange\n"
    "  talmiro-cli --dir LOGS --call QX1AB --exchange \"serial -\" --order serial\n";

const char* const kExitStatus =
    "Exit status: 0 on success (also when a call sign found nothing), 1 when a file could not "
    "be read or written, the directory holds no logs or no exchange layout fits them, 2 on "
    "wrong usage.";

}  // namespace

std::string HelpText(const CLI::App& app) {
    std::string help = kUsage;
    help += "\n" + WrapParagraphs(kDescription);
    // Groups in the order in which the options first name them, which a sorted set would lose.
    std::vector<std::string> groups;
    for (const CLI::Option* option : app.get_options())
        if (std::find(groups.begin(), groups.end(), option->get_group()) == groups.end())
            groups.push_back(option->get_group());
    // Going through all options once per group brings together those added apart: options of
    // groups A, B, A print both of A, then B.
    for (const auto& group : groups) {
        help += "\n" + group + ":\n";
        for (const CLI::Option* option : app.get_options())
            if (option->get_group() == group) help += HelpLine(*option);
    }
    help += "\n" + WrapParagraphs(kNotes);
    help += "\n" + std::string(kExamples);
    help += "\n" + WrapParagraphs(kExitStatus);
    return help;
}

}  // namespace talmiro
