// The scheduled task that the installer registers and the zip carries: Wine's Task Scheduler keeps
// neither triggers nor actions, so the definition itself is checked here, against the format
// Windows documents and for what it must do.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <string>

namespace orvane::test {
namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* pointer) const { Free(pointer); }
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
        validation.get(), [](void* context, xmlErrorPtr error) {
            *static_cast<std::string*>(context) += "line " + std::to_string(error->line) + ": " +
                                                   error->message;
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

TEST_F(TaskDefinition, FollowsTheTaskSchedulerFormat)
{
    ASSERT_TRUE(task_) << "not well-formed XML: " << ORVANE_TASK_DEFINITION;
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
        {"as whoever registers it", "count(" + principal + "/t:UserId | " + principal + "/t:GroupId)",
         "0"},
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
