#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace orvane::platform {

// Calls work(i) for every i below count, on up to `threads` threads at once (the caller's among
// them), and returns when all calls have ended. A thread that cannot be started leaves its share
// to the threads that run, the caller's at least. work must not throw.
template <class Work>
void ForEachConcurrently(std::size_t count, std::size_t threads, const Work& work)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> pool;
    try {
        pool.reserve(std::min(threads, count));
        for (std::size_t started = 1; started < std::min(threads, count); ++started)
            pool.emplace_back(worker);
    } catch (...) {
        // Fewer threads do the same work; the ones started must still be joined.
    }
    worker();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace orvane::platform
