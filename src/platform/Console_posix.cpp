#include "platform/Console.h"

namespace orvane::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void UseParentConsole() {}

} // namespace orvane::platform
