// Times filling a block of memory twice: the first time the system must find every page, the
// second time only the writing counts. The batch of every station holds its records in memory
// touched once, so the first figure is what that memory costs on this machine.
//
// Usage: first_touch [MIB]   (default 300)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 300;
    const std::size_t size = mib << 20;
    const auto block = std::make_unique_for_overwrite<char[]>(size);
    double seconds[2];
    for (int round = 0; round < 2; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::memset(block.get(), round + 1, size);
        seconds[round] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("%.0f MiB: first touch %.3f s (%.1f GB/s), second %.3f s (%.1f GB/s)\n",
                static_cast<double>(mib), seconds[0], static_cast<double>(size) / seconds[0] / 1e9,
                seconds[1], static_cast<double>(size) / seconds[1] / 1e9);
    return block[size / 2] == 2 ? 0 : 1;
}
