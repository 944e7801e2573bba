#include "ArchiveTest.h"

#include "elements/ElementSet.h"
#include "support/RealTestData.h"
#include "utils/Paths.h"

namespace orvane::test {

std::string CrLfText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

std::vector<std::string> RealLines(const std::string& name)
{
    const std::string bytes = ReadRealTestData(name);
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

std::vector<std::string> History(const std::string& number, int pairs)
{
    std::vector<std::string> lines;
    for (int pair = 0; pair < pairs; ++pair) {
        lines.push_back(SyntheticLine1(number, std::to_string(24001 + pair) + ".50000000"));
        lines.push_back(SyntheticLine2(number));
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& lineBreak)
{
    std::string text;
    for (const auto& line : lines)
        text += line + lineBreak;
    return text;
}

ArchiveTest::ArchiveTest() : secondary{false, "127.0.0.1:9", program.Path(), "", {}, nullptr} {}

void ArchiveTest::RunStep(const std::string& folder)
{
    UpdateHistoricData(folder, index, secondary, ui, clock);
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

HistoricFile ArchiveTest::ReadHistoric(const std::string& path)
{
    return ReadHistoricFile(path);
}

} // namespace orvane::test
