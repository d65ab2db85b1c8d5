#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace talmiro {

/// Runs work(w) for w = 1 to threads - 1 on threads of their own and work(0) on this one, and
/// returns once every one is done. A failure of work (memory, most of all) is carried to this
/// thread once all are done: the first, by w, is thrown here.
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
    others.reserve(threads - 1);
    try {
        for (std::size_t w = 1; w < threads; ++w) others.emplace_back(run, w);
    } catch (...) {
        for (auto& thread : others) thread.join();
        throw;
    }
    run(std::size_t{0});
    for (auto& thread : others) thread.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace talmiro
