// Only absolute http, https and mailto links become document links, in their normalised form.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "export/layout/LinkTarget.h"

namespace {

using orv::exporting::layout::LinkTarget;

// Passes links through the normaliser and compares the result, where an empty optional means that
// the text must not become a document link. The same rule is then checked through TryGet, which
// reads the link from a delta operation.
TEST(LinkTarget, AcceptsAndNormalisesOnlyWebAndMailLinks) {
    // Accepted web links get a lower-case host, lose a default port such as 80 but keep 8443, and
    // have spaces and non-ASCII bytes percent-encoded. An existing %25 is not encoded a second
    // time.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"  https://Example.ORG  ", "https://example.org/"},
        {"HTTP://example.org:80/a b?q=1#f", "http://example.org/a%20b?q=1#f"},
        {"https://example.org:8443/caf\xC3\xA9", "https://example.org:8443/caf%C3%A9"},
        {"mailto:ann@example.org", "mailto:ann@example.org"},
        {"https://example.org/100%25", "https://example.org/100%25"},
        {"example.org", std::nullopt},
        {"/relative/path", std::nullopt},
        {"ftp://example.org/file", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"https://", std::nullopt},
        {"https://exa mple.org", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [link, expected] : cases) EXPECT_EQ(LinkTarget::Normalize(link), expected) << link;

    orv::exporting::delta::QuillOp op;
    EXPECT_EQ(LinkTarget::TryGet(op), std::nullopt);
    op.Attributes.emplace().Link = "https://example.org";
    EXPECT_EQ(LinkTarget::TryGet(op), "https://example.org/");
}

}  // namespace
