#pragma once

#include <string>
#include <vector>

#include "engine/exchange_layout.h"
#include "engine/record_order.h"

namespace talmiro {

/// The source logs of a run: a directory and the names of its files, in listing order.
struct SourceSelection {
    std::string Directory;  ///< full path, without a trailing separator except at a root
    std::vector<std::string> FileNames;
};

/// The choices of a run, fixed when it starts.
struct RunSettings {
    SourceSelection Sources;
    bool WholeRecord = true;  ///< keep the cross-check annotation in each record
    RecordOrder Order = RecordOrder::ByDateTime;
    /// Where the check logs go, as a full path without a trailing separator except at a root;
    /// empty for the sub-directory TALMIRO of the source directory.
    std::string OutputDir;
    ExchangeLayout Exchange;  ///< how the QSO lines' exchange reads; "rst serial" unless told
};

}  // namespace talmiro
