#include "platform/Files.h"

#include <limits>
#include <utility>

namespace orvane::platform {

std::string ReadWholeFile(const std::string& path)
{
    return ReadFileHead(path, std::numeric_limits<std::size_t>::max());
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    FileReplacementBatch batch;
    batch.Add(path, bytes);
    if (auto error = std::move(batch.Commit().front()))
        throw *error;
}

} // namespace orvane::platform
