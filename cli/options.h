#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/exchange_layout.h"
#include "engine/record_order.h"
#include "engine/run_settings.h"

namespace talmiro {

/// The program's name, as its messages and its help give it.
inline constexpr const char* kCliProgram = "talmiro-cli";
/// The exit status of wrong usage.
inline constexpr int kExitUsage = 2;

/// What a run of talmiro-cli does.
enum class CliTask {
    OneCheckLog,      ///< --call: rebuilds one call sign's check log
    CheckLogsOfList,  ///< --list: rebuilds the check log of every call sign of a list
    MissingLogs,      ///< --missing: lists the stations that other logs name but sent no log
    DetectExchange,   ///< --detect-exchange: tells the exchange layout that the logs show
};

/// The settings of a run, as the command line gives them once they are accepted.
struct CliSettings {
    CliTask task = CliTask::OneCheckLog;
    std::string dir{};        ///< the logs' directory as given; empty for the working directory
    std::string call{};       ///< --call, as the logs' received calls are compared
    std::string callList{};   ///< --list: the call-sign list's file as given
    std::string outputDir{};  ///< --output as given; empty for TALMIRO in the logs' directory
    RecordOrder order = RecordOrder::ByDateTime;
    bool wholeRecord = true;    ///< false with --no-annotation
    ExchangeLayout exchange{};  ///< --exchange; "rst serial" when not given
    int minLogs = 2;            ///< --min
    std::string writeList{};    ///< --write-list: the file for the missing calls; empty for none
    bool tsv = false;           ///< --tsv

    friend bool operator==(const CliSettings&, const CliSettings&) = default;
};

/// Wrong usage: the sentence that says what is wrong, and the exit status the program ends with.
struct UsageError {
    std::string sentence;
    int exitStatus = kExitUsage;

    friend bool operator==(const UsageError&, const UsageError&) = default;
};

/// A text that the command line asks for in place of a run (--help, --version), for standard
/// output; the program ends with exit status 0.
struct RequestedText {
    std::string text;

    friend bool operator==(const RequestedText&, const RequestedText&) = default;
};

/// What a command line asks for: a run, a text, or nothing it can do.
using CommandLine = std::variant<CliSettings, RequestedText, UsageError>;

/// Returns what the words after the program's name ask for: the settings of a run, the help or
/// the version, or the usage error that says what is wrong. Runs nothing and looks at no file;
/// the one check that needs the file system is CheckOutputDirectory, once the logs are found.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

/// Returns the usage error of an output directory that is the logs' own directory, where the
/// next run would read its check logs as logs; nothing when they differ. Takes full paths and
/// looks at the file system.
std::optional<UsageError> CheckOutputDirectory(const std::string& outputDir,
                                               const std::string& sourceDirectory);

/// Returns the usage error of a --write-list file that is one of the source logs, which the list
/// would replace; nothing when it is none of them. Takes a full path and looks at the file
/// system: the same file under another name counts too.
std::optional<UsageError> CheckListFile(const std::string& listFile,
                                        const SourceSelection& sources);

}  // namespace talmiro
