// The part of the file layer that is the same on every system: the observer of its calls.

#include <atomic>

#include "engine/system_files.h"

namespace talmiro::detail {

namespace {

std::atomic<FileCallObserver*> observer{nullptr};

}  // namespace

void ObserveFileCalls(FileCallObserver* newObserver) { observer.store(newObserver); }

void ReportFileCall(FileCall call, const std::string& path, const std::string& target) {
    if (FileCallObserver* const current = observer.load(std::memory_order_acquire))
        current->Done(call, path, target);
}

}  // namespace talmiro::detail
