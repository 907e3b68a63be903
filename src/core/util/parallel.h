#pragma once
// Runs independent pieces of work on every core.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace plexory {

// The number of cores (at least 1).
inline std::size_t coreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// Calls work(i) once for every i in [0, count), on the calling thread and
// up to `threads` - 1 more (more than the cores when the work mostly waits
// on the disk); returns when all are done. When no further thread can be
// made, the threads running share the work. The calls share nothing but
// what `work` shares: each i is taken by one thread. on_caller(done) runs on
// the calling thread after each piece it finished, with the number of
// pieces finished so far by all threads (for progress).
template <typename Work, typename OnCaller>
void forEachOnThreads(std::size_t threads, std::size_t count, Work &&work, OnCaller &&on_caller)
{
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    const auto take = [&](bool caller) {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
            const std::size_t finished = ++done;
            if (caller)
                on_caller(finished);
        }
    };
    threads = std::min(std::max<std::size_t>(threads, 1), count);
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(take, false);
        } catch (const std::system_error &) {
            break; // no more threads to be had
        }
    }
    take(true);
    for (std::thread &t : pool)
        t.join();
}

// The same on one thread per core.
template <typename Work, typename OnCaller>
void forEachOnAllCores(std::size_t count, Work &&work, OnCaller &&on_caller)
{
    forEachOnThreads(coreCount(), count, std::forward<Work>(work), std::forward<OnCaller>(on_caller));
}

template <typename Work>
void forEachOnAllCores(std::size_t count, Work &&work)
{
    forEachOnAllCores(count, std::forward<Work>(work), [](std::size_t) {});
}

} // namespace plexory
