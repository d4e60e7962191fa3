// Splitting page calls into command name and argument text, including the malformed requests a page can send.
#include "host/RequestSplitter.h"

#include <gtest/gtest.h>

#include "host/HostErrors.h"

namespace orv::host {
namespace {

// Runs ExtractCommandAndArguments over two tables of raw request text, one of requests that split
// and one of requests that throw ArgumentError. Each row is a struct that a parameterised fixture
// hands to a single test body. The Label becomes part of the test's name through the lambda that
// ends each instantiation, so labels must be unique within their table and use only letters,
// digits and underscores.
struct SplitCase {
    const char* Label;
    std::string Request;
    std::string Name;
    std::string Arguments;
};

class RequestSplitterTest : public testing::TestWithParam<SplitCase> {};

TEST_P(RequestSplitterTest, SplitsNameAndArguments) {
    const SplitCase& c = GetParam();
    CommandRequest request = ExtractCommandAndArguments(c.Request);
    EXPECT_EQ(request.CommandName, c.Name);
    EXPECT_EQ(request.ArgumentText, c.Arguments);
}

// The argument text is cut out as it stands, not parsed: two objects after "x" come back as one
// text, {"a":1},{"b":2}, and an escaped quote keeps its backslash in the name. A missing argument
// becomes {}, but an explicit null stays null. In the unclosed name the last bracket still ends
// the array, so the name is abc.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestSplitterTest,
    testing::Values(SplitCase{"NameAndObject", R"(["getScenes",{"chapterId":3}])", "getScenes", R"({"chapterId":3})"},
                    SplitCase{"NameOnly", R"(["getScenes"])", "getScenes", "{}"},
                    SplitCase{"TrailingComma", R"(["getScenes",])", "getScenes", "{}"},
                    SplitCase{"SpaceAndNewlines", " \n[ \"getScenes\" ,\n {\"a\" : 1}\t] \r\n", "getScenes",
                              "{\"a\" : 1}"},
                    SplitCase{"UnicodeSpaceAround", "\u00a0\u3000[\"x\", {}]\u2028", "x", "{}"},
                    SplitCase{"EscapedQuoteStaysInName", R"(["a\"b",{}])", "a\\\"b", "{}"},
                    SplitCase{"UnclosedNameRunsToEnd", R"(["abc])", "abc", "{}"},
                    SplitCase{"MoreElementsStayInArguments", R"(["x",{"a":1},{"b":2}])", "x", R"({"a":1},{"b":2})"},
                    SplitCase{"NullArgument", R"(["x",null])", "x", "null"},
                    SplitCase{"EmptyName", R"(["",{}])", "", "{}"}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.Label; });

struct BadCase {
    const char* Label;
    std::string Request;
    std::string Message;
};

class RequestSplitterErrorTest : public testing::TestWithParam<BadCase> {};

TEST_P(RequestSplitterErrorTest, FailsWithFixedMessage) {
    const BadCase& c = GetParam();
    // Caught by hand because the message is compared as well as the type; FAIL covers a call that
    // returns normally.
    try {
        ExtractCommandAndArguments(c.Request);
        FAIL() << "no error for " << c.Request;
    } catch (const ArgumentError& e) {
        EXPECT_EQ(std::string(e.what()), c.Message);
    }
}

// The unclosed array gets the bracket message although its name is readable. [] is a whole array,
// so it fails on the missing name instead, with the same message as a number or null in first
// place.
INSTANTIATE_TEST_SUITE_P(Requests, RequestSplitterErrorTest,
                         testing::Values(BadCase{"Object", R"({"name":"x"})", "Invalid JSON array"},
                                         BadCase{"Empty", "", "Invalid JSON array"},
                                         BadCase{"LoneBracket", "[", "Invalid JSON array"},
                                         BadCase{"UnclosedArray", R"(["x",{})", "Invalid JSON array"},
                                         BadCase{"NumberFirst", R"([5,{}])", "Expected command name as first element"},
                                         BadCase{"EmptyArray", "[]", "Expected command name as first element"},
                                         BadCase{"NullFirst", "[null]", "Expected command name as first element"}),
                         [](const testing::TestParamInfo<BadCase>& info) { return info.param.Label; });

}  // namespace
}  // namespace orv::host
