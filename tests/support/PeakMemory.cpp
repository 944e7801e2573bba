#include "support/PeakMemory.h"

#include "support/ForkedChild.h"

#include <fstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

namespace orvane::test {

namespace {

// The highest resident size so far in bytes (VmHWM), -1 when it cannot be read.
std::int64_t PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}

// Lowers the recorded peak to the present resident size.
bool ResetPeak()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.close();
    return static_cast<bool>(clearRefs);
}

} // namespace

std::int64_t PeakMemoryOfWork(const std::function<void()>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const int child = StartChild([&] {
        close(pipeEnds[0]);
        // Memory the parent freed but kept would be reused without raising the child's resident
        // size; give it back first.
        malloc_trim(0);
        std::int64_t rise = -1;
        const std::int64_t before = ResetPeak() ? PeakResidentBytes() : -1;
        work();
        if (before >= 0)
            rise = PeakResidentBytes() - before;
        return write(pipeEnds[1], &rise, sizeof rise) == sizeof rise ? 0 : 1;
    });
    close(pipeEnds[1]);
    std::int64_t rise = -1;
    if (read(pipeEnds[0], &rise, sizeof rise) != sizeof rise)
        rise = -1;
    close(pipeEnds[0]);
    return WaitForChild(child) == 0 ? rise : -1;
}

} // namespace orvane::test
