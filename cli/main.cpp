// talmiro-cli: rebuilds check logs from the Cabrillo logs of a directory, for scripts and for
// committees that work on a server.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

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
#include "engine/source_files.h"
#include "engine/text.h"

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

// The source directory as the directory window would give it: a full path without a trailing
// separator, except at a root.
#ifdef _WIN32
// Windows makes the full path itself, from the 8-bit (ANSI) name as given: the C++ library
// would take the bytes of a name for UTF-8.
std::string SourceDirectory(const std::string& given) {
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
std::string SourceDirectory(const std::string& given) {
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Rebuilds check logs from the Cabrillo logs of a contest.\n"
                 "Every QSO line of another station's log that names the call sign as received\n"
                 "call becomes one record of the call sign's check log, written as\n"
                 "DIR/TALMIRO/<call>.cbr. The path of every check log written is printed.",
                 "talmiro-cli"};
    std::string dir;
    std::string call;
    std::string listPath;
    talmiro::RecordOrder order = talmiro::RecordOrder::ByDateTime;
    bool noAnnotation = false;

    app.add_option("--dir", dir, "Directory holding the logs (*.cbr, *.log); default: the working directory");
    auto* callOption = app.add_option("--call", call, "Call sign whose check log is rebuilt (upper-cased)");
    auto* listOption = app.add_option("--list", listPath,
                                      "Call-sign list, one call sign per line: rebuilds each one's check log");
    callOption->excludes(listOption);
    const std::map<std::string, talmiro::RecordOrder> orders{
        {"date", talmiro::RecordOrder::ByDateTime}, {"serial", talmiro::RecordOrder::BySerialSent}};
    app.add_option("--order", order, "Order of the records: date (date and time, the default) or serial (serial number sent)")
        ->transform(CLI::CheckedTransformer(orders, CLI::ignore_case));
    app.add_flag("--no-annotation", noAnnotation,
                 "Leave the cross-check annotation (\"### ...\") out of the records");
    app.footer("Exit status: 0 on success (also when nothing was found), 1 when a file could not be\n"
               "read or written, 2 on wrong usage.");

    try {
        app.parse(argc, argv);
        if (callOption->count() == 0 && listOption->count() == 0)
            throw CLI::RequiredError("--call or --list");
        if (callOption->count() > 0 && call.empty())
            throw CLI::ValidationError("--call", "the call sign is empty");
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == static_cast<int>(CLI::ExitCodes::Success) ? 0 : kExitUsage;
    }

    try {
        talmiro::SystemClock clock;
        talmiro::RunSettings settings;
        settings.WholeRecord = !noAnnotation;
        settings.Order = order;
        settings.Sources.Directory = SourceDirectory(dir);
        settings.Sources.FileNames = talmiro::ListSourceFiles(settings.Sources.Directory);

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
