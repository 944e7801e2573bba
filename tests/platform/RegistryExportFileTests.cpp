#include "platform/RegistryExportFile.h"
#include "support/RegistryValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

namespace registry = platform::registry;
using registry::HiveDocument;
using namespace std::string_literals;

const std::string Hive = "HKEY_CURRENT_USER";
const std::string Header = "Windows Registry Editor Version 5.00\r\n\r\n";

std::string Bytes0To99()
{
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// The section of a key levels deep below top, each level named "level".
std::string DeepKey(const std::string& top, std::size_t levels)
{
    std::string line = "[HKEY_CURRENT_USER\\" + top;
    for (std::size_t level = 1; level < levels; ++level)
        line += "\\level";
    return line + "]\r\n";
}

// Sections of keys 512 levels deep, each below a top key of its own.
std::string DeepKeys(std::size_t keys)
{
    std::string sections;
    for (std::size_t key = 0; key < keys; ++key)
        sections += DeepKey("K" + std::to_string(key), 512);
    return sections;
}

// The document of a file that must be read; a refusal fails the test.
HiveDocument Parse(const std::string& bytes)
{
    auto parsed = registry::ParseExportFile(bytes, Hive);
    if (const auto* error = std::get_if<registry::ExportFileError>(&parsed)) {
        ADD_FAILURE() << "refused, line " << error->line << ": " << error->reason;
        return {};
    }
    return std::get<HiveDocument>(std::move(parsed));
}

std::string ValueIn(const HiveDocument& document, const std::string& keyPath,
                    const std::string& name)
{
    const registry::StoredKey* key = document.Find(*registry::SplitKeyPath(keyPath));
    const registry::NamedValue* entry = key ? key->Find(name) : nullptr;
    return entry ? Describe(entry->value) : std::string("missing");
}

// What regedit wrote after its header (Wine's regedit /E of the key, values set with reg add).
const std::string RegeditExportedKey = R"([HKEY_CURRENT_USER\Software\Wrap]
@=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\
  18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f,30,\
  31,32,33,34,35,36,37,38,39,3a,3b,3c,3d,3e,3f,40,41,42,43,44,45,46,47,48,49,\
  4a,4b,4c,4d,4e,4f,50,51,52,53,54,55,56,57,58,59,5a,5b,5c,5d,5e,5f,60,61,62,\
  63
"Blöb ✓"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\
  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\
  2f,30,31,32,33,34,35,36,37,38,39,3a,3b,3c,3d,3e,3f,40,41,42,43,44,45,46,47,\
  48,49,4a,4b,4c,4d,4e,4f,50,51,52,53,54,55,56,57,58,59,5a,5b,5c,5d,5e,5f,60,\
  61,62,63
"Odd \"q\" \\ x"=hex(7):6f,00,6e,00,65,00,00,00,74,00,77,00,f6,00,00,00,00,00
"Path"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,\
  00,45,00,25,00,5c,00,44,00,6f,00,63,00,75,00,6d,00,65,00,6e,00,74,00,73,00,\
  5c,00,4f,00,72,00,62,00,69,00,74,00,73,00,20,00,13,27,00,00
"Short"=dword:0000002a
"Text"="C:\\Data \"TLE\"\r\nZürich ✓"

)";

std::string WithCrLf(const std::string& text)
{
    std::string result;
    for (const char ch : text) {
        if (ch == '\n' && (result.empty() || result.back() != '\r'))
            result += '\r';
        result += ch;
    }
    return result;
}

TEST(RegistryExportFileTest, WritesTheBytesRegeditExportsAndReadsThemBack)
{
    const std::vector<std::pair<std::string, registry::Value>> values = {
        {"", RawData(registry::TypeBinary, Bytes0To99())},
        {"Blöb ✓", RawData(registry::TypeBinary, Bytes0To99())},
        {R"(Odd "q" \ x)", WideData(7, "one\0twö\0"s)},
        {"Path", WideData(registry::TypeExpandString, R"(%USERPROFILE%\Documents\Orbits ✓)")},
        {"Short", DwordData(42)},
        {"Text", TextData("C:\\Data \"TLE\"\r\nZürich ✓")},
    };
    HiveDocument document;
    for (const auto& [name, value] : values)
        document.Ensure({"Software", "Wrap"}).Set(name, value);

    // The parent key has a section of its own when the whole hive is exported.
    const std::string expected =
        Utf16File(Header + WithCrLf("[HKEY_CURRENT_USER\\Software]\n\n" + RegeditExportedKey));
    EXPECT_EQ(registry::FormatExportFile(document, Hive), expected)
        << Utf16FileText(registry::FormatExportFile(document, Hive));

    const HiveDocument read = Parse(expected);
    for (const auto& [name, value] : values)
        EXPECT_EQ(ValueIn(read, "Software\\Wrap", name), Describe(value)) << name;
}

TEST(RegistryExportFileTest, EveryValueIsWrittenSoThatItReadsBackByteForByte)
{
    struct Case {
        std::string name;
        registry::Value value;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"Empty", TextData(""), R"("Empty"="")"},
        {"Breaks", TextData("a\r\nb\nc\r"), R"("Breaks"="a\r\nb\nc\r")"},
        // regedit would cut the text at its NUL, and refuses \0: written as hex.
        {"Cut", RawData(1, "a\0\0\0b\0\0\0"s), R"("Cut"=hex(1):61,00,00,00,62,00,00,00)"},
        {"NoTerminator", RawData(1, ""), R"("NoTerminator"=hex(1):)"},
        {"LoneSurrogate", RawData(1, "\x00\xd8\0\0"s), R"("LoneSurrogate"=hex(1):00,d8,00,00)"},
        {"OddSize", RawData(1, "a\0\0"s), R"("OddSize"=hex(1):61,00,00)"},
        {"ShortDword", RawData(4, "\x01\x02"), R"("ShortDword"=hex(4):01,02)"},
        {"Qword", RawData(11, "\x01\x02\x03\x04\x05\x06\x07\x08"),
         R"("Qword"=hex(b):01,02,03,04,05,06,07,08)"},
        {"EmptyBinary", RawData(3, ""), R"("EmptyBinary"=hex:)"},
    };
    HiveDocument document;
    for (const Case& c : cases)
        document.Ensure({"Software"}).Set(c.name, c.value);

    const std::string file = registry::FormatExportFile(document, Hive);
    const std::vector<std::string> lines = CrLfLines(Utf16FileText(file));
    const HiveDocument read = Parse(file);
    for (const Case& c : cases) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
        EXPECT_EQ(ValueIn(read, "Software", c.name), Describe(c.value)) << c.name;
    }
}

TEST(RegistryExportFileTest, ReadsEveryEncodingAndEscapeThatRegeditImports)
{
    struct Case {
        const char* what;
        std::string file;
        std::string keyPath;
        std::string name;
        registry::Value expected;
    };
    const std::string section = "[HKEY_CURRENT_USER\\Software]\r\n";
    const std::string regedit4 = "REGEDIT4\r\n\r\n" + section;
    const std::vector<Case> cases = {
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + Header + section + "\"Z\"=\"Zürich\"\r\n",
         "Software", "Z", TextData("Zürich")},
        {"UTF-8 without byte-order mark", Header + section + "\"Z\"=\"Zürich\"\r\n", "Software",
         "Z", TextData("Zürich")},
        {"escapes", Utf16File(Header + section + R"("E"="a\nb\rc\0d\\\"")" + "\r\n"), "Software",
         "E", RawData(1, "a\0\n\0b\0\r\0c\0\0\0d\0\\\0\"\0\0\0"s)},
        {"blanks, comments, bare CR and LF line ends, the default value",
         Header + "; comment\r" + section + "\n  @  =  \"x\"  \n", "Software", "", TextData("x")},
        {"hex data over several lines",
         Header + section + "\"H\"=hex:01,02,\\\r\n   03,\\\r\n\t04\r\n", "Software", "H",
         RawData(3, "\x01\x02\x03\x04")},
        {"REGEDIT4 text in Windows-1252", regedit4 + "\"N\xe4me\"=\"\x80 \xfc\"\r\n", "Software",
         "Näme", TextData("€ ü")},
        {"REGEDIT4 key name", "REGEDIT4\r\n[HKEY_CURRENT_USER\\Gr\xfc\xdf]\r\n@=dword:1\r\n",
         "Grüß", "", DwordData(1)},
        {"REGEDIT4 expandable text as ANSI bytes", regedit4 + "\"X\"=hex(2):25,fc,80,00\r\n",
         "Software", "X", WideData(2, "%ü€")},
        {"REGEDIT4 multiple texts as ANSI bytes", regedit4 + "\"M\"=hex(7):61,00,fc,00,00\r\n",
         "Software", "M", WideData(7, "a\0ü\0"s)},
        {"REGEDIT4 binary stays bytes", regedit4 + "\"B\"=hex:fc,80\r\n", "Software", "B",
         RawData(3, "\xfc\x80")},
        // As the file will be saved, in UTF-16: the name is the same after the next save.
        {"a byte that is no UTF-8, in a name", Header + section + "\"N\xf1\"=dword:1\r\n",
         "Software", "N\xEF\xBF\xBD", DwordData(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ValueIn(Parse(c.file), c.keyPath, c.name), Describe(c.expected));
    }
}

// What regedit exports is read whole: a key 512 levels deep, ten of them, a key of 100,000 values.
TEST(RegistryExportFileTest, ReadsDeepKeysAndKeysOfManyValues)
{
    EXPECT_TRUE(Parse(Header + DeepKeys(10)).Find(std::vector<std::string>(1, "K9")));
    std::string many = Header + "[HKEY_CURRENT_USER\\Software]\r\n";
    constexpr int Values = 100'000;
    for (int value = 0; value < Values; ++value)
        many += "\"v" + std::to_string(value) + "\"=dword:1\r\n";
    many += "\"V99999\"=dword:2\r\n";
    const HiveDocument read = Parse(many);
    const registry::StoredKey* key = read.Find({"software"});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values.size(), std::size_t{Values});
    EXPECT_EQ(ValueIn(read, "Software", "v99999"), Describe(DwordData(2)));
    EXPECT_EQ(key->values.back().name, "v99999") << "a value keeps the case it was created with";
}

TEST(RegistryExportFileTest, RefusesAFileThatIsNoExportOfTheHiveNamingTheLineAndWhy)
{
    struct Case {
        std::string file;
        std::size_t line;
        std::string reason;
    };
    const std::string section = "[HKEY_CURRENT_USER\\Software]\r\n";
    const std::vector<Case> cases = {
        {"", 1, "the first line is neither"},
        {"garbage\r\n" + section, 1, "the first line is neither"},
        {Header + section + "\"a\"=dword:xyz\r\n", 4,
         "a dword that is not 1 to 8 hexadecimal digits"},
        {Header + section + "\"a\"=dword:123456789\r\n", 4, "a dword that is not"},
        {Header + "\"a\"=\"b\"\r\n" + section, 3, "a value before the first key"},
        {Header + section + "[HKEY_LOCAL_MACHINE\\Software]\r\n", 4,
         "a key outside HKEY_CURRENT_USER"},
        {Header + section + "[-HKEY_CURRENT_USER\\Software\\Old]\r\n", 4, "a key deletion"},
        {Header + section + "\"a\"=-\r\n", 4, "a value deletion"},
        {Header + section + "[HKEY_CURRENT_USER\\Software\r\n", 4, "a key without its closing ]"},
        {Header + section + "[HKEY_CURRENT_USER\\A\\\\B]\r\n", 4, "a key name that is empty"},
        {Utf16File(Header + section + "\n\"a\"=\"C:\\Temp\"\r\n"), 5,
         R"(unknown escape \T in a text (a backslash is written \\))"},
        {Header + section + "\"a\"=\"\\é\"\r\n", 4, "unknown escape \\é in a text"},
        {Header + section + "\"a\"=\"open\r\n", 4, "a text without its closing quote"},
        {Header + section + "\"a\"=\"x\" y\r\n", 4, "more after the closing quote of a text"},
        {Header + section + "\"a=\"x\"\r\n", 4, "no = after the value name"},
        {Header + section + "\"a\"=hex:01,\\\r\n  ,02\r\n", 4, "hex data that is not a list"},
        {Header + section + "\"a\"=hex(z):01\r\n", 4, "a hex(type) whose type is not"},
        {Header + section + "\"a\"=42\r\n", 4, "data that is neither"},
        {Header + section + "a=\"b\"\r\n", 4, "a line that is neither a [key] nor a value"},
        {Header + DeepKey("K", 513) + section, 3, "a key more than 512 levels deep"},
        // Each key holds its whole path: deep keys of long names could take the square of the
        // file's size. The twelfth of these would pass 64 MB.
        {Header + DeepKeys(12), 14, "more keys than a settings file holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto parsed = registry::ParseExportFile(c.file, Hive);
        const auto* error = std::get_if<registry::ExportFileError>(&parsed);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line);
        EXPECT_EQ(error->reason.rfind(c.reason, 0), 0u) << error->reason;
    }
}

} // namespace
} // namespace orvane::test
