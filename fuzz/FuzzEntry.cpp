// libFuzzer's entry point of one target, whose check ORVANE_FUZZ_PROBLEM names: an input that
// breaks a promise aborts with what broke, so that libFuzzer keeps it.
#include "FuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = orvane::fuzz::ORVANE_FUZZ_PROBLEM(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
