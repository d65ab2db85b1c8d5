// talmiro-cli: rebuilds check logs from the Cabrillo logs of a directory, for scripts and for
// committees that work on a server.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define TALMIRO_ISATTY _isatty
#define TALMIRO_FILENO _fileno
#else
#include <unistd.h>
#define TALMIRO_ISATTY isatty
#define TALMIRO_FILENO fileno
#endif

#include <CLI/CLI.hpp>

#ifdef _WIN32
#include <windows.h>  // after CLI11, which its min and max macros would break
#endif

#include "cli/cli_progress.h"
#include "engine/exchange_detection.h"
#include "engine/exchange_layout.h"
#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/missing_logs.h"
#include "engine/qso_field.h"
#include "engine/source_files.h"
#include "engine/text.h"
#include "engine/version.h"

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoLayout = 1;  // as for a log that can't be read: nothing to go on
constexpr const char* kProgram = "talmiro-cli";
constexpr std::size_t kHelpWidth = 80;
constexpr const char* kCheckLogGroup = "Check-log options";
constexpr const char* kMissingLogGroup = "Missing-log options";
constexpr const char* kExchangeGroup = "Exchange options";

// Wrong usage, in a sentence for the user.
struct UsageError {
    std::string message;
};

// A run that can't be done with what it was given, though the usage was right: a directory
// without logs.
struct RunError {
    std::string message;
};

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The source directory as the directory window would give it: a full path without a trailing
// separator, except at a root.
#ifdef _WIN32
// Windows makes the full path itself, from the 8-bit (ANSI) name as given: the C++ library
// would take the bytes of a name for UTF-8.
std::string FullPath(const std::string& given) {
    const std::string relative = given.empty() ? "." : given;
    const DWORD size = ::GetFullPathNameA(relative.c_str(), 0, nullptr, nullptr);
    std::string text(size, '\0');
    const DWORD length = ::GetFullPathNameA(relative.c_str(), size, text.data(), nullptr);
    if (size == 0 || length == 0 || length >= size) return relative;
    text.resize(length);
    const std::size_t root =
        text.size() >= 3 && text[1] == ':' ? 3 : 2;  // "C:\" or "\\" of a share
    while (text.size() > root && (text.back() == '\\' || text.back() == '/')) text.pop_back();
    return text;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    return talmiro::UpperCase(a) == talmiro::UpperCase(b);
}
#else
std::string FullPath(const std::string& given) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(given.empty() ? "." : given), error);
    if (error) path = fs::path(given);
    std::string text = path.lexically_normal().string();
    const std::string root = fs::path(text).root_path().string();
    while (text.size() > root.size() && !text.empty() &&
           (text.back() == '/' || text.back() == fs::path::preferred_separator))
        text.pop_back();
    return text;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}
#endif

// A call sign given on the command line as the logs' received calls are compared: in upper
// case, without blanks around it, "/" and "\" as "_" and a power suffix dropped.
std::string CallAsReceived(std::string_view given) {
    return talmiro::NormaliseField(talmiro::Trim(given));
}

// The stations without a log, one line each: as a table with aligned columns, or as
// tab-separated values with a header line for spreadsheets.
void PrintMissing(std::FILE* out, const std::vector<talmiro::MissingLog>& missing, bool tsv) {
    if (tsv) {
        std::fputs("Call\tLogs\tQSO lines\n", out);
        for (const auto& m : missing)
            std::fprintf(out, "%s\t%d\t%d\n", m.Call.c_str(), m.Logs, m.QsoLines);
        return;
    }
    int callWidth = 0;
    int logsWidth = 0;
    int linesWidth = 0;
    for (const auto& m : missing) {
        callWidth = std::max(callWidth, static_cast<int>(m.Call.size()));
        logsWidth = std::max(logsWidth, static_cast<int>(std::to_string(m.Logs).size()));
        linesWidth = std::max(linesWidth, static_cast<int>(std::to_string(m.QsoLines).size()));
    }
    for (const auto& m : missing)
        std::fprintf(out, "%-*s  %*d  %*d\n", callWidth, m.Call.c_str(), logsWidth, m.Logs,
                     linesWidth, m.QsoLines);
}

// ---------------------------------------------------------------------------------------------
// Help

// Text broken into lines of at most width characters at blanks; every line but the first
// starts with indent blanks, and each ends with a line feed.
std::string Wrap(std::string_view text, std::size_t indent, std::size_t first, std::size_t width) {
    std::string out;
    std::size_t column = first;
    std::size_t at = 0;
    bool lineEmpty = true;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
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
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find("\n\n", at), text.size());
        std::string paragraph(text.substr(at, end - at));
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
    for (const auto& name : option.get_snames()) names += (names.empty() ? "-" : ", -") + name;
    for (const auto& name : option.get_lnames()) names += (names.empty() ? "--" : ", --") + name;
    if (!option.get_type_name().empty()) names += " " + option.get_type_name();
    std::string line = std::string(kNameColumn, ' ') + names;
    if (line.size() + 2 > kDescriptionColumn)
        line += "\n" + std::string(kDescriptionColumn, ' ');
    else
        line += std::string(kDescriptionColumn - line.size(), ' ');
    return line +
           Wrap(option.get_description(), kDescriptionColumn, kDescriptionColumn, kHelpWidth);
}

const char* const kUsage =
    "Usage: talmiro-cli [--dir DIR] --call CALL [CHECK-LOG OPTIONS]\n"
    "       talmiro-cli [--dir DIR] --list FILE [CHECK-LOG OPTIONS]\n"
    "       talmiro-cli [--dir DIR] --missing [--min N] [--write-list FILE] [--tsv]\n"
    "       talmiro-cli [--dir DIR] --detect-exchange\n"
    "       talmiro-cli --help | --version\n";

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

// The help: the usage first, then what the program does, the options by group, the notes,
// the examples and the exit status, all within 80 columns.
std::string MakeHelp(const CLI::App* app, std::string, CLI::AppFormatMode) {
    std::string help = kUsage;
    help += "\n" + WrapParagraphs(kDescription);
    std::vector<std::string> groups;
    for (const CLI::Option* option : app->get_options())
        if (std::find(groups.begin(), groups.end(), option->get_group()) == groups.end())
            groups.push_back(option->get_group());
    for (const auto& group : groups) {
        help += "\n" + group + ":\n";
        for (const CLI::Option* option : app->get_options())
            if (option->get_group() == group) help += HelpLine(*option);
    }
    help += "\n" + WrapParagraphs(kNotes);
    help += "\n" + std::string(kExamples);
    help += "\n" + WrapParagraphs(kExitStatus);
    return help;
}

// ---------------------------------------------------------------------------------------------
// Options

struct Options {
    std::string dir;
    std::string call;
    std::string list;
    std::string output;
    std::string order = "date";
    bool noAnnotation = false;
    bool missing = false;
    std::string min = "2";
    std::string writeList;
    bool tsv = false;
    std::string exchange;
    bool detect = false;

    talmiro::RecordOrder recordOrder = talmiro::RecordOrder::ByDateTime;
    int minLogs = 2;
    talmiro::ExchangeLayout layout;
};

// Says which option of args lacks its value, is given twice or is a flag given a value, before
// the option parser would say it in its own words. A value is the next argument unless that
// starts with "-", or the text after "=".
void CheckValueOptions(const CLI::App& app, const std::vector<std::string>& args) {
    for (const CLI::Option* option : app.get_options()) {
        const bool flag = option->get_type_name().empty();
        const std::string name = "--" + option->get_lnames().front();
        int given = 0;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (arg == "--") break;
            if (arg != name && !arg.starts_with(name + "=")) continue;
            if (flag) {
                if (arg != name) throw UsageError{name + " takes no value"};
                continue;
            }
            if (++given > 1) throw UsageError{name + " is given more than once"};
            const bool lacksValue =
                arg == name + "=" ||
                (arg == name &&
                 (i + 1 == args.size() || (args[i + 1].size() > 1 && args[i + 1][0] == '-')));
            if (lacksValue) throw UsageError{name + " needs a value"};
        }
    }
}

// Checks what the options were given with, and which go together; fills in the values that
// come from text.
void CheckOptions(const CLI::App& app, Options& options) {
    const auto given = [&app](const char* name) { return app.count(name) > 0; };
    for (const auto& extra : app.remaining()) {
        if (extra.size() > 1 && extra[0] == '-') throw UsageError{"unknown option " + Quote(extra)};
        throw UsageError{"unexpected argument " + Quote(extra) +
                         ": each option takes one value (for several call signs, use --list)"};
    }

    // The groups of the help say which options go with which; --detect-exchange goes with
    // --dir alone.
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0) continue;
        const std::string name = "--" + option->get_lnames().front();
        if (options.detect && name != "--detect-exchange" && name != "--dir")
            throw UsageError{name + " does not go with --detect-exchange"};
        if (options.missing && option->get_group() == kCheckLogGroup)
            throw UsageError{name + " is for check logs and does not go with --missing"};
        if (!options.missing && option->get_group() == kMissingLogGroup)
            throw UsageError{name + " goes only with --missing"};
    }
    if (!options.missing && !options.detect) {
        if (given("--call") && given("--list"))
            throw UsageError{"give either --call or --list, not both"};
        if (!given("--call") && !given("--list"))
            throw UsageError{
                "give --call CALL, --list FILE or --missing; talmiro-cli --help tells more"};
    }

    if (given("--call") && CallAsReceived(options.call).empty())
        throw UsageError{"--call must be a call sign, not " + Quote(options.call)};
    if (given("--list") && options.list.empty())
        throw UsageError{"--list must name a file, not \"\""};
    if (given("--write-list") && options.writeList.empty())
        throw UsageError{"--write-list must name a file, not \"\""};
    if (given("--output") && options.output.empty())
        throw UsageError{"--output must name a directory, not \"\""};

    const std::string order = talmiro::LowerCase(options.order);
    if (order == "date")
        options.recordOrder = talmiro::RecordOrder::ByDateTime;
    else if (order == "serial")
        options.recordOrder = talmiro::RecordOrder::BySerialSent;
    else
        throw UsageError{"--order must be \"date\" or \"serial\", not " + Quote(options.order)};

    const bool digits = !options.min.empty() && options.min.size() <= 9 &&
                        std::all_of(options.min.begin(), options.min.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    options.minLogs = digits ? std::stoi(options.min) : 0;
    if (options.minLogs < 1)
        throw UsageError{"--min must be a whole number of 1 or more, not " + Quote(options.min)};

    if (given("--exchange")) {
        try {
            options.layout = talmiro::ExchangeLayout::Parse(options.exchange);
        } catch (const std::invalid_argument& e) {
            throw UsageError{std::string("--exchange: ") + e.what()};
        }
    }
    if (options.recordOrder == talmiro::RecordOrder::BySerialSent && !options.layout.HasSerial())
        throw UsageError{"--order serial: " + talmiro::NoSerialMessage(options.layout)};
}

// ---------------------------------------------------------------------------------------------
// Runs

// The source logs of DIR; a directory without any is no contest.
talmiro::SourceSelection SourcesOf(const std::string& dir) {
    talmiro::SourceSelection sources;
    sources.Directory = FullPath(dir);
    sources.FileNames = talmiro::ListSourceFiles(sources.Directory);
    if (sources.FileNames.empty())
        throw RunError{sources.Directory + ": no logs in this directory (no *.cbr or *.log files)"};
    return sources;
}

int FindMissing(const Options& options) {
    const talmiro::SourceSelection sources = SourcesOf(options.dir);
    const auto missing = talmiro::FindMissingLogs(sources, options.minLogs, options.layout);
    if (!options.writeList.empty()) talmiro::WriteCallList(FullPath(options.writeList), missing);
    PrintMissing(stdout, missing, options.tsv);
    if (missing.empty())
        std::fprintf(stderr, "Every call that %d or more logs name sent a log.\n", options.minLogs);
    return 0;
}

// Prints the layout that the logs show on standard output, and why on standard error.
int DetectExchange(const Options& options) {
    const auto detection = talmiro::DetectExchangeLayout(SourcesOf(options.dir));
    std::fputs(talmiro::DescribeDetection(detection).c_str(), stderr);
    if (!detection.Layout) return kExitNoLayout;
    std::printf("%s\n", detection.Layout->Words().c_str());
    return 0;
}

int MakeCheckLogs(const Options& options) {
    talmiro::RunSettings settings;
    settings.WholeRecord = !options.noAnnotation;
    settings.Order = options.recordOrder;
    settings.Exchange = options.layout;
    settings.Sources = SourcesOf(options.dir);
    if (!options.output.empty()) {
        settings.OutputDir = FullPath(options.output);
        if (SameDirectory(settings.OutputDir, settings.Sources.Directory))
            throw UsageError{
                "--output must not be the directory of the logs: its check logs would be read as "
                "logs"};
    }

    std::vector<std::string> calls;
    if (!options.list.empty()) {
        for (const auto& line : talmiro::ReadCallList(options.list))
            if (std::string call = CallAsReceived(line); !call.empty())
                calls.push_back(std::move(call));
    }

    talmiro::SystemClock clock;
    const bool drawBar = TALMIRO_ISATTY(TALMIRO_FILENO(stderr)) != 0;
    talmiro::CliProgress progress(stdout, stderr, drawBar);
    talmiro::Generator generator(progress, clock);
    if (!options.list.empty())
        generator.RunCallsSingleScan(calls, settings);
    else
        generator.GenerateLog(CallAsReceived(options.call), settings);
    progress.Finish();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"", kProgram};
    app.formatter_fn(MakeHelp);
    app.allow_extras();
    Options options;

    std::string group = "Options";
    const auto value = [&](const char* name, std::string& target, const char* typeName,
                           const char* description) {
        app.add_option(name, target, description)->type_name(typeName)->group(group);
    };
    const auto flag = [&](const char* name, bool& target, const char* description) {
        app.add_flag(name, target, description)->group(group);
    };
    value("--dir", options.dir, "DIR",
          "Directory holding the logs (*.cbr, *.log); default: the working directory");
    app.set_help_flag("-h,--help", "Print this help and exit")->group(group);
    app.set_version_flag("--version", std::string(kProgram) + " " + talmiro::kVersion,
                         "Print the version and exit")
        ->group(group);

    group = kCheckLogGroup;
    value("--call", options.call, "CALL", "Call sign whose check log is rebuilt");
    value("--list", options.list, "FILE",
          "Call-sign list, one call sign per line: rebuilds each one's check log");
    value("--output", options.output, "DIR",
          "Directory for the check logs in place of TALMIRO in DIR; created when missing (its "
          "parent must exist), for logs on a read-only medium or a shared folder");
    value("--order", options.order, "date|serial",
          "Order of the records: date (date and time, the default) or serial (serial number "
          "sent)");
    flag("--no-annotation", options.noAnnotation,
         "Leave the cross-check annotation (\"### ...\") out of the records");

    group = kMissingLogGroup;
    flag("--missing", options.missing,
         "List the stations that other logs name as received call but that sent no log");
    value("--min", options.min, "N", "List only calls that at least N logs name (default 2)");
    value("--write-list", options.writeList, "FILE",
          "Also write the listed calls to FILE as a call-sign list, for --list");
    flag("--tsv", options.tsv, "Print tab-separated values with a header line");

    group = kExchangeGroup;
    value("--exchange", options.exchange, "WORDS",
          "The exchange of each side of a QSO line, for the check logs and --missing: rst, "
          "serial or - for each field (default \"rst serial\")");
    flag("--detect-exchange", options.detect,
         "Print the exchange that the logs' QSO lines show, as --exchange takes it (and why, on "
         "standard error)");

    try {
        CheckValueOptions(app, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
        app.parse(argc, argv);
        CheckOptions(app, options);
        if (options.detect) return DetectExchange(options);
        return options.missing ? FindMissing(options) : MakeCheckLogs(options);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help or --version
    } catch (const CLI::ParseError& e) {
        // What the checks above do not foresee, in the option parser's words.
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return kExitUsage;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.message.c_str());
        return kExitUsage;
    } catch (const RunError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.message.c_str());
        return kExitFileError;
    } catch (const talmiro::FileError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", kProgram, e.Describe().c_str());
        return kExitFileError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return kExitFileError;
    }
}
