// Entry name rules: names the writer stores and the paths the extractor derives from names found in archives.
#include "export/zip/ZipEntryName.h"

#include <gtest/gtest.h>

#include "export/zip/ZipError.h"

namespace orv::exporting::zip {
namespace {

// Two tables of names are run against the two name functions. CheckedEntryName is the strict one
// for names the writer stores: it returns the name, with a slash added to folders that lack it, or
// throws InvalidEntryNameError. SafeRelativeParts is for names found in archives: it tolerates
// clutter such as empty and dot parts, but throws UnsafeEntryError for parent parts, absolute
// paths, drive letters, backslashes and NUL.
struct WriterNameCase {
    const char* what;
    std::string name;
    bool folder;
    const char* stored;  // nullptr: refused
};

TEST(ZipEntryNameTest, WriterAcceptsOnlyNamesThatStayInsideTheArchiveRoot) {
    // Only a whole part ".." is refused, so "a..b/..c" passes. C0 AF is an overlong form that a
    // lax decoder would turn into 2F, a slash, after the name had been split. "a/" fails as a
    // file, although a folder may bring its own slash.
    const WriterNameCase cases[] = {
        {"plain file", "World.orrinvale", false, "World.orrinvale"},
        {"nested file", "Images/Characters/12/face.png", false, "Images/Characters/12/face.png"},
        {"UTF-8 name", "Images/\xC3\x89lan \xE2\x80\x94 \xE6\x97\xA5.png", false,
         "Images/\xC3\x89lan \xE2\x80\x94 \xE6\x97\xA5.png"},
        {"folder gets its slash", "Exports", true, "Exports/"},
        {"folder keeps its slash", "Images/Maps/", true, "Images/Maps/"},
        {"name with dots inside a part", "a..b/..c", false, "a..b/..c"},
        {"empty", "", false, nullptr},
        {"absolute", "/etc/passwd", false, nullptr},
        {"parent part first", "../x", false, nullptr},
        {"parent part inside", "a/../../x", false, nullptr},
        {"parent part as folder", "a/..", true, nullptr},
        {"backslash separator", "a\\b", false, nullptr},
        {"drive letter", "C:x", false, nullptr},
        {"drive letter with slash", "c:/x", false, nullptr},
        {"empty part", "a//b", false, nullptr},
        {"dot part", "./a", false, nullptr},
        {"file named like a folder", "a/", false, nullptr},
        {"invalid UTF-8", "caf\xE9.txt", false, nullptr},
        {"overlong UTF-8 slash",
         "a\xC0\xAF"
         "b",
         false, nullptr},
        {"truncated UTF-8", "a\xE6\x97", false, nullptr},
        {"encoded surrogate", "\xED\xA0\x80", false, nullptr},
        {"NUL inside", std::string("a\0b", 3), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored == nullptr) {
            EXPECT_THROW(CheckedEntryName(c.name, c.folder), InvalidEntryNameError);
        } else {
            EXPECT_EQ(CheckedEntryName(c.name, c.folder), c.stored);
        }
    }
}

// The flag is needed because an empty list is also a valid answer: "./" stands for the destination
// folder itself.
struct ExtractNameCase {
    const char* what;
    std::string name;
    std::vector<std::string> parts;  // empty with refused = true: refused
    bool refused;
};

TEST(ZipEntryNameTest, ExtractorMapsNamesBelowTheFolderOrRefusesThem) {
    // Parent parts are refused outright and never resolved: "a/../" would only lead back to the
    // root, yet it is refused like "a/b/../../../x", which climbs three levels after descending
    // two. The NUL case is given its length of 7, since read as a C string it would be just "a".
    const ExtractNameCase cases[] = {
        {"plain", "a.txt", {"a.txt"}, false},
        {"nested folder", "Images/Maps/", {"Images", "Maps"}, false},
        {"empty and dot parts dropped", "./a//b/./c", {"a", "b", "c"}, false},
        {"root folder entry", "./", {}, false},
        {"dots inside a part", "...", {"..."}, false},
        {"parent part", "../x", {}, true},
        {"parent part deep", "a/b/../../../x", {}, true},
        {"parent as the whole name", "..", {}, true},
        {"parent folder", "a/../", {}, true},
        {"absolute", "/tmp/x", {}, true},
        {"drive letter", "C:/Windows/x", {}, true},
        {"drive letter relative", "d:x", {}, true},
        {"backslash climbing", "..\\..\\x", {}, true},
        {"backslash inside", "a\\..\\..\\x", {}, true},
        {"NUL", std::string("a\0/../x", 7), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            EXPECT_THROW(SafeRelativeParts(c.name), UnsafeEntryError);
        } else {
            // Parts are compared as a list, so the result does not depend on the platform's path
            // separator.
            EXPECT_EQ(SafeRelativeParts(c.name), c.parts);
        }
    }
}

}  // namespace
}  // namespace orv::exporting::zip
