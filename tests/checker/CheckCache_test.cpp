// The check cache: recency order, capacity, keys, and results that go stale when custom words change.
#include <gtest/gtest.h>

#include "checker/CheckCache.h"
#include "checker/Errors.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::U;

struct CacheTest : ::testing::Test {
    Checker checker{testing::RealLexicon(), testing::RealLists()};

    CheckCacheKey Key(const char* text, uint64_t stateId = 1, bool continues = false) {
        return CheckCacheKey(U(text), stateId, "f", {}, {}, false, continues);
    }
    static ParagraphResultPtr Result() { return std::make_shared<const ParagraphResult>(); }
};

TEST_F(CacheTest, ConstructorArguments) {
    EXPECT_THROW(CheckCache(nullptr, 10), ArgumentNullError);
    EXPECT_THROW(CheckCache(&checker, 0), ArgumentOutOfRangeError);
}

TEST_F(CacheTest, LeastRecentlyUsedIsEvicted) {
    const uint64_t live = checker.CurrentWordState()->State->Id();
    CheckCache one(&checker, 1);
    one.Add(Key("a", live), Result());
    one.Add(Key("b", live), Result());
    ParagraphResultPtr r;
    EXPECT_FALSE(one.TryGet(Key("a", live), r));
    EXPECT_TRUE(one.TryGet(Key("b", live), r));

    CheckCache two(&checker, 2);
    const auto first = Result();
    two.Add(Key("a", live), first);
    two.Add(Key("b", live), Result());
    ASSERT_TRUE(two.TryGet(Key("a", live), r));  // a is now most recent
    EXPECT_EQ(r, first);
    two.Add(Key("c", live), Result());
    EXPECT_TRUE(two.TryGet(Key("a", live), r));
    EXPECT_FALSE(two.TryGet(Key("b", live), r));

    // Replacing a result keeps the entry's place: b' then a re-added, so c (older) ... order c, a -> add a again.
    CheckCache three(&checker, 2);
    three.Add(Key("x", live), Result());
    three.Add(Key("y", live), Result());
    const auto replaced = Result();
    three.Add(Key("x", live), replaced);  // x keeps its place as least recent
    three.Add(Key("z", live), Result());
    EXPECT_FALSE(three.TryGet(Key("x", live), r));
    EXPECT_TRUE(three.TryGet(Key("y", live), r));
}

TEST_F(CacheTest, KeysDifferInEveryMember) {
    const CheckCacheKey base = Key("text");
    EXPECT_EQ(base, Key("text"));
    EXPECT_FALSE(base == Key("text", 2));
    EXPECT_FALSE(base == Key("text", 1, true));
    EXPECT_FALSE(base == CheckCacheKey(u"text", 1, "g", {}, {}, false, false));
    EXPECT_FALSE(base == CheckCacheKey(u"text", 1, "f", {{0, 2}}, {}, false, false));
    EXPECT_FALSE(base == CheckCacheKey(u"text", 1, "f", {}, {{0, 2}}, false, false));
    EXPECT_FALSE(base == CheckCacheKey(u"text", 1, "f", {}, {}, true, false));
}

TEST_F(CacheTest, DocumentChecksReuseResultsUntilTheirWordsChange) {
    CheckCache cache(&checker, 100);
    const std::vector<std::u16string> doc = {u"Kael went home.", u"It was late,", u"and Kael slept."};
    const auto first = checker.CheckDocument(doc, nullptr, {}, &cache);
    EXPECT_EQ(cache.Count(), 3u);
    const auto second = checker.CheckDocument(doc, nullptr, {}, &cache);
    for (size_t i = 0; i < doc.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;

    // Equal options in another instance share the fingerprint and so the results.
    CheckerOptions::Values v;
    EXPECT_EQ(checker.CheckDocument(doc, CheckerOptions::Create(v), {}, &cache)[0], first[0]);

    // The same text after an open sentence is a different entry.
    const auto alone = checker.CheckDocument({u"and Kael slept."}, nullptr, {}, &cache);
    EXPECT_NE(alone[0], first[2]);
    EXPECT_EQ(cache.Count(), 4u);

    // A view over the "ignored" set survives a change to another set.
    CheckerOptions::Values ignoredOnly;
    ignoredOnly.WordSets = std::vector<std::string>{"ignored"};
    const auto viewOptions = CheckerOptions::Create(ignoredOnly);
    const auto viewResult = checker.CheckDocument(doc, viewOptions, {}, &cache);

    checker.SetWords("world-items", {u"Kael"}, WordScope::Everywhere);
    const auto third = checker.CheckDocument(doc, nullptr, {}, &cache);
    EXPECT_NE(third[0], first[0]);
    EXPECT_TRUE(third[0]->Issues.empty());
    EXPECT_FALSE(first[0]->Issues.empty());
    EXPECT_EQ(checker.CheckDocument(doc, viewOptions, {}, &cache)[0], viewResult[0]);
}

}  // namespace
}  // namespace nolt
