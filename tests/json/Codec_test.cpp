// The codec beyond single texts: cycle detection, constructor defaults, type traits and names, the catalogue.
#include <gtest/gtest.h>

#include <thread>

#include "json/WrittenJson.h"
#include "tests/json/TestRecords.h"

namespace orv::json::test {
namespace {

// The last flag turns on the tracking of records already written. Policy 0 writes names with a
// small first letter, as in "id".
constexpr BraskJsonOptions kCycles{0, false, false, true};

std::string CycleMessage(const char* type) {
    return std::string("A possible object cycle was detected for type 'global::") + type + "'.";
}

// A repeat counts as a cycle even where nothing loops: two list entries pointing to one record are
// enough. With detection off the record is simply written twice.
TEST(CycleDetection, TheSameRecordTwiceFailsOnlyWhenDetectionIsOn) {
    auto inner = std::make_shared<Inner>(Inner{1, "a"});
    std::vector<std::shared_ptr<Inner>> twice{inner, inner};
    EXPECT_EQ(Serialize(twice, HostOptions()), R"([{"id":1,"name":"a"},{"id":1,"name":"a"}])");
    try {
        Serialize(twice, kCycles);
        FAIL() << "repeat not detected";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Format);
        // The message names the record by its registered full name, not by its C++ name.
        EXPECT_EQ(e.what(), CycleMessage("Orrinvale.Test.Inner"));
    }

    Shared both{inner, inner, std::nullopt};
    EXPECT_THROW(Serialize(both, kCycles), JsonError);
    // Tracking spans the whole write, so a record held by a member is also caught when it turns up
    // again inside a list.
    Shared across{inner, nullptr, std::vector<std::shared_ptr<Inner>>{inner}};
    EXPECT_THROW(Serialize(across, kCycles), JsonError);
    // The copy has equal contents but its own address, which shows that identity counts and not
    // equality. The null entry is written as null and is no repeat.
    Shared distinct{inner, std::make_shared<Inner>(*inner), std::vector<std::shared_ptr<Inner>>{nullptr}};
    EXPECT_EQ(Serialize(distinct, kCycles),
              R"({"first":{"id":1,"name":"a"},"second":{"id":1,"name":"a"},"all":[null]})");
}

TEST(CycleDetection, EachWriteStartsWithAnEmptyTracker) {
    Inner inner{1, std::nullopt};
    // Both writes see the same object at the same address, so a tracker kept from the first would
    // make the second throw.
    EXPECT_EQ(Serialize(inner, kCycles), Serialize(inner, kCycles));
    auto shared = std::make_shared<Inner>(inner);
    std::vector<std::shared_ptr<Inner>> twice{shared, shared};
    EXPECT_THROW(Serialize(twice, kCycles), JsonError);
    EXPECT_EQ(Serialize(shared, kCycles), R"({"id":1,"name":null})");  // the failed write left nothing behind
}

TEST(CycleDetection, ARecordAndItsFirstMemberShareAnAddressWithoutBeingARepeat) {
    // The head sits at the start of the wrapper, so both have one address. An address alone can't
    // identify a record; its type has to count too.
    Wrapper w{Inner{3, "h"}, 4};
    EXPECT_EQ(Serialize(w, kCycles), R"({"head":{"id":3,"name":"h"},"tail":4})");
}

TEST(Records, ConstructorDefaultsApplyToCodeButNotToReads) {
    Defaults made;
    EXPECT_TRUE(made.ShowWordCount);
    EXPECT_EQ(made.QuoteStyle, "auto");
    EXPECT_EQ(made.Sizes, (std::vector<std::int32_t>{4096, 2}));
    // Reading starts from zero values, not from the constructor's: members absent from the text
    // end up false or empty, where a record made in code has true, "auto" and {4096, 2}.
    Defaults read = Deserialize<Defaults>("{}");
    EXPECT_FALSE(read.ShowWordCount);
    EXPECT_FALSE(read.QuoteStyle.has_value());
    EXPECT_FALSE(read.Sizes.has_value());
}

// The record macro passes in one macro for each kind of member, and the list applies the fitting
// one. FIELD takes the type, the name and the constructor default, here a style of "x" that a read
// must not show.
#define ORV_TEST_HOLDER(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(Defaults, Held, Defaults{false, "x", std::nullopt})
ORV_JSON_RECORD(Holder, "Orrinvale.Test.Holder", ORV_TEST_HOLDER)

TEST(Records, AbsentNestedRecordsReadAsZeroToo) {
    // Neither Holder's default "x" nor the defaults of the nested record's own constructor may
    // appear when the member is absent.
    Holder read = Deserialize<Holder>("{}");
    EXPECT_EQ(Serialize(read), R"({"Held":{"ShowWordCount":false,"QuoteStyle":null,"Sizes":null}})");
    // A nested record that is present but incomplete follows the same rule: ShowWordCount is
    // false, although its constructor would set it to true.
    Holder partial = Deserialize<Holder>(R"({"Held":{"QuoteStyle":"curly"}})");
    EXPECT_FALSE(partial.Held.ShowWordCount);
    EXPECT_EQ(partial.Held.QuoteStyle, "curly");
}

TEST(Records, ValuesCompareAndRoundTripThroughEveryPolicy) {
    Everything e;
    e.Text = "x";
    e.Count = 3;
    e.At = DateTime::FromParts(2024, 1, 2, 3, 4, 5, 6, DateTimeKind::Utc);
    // The null entry, and the empty list set below, must survive the round trip as they are: an
    // empty list is not the same as an absent one.
    e.Children = std::vector<std::optional<Inner>>{Inner{1, "c"}, std::nullopt};
    e.Words = std::vector<std::optional<std::string>>{};
    e.UIScale = 1.25;
    for (int policy : {0, 1, 2, 3}) {
        // The same options serve both directions, so names are read back under the policy that
        // spelled them.
        BraskJsonOptions o{policy, policy == 2, false, false};
        EXPECT_EQ(Deserialize<Everything>(Serialize(e, o), o), e) << policy;
    }
}

// The plain token walk over a text's first value, without the record layer: its error, or "" when the value is whole.
std::string WalkError(std::string_view text) {
    try {
        JsonReader reader(text);
        // Read steps onto the first token and Skip passes over the rest of that value, so a syntax
        // error in it surfaces here. Text after the value isn't examined.
        reader.Read();
        reader.Skip();
        return "";
    } catch (const JsonError& e) {
        return e.what();
    }
}

TEST(Records, NamesMatchedInPlaceReadAsAnyOtherToken) {
    // Member names in declaration order are matched in the text itself; cut-off, spaced-out and reordered texts
    // must read as the plain token walk reads them, with the same errors at the same places.
    Everything e;
    e.Text = "x";
    e.Count = 3;
    e.Ratio = 0.5;
    e.At = DateTime::FromParts(2024, 1, 2, 3, 4, 5, 6, DateTimeKind::Utc);
    e.Child = Inner{7, "in"};
    e.Children = std::vector<std::optional<Inner>>{Inner{1, "c"}, std::nullopt};
    e.Ids = std::vector<std::int32_t>{4, 5};
    const std::string text = Serialize(e, HostOptions());
    // The cuts run from the empty text to the one lacking just its closing brace, so no prefix is
    // a whole object. If the record layer accepted one, its error would stay empty and differ from
    // the walk's.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        const std::string prefix = text.substr(0, cut);
        std::string error;
        try {
            Deserialize<Everything>(prefix, HostOptions());
        } catch (const JsonError& x) {
            error = x.what();
        }
        EXPECT_EQ(error, WalkError(prefix)) << prefix;
    }
    std::string spaced;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        spaced += text[i];
        // A quote toggles the state unless a backslash precedes it. That is enough for this text,
        // where no string ends in an escaped backslash; such a string would need the backslashes
        // counted.
        if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) inString = !inString;
        // Blanks go in only outside strings; otherwise the colons inside the date would be split
        // and the value changed.
        if (!inString && (text[i] == ',' || text[i] == ':' || text[i] == '{' || text[i] == '[')) spaced += " \n";
    }
    EXPECT_EQ(Deserialize<Everything>(spaced, HostOptions()), e) << spaced;
    // Broken around a name that is matched in place: refused as the token walk refuses it.
    for (const char* broken : {R"({"text" "x"})", R"({"text";"x"})", R"({"count":3,"text""x"})",
                               R"({"count":3,,"text":"x"})", R"({"count":3,"text\":"x"})", R"({"text":"x","count"})",
                               R"({"text":"x","count":})", R"({"text":"x""count":3})"}) {
        std::string error;
        try {
            Deserialize<Everything>(broken, HostOptions());
        } catch (const JsonError& x) {
            error = x.what();
        }
        // Without this check, a broken text accepted by both sides would pass, since two empty
        // errors compare equal.
        EXPECT_FALSE(error.empty()) << broken;
        EXPECT_EQ(error, WalkError(broken)) << broken;
    }
    // "countx" and "coun" are one letter longer and shorter than a real name, so matching by
    // prefix would overwrite the 3. The "text" inside the unknown member must be skipped with it,
    // and of the two outer ones the later wins.
    const Everything reordered = Deserialize<Everything>(
        R"({"count":3,"text":"x","countx":1,"coun":2,"unknown":[1,{"text":"no"}],"ratio":0.5,"text":"y"})",
        HostOptions());
    EXPECT_EQ(reordered.Count, 3);
    EXPECT_EQ(reordered.Text, "y");
    EXPECT_EQ(reordered.Ratio, 0.5);
}

TEST(Records, NestedSerializeInsideAWriteDoesNotDisturbIt) {
    struct Probe {
        static std::string Inside() { return Serialize(Inner{9, "in"}); }
    };
    // A write that starts another write on the same thread (as a computed member might) gets its own writer.
    std::string outer;
    {
        // The lease stays open while Inside runs a complete write of its own. With one writer
        // shared by both, the inner write would disturb the open array.
        detail::WriteLease lease(DefaultOptions());
        lease.Writer().StartArray();
        lease.Writer().WriteString(Probe::Inside());
        lease.Writer().EndArray();
        // The text is taken while the lease still holds the writer.
        outer = lease.Writer().Text();
    }
    EXPECT_EQ(outer, R"(["{\u0022Id\u0022:9,\u0022Name\u0022:\u0022in\u0022}"])");
}

TEST(Records, WritesOnSeveralThreadsStayApart) {
    std::vector<std::thread> threads;
    // All slots exist before the threads start, and each thread assigns just its own, so the
    // vector needs no lock and never reallocates under them.
    std::vector<std::string> results(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &results] {
            std::string last;
            // Each thread writes a different text, for example {"Id":2,"Name":"xx"} for thread 2,
            // so a writer shared between threads would show up as mixed output.
            for (int i = 0; i < 200; ++i) last = Serialize(Inner{t, std::string(static_cast<std::size_t>(t), 'x')});
            results[static_cast<std::size_t>(t)] = last;
        });
    }
    // Every thread must be joined before the results are read, and before the vectors they refer
    // to go out of scope.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(results[static_cast<std::size_t>(t)], "{\"Id\":" + std::to_string(t) + ",\"Name\":\"" +
                                                            std::string(static_cast<std::size_t>(t), 'x') + "\"}");
    }
}

// Registration is judged on the record inside: an optional or shared pointer around it changes
// nothing, and lists count up to the depth shown below.
static_assert(IsRegisteredType<Inner>);
static_assert(IsRegisteredType<std::optional<Inner>>);
static_assert(IsRegisteredType<std::shared_ptr<Inner>>);
static_assert(IsRegisteredType<List<Inner>>);
static_assert(IsRegisteredType<std::vector<Inner>>);
static_assert(IsRegisteredType<std::vector<std::vector<Inner>>>);        // Inner's list is a registered list type
static_assert(!IsRegisteredType<std::vector<std::vector<Everything>>>);  // Everything's is not
static_assert(!IsRegisteredType<std::vector<std::vector<std::vector<Inner>>>>);
static_assert(!IsRegisteredType<std::string>);
static_assert(!IsRegisteredType<List<std::string>>);
static_assert(!IsRegisteredType<IntList>);
// Known is the wider notion: it also takes in built-in values and lists of them, which the codec
// handles without any registration.
static_assert(IsKnownType<List<std::string>>);
static_assert(IsKnownType<std::optional<DateTime>>);
static_assert(!IsKnownType<char>);
static_assert(!IsKnownType<std::vector<unsigned>>);

TEST(TypeNames, FullAndShortNames) {
    EXPECT_EQ(TypeFullName<Inner>(), "Orrinvale.Test.Inner");
    EXPECT_EQ(TypeShortName<Inner>(), "Inner");
    // An optional around a record or a string leaves no trace in the name, while one around a
    // number does: optional double is named Nullable`1 of System.Double.
    EXPECT_EQ(TypeFullName<std::optional<Inner>>(), "Orrinvale.Test.Inner");
    EXPECT_EQ(TypeFullName<List<Inner>>(), "System.Collections.Generic.List`1[Orrinvale.Test.Inner]");
    EXPECT_EQ(TypeShortName<List<Inner>>(), "List`1");
    EXPECT_EQ(TypeFullName<std::int32_t>(), "System.Int32");
    EXPECT_EQ(TypeFullName<std::optional<double>>(), "System.Nullable`1[System.Double]");
    EXPECT_EQ(TypeShortName<std::optional<double>>(), "Nullable`1");
    EXPECT_EQ(TypeFullName<std::optional<std::string>>(), "System.String");
    EXPECT_EQ(TypeFullName<RPCMessage>(), "Brask.Native.RPCMessage");
}

// A written value goes out as it was written, in a list as on its own, and is named as what it stands for.
TEST(WrittenValues, GoOutAsWrittenUnderTheNameOfWhatTheyStandFor) {
    // The text has small-letter names and escapes for the angle brackets, so writing the value
    // afresh would be noticeable. Under DefaultOptions the names would come out as "Id" and
    // "Name".
    const WrittenJson<Inner> written{R"({"id":7,"name":"\u003Ca\u003E"})"};
    EXPECT_EQ(Serialize(written, HostOptions()), written.Text);
    EXPECT_EQ(Serialize(std::vector<WrittenJson<Inner>>{written, written}, DefaultOptions()),
              "[" + written.Text + "," + written.Text + "]");
    EXPECT_EQ(Deserialize<Inner>(written.Text, HostOptions()), (Inner{7, "<a>"}));
    EXPECT_EQ(TypeFullName<WrittenJson<Inner>>(), "Orrinvale.Test.Inner");
    EXPECT_EQ(TypeShortName<WrittenJson<Inner>>(), "Inner");
}

TEST(Catalogue, RecordsAndListTypesRegisterThemselves) {
    auto names = TypeCatalogue::Names();
    // Lists are entered under the record's name with "list:" in front. Inner has such an entry and
    // Everything has none, in line with the static assertions above.
    auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    EXPECT_TRUE(has("Brask.Native.RPCMessage"));
    EXPECT_TRUE(has("Brask.Native.SingleInstanceMessage"));
    EXPECT_TRUE(has("Orrinvale.Test.Inner"));
    EXPECT_TRUE(has("list:Orrinvale.Test.Inner"));
    EXPECT_FALSE(has("list:Orrinvale.Test.Everything"));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    try {
        TypeCatalogue::RoundTrip("Orrinvale.Test.Missing", "{}", HostOptions(), HostOptions());
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::NotSupported);
        EXPECT_STREQ(e.what(),
                     "Type Orrinvale.Test.Missing is not registered for deserialization. Add "
                     "[BraskJsonSerializable] attribute to the type.");
    }
}

TEST(HostRecords, WireFormsUnderBothSharedOptions) {
    SingleInstanceMessage m{"activate", std::vector<std::optional<std::string>>{"--open", "/tmp/a b"}, "/home"};
    // Without options the names go out as declared; HostOptions makes the first letter small, and
    // slashes stay unescaped in both.
    std::string text = Serialize(m);
    EXPECT_EQ(text, R"({"Type":"activate","Args":["--open","/tmp/a b"],"Cwd":"/home"})");
    EXPECT_EQ(Deserialize<SingleInstanceMessage>(text), m);
    EXPECT_EQ(Serialize(m, HostOptions()), R"({"type":"activate","args":["--open","/tmp/a b"],"cwd":"/home"})");
    EXPECT_EQ(Serialize(RPCMessage{"Scene not found"}), R"({"Message":"Scene not found"})");
    // An empty optional is written as null, and null reads back as an empty optional rather than
    // as a record of zero values.
    EXPECT_EQ(Serialize(std::optional<SingleInstanceMessage>{}), "null");
    EXPECT_FALSE(Deserialize<std::optional<SingleInstanceMessage>>("null").has_value());
    // A file name that is not valid UTF-8 still gives a result.
    EXPECT_EQ(Serialize(RPCMessage{"bad \xFF name"}), R"({"Message":"bad \uFFFD name"})");
}

}  // namespace
}  // namespace orv::json::test
