#pragma once

// For tests of a system that has no more threads to give (POSIX only): every thread of the test
// program is started through this file's pthread_create, the standard library's too.

namespace talmiro::test {

/// From now on the system starts `threads` more threads and refuses every later one (EAGAIN);
/// below zero, it starts any. For a child process of the test program: the refusal holds for
/// all of its threads.
void StartOnlyThreads(int threads);

}  // namespace talmiro::test
