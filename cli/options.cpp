#include "cli/options.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include <CLI/CLI.hpp>

#include "cli/help_text.h"
#include "engine/missing_logs.h"
#include "engine/paths.h"
#include "engine/qso_field.h"
#include "engine/text.h"
#include "engine/text_file.h"
#include "engine/version.h"

namespace talmiro {

namespace {

constexpr const char* kCheckLogGroup = "Check-log options";
constexpr const char* kMissingLogGroup = "Missing-log options";
constexpr const char* kExchangeGroup = "Exchange options";

// The options' values as the command line gives them, before they are checked.
struct GivenOptions {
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
};

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The options in the order the help lists them, each in the group that says which run it is
// for; the help takes its option lines from here.
void DefineOptions(CLI::App& app, GivenOptions& options) {
    app.formatter_fn([](const CLI::App* described, std::string, CLI::AppFormatMode) {
        return HelpText(*described);
    });
    app.allow_extras();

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
    app.set_version_flag("--version", std::string(kCliProgram) + " " + kVersion,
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
}

// The word after an option that takes a value is its value, unless it looks like an option
// itself: then the option was given without one. A lone "-" is a value, and so is a word list
// whose first word is "-", such as the layout "- -" of a contest that exchanges two plain
// fields: no option holds a blank.
bool IsValueWord(std::string_view next) {
    return next.size() <= 1 || next[0] != '-' || next[1] == ' ' || next[1] == '\t';
}

// Says which option of args lacks its value, is given twice or is a flag given a value, before
// the option parser would say it in its own words. A value is the next argument, or the text
// after "=".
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
                (arg == name && (i + 1 == args.size() || !IsValueWord(args[i + 1])));
            if (lacksValue) throw UsageError{name + " needs a value"};
        }
    }
}

// Checks what the options were given with, and which go together; returns the settings with
// the values that come from text read.
CliSettings CheckOptions(const CLI::App& app, const GivenOptions& options) {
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

    CliSettings settings;
    settings.task = options.detect    ? CliTask::DetectExchange
                    : options.missing ? CliTask::MissingLogs
                    : given("--list") ? CliTask::CheckLogsOfList
                                      : CliTask::OneCheckLog;
    settings.dir = options.dir;
    settings.call = CallAsReceived(options.call);
    settings.callList = options.list;
    settings.outputDir = options.output;
    settings.wholeRecord = !options.noAnnotation;
    settings.writeList = options.writeList;
    settings.tsv = options.tsv;

    if (given("--call") && settings.call.empty())
        throw UsageError{"--call must be a call sign, not " + Quote(options.call)};
    if (given("--list") && options.list.empty())
        throw UsageError{"--list must name a file, not \"\""};
    if (given("--write-list") && options.writeList.empty())
        throw UsageError{"--write-list must name a file, not \"\""};
    if (given("--output") && options.output.empty())
        throw UsageError{"--output must name a directory, not \"\""};

    const std::string order = LowerCase(options.order);
    if (order == "date")
        settings.order = RecordOrder::ByDateTime;
    else if (order == "serial")
        settings.order = RecordOrder::BySerialSent;
    else
        throw UsageError{"--order must be \"date\" or \"serial\", not " + Quote(options.order)};

    const bool digits = !options.min.empty() && options.min.size() <= 9 &&
                        std::all_of(options.min.begin(), options.min.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    settings.minLogs = digits ? std::stoi(options.min) : 0;
    if (settings.minLogs < 1)
        throw UsageError{"--min must be a whole number of 1 or more, not " + Quote(options.min)};

    if (given("--exchange")) {
        try {
            settings.exchange = ExchangeLayout::Parse(options.exchange);
        } catch (const std::invalid_argument& e) {
            throw UsageError{std::string("--exchange: ") + e.what()};
        }
    }
    if (settings.order == RecordOrder::BySerialSent && !settings.exchange.HasSerial())
        throw UsageError{"--order serial: " + NoSerialMessage(settings.exchange)};
    return settings;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CLI::App app{"", kCliProgram};
    GivenOptions options;
    DefineOptions(app, options);
    try {
        CheckValueOptions(app, args);
        app.parse(
            std::vector<std::string>(args.rbegin(), args.rend()));  // it takes them last first
        return CheckOptions(app, options);
    } catch (const CLI::Success& e) {  // --help or --version
        std::ostringstream text;
        app.exit(e, text, text);
        return RequestedText{text.str()};
    } catch (const CLI::ParseError& e) {
        // What the checks above do not foresee, in the option parser's words.
        return UsageError{e.what()};
    } catch (const UsageError& e) {
        return e;
    }
}

std::optional<UsageError> CheckOutputDirectory(const std::string& outputDir,
                                               const std::string& sourceDirectory) {
    if (!SameDirectory(outputDir, sourceDirectory)) return std::nullopt;
    return UsageError{
        "--output must not be the directory of the logs: its check logs would be read as logs"};
}

std::optional<UsageError> CheckListFile(const std::string& listFile,
                                        const SourceSelection& sources) {
    const std::optional<std::string> log = SourceLogAt(listFile, sources);
    if (!log) return std::nullopt;
    return UsageError{"--write-list must not be one of the logs: the list would replace " + *log};
}

}  // namespace talmiro
