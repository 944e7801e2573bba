// The scheduled task that the installer registers and the zip carries, as they ship it: Wine's Task
// Scheduler keeps neither triggers nor actions and reads any encoding, so the definition itself is
// checked here, for the bytes Windows' schtasks accepts, against the format Windows documents and
// for what it must do.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <string>
#include <string_view>

namespace orvane::test {
namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* pointer) const
    {
        Free(pointer);
    }
};
template <typename T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

using Document = Owned<xmlDoc, xmlFreeDoc>;

Document Load(const char* path)
{
    return Document(xmlReadFile(path, nullptr, XML_PARSE_NONET));
}

// Every complaint of the validation, one a line; empty when the document is valid.
std::string SchemaErrors(xmlDoc* document, const char* schemaPath)
{
    std::string errors;
    const Owned<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt> parser(
        xmlSchemaNewParserCtxt(schemaPath));
    const Owned<xmlSchema, xmlSchemaFree> schema(xmlSchemaParse(parser.get()));
    if (!schema)
        return std::string("the schema cannot be read: ") + schemaPath;
    const Owned<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt> validation(
        xmlSchemaNewValidCtxt(schema.get()));
    xmlSchemaSetValidStructuredErrors(
        validation.get(),
        [](void* context, xmlErrorPtr error) {
            *static_cast<std::string*>(context) +=
                "line " + std::to_string(error->line) + ": " + error->message;
        },
        &errors);
    if (xmlSchemaValidateDoc(validation.get(), document) != 0 && errors.empty())
        errors = "invalid";
    return errors;
}

// The value of an XPath expression over the task, with t: as the task namespace.
std::string Evaluate(xmlDoc* document, const std::string& expression)
{
    const Owned<xmlXPathContext, xmlXPathFreeContext> context(xmlXPathNewContext(document));
    xmlXPathRegisterNs(context.get(), BAD_CAST "t",
                       BAD_CAST "http://schemas.microsoft.com/windows/2004/02/mit/task");
    const std::string asString = "string(" + expression + ")";
    const Owned<xmlXPathObject, xmlXPathFreeObject> result(
        xmlXPathEvalExpression(BAD_CAST asString.c_str(), context.get()));
    if (!result || result->type != XPATH_STRING)
        return "<cannot evaluate " + expression + ">";
    return reinterpret_cast<const char*>(result->stringval);
}

class TaskDefinition : public ::testing::Test {
protected:
    Document task_ = Load(ORVANE_TASK_DEFINITION);
};

// schtasks /Create /XML on Windows reads UTF-16 LE with its byte-order mark and answers a UTF-8
// file with "unable to switch the encoding"; Task Scheduler writes its own files so.
TEST_F(TaskDefinition, IsUtf16LittleEndianWithByteOrderMarkAndCrLfLines)
{
    const std::string bytes = ReadBytes(ORVANE_TASK_DEFINITION);
    ASSERT_EQ(bytes.size() % 2, 0u) << "not whole UTF-16 code units";
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);

    EXPECT_TRUE(text.starts_with(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"));
    EXPECT_TRUE(text.ends_with(u"</Task>\r\n"));
    const auto count = [&text](std::u16string_view what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::u16string::npos;
             at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(u"\n"), count(u"\r\n")) << "a line ends without CR";
    EXPECT_EQ(count(u"\r"), count(u"\r\n")) << "a CR without LF";
}

TEST_F(TaskDefinition, FollowsTheTaskSchedulerFormat)
{
    ASSERT_TRUE(task_) << "not well-formed XML: " << ORVANE_TASK_DEFINITION;
    ASSERT_TRUE(task_->encoding);
    EXPECT_STREQ(reinterpret_cast<const char*>(task_->encoding), "UTF-16");
    EXPECT_EQ(SchemaErrors(task_.get(), ORVANE_TASK_SCHEMA), "");
}

TEST_F(TaskDefinition, RunsTheInstalledProgramEveryEightHoursAsItsUserWithoutElevation)
{
    ASSERT_TRUE(task_);
    const std::string trigger = "/t:Task/t:Triggers/t:TimeTrigger";
    const std::string principal = "/t:Task/t:Principals/t:Principal";
    const std::string exec = "/t:Task/t:Actions/t:Exec";
    const struct {
        const char* what;
        std::string expression;
        std::string expected;
    } cases[] = {
        {"one trigger", "count(/t:Task/t:Triggers/*)", "1"},
        {"enabled", trigger + "/t:Enabled", "true"},
        {"every eight hours", trigger + "/t:Repetition/t:Interval", "PT8H"},
        {"for ever", "count(" + trigger + "/t:Repetition/t:Duration)", "0"},
        {"from a start in the past", "substring(" + trigger + "/t:StartBoundary, 1, 4)", "2024"},
        {"a missed run as soon as the user is back", "/t:Task/t:Settings/t:StartWhenAvailable",
         "true"},
        {"never two runs at once", "/t:Task/t:Settings/t:MultipleInstancesPolicy", "IgnoreNew"},
        {"not switched off", "/t:Task/t:Settings/t:Enabled", "true"},
        {"as whoever registers it",
         "count(" + principal + "/t:UserId | " + principal + "/t:GroupId)", "0"},
        {"only while logged on, so without a stored password", principal + "/t:LogonType",
         "InteractiveToken"},
        {"without elevation", principal + "/t:RunLevel", "LeastPrivilege"},
        {"one action", "count(/t:Task/t:Actions/*)", "1"},
        {"the installed program", exec + "/t:Command",
         "\"%LOCALAPPDATA%\\Programs\\Orvane\\Orvane.exe\""},
        {"an automatic run", exec + "/t:Arguments", "/AUTO"},
        {"in the user's data folder", exec + "/t:WorkingDirectory", "%LOCALAPPDATA%\\Orvane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Evaluate(task_.get(), c.expression), c.expected) << c.what;
}

} // namespace
} // namespace orvane::test
