// talmiro-cli: rebuilds check logs from the Cabrillo logs of a directory, for scripts and for
// committees that work on a server.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "engine/wide_text.h"
#define TALMIRO_ISATTY _isatty
#define TALMIRO_FILENO _fileno
#else
#include <signal.h>
#include <unistd.h>
#define TALMIRO_ISATTY isatty
#define TALMIRO_FILENO fileno
#endif

#include "cli/cli_progress.h"
#include "cli/options.h"
#include "engine/batch.h"
#include "engine/exchange_detection.h"
#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/missing_logs.h"
#include "engine/paths.h"
#include "engine/source_files.h"

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitNoLayout = 1;  // as for a log that can't be read: nothing to go on

// A run that can't be done with what it was given, though the usage was right: a directory
// without logs.
struct RunError {
    std::string message;
};

// Ends a run with a sentence on standard error after the program's name.
int Fail(const std::string& message, int exitStatus) {
    std::fprintf(stderr, "%s: %s\n", talmiro::kCliProgram, message.c_str());
    return exitStatus;
}

// The system's error number of the first write to standard output that failed, 0 while none
// did: a report that did not reach its reader is no success.
int outputError = 0;

void KeepOutputError(int number) {
    if (outputError == 0) outputError = number != 0 ? number : EIO;
}

// Takes what a write to standard output returned (below 0 on failure, as printf and fputs say).
void CheckOutput(int result) {
    if (result < 0) KeepOutputError(errno);
}

// Ends the program with status once standard output is flushed and closed; a write to it that
// failed on the way ends it with exit status 1 and the cause, unless the run failed already.
int EndWithStatus(int status) {
    if (std::fflush(stdout) != 0) KeepOutputError(errno);
    if (std::ferror(stdout) != 0) KeepOutputError(EIO);
    if (std::fclose(stdout) != 0) KeepOutputError(errno);
    if (outputError == 0) return status;
#ifndef _WIN32
    if (outputError == EPIPE) {
        // The reader went away (`| head -1`): nothing to tell it. A run that failed says so by
        // its status; a complete one ends as a closed pipe ends any program in a pipeline, by
        // the signal, which the shell shows as 141 and `set -o pipefail` takes for a failure.
        if (status != 0) return status;
        std::fflush(stderr);
        std::signal(SIGPIPE, SIG_DFL);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
        std::raise(SIGPIPE);
    }
#endif
    Fail("standard output: " + std::generic_category().message(outputError), kExitFileError);
    return status != 0 ? status : kExitFileError;
}

// The stations without a log, one line each: as a table with aligned columns, or as
// tab-separated values with a header line for spreadsheets.
void PrintMissing(std::FILE* out, const std::vector<talmiro::MissingLog>& missing, bool tsv) {
    if (tsv) {
        CheckOutput(std::fputs("Call\tLogs\tQSO lines\n", out));
        for (const auto& m : missing)
            CheckOutput(std::fprintf(out, "%s\t%d\t%d\n", m.Call.c_str(), m.Logs, m.QsoLines));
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
        CheckOutput(std::fprintf(out, "%-*s  %*d  %*d\n", callWidth, m.Call.c_str(), logsWidth,
                                 m.Logs, linesWidth, m.QsoLines));
}

// The source logs of DIR; a directory without any is no contest.
talmiro::SourceSelection SourcesOf(const std::string& dir) {
    talmiro::SourceSelection sources;
    sources.Directory = talmiro::FullPath(dir);
    sources.FileNames = talmiro::ListSourceFiles(sources.Directory);
    if (sources.FileNames.empty())
        throw RunError{sources.Directory + ": no logs in this directory (no *.cbr or *.log files)"};
    return sources;
}

// Warns on standard error when most QSO lines of the logs have another number of fields than
// the layout reads, naming the layout --detect-exchange gives; the run goes on as asked, so
// that scripts keep working.
void WarnOfMisreadLayout(const talmiro::SourceSelection& sources,
                         const talmiro::ExchangeLayout& layout) {
    const auto misread = talmiro::DetectMisreadLayout(sources, layout);
    if (!misread) return;
    const std::string advice = misread->Layout
                                   ? "--detect-exchange gives \"" + misread->Layout->Words() + "\""
                                   : "no exchange layout fits them";
    std::fprintf(stderr, "talmiro-cli: warning: %s; %s.\n",
                 talmiro::MisreadLayoutSentence(layout, *misread).c_str(), advice.c_str());
}

int FindMissing(const talmiro::CliSettings& options) {
    const talmiro::SourceSelection sources = SourcesOf(options.dir);
    const std::string listFile =
        options.writeList.empty() ? std::string() : talmiro::FullPath(options.writeList);
    if (!listFile.empty()) {
        if (const auto error = talmiro::CheckListFile(listFile, sources))
            return Fail(error->sentence, error->exitStatus);
    }
    WarnOfMisreadLayout(sources, options.exchange);
    // A log in UTF-32 is named on standard error, as a run names it.
    talmiro::CliProgress told(stdout, stderr, false);
    const auto missing = talmiro::FindMissingLogs(sources, options.minLogs, options.exchange, told);
    if (!listFile.empty()) talmiro::WriteCallList(listFile, missing);
    PrintMissing(stdout, missing, options.tsv);
    if (missing.empty())
        std::fprintf(stderr, "Every call that %d or more logs name sent a log.\n", options.minLogs);
    return 0;
}

// Prints the layout that the logs show on standard output, and why on standard error.
int DetectExchange(const talmiro::CliSettings& options) {
    const auto detection = talmiro::DetectExchangeLayout(SourcesOf(options.dir));
    talmiro::CliProgress told(stdout, stderr, false);
    for (const std::string& log : detection.NotText) told.LogNotText(log);
    std::fputs(talmiro::DescribeDetection(detection).c_str(), stderr);
    if (!detection.Layout) return kExitNoLayout;
    CheckOutput(std::printf("%s\n", detection.Layout->Words().c_str()));
    return 0;
}

int MakeCheckLogs(const talmiro::CliSettings& options) {
    talmiro::RunSettings settings;
    settings.WholeRecord = options.wholeRecord;
    settings.Order = options.order;
    settings.Exchange = options.exchange;
    settings.Sources = SourcesOf(options.dir);
    if (!options.outputDir.empty()) {
        settings.OutputDir = talmiro::FullPath(options.outputDir);
        const auto error =
            talmiro::CheckOutputDirectory(settings.OutputDir, settings.Sources.Directory);
        if (error) return Fail(error->sentence, error->exitStatus);
    }

    WarnOfMisreadLayout(settings.Sources, settings.Exchange);

    const bool oneCall = options.task == talmiro::CliTask::OneCheckLog;
    const std::vector<std::string> calls =
        oneCall ? std::vector<std::string>()
                : talmiro::ReadListedCalls(options.callList, [](const std::string& sentence) {
                      // A list line that holds a NUL byte names no call.
                      std::fprintf(stderr, "%s: %s\n", talmiro::kCliProgram, sentence.c_str());
                  });

    talmiro::SystemClock clock;
    const bool drawBar = TALMIRO_ISATTY(TALMIRO_FILENO(stderr)) != 0;
    talmiro::CliProgress progress(stdout, stderr, drawBar);
    talmiro::Generator generator(progress, clock);
    // One call's search is shared among the cores, as a list's scan is.
    generator.ScanOnThreads(std::clamp<std::size_t>(talmiro::UsableCores(), 1, 8));
    if (!oneCall)
        generator.RunCallsSingleScan(calls, settings);
    else
        generator.GenerateLog(options.call, settings);
    progress.Finish();
    if (progress.OutputError() != 0) KeepOutputError(progress.OutputError());
    return 0;
}

// Returns the arguments after the program's name. On Windows they are taken as the system was
// given them, in UTF-8 as every name inside the program, not in the ANSI code page of argv,
// which has no letters for a folder named in another script.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    return talmiro::CommandLineArguments();
#else
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
#endif
}

#ifdef _WIN32
// What the program writes is UTF-8, the names of files in any script among it. A console shows
// it so while the program runs; redirected, it goes to the file or pipe as the UTF-8 bytes.
// The console gets back its own code page at the end.
class Utf8Console {
public:
    Utf8Console() : previous_(::GetConsoleOutputCP()) {
        if (previous_ != 0 && previous_ != CP_UTF8) ::SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console() {
        if (previous_ != 0 && previous_ != CP_UTF8) ::SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;  // 0 without a console
};
#endif

int Run(int argc, char** argv) {
    const talmiro::CommandLine commandLine = talmiro::ParseCommandLine(Arguments(argc, argv));
    if (const auto* text = std::get_if<talmiro::RequestedText>(&commandLine)) {
        CheckOutput(std::fputs(text->text.c_str(), stdout));
        return 0;
    }
    if (const auto* error = std::get_if<talmiro::UsageError>(&commandLine))
        return Fail(error->sentence, error->exitStatus);
    try {
        const auto& settings = std::get<talmiro::CliSettings>(commandLine);
        if (settings.task == talmiro::CliTask::DetectExchange) return DetectExchange(settings);
        if (settings.task == talmiro::CliTask::MissingLogs) return FindMissing(settings);
        return MakeCheckLogs(settings);
    } catch (const RunError& e) {
        return Fail(e.message, kExitFileError);
    } catch (const talmiro::FileError& e) {
        if (std::fflush(stdout) != 0) KeepOutputError(errno);
        Fail(e.Describe(), kExitFileError);
        if (!e.Note().empty()) std::fprintf(stderr, "%s\n", e.Note().c_str());
        return kExitFileError;
    } catch (const std::exception& e) {
        return Fail(e.what(), kExitFileError);
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    // A reader of standard output that goes away must not end the run half way, its check logs
    // unwritten and their temporary files left: the writes fail with EPIPE instead, and the
    // run completes before it ends by the signal.
    std::signal(SIGPIPE, SIG_IGN);
#else
    const Utf8Console console;
#endif
    return EndWithStatus(Run(argc, argv));
}
