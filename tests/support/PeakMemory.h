#pragma once

#include <cstdint>
#include <functional>

namespace orvane::test {

// Runs work in a forked child and gives how far the child's resident memory rose at its highest
// above what it held when the work began, in bytes; -1 when that could not be measured (the
// child's peak is read from Linux's /proc).
std::int64_t PeakMemoryOfWork(const std::function<void()>& work);

} // namespace orvane::test
