// The addresses the webview navigates to: the front-end folder's start page and the loading page's data URL.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/WebviewContent.h"

namespace orv::host {
namespace {

// Checks the URL text that ToWebviewUrl gives for two kinds of content, a folder's start page and
// the loading page, and the HTML that CreateLoadingHtml builds. The folder cases are table rows:
// Root and Index go in, Url is expected. The HTML tests look for fragments, so the markup around
// them may change while the quoted pieces must stay exactly as they are.
struct FolderUrlCase {
    const char* Name;
    const char* Root;
    const char* Index;
    const char* Url;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it, messages would show a case as raw bytes.
void PrintTo(const FolderUrlCase& c, std::ostream* os) {
    *os << c.Name;
}

class FolderContentUrl : public testing::TestWithParam<FolderUrlCase> {};

TEST_P(FolderContentUrl, IsTheFileUrlOfTheStartPage) {
    const FolderUrlCase& c = GetParam();
    EXPECT_EQ(FolderContent(c.Root, "", c.Index).ToWebviewUrl(), c.Url);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderContentUrl,
    testing::Values(FolderUrlCase{"Plain", "/opt/app/wwwroot", "index.html", "file:///opt/app/wwwroot/index.html"},
                    FolderUrlCase{"TrailingSlash", "/opt/app/wwwroot/", "index.html",
                                  "file:///opt/app/wwwroot/index.html"},
                    FolderUrlCase{"Backslashes", "\\opt\\app\\wwwroot", "pages\\start.html",
                                  "file:///opt/app/wwwroot/pages/start.html"},
                    FolderUrlCase{"AbsoluteStartPageStandsAlone", "/opt/app/wwwroot", "/srv/other/start.html",
                                  "file:///srv/other/start.html"},
                    FolderUrlCase{"SpaceIsEncoded", "/opt/my app", "index.html", "file:///opt/my%20app/index.html"}),
    [](const testing::TestParamInfo<FolderUrlCase>& info) { return std::string(info.param.Name); });

TEST(LoadingContent, PageCarriesTitleColourAndSpinner) {
    const std::string html = LoadingContent::CreateLoadingHtml("Opening <b>", "#1e1e1e");
    EXPECT_NE(html.find("<meta charset='utf-8'>"), std::string::npos);
    // Both values go in unescaped, as given.
    EXPECT_NE(html.find("<title>Opening <b></title>"), std::string::npos) << html;
    // The title appears a second time in the page's visible text, followed by three dots.
    EXPECT_NE(html.find("Opening <b>...</div>"), std::string::npos) << html;
    EXPECT_NE(html.find("background-color: #1e1e1e;"), std::string::npos) << html;
    EXPECT_NE(html.find("border: 4px solid #f3f3f3; border-top: 4px solid #3498db"), std::string::npos);
    EXPECT_NE(html.find("animation: spin 1s linear infinite"), std::string::npos);
    EXPECT_NE(html.find("height: 100vh"), std::string::npos);
    EXPECT_NE(html.find("color: #666; font-size: 16px"), std::string::npos);
}

TEST(LoadingContent, AbsentTitleAndColourLeaveEmptyText) {
    const std::string html = LoadingContent::CreateLoadingHtml(std::nullopt, std::nullopt);
    EXPECT_NE(html.find("<title></title>"), std::string::npos);
    EXPECT_NE(html.find("'text'>...</div>"), std::string::npos);
}

TEST(LoadingContent, DataUrlEncodesEveryByteOutsideTheUnreservedSet) {
    // Encoding works on UTF-8 bytes: é is the two bytes C3 A9 and becomes %C3%A9. The slash is
    // encoded here, unlike in the folder URLs.
    EXPECT_EQ(LoadingContent("<p>A-z_0.9~ é/</p>").ToWebviewUrl(),
              "data:text/html,%3Cp%3EA-z_0.9~%20%C3%A9%2F%3C%2Fp%3E");
}

}  // namespace
}  // namespace orv::host
