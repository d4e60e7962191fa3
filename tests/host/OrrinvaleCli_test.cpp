// The dev CLI as a process: sub-command table, a session of calls on standard input, one call with its exit code.
// Only host commands are used, so the checks hold whatever catalogue the CLI is configured with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CliProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class OrrinvaleCliTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder_ / "home"); }

    using Result = orv::testing::CliResult;

    // Runs the CLI with a private HOME and data folder, standard input from `input`.
    Result Run(const std::string& arguments, const std::string& input = "") {
        return orv::testing::RunCli(folder_.Path(), folder_ / "home", arguments, input);
    }

    orv::testing::TempFolder folder_;
};

TEST_F(OrrinvaleCliTest, CommandsStartWithTheHostCommands) {
    Result result = Run("commands");
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_TRUE(result.Out.starts_with("__openExternal\n__setKeyboardAccessoryVisible\n")) << result.Out;
}

TEST_F(OrrinvaleCliTest, SessionPrintsOneLinePerCall) {
    Result result = Run("session",
                        "__setKeyboardAccessoryVisible\t{\"visible\":true}\n"
                        "\n"
                        "__setKeyboardAccessoryVisible\t{\"visible\":\"yes\"}\r\n"
                        "__setKeyboardAccessoryVisible\n"
                        "noSuchCommand\t{}\n");
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Out,
              "0\t\n"
              "1\t{\"Message\":\"Cannot deserialize type Boolean\"}\n"
              "1\t{\"Message\":\"The given key \\u0027p0\\u0027 was not present in the dictionary.\"}\n"
              "1\t{\"Message\":\"Unknown command: noSuchCommand\"}\n");
}

TEST_F(OrrinvaleCliTest, InvokeExitCodeFollowsTheStatus) {
    Result ok = Run("invoke __setKeyboardAccessoryVisible '{\"v\":false}'");
    EXPECT_EQ(ok.ExitCode, 0);
    EXPECT_EQ(ok.Out, "\n");
    Result failed = Run("invoke missing");
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_EQ(failed.Out, "{\"Message\":\"Unknown command: missing\"}\n");
    EXPECT_EQ(Run("no-such-subcommand").ExitCode, 2);
}

}  // namespace
