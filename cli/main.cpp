// talmiro-cli: rebuilds check logs from the Cabrillo logs of a directory, for scripts and for
// committees that work on a server.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <algorithm>
#include <climits>
#include <map>
#include <string>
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
#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/missing_logs.h"
#include "engine/source_files.h"
#include "engine/text.h"
#include "engine/version.h"

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

// A path in full, as the directory window gives the source directory: without a trailing
// separator, except at a root. The list that --write-list writes is named so too, so that a
// message about its directory names that in full.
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
    const std::size_t root = text.size() >= 3 && text[1] == ':' ? 3 : 2;  // "C:\" or "\\" of a share
    while (text.size() > root && (text.back() == '\\' || text.back() == '/')) text.pop_back();
    return text;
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
#endif

// The stations without a log, one line each: as a table with aligned columns, or as
// tab-separated values with a header line for spreadsheets.
void PrintMissing(std::FILE* out, const std::vector<talmiro::MissingLog>& missing, bool tsv) {
    if (tsv) {
        std::fputs("Call\tLogs\tQSO lines\n", out);
        for (const auto& m : missing) std::fprintf(out, "%s\t%d\t%d\n", m.Call.c_str(), m.Logs, m.QsoLines);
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
        std::fprintf(out, "%-*s  %*d  %*d\n", callWidth, m.Call.c_str(), logsWidth, m.Logs, linesWidth,
                     m.QsoLines);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Rebuilds check logs from the Cabrillo logs of a contest, and finds the stations\n"
                 "whose logs are missing.\n"
                 "\n"
                 "With --call or --list, every QSO line of another station's log that names the\n"
                 "call sign as received call becomes one record of that call sign's check log,\n"
                 "written as DIR/TALMIRO/<call>.cbr; the path of every check log written is\n"
                 "printed. With --missing, prints the received calls that other logs name but\n"
                 "that sent no log: the call, the number of logs that name it and the number of\n"
                 "QSO lines, most named first.",
                 "talmiro-cli"};
    app.set_version_flag("--version", std::string("talmiro-cli ") + talmiro::kVersion,
                         "Print the program's version and exit");
    std::string dir;
    std::string call;
    std::string listPath;
    talmiro::RecordOrder order = talmiro::RecordOrder::ByDateTime;
    bool noAnnotation = false;
    int minLogs = 2;
    std::string writeListPath;
    bool tsv = false;
    bool missingMode = false;

    app.add_option("--dir", dir, "Directory holding the logs (*.cbr, *.log); default: the working directory")
        ->type_name("DIR");

    const std::string checkLogs = "Check logs";
    auto* callOption = app.add_option("--call", call, "Call sign whose check log is rebuilt (upper-cased)")
                           ->type_name("CALL")
                           ->group(checkLogs);
    auto* listOption = app.add_option("--list", listPath,
                                      "Call-sign list, one call sign per line: rebuilds each one's check log")
                           ->type_name("FILE")
                           ->group(checkLogs);
    callOption->excludes(listOption);
    const std::map<std::string, talmiro::RecordOrder> orders{
        {"date", talmiro::RecordOrder::ByDateTime}, {"serial", talmiro::RecordOrder::BySerialSent}};
    auto* orderOption =
        app.add_option("--order", order, "Order of the records: date (date and time, the default) or serial (serial number sent)")
            ->transform(CLI::CheckedTransformer(orders, CLI::ignore_case).description(""))
            ->type_name("date|serial")
            ->group(checkLogs);
    auto* annotationOption = app.add_flag("--no-annotation", noAnnotation,
                                          "Leave the cross-check annotation (\"### ...\") out of the records")
                                 ->group(checkLogs);

    const std::string missingLogs = "Missing logs";
    auto* missingOption =
        app.add_flag("--missing", missingMode, "List the stations that other logs name as received call but that sent no log")
            ->group(missingLogs);
    auto* minOption = app.add_option("--min", minLogs, "List only calls that at least N logs name (default 2)")
                          ->type_name("N")
                          ->check(CLI::Range(1, INT_MAX).description(""))
                          ->group(missingLogs);
    auto* writeListOption =
        app.add_option("--write-list", writeListPath,
                       "Also write the listed calls to FILE as a call-sign list, for --list")
            ->type_name("FILE")
            ->group(missingLogs);
    auto* tsvOption = app.add_flag("--tsv", tsv, "Print tab-separated values with a header line")->group(missingLogs);
    for (auto* checkLogOption : {callOption, listOption, orderOption, annotationOption})
        missingOption->excludes(checkLogOption);
    for (auto* missingOnly : {minOption, writeListOption, tsvOption}) missingOnly->needs(missingOption);

    app.footer("Examples:\n"
               "  talmiro-cli --dir LOGS --call QX1AB\n"
               "  talmiro-cli --dir LOGS --missing --write-list missing.txt\n"
               "  talmiro-cli --dir LOGS --list missing.txt --order serial\n"
               "\n"
               "A portable call logged as QX1AB/P is the station QX1AB_P; a power suffix\n"
               "(QX1AB/QRP) counts for QX1AB. Lines of the list and check logs end with CR LF.\n"
               "\n"
               "Exit status: 0 on success (also when nothing was found), 1 when a file could not be\n"
               "read or written, 2 on wrong usage.");

    try {
        app.parse(argc, argv);
        if (!missingMode && callOption->count() == 0 && listOption->count() == 0)
            throw CLI::RequiredError("--call, --list or --missing");
        if (callOption->count() > 0 && call.empty())
            throw CLI::ValidationError("--call", "the call sign is empty");
        if (writeListOption->count() > 0 && writeListPath.empty())
            throw CLI::ValidationError("--write-list", "the file name is empty");
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == static_cast<int>(CLI::ExitCodes::Success) ? 0 : kExitUsage;
    }

    try {
        talmiro::SourceSelection sources;
        sources.Directory = FullPath(dir);
        sources.FileNames = talmiro::ListSourceFiles(sources.Directory);

        if (missingMode) {
            const auto missing = talmiro::FindMissingLogs(sources, minLogs);
            if (writeListOption->count() > 0) talmiro::WriteCallList(FullPath(writeListPath), missing);
            PrintMissing(stdout, missing, tsv);
            if (missing.empty())
                std::fprintf(stderr, "Every call that %d or more logs name sent a log.\n", minLogs);
            return 0;
        }

        talmiro::SystemClock clock;
        talmiro::RunSettings settings;
        settings.WholeRecord = !noAnnotation;
        settings.Order = order;
        settings.Sources = std::move(sources);

        const bool drawBar = TALMIRO_ISATTY(TALMIRO_FILENO(stderr)) != 0;
        talmiro::CliProgress progress(stdout, stderr, drawBar);
        talmiro::Generator generator(progress, clock);
        progress.Watch(generator);

        if (listOption->count() > 0)
            generator.RunCallListSingleScan(listPath, settings);
        else
            generator.GenerateLog(talmiro::UpperCase(call), settings);
        progress.Finish();
        return 0;
    } catch (const talmiro::FileError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", talmiro::WithFullStop(e.what()).c_str());
        return kExitFileError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talmiro-cli: %s\n", e.what());
        return kExitFileError;
    }
}
