#pragma once

#include <cstddef>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace talmiro {

/// Calls start, which starts one thread; returns false when the system gave it none, having no
/// more threads to give or no memory for one, so that the caller does the thread's work itself.
template <typename Start>
bool StartsThread(const Start& start) {
    try {
        start();
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

/// Runs work(w) for w = 1 to threads - 1 on threads of their own and work(0) on this one, and
/// returns once every one is done. A failure of work (memory, most of all) is carried to this
/// thread once all are done: the first, by w, is thrown here. When the system starts fewer
/// threads than asked for, the works it gave none run on this thread after work(0), in turn:
/// slower, but the same results.
template <typename Work>
void SideBySide(std::size_t threads, const Work& work) {
    std::vector<std::exception_ptr> failures(threads);
    const auto run = [&](std::size_t w) {
        try {
            work(w);
        } catch (...) {
            failures[w] = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    std::size_t started = 1;
    while (started < threads && StartsThread([&] { others.emplace_back(run, started); })) ++started;
    run(std::size_t{0});
    for (std::size_t w = started; w < threads; ++w) run(w);
    for (auto& thread : others) thread.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace talmiro
