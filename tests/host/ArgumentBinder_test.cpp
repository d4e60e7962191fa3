// Binding argument objects to handler parameters through real invokers: positions, services, primitive rules,
// records and lists, and the fixed failure messages.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <string>

#include "BridgeHarness.h"
#include "HostTestRecords.h"

namespace orv::host {
namespace {

using testing_records::Counter;
using testing_records::Greeter;
using testing_records::IGreeter;
using testing_records::TestPoint;
using testing_support::BridgeHarness;
using testing_support::Reply;

Reply Error(const std::string& message) {
    return Reply{1, R"({"Message":")" + message + "\"}"};
}
// The reply of a handler that succeeds and returns nothing.
Reply Empty() {
    return Reply{0, ""};
}

TEST(ArgumentBinding, ValuesBindByPositionAndServicesFromTheContainer) {
    BridgeHarness bridge;
    bridge.Builder.AddSingleton<Counter>();
    std::int32_t a = 0, c = 0;
    std::string b;
    int serial = 0;
    // Three parameters are filled from the arguments and the fourth from the container, so the
    // service takes up no position in the JSON object.
    bridge.Builder.AddAction(
        "mix", [&](std::int32_t first, std::string text, std::int32_t third, std::shared_ptr<Counter> counter) {
            a = first;
            b = text;
            c = third;
            serial = counter->Serial;
        });
    bridge.Start();

    // The spaces, the inner object and the brace inside a string show that a nested value is cut
    // out at its true end and reaches a text parameter unchanged, character for character.
    const std::string nested = R"({ "k" : [1, "}"], "m" : {"n": null} })";
    EXPECT_EQ(bridge.Invoke("mix", R"({"a":7,"b":)" + nested + R"(,"c":3})"), Empty());
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, nested);
    EXPECT_EQ(c, 3);
    // The variable starts at 0, so a positive value proves that the handler received a Counter.
    EXPECT_GT(serial, 0);

    // Member names play no part; order does.
    EXPECT_EQ(bridge.Invoke("mix", R"({"zz":1,"yy":"t","xx":2})"), Empty());
    EXPECT_EQ(std::make_tuple(a, b, c), std::make_tuple(1, std::string("t"), 2));
    // The names c, b, a are reversed on purpose: binding by name would give 1 and 3, binding by
    // position gives 3 and 1.
    EXPECT_EQ(bridge.Invoke("mix", R"({"c":3,"b":"t","a":1})"), Empty());
    EXPECT_EQ(std::make_tuple(a, b, c), std::make_tuple(3, std::string("t"), 1));
}

// One row of the table below: the raw argument text and the two values the handler must receive,
// where an empty Text stands for a null.
struct TextCase {
    const char* Label;
    std::string Arguments;
    std::optional<std::string> Text;
    std::int32_t Number;
};

class TextBindingTest : public testing::TestWithParam<TextCase> {};

// The start values "unset" and -1 occur in no row, so a handler that did not run or a parameter
// left alone would show.
TEST_P(TextBindingTest, BindsTextThenNumber) {
    BridgeHarness bridge;
    std::optional<std::string> text = "unset";
    std::int32_t number = -1;
    bridge.Builder.AddAction("pair", [&](std::optional<std::string> t, std::int32_t n) {
        text = t;
        number = n;
    });
    bridge.Start();
    ASSERT_EQ(bridge.Invoke("pair", GetParam().Arguments), Empty());
    EXPECT_EQ(text, GetParam().Text);
    EXPECT_EQ(number, GetParam().Number);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, TextBindingTest,
    testing::Values(TextCase{"EscapedQuote", R"({"t":"say \"hi\"","n":1})", "say \"hi\"", 1},
                    TextCase{"TrailingEscapedBackslash", R"({"t":"C:\\","n":4})", "C:\\", 4},
                    TextCase{"BracesInText", R"({"t":"}{][,:","n":2})", "}{][,:", 2},
                    TextCase{"NullGivesNone", R"({"t":null,"n":null})", std::nullopt, 0},
                    TextCase{"EmptyValueGivesNone", R"({"t":,"n":3})", std::nullopt, 3},
                    TextCase{"EmptyNumberGivesZero", R"({"t":"x","n":,"z":1})", "x", 0},
                    TextCase{"QuotedNullIsText", R"({"t":"null","n":0})", "null", 0},
                    TextCase{"ObjectForTextIsItsJson", R"({"t":{"a":"b"},"n":5})", R"({"a":"b"})", 5},
                    TextCase{"NumberForTextIsItsText", R"({"t":12.50,"n":5})", "12.50", 5},
                    TextCase{"UnicodeEscapes", R"({"t":"\u00e9\ud83d\ude00","n":5})", "\u00e9\U0001F600", 5},
                    TextCase{"SurplusMembersIgnored", R"({"t":"x","n":1,"extra":[1,2]})", "x", 1}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.Label; });

// Message is the text inside the error reply, already escaped for JSON.
struct FailureCase {
    const char* Label;
    std::string Arguments;
    std::string Message;
};

class IntBindingFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(IntBindingFailureTest, RefusesWithFixedMessage) {
    BridgeHarness bridge;
    // The second parameter is multiplied by 0: it has no effect on the result but still has to
    // bind, which the missing-member rows rely on.
    bridge.Builder.AddFunction("twice", [](std::int32_t a, std::int32_t b) { return a * 2 + b * 0; });
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("twice", GetParam().Arguments), Error(GetParam().Message));
}

// Whole numbers are refused when spelled with a fraction or an exponent, as in 5.0 and 1e2, and
// 2147483648 is one above the largest Int32. A missing member is reported by its position counted
// from 0: no members fail at p0, one member at p1. The last rows fail earlier, because the
// arguments are not exactly one object.
INSTANTIATE_TEST_SUITE_P(
    Arguments, IntBindingFailureTest,
    testing::Values(FailureCase{"FractionForInt", R"({"a":5.0,"b":1})", "Cannot deserialize type Int32"},
                    FailureCase{"StringForInt", R"({"a":"5","b":1})", "Cannot deserialize type Int32"},
                    FailureCase{"BeyondInt32", R"({"a":2147483648,"b":1})", "Cannot deserialize type Int32"},
                    FailureCase{"ExponentForInt", R"({"a":1e2,"b":1})", "Cannot deserialize type Int32"},
                    FailureCase{"NoMembers", "{}", "The given key \\u0027p0\\u0027 was not present in the dictionary."},
                    FailureCase{"OneMember", R"({"a":1})",
                                "The given key \\u0027p1\\u0027 was not present in the dictionary."},
                    FailureCase{"NullArguments", "null", "Invalid JSON object"},
                    FailureCase{"ArrayArguments", "[1,2]", "Invalid JSON object"},
                    FailureCase{"ExtraElementsInRequest", R"({"a":1,"b":2},{"c":3})", "Invalid JSON object"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.Label; });

// One handler takes all the kinds, so a single reply shows every bound value. 9007199254740993 is
// 2^53 + 1, which a double can't hold, so it would come out changed if 64-bit integers were read
// through one. TRUE in capitals is accepted, while a quoted boolean or double is refused.
TEST(ArgumentBinding, PrimitiveKindsInUse) {
    BridgeHarness bridge;
    bridge.Builder.AddFunction("kinds", [](std::int32_t i, std::int64_t l, double d, bool b, std::string s) {
        return std::to_string(i) + "|" + std::to_string(l) + "|" + std::to_string(d) + "|" + (b ? "T" : "F") + "|" + s;
    });
    bridge.Start();
    // std::to_string prints a double with six decimals, hence 1.500000.
    EXPECT_EQ(bridge.Invoke("kinds", R"({"i":-3,"l":9007199254740993,"d":1.5,"b":TRUE,"s":"x"})"),
              (Reply{0, R"("-3|9007199254740993|1.500000|T|x")"}));
    EXPECT_EQ(bridge.Invoke("kinds", R"({"i":1,"l":1,"d":1,"b":"true","s":"x"})"),
              Error("Cannot deserialize type Boolean"));
    EXPECT_EQ(bridge.Invoke("kinds", R"({"i":1,"l":1,"d":"1.5","b":true,"s":"x"})"),
              Error("Cannot deserialize type Double"));
}

enum class Mood : std::int32_t { Calm = 0, Tense = 1 };

TEST(ArgumentBinding, EnumerationsByNumberAndNoDefault) {
    BridgeHarness bridge;
    Mood bound = Mood::Calm;
    bridge.Builder.AddAction("mood", [&](Mood mood) { bound = mood; });
    bridge.Start();
    // The variable starts as Calm, and the calls go to Tense and back, so each successful call has
    // to change it.
    EXPECT_EQ(bridge.Invoke("mood", R"({"m":1})"), Empty());
    EXPECT_EQ(bound, Mood::Tense);
    EXPECT_EQ(bridge.Invoke("mood", R"({"m":"0"})"), Empty());
    EXPECT_EQ(bound, Mood::Calm);
    // Unlike a number, which turns null into 0, an enumeration has no default and fails. Names
    // such as "Tense" are not accepted either, only numbers, bare or quoted.
    EXPECT_EQ(bridge.Invoke("mood", R"({"m":null})"),
              Error("Cannot create default value for type Mood in AOT context"));
    EXPECT_EQ(bridge.Invoke("mood", R"({"m":"Tense"})"), Error("Cannot deserialize type Mood"));
}

TEST(ArgumentBinding, DateTimeFromIsoTextWithZoneToLocal) {
    BridgeHarness bridge;
    json::DateTime bound;
    bridge.Builder.AddAction("when", [&](json::DateTime when) { bound = when; });
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("when", R"({"w":"2024-03-05T14:07:09.5Z"})"), Empty());
    EXPECT_EQ(bound.Kind(), json::DateTimeKind::Local);
    // Compared in UTC because the local hour depends on the time zone of the machine. The half
    // second is 5,000,000 ticks of 100 nanoseconds.
    EXPECT_EQ(bound.ToUniversalTime().TicksValue(),
              json::DateTime::FromParts(2024, 3, 5, 14, 7, 9, 5'000'000, json::DateTimeKind::Utc).TicksValue());
    // Without a zone nothing is converted: the hour stays 14 and the kind is Unspecified. Null,
    // further down, gives the zero date instead of an error.
    EXPECT_EQ(bridge.Invoke("when", R"({"w":"2024-03-05T14:07:09"})"), Empty());
    EXPECT_EQ(bound.Kind(), json::DateTimeKind::Unspecified);
    EXPECT_EQ(bound.Hour(), 14);
    EXPECT_EQ(bridge.Invoke("when", R"({"w":null})"), Empty());
    EXPECT_EQ(bound.TicksValue(), 0);
    EXPECT_EQ(bridge.Invoke("when", R"({"w":"yesterday"})"), Error("Cannot deserialize type DateTime"));
}

TEST(ArgumentBinding, DecimalPointDoesNotFollowTheUserLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because later setlocale calls may overwrite the text behind the returned
    // pointer.
    std::string saved = previous ? previous : "C";
    bool commaLocale = false;
    // Takes the first of these locales that is installed. All of them write a decimal comma, under
    // which C functions such as strtod would stop at the point and read 1.5 as 1.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            commaLocale = true;
            break;
        }
    }
    BridgeHarness bridge;
    double bound = 0;
    bridge.Builder.AddAction("scale", [&](double value) { bound = value; });
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("scale", R"({"v":1.5})"), Empty());
    // Restored before the check and the possible skip, since the locale belongs to the whole
    // process and would affect later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(bound, 1.5);
    // The skip comes after the comparison, so a wrong value still fails the test; it only reports
    // that no comma locale was tried.
    if (!commaLocale) GTEST_SKIP() << "no decimal-comma locale installed; checked under the C locale only";
}

TEST(ArgumentBinding, RecordsAndListsGoThroughTheJsonLayer) {
    BridgeHarness bridge;
    // Both targets can be empty, which is how a null argument is told apart from a record with
    // zero members.
    std::optional<TestPoint> point;
    json::List<TestPoint> points;
    bridge.Builder.AddAction("point", [&](std::optional<TestPoint> p) { point = p; });
    bridge.Builder.AddAction("points", [&](json::List<TestPoint> list) { points = list; });
    bridge.Start();

    EXPECT_EQ(bridge.Invoke("point", R"({"p":{"x":3,"label":"a \"b\""}})"), Empty());
    ASSERT_TRUE(point);
    EXPECT_EQ(point->X, 3);
    EXPECT_EQ(point->Label, "a \"b\"");

    // The variable still holds the record from the previous call, so an empty result shows that
    // null was really passed on.
    EXPECT_EQ(bridge.Invoke("point", R"({"p":null})"), Empty());
    EXPECT_FALSE(point);

    // A null inside the list keeps its place as an empty element, so the size is 3 and the
    // positions of the others don't shift.
    EXPECT_EQ(bridge.Invoke("points", R"({"list":[{"x":1},null,{"x":2,"label":null}]})"), Empty());
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 3u);
    EXPECT_EQ((*points)[0]->X, 1);
    EXPECT_FALSE((*points)[1]);

    // Declared (PascalCase) names do not match under the host's camelCase options: the member reads as zero.
    EXPECT_EQ(bridge.Invoke("point", R"({"p":{"X":3}})"), Empty());
    EXPECT_EQ(point->X, 0);
}

TEST(ArgumentBinding, UnreadableRecordFailsWithTheTypeNameNotTheReaderMessage) {
    // Four ways to fail: a member of the wrong type, a trailing comma, an array and a bare number.
    // All must give the same fixed message, without the details from the JSON reader.
    for (const char* arguments : {R"({"p":{"x":"three"}})", R"({"p":{"x":1,}})", R"({"p":[1]})", R"({"p":5})"}) {
        BridgeHarness bridge;
        bridge.Builder.AddAction("point", [](std::optional<TestPoint>) {});
        bridge.Start();
        EXPECT_EQ(bridge.Invoke("point", arguments), Error("Cannot deserialize type TestPoint")) << arguments;
    }
}

TEST(ArgumentBinding, DevelopmentModeNamesTheReaderFailureToo) {
    BridgeHarness bridge;
    bridge.Builder.AddAction("point", [](std::optional<TestPoint>) {});
    // The same kind of input as in the test above, but development mode adds the reader's message
    // and the error type to the reply. Only fragments are compared, as the full text holds more
    // than the fixed message.
    bridge.Start(/*devMode=*/true);
    Reply reply = bridge.Invoke("point", R"({"p":[1]})");
    EXPECT_EQ(reply.Status, 1);
    EXPECT_NE(reply.Text.find("Cannot deserialize type TestPoint"), std::string::npos) << reply.Text;
    EXPECT_NE(reply.Text.find("Expected StartObject token"), std::string::npos) << reply.Text;
    EXPECT_NE(reply.Text.find("NotSupportedError"), std::string::npos) << reply.Text;
}

TEST(ArgumentBinding, ServiceOnlyHandlersNeverReadTheArgumentText) {
    BridgeHarness bridge;
    bridge.Builder.AddSingleton<Counter>();
    bridge.Builder.AddFunction("serial", [](std::shared_ptr<Counter> counter) { return counter->Serial; });
    bridge.Builder.AddFunction("constant", [] { return 9; });
    bridge.Start();
    // None of these texts is a usable argument object, and "null" and "[1]" are refused when a
    // parameter needs a value. Here no parameter does, so the calls succeed.
    for (const char* arguments : {"null", "not json at all", "{\"a\":", "[1]"}) {
        // Only the status is compared, because the serial number depends on how many Counters were
        // made before.
        EXPECT_EQ(bridge.Invoke("serial", arguments).Status, 0) << arguments;
        EXPECT_EQ(bridge.Invoke("constant", arguments), (Reply{0, "9"})) << arguments;
    }
}

TEST(ArgumentBinding, TransientsAreNewForEveryParameterAndSingletonsShared) {
    BridgeHarness bridge;
    bridge.Builder.AddService<Counter>();
    // The difference of the serial numbers tells the lifetimes apart. Two transients are created
    // in parameter order and differ by 1; a singleton is the same object both times and gives 0,
    // whether taken by shared pointer or by reference.
    bridge.Builder.AddFunction("two", [](std::shared_ptr<Counter> x, Counter& y) { return y.Serial - x->Serial; });
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("two"), (Reply{0, "1"}));

    BridgeHarness shared;
    shared.Builder.AddSingleton<Counter>();
    shared.Builder.AddFunction("two", [](std::shared_ptr<Counter> x, Counter& y) { return y.Serial - x->Serial; });
    shared.Start();
    EXPECT_EQ(shared.Invoke("two"), (Reply{0, "0"}));
}

TEST(ArgumentBinding, ImplementationTypeIsInjectableButNotResolvable) {
    BridgeHarness bridge;
    // Registered under the interface only, so the container can't supply the concrete type.
    bridge.Builder.AddSingleton<IGreeter, Greeter>();
    bridge.Builder.AddFunction("viaService", [](std::shared_ptr<IGreeter> g) { return g->Greet(); });
    bridge.Builder.AddFunction("viaImpl", [](std::shared_ptr<Greeter> g) { return g->Greet(); });
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("viaService"), (Reply{0, R"("hello")"}));
    // The argument object offers a member for the parameter, yet the reply is a missing
    // registration: Greeter is treated as a service and not read from JSON.
    Reply failed = bridge.Invoke("viaImpl", R"({"g":{}})");
    EXPECT_EQ(failed.Status, 1);
    EXPECT_NE(failed.Text.find("Greeter\\u0027 has been registered."), std::string::npos) << failed.Text;
}

TEST(ArgumentBinding, HostObjectAndSerializerAreInjectable) {
    BridgeHarness bridge;
    Brask* seen = nullptr;
    // Neither the host nor the serializer is registered by this test; the bridge supplies both,
    // and the text parameter still takes the first member.
    bridge.Builder.AddFunction("echo", [&](Brask& host, IBraskJsonSerializer& serializer, std::string text) {
        seen = &host;
        return serializer.Serialize(text);
    });
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("echo", R"({"t":"x"})"), (Reply{0, R"("\u0022x\u0022")"}));
    // The handler must get the very host object the harness owns, not another instance.
    EXPECT_EQ(seen, bridge.Host.get());
}

TEST(ArgumentBinding, UnterminatedStringFailsTheCall) {
    BridgeHarness bridge;
    bridge.Builder.AddAction("text", [](std::string) {});
    bridge.Start();
    // The string never closes, so the brace counts as part of it and the object has no end. Only
    // the failure is checked, not the wording of the message.
    EXPECT_EQ(bridge.Invoke("text", R"({"t":"abc})").Status, 1);
}

}  // namespace
}  // namespace orv::host
