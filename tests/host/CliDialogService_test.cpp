// The CLI's dialog answers: taken in order from a JSON array, null and an exhausted list answer as cancelled.
#include "tools/cli/CliDialogService.h"

#include <gtest/gtest.h>

#include "json/JsonError.h"

namespace orv::cli {
namespace {

// Passes the dialog service its answers as one JSON text and checks what each call gets back. The
// three dialog kinds draw on the same list, so the calls must follow the array: the save dialog
// gets the null and the directory dialog the third entry.
TEST(CliDialogService, AnswersInOrderThenCancels) {
    CliDialogService dialogs(std::string(R"(["/tmp/a b.png", null, "/home/u/Exports"])"));
    EXPECT_EQ(dialogs.OpenFileDialog(std::string("png"), std::nullopt), "/tmp/a b.png");
    EXPECT_EQ(dialogs.OpenSaveDialog(std::nullopt, std::nullopt, std::string("x.docx")), std::nullopt);
    EXPECT_EQ(dialogs.OpenDirectoryDialog(std::nullopt), "/home/u/Exports");
    EXPECT_EQ(dialogs.OpenFileDialog(std::nullopt, std::nullopt), std::nullopt);
}

TEST(CliDialogService, NoAnswersMeansCancel) {
    CliDialogService unset(std::nullopt);
    EXPECT_EQ(unset.OpenDirectoryDialog(std::nullopt), std::nullopt);
    CliDialogService null(std::string("null"));
    EXPECT_EQ(null.OpenDirectoryDialog(std::nullopt), std::nullopt);
}

TEST(CliDialogService, MalformedAnswersAreRefusedUpFront) {
    // Not JSON, not an array, an element neither string nor null, an unclosed array: the
    // constructor itself must throw.
    for (const char* text : {"nope", R"({"path":"x"})", R"([1])", R"(["a")"}) {
        EXPECT_THROW(CliDialogService(std::string(text)), json::JsonError) << text;
    }
}

}  // namespace
}  // namespace orv::cli
