#include "utils/Paths.h"

#include "platform/Files.h"

#include <algorithm>

namespace orvane {

namespace {

// Position just after the last folder delimiter; 0 when there is none.
std::size_t FileNameStart(std::string_view path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (platform::IsFolderDelimiter(path[i - 1]))
            return i;
    return 0;
}

} // namespace

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string result(path);
    if (result.empty() || result.back() != platform::PathDelimiter())
        result += platform::PathDelimiter();
    return result;
}

std::string ExtractFileName(std::string_view path)
{
    return std::string(path.substr(FileNameStart(path)));
}

std::string ExtractFilePath(std::string_view path)
{
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string ExtractBaseName(std::string_view path)
{
    std::string name = ExtractFileName(path);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    return IncludeTrailingPathDelimiter(folder) + std::string(name);
}

std::string AsciiUpperCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
    });
    return result;
}

std::string AsciiLowerCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
    });
    return result;
}

} // namespace orvane
