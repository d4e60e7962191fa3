// The favourite name commands through the real catalogue and bridge, on a world made and opened in a temporary home.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/startup/RunningApp.h"

namespace orv::app {
namespace {

using testing_support::FirstId;
using testing_support::RunningApp;
using testing_support::TempHome;

// The names of a list reply, in order.
std::string Names(const std::string& json) {
    std::string names;
    // A value ends at the first quote, so this suits names without an escaped quote in them.
    const std::regex name("\"name\":\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), name); it != std::sregex_iterator(); ++it) {
        names += (names.empty() ? "" : "|") + (*it)[1].str();
    }
    return names;
}

class FavoriteNameCommandsTest : public testing_support::OpenWorldCommandsTest {};

TEST_F(FavoriteNameCommandsTest, NamesAreTrimmedAndListedInBinaryOrder) {
    // In a raw string the \t stays two characters, so the command receives a JSON escape and trims
    // the tab it stands for.
    const std::string added = Call("addFavoriteName", R"({"name":"  adam \t"})");
    EXPECT_EQ(Names(added), "adam") << added;
    EXPECT_NE(added.find(R"("createdOn":")"), std::string::npos) << added;
    Call("addFavoriteName", R"({"name":"Zoe"})");
    Call("addFavoriteName", R"({"name":"bea"})");
    const std::string again = Call("addFavoriteName", R"({"name":"bea"})");

    for (const char* blank : {R"({"name":"   "})", R"({"name":""})", R"({"name":null})"}) {
        EXPECT_EQ(Call("addFavoriteName", blank), "") << blank;
    }
    // Binary order compares byte values, so the capital Z (0x5A) comes before the small a (0x61).
    // The blank names left no row, and the repeated bea has one of its own.
    EXPECT_EQ(Names(Call("getFavoriteNames", "{}")), "Zoe|adam|bea|bea");

    // The reply in again belongs to the second bea, so its id removes that row and the first bea
    // remains.
    const std::string id = FirstId(again);
    EXPECT_EQ(Call("deleteFavoriteName", R"({"id":)" + id + "}"), R"({"success":true,"message":null})");
    EXPECT_EQ(Call("deleteFavoriteName", R"({"id":)" + id + "}"),
              R"({"success":false,"message":"Favorite name not found"})");
    EXPECT_EQ(Names(Call("getFavoriteNames", "{}")), "Zoe|adam|bea");
}

TEST(FavoriteNameCommandsWithoutWorld, EveryCommandFailsWithAnErrorReply) {
    TempHome home;
    RunningApp app(home.ResolveConfig());
    // The app itself must start without a world, otherwise the statuses below would say nothing
    // about the commands.
    ASSERT_FALSE(app.Failure);
    EXPECT_NE(app.Invoke("getFavoriteNames").Status, 0);
    EXPECT_NE(app.Invoke("addFavoriteName", R"({"name":"Ann"})").Status, 0);
    EXPECT_NE(app.Invoke("deleteFavoriteName", R"({"id":1})").Status, 0);
}

}  // namespace
}  // namespace orv::app
