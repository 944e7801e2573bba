#include "ArchiveTest.h"

#include "elements/ElementSet.h"
#include "utils/Paths.h"

namespace orvane::test {

std::string Line1(const std::string& number, const std::string& epoch)
{
    return "1 " + number + "U 98067A   " + epoch + "  .00016717  00000-0  10270-3 0  9005";
}

std::string Line2(const std::string& number)
{
    return "2 " + number + "  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
}

std::string CrLfText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

std::vector<std::string> RealLines(const std::string& name)
{
    const std::string bytes = ReadBytes(std::string(ORVANE_TESTDATA_DIR) + "/" + name);
    if (bytes.empty())
        throw std::runtime_error("test data missing: " + name);
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

ArchiveTest::ArchiveTest()
    : ctx{ui, index, http, "127.0.0.1:9", "127.0.0.1:9", {}, current.Path(), program.Path()}
{
    ui.useEumetsat = false;
}

std::string ArchiveTest::Folder() const
{
    return IncludeTrailingPathDelimiter(historic.Path());
}

std::string ArchiveTest::WriteHistoric(const std::string& name,
                                       const std::vector<std::string>& lines)
{
    const std::string path = historic.File(name);
    WriteBytes(path, CrLfText(lines));
    return path;
}

void ArchiveTest::AddToIndex(const std::string& line1, const std::string& line2,
                             const std::string& name)
{
    index.Append(CatalogueIndex::MakeEntry(CatalogueNumberText(line2), name, line1, line2));
}

} // namespace orvane::test
