/*
 * Defines pthread_create for the program itself, counts thread starts down in one shared atomic,
 * and hands permitted ones to the definition that dlsym finds next after this one.
 */
#include "engine/tests/refused_threads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace talmiro::test {
namespace {
std::atomic<int> threadsLeft{-1};  // below zero: any
}  // namespace

void StartOnlyThreads(int threads) { threadsLeft.store(threads); }

}  // namespace talmiro::test

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    auto& left = talmiro::test::threadsLeft;
    for (int now = left.load(); now >= 0;) {
        if (now == 0) return EAGAIN;
        // A failed exchange reloads now, so the loop judges the fresh count and two threads cannot
        // both take the last start.
        if (left.compare_exchange_weak(now, now - 1)) break;
    }
    return create(thread, attributes, start, argument);
}
