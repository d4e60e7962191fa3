// The dialog service's argument rules against a recording backend.
#include "host/dialogs/DialogService.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "host/HostErrors.h"

namespace orv::host {
namespace {

// Stands in for the toolkit: it keeps each request and gives a fixed answer. The service owns the
// backend, so the requests go to a vector of the test's, which must outlive the service.
class RecordingBackend final : public DialogBackend {
public:
    explicit RecordingBackend(std::vector<DialogRequest>& requests, std::optional<std::string> answer = "/chosen",
                              std::optional<std::string> initError = std::nullopt)
        : requests_(requests), answer_(std::move(answer)), initError_(std::move(initError)) {}
    // No value means that the start succeeded; a string makes the service's constructor throw.
    std::optional<std::string> Init() override { return initError_; }
    std::optional<std::string> Show(const DialogRequest& request) override {
        requests_.push_back(request);
        // The word "throw" as answer is a switch for the failure test. The request is recorded
        // before this, and an absent answer never equals it.
        if (answer_ == "throw") throw std::runtime_error("toolkit failure");
        return answer_;
    }

private:
    std::vector<DialogRequest>& requests_;
    std::optional<std::string> answer_;
    std::optional<std::string> initError_;
};

using Extensions = std::optional<std::vector<std::string>>;

TEST(DialogServiceTest, FilterTextBecomesOneFilterOfItsCommaSeparatedParts) {
    struct Case {
        std::optional<std::string> filter;
        Extensions expected;
    };
    // The text is split at commas only and the parts are not trimmed, so "orrinvale, zip" keeps
    // the space in " zip". Text made of spaces alone gives no filter at all.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"docx", std::vector<std::string>{"docx"}},
        {"png,jpg,jpeg,webp,bmp", std::vector<std::string>{"png", "jpg", "jpeg", "webp", "bmp"}},
        {"orrinvale, zip", std::vector<std::string>{"orrinvale", " zip"}},
    };
    for (const Case& c : cases) {
        std::vector<DialogRequest> requests;
        DialogService service(std::make_unique<RecordingBackend>(requests), true, "x11");
        // Both dialogs are opened with the same filter, so request 0 is the open dialog and
        // request 1 the save dialog, and both must follow the same rule.
        service.OpenFileDialog(c.filter, std::nullopt);
        service.OpenSaveDialog(c.filter, std::nullopt, std::nullopt);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].Extensions, c.expected) << c.filter.value_or("<none>");
        EXPECT_EQ(requests[1].Extensions, c.expected) << c.filter.value_or("<none>");
    }
}

TEST(DialogServiceTest, ExtensionsMatchWithoutRegardToLetterCase) {
    const std::vector<std::string> images{"png", "jpeg"};
    struct Case {
        const char* name;
        bool matches;
    };
    // The dot is part of the match: ".png" passes, while "png" and "mappng" do not. Only the end
    // of the name counts, so "archive.png.zip" fails, and "photo.jpg" fails because the list has
    // just "jpeg".
    const Case cases[] = {
        {"map.png", true}, {"MAP.PNG", true}, {"photo.JpEg", true}, {"archive.png.zip", false},
        {"png", false},    {".png", true},    {"mappng", false},    {"photo.jpg", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DialogService::MatchesExtensions(c.name, images), c.matches) << c.name;
    // Spaces count as part of an extension, so " zip" in the name does not match "zip " in the
    // list.
    EXPECT_FALSE(DialogService::MatchesExtensions("x. zip", {"zip "}));
}

TEST(DialogServiceTest, EmptyDefaultsAreNotPassedAndDialogKindsDiffer) {
    std::vector<DialogRequest> requests;
    DialogService service(std::make_unique<RecordingBackend>(requests), true, "x11");
    service.OpenSaveDialog("docx", "", "");
    service.OpenSaveDialog("docx", " ", "Book 1.docx");
    service.OpenDirectoryDialog("/home/writer");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].DefaultPath, std::nullopt);
    EXPECT_EQ(requests[0].DefaultName, std::nullopt);
    // A single space is passed on unchanged; unlike the filter text, a path is not checked for
    // being blank.
    EXPECT_EQ(requests[1].DefaultPath, " ");
    EXPECT_EQ(requests[1].DefaultName, "Book 1.docx");
    EXPECT_EQ(requests[2].Kind, DialogKind::Folder);
    EXPECT_EQ(requests[2].Extensions, std::nullopt);
    EXPECT_EQ(requests[2].DefaultPath, "/home/writer");
}

TEST(DialogServiceTest, OnlyAnX11SessionWithAWindowParentsTheDialogs) {
    struct Case {
        const char* session;
        bool hasWindow;
        bool parent;
    };
    // Parenting needs both an x11 session, in any letter case, and a window. A null session stands
    // for an unset one and counts as not x11.
    const Case cases[] = {
        {"x11", true, true},    {"X11", true, true},   {"wayland", true, false},
        {nullptr, true, false}, {"x11", false, false}, {"tty", true, false},
    };
    for (const Case& c : cases) {
        std::vector<DialogRequest> requests;
        DialogService service(std::make_unique<RecordingBackend>(requests), c.hasWindow, c.session);
        service.OpenDirectoryDialog(std::nullopt);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].WithParent, c.parent) << (c.session ? c.session : "<unset>") << " " << c.hasWindow;
    }
}

TEST(DialogServiceTest, CancelAndFailureBothGiveNoPath) {
    std::vector<DialogRequest> requests;
    // An absent answer is what the backend gives when the user cancels.
    DialogService cancelled(std::make_unique<RecordingBackend>(requests, std::nullopt), false, nullptr);
    EXPECT_EQ(cancelled.OpenFileDialog("png", std::nullopt), std::nullopt);
    // The service has to catch the backend's exception: if it got out, the comparison below would
    // never be reached.
    DialogService failing(std::make_unique<RecordingBackend>(requests, "throw"), false, nullptr);
    EXPECT_EQ(failing.OpenFileDialog("png", std::nullopt), std::nullopt);
    DialogService chosen(std::make_unique<RecordingBackend>(requests, "/home/w/Ünï.png"), false, nullptr);
    EXPECT_EQ(chosen.OpenFileDialog("png", std::nullopt), "/home/w/Ünï.png");
}

TEST(DialogServiceTest, FailedInitialisationNamesTheCause) {
    struct Case {
        std::string error;
        std::string message;
    };
    const Case cases[] = {
        {"no display", "NFD_Init failed: no display"},
        {"", "NFD_Init failed: Unknown error"},
    };
    for (const Case& c : cases) {
        std::vector<DialogRequest> requests;
        try {
            // The constructor itself must throw, so the line after it runs only when the error was
            // missed. An exception of another type is not caught here and fails the test through
            // GoogleTest.
            DialogService service(std::make_unique<RecordingBackend>(requests, std::nullopt, c.error), true, "x11");
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const InvalidOperationError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace orv::host
