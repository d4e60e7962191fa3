// The "wire" developer tool: argument handling, output, exit codes and error lines.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "wire/WireTool.h"

namespace orv::wire {
namespace {

// Each table row is one run of the tool on string streams, checked for exit code, full standard
// output and the start of the error text. The rows cover successful conversions with exit 0,
// failed reads with exit 1 and bad arguments with exit 2. A separate test checks the listing of
// registered types.
struct ToolCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Input;
    int Exit;
    std::string Out;
    std::string Err;  // a prefix of what is printed to the error stream
    // gtest finds this overload by argument-dependent lookup and shows the case name instead of
    // dumping the struct.
    friend void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.Name; }
};

class WireToolTable : public ::testing::TestWithParam<ToolCase> {};

TEST_P(WireToolTable, PrintsAndExits) {
    const ToolCase& c = GetParam();
    std::istringstream in(c.Input);
    std::ostringstream out, err;
    EXPECT_EQ(RunWireTool(c.Args, in, out, err), c.Exit) << err.str();
    // Compared in full, so the closing newline counts, and a failing case must print nothing here.
    EXPECT_EQ(out.str(), c.Out);
    // Only as many characters as the row gives are compared, so a row can leave out the variable
    // tail of a message. An empty Err places no condition on the error stream.
    EXPECT_EQ(err.str().substr(0, c.Err.size()), c.Err);
}

const std::string kPoint = "Orrinvale.DataAccess.SQLite.MapPoint";
const std::string kResult = "Orrinvale.Models.FunctionResult";

// Reading is case-sensitive unless --ci is given: in the first row "success" sets the value and
// "Success" does not override it, while the --ci row accepts "SUCCESS". Members absent from the
// input are still written, with their defaults, and a null list item stays null.
INSTANTIATE_TEST_SUITE_P(
    Tool, WireToolTable,
    ::testing::Values(
        ToolCase{"DefaultsToCamelBothWays",
                 {kResult},
                 R"({"success":true,"Success":false})",
                 0,
                 "{\"success\":true,\"message\":null}\n",
                 ""},
        ToolCase{"DeclaredInSnakeOut",
                 {"list:Orrinvale.DataAccess.SQLite.World", "--in", "declared", "--out", "snake"},
                 R"([{"IsMissing":true,"FolderPath":"/w"},null])",
                 0,
                 "[{\"id\":0,\"name\":null,\"folder_path\":\"/w\",\"created_on\":\"0001-01-01T00:00:00\","
                 "\"last_opened_on\":null,\"is_missing\":true},null]\n",
                 ""},
        ToolCase{"CaseInsensitiveRead",
                 {kResult, "--ci", "--out", "kebab"},
                 R"({"SUCCESS":true})",
                 0,
                 "{\"success\":true,\"message\":null}\n",
                 ""},
        ToolCase{"ReadErrorGivesKindAndMessage", {kPoint}, "[]", 1, "", "format: Expected StartObject token\n"},
        ToolCase{"WrongTokenKind", {kPoint}, R"({"x":"1"})", 1, "", "readerInvalidOperation: "},
        ToolCase{"MalformedJson", {kPoint}, R"({"x":1)", 1, "", "format: "},
        ToolCase{"UnknownType", {"Orrinvale.Nothing"}, "{}", 1, "", "notSupported: Type Orrinvale.Nothing is not"},
        ToolCase{"MissingType", {}, "", 2, "", "missing type name"},
        ToolCase{"UnknownOption", {kPoint, "--pretty"}, "{}", 2, "", "unknown option --pretty"},
        ToolCase{"BadPolicy", {kPoint, "--out", "pascal"}, "{}", 2, "", "expected camel, snake, kebab or declared"},
        ToolCase{"PolicyMissing", {kPoint, "--in"}, "{}", 2, "", "expected camel, snake, kebab or declared"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WireTool, TypesListsEveryRegisteredNameOncePerLine) {
    std::vector<std::string> args{"--types"};
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(RunWireTool(args, in, out, err), 0);
    std::istringstream lines(out.str());
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    // The exact count has to be updated whenever a type is registered or removed.
    EXPECT_EQ(names.size(), 135u);
    for (const char* expected :
         {"Brask.Native.RPCMessage", "Brask.Native.SingleInstanceMessage",
          "Orrinvale.Services.Importers.PendingManuscriptStore", "Orrinvale.DataAccess.WordNet.SynsetGroupData",
          "list:Orrinvale.Models.Backlink", "list:Orrinvale.DataAccess.SQLite.Map"}) {
        // These samples cover plain and "list:" names from several namespaces, and a failure
        // prints the one that is absent.
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
}

}  // namespace
}  // namespace orv::wire
