// The builder: application id rule, development marker, registration and replacement of commands.
#include "host/BraskBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "HostTestRecords.h"
#include "host/Brask.h"
#include "host/ThreadPool.h"
#include "support/TempFolder.h"

namespace orv::host {
namespace {

using testing_records::TestPoint;

TEST(AppId, ValidityRule) {
    // The longest id allowed; one more letter makes 64 characters and must fail.
    const std::string max(63, 'a');
    struct Case {
        std::optional<std::string> Id;
        bool Valid;
    };
    // Hyphen and underscore are accepted inside and at the end but not as the first character. An
    // accented letter fails because just ASCII letters count, and an absent id is invalid rather
    // than an error.
    const std::vector<Case> cases = {
        {"orrinvale", true},   {"a", true},        {"9lives", true},   {"my_app-2", true},
        {"trailing-", true},   {max, true},        {max + "a", false}, {"", false},
        {std::nullopt, false}, {"-lead", false},   {"_lead", false},   {"has space", false},
        {"caf\u00e9", false},  {"dot.ted", false}, {"slash/", false},  {"tab\t", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BraskBuilder::IsValidAppId(c.Id), c.Valid) << (c.Id ? *c.Id : "<none>");
    }
}

TEST(AppId, InvalidIdFailsAndStoresNothing) {
    BraskBuilder builder;
    try {
        builder.UseSingleInstance("-bad");
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "appId must be 1-63 characters, ASCII alphanumerics plus '_' or '-', and start with a letter or "
                     "digit.");
        EXPECT_EQ(e.Parameter(), "appId");
    }
    // The id is checked before it is stored, so a refused one leaves the setting empty.
    EXPECT_FALSE(builder.AppId());
    // Each call returns the builder for chaining, and the last id wins.
    builder.UseSingleInstance("orrinvale").UseSingleInstance("other");
    EXPECT_EQ(builder.AppId(), "other");
}

class DevMarkerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test gets its own folder.
    orv::testing::TempFolder folder_;
};

TEST_F(DevMarkerTest, OnlyExistenceCounts) {
    EXPECT_FALSE(BraskDevMarker::TryRead(folder_.Path()));
    for (const char* content : {"", "{not json", R"({"devMode":false})"}) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the marker is looked up. Opening it again truncates it, so each content
        // replaces the previous one.
        std::ofstream(folder_ / "brask.dev.json") << content;
        // Even a marker that says devMode is false switches development mode on, as its content
        // has no influence.
        EXPECT_TRUE(BraskDevMarker::TryRead(folder_.Path())) << content;
    }
}

TEST(DevMode, ExplicitSettingWinsOverMarker) {
    BraskBuilder builder;
    builder.DevMode = false;
    EXPECT_FALSE(builder.Build()->DevMode());
    builder.DevMode = true;
    EXPECT_TRUE(builder.Build()->DevMode());
    builder.DevMode.reset();
    // With no explicit setting the marker decides. Comparing with the default lookup keeps the
    // test valid whether or not a marker exists where it runs.
    EXPECT_EQ(builder.Build()->DevMode(), BraskDevMarker::TryRead());
}

TEST(Defaults, WindowSettingsAndSharedObjects) {
    BraskBuilder builder;
    builder.Title = "Orrinvale";
    // Width alone is changed; the height and the minimum sizes below must stay at their defaults.
    builder.Width = 1280;
    auto options = builder.MakeOptions();
    EXPECT_EQ(options.Title, "Orrinvale");
    EXPECT_EQ(options.Width, 1280);
    EXPECT_EQ(options.Height, 768);
    EXPECT_EQ(options.MinWidth, 800);
    EXPECT_EQ(options.MinHeight, 600);
    EXPECT_FALSE(options.ShowLoadingPage);
    EXPECT_EQ(options.JsonOptions->NamingPolicy, 0);
    // Shared, not copied: a command registered after MakeOptions is visible through the options.
    builder.AddFunction("late", [] { return 1; });
    EXPECT_NE(options.Commands->Find("late"), nullptr);
    EXPECT_EQ(BraskBuilder().Title, "Brask");
}

// The result type tells which handler is stored under a name, since the name list alone cannot
// show a replacement.
TEST(Registration, HostCommandsComeFirstAndReRegistrationReplacesInPlace) {
    BraskBuilder builder;
    // A new builder already holds the host's two commands. The check is fatal because the
    // positions tested below build on them.
    ASSERT_EQ(builder.Commands->Names(), (std::vector<std::string>{"__openExternal", "__setKeyboardAccessoryVisible"}));
    builder.AddFunction("get", [] { return 1; });
    // Names differ by case, so "Get" gets its own entry. The next "get" takes over the existing
    // entry: it stays in third place, but its result type changes from Int32 to TestPoint.
    builder.AddFunction("Get", [] { return 2; });
    builder.AddFunction("get", [] { return TestPoint{}; });
    builder.AddAction("__openExternal", [](std::string) {});
    EXPECT_EQ(builder.Commands->Names(),
              (std::vector<std::string>{"__openExternal", "__setKeyboardAccessoryVisible", "get", "Get"}));
    EXPECT_EQ(builder.Commands->Find("get")->ResultType, "Orrinvale.Tests.TestPoint");
    EXPECT_EQ(builder.Commands->Find("Get")->ResultType, "System.Int32");
    // An action produces no value, so replacing the host command with one leaves its result type
    // empty.
    EXPECT_EQ(builder.Commands->Find("__openExternal")->ResultType, std::nullopt);
}

TEST(Registration, InvokerFormsAndTheirValues) {
    BraskBuilder builder;
    ThreadPool pool(1);
    builder.AddAction("act", [](std::int32_t) {});
    // A null pointer counts as no value, just like an action's missing result.
    builder.AddFunction("none", [] { return std::shared_ptr<TestPoint>(); });
    builder.AddFunction("async", [&] { return pool.Run([] { return TestPoint{5, "p"}; }); });
    builder.AddFunction("asyncFail", [&] { return pool.Run([]() -> TestPoint { throw std::logic_error("bad"); }); });
    builder.AddFunction("asyncVoid", [&] { return pool.Run([] {}); });

    // Get waits for the task to end. An empty result here means that the command ran and had
    // nothing to return.
    EXPECT_FALSE(builder.Commands->Find("act")->Invoker(R"({"a":1})").Get());
    EXPECT_FALSE(builder.Commands->Find("none")->Invoker("{}").Get());
    // The registered type is the one inside the task, not the task itself.
    EXPECT_EQ(builder.Commands->Find("async")->ResultType, "Orrinvale.Tests.TestPoint");
    auto value = builder.Commands->Find("async")->Invoker("{}").Get();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Write(json::HostOptions()), R"({"x":5,"label":"p"})");
    // The exception thrown on the pool's worker reaches the caller with its original type.
    EXPECT_THROW(builder.Commands->Find("asyncFail")->Invoker("{}").Get(), std::logic_error);
    EXPECT_FALSE(builder.Commands->Find("asyncVoid")->Invoker("{}").Get());
    // Synchronous forms fail straight out of the invoker.
    EXPECT_THROW(builder.Commands->Find("act")->Invoker("{}"), KeyNotFoundError);
}

}  // namespace
}  // namespace orv::host
