// The small print-ready book that the self-publish export tests build through "orrinvale-cli session": three
// chapters of three scenes, a WebP inline picture in the editor's folder, a foreword, an afterword and a glossary word.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"

namespace orv::testing {

// A JSON text as a JSON string, for commands that take a delta as text.
inline std::string JsonQuoted(const std::string& json) {
    std::string out = "\"";
    for (char c : json) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

inline constexpr const char* kPrintBookInlineId = "0123456789abcdef0123456789abcdef.webp";

struct PrintBook {
    int DraftId = 0;
    std::vector<int> ChapterIds;
    std::vector<std::vector<int>> SceneIds;  // by chapter
    int BackMatterId = 0;

    // The ids as the export options list them: "1,2,3".
    std::string ChapterIdList() const {
        std::string list;
        for (const int id : ChapterIds) list += (list.empty() ? "" : ",") + std::to_string(id);
        return list;
    }
    std::string SceneIdList() const {
        std::string list;
        for (const auto& scenes : SceneIds) {
            for (const int id : scenes) list += (list.empty() ? "" : ",") + std::to_string(id);
        }
        return list;
    }
};

// Saves one scene's delta, failing the test when the command refuses it.
inline void SaveScene(manuscript::Session& session, int id, const std::string& delta) {
    const std::string reply = session.Call(
        "updateSceneContent", "{\"id\":" + std::to_string(id) + ",\"content\":" + JsonQuoted(delta) + ",\"cursor\":0}");
    ASSERT_TRUE(reply.starts_with("0\t{\"success\":true")) << reply;
}

// The world "Harbour Lights" with the book "The Quiet Harbour": chapters "Chapter 1", "Storm" and "Return", each of
// three scenes reading "Scene C.S goes on." except the very first, which reads `opening`; the second scene of the
// first chapter ends with the inline picture. The foreword reads "A word before.", the back matter section
// "Afterword" reads "A word after.", and the glossary holds "Quay". Call through ASSERT_NO_FATAL_FAILURE.
inline void BuildPrintBook(manuscript::Session& session, const std::filesystem::path& home, const std::string& opening,
                           PrintBook& book) {
    using manuscript::FirstId;
    const auto fresh = manuscript::CreateFreshBook(session);
    ASSERT_TRUE(fresh);
    book.DraftId = fresh->DraftId;
    const std::string draft = std::to_string(book.DraftId);

    // The inline picture lies in the world's inline image folder, as the editor leaves it.
    const std::filesystem::path world = home / "Documents" / "Orrinvale" / "Harbour Lights";
    ASSERT_TRUE(std::filesystem::is_directory(world));
    std::filesystem::create_directories(world / "Images" / "Inline");
    ASSERT_EQ(std::system(("convert -size 40x20 xc:teal 'webp:" +
                           (world / "Images" / "Inline" / kPrintBookInlineId).string() + "'")
                              .c_str()),
              0);

    book.ChapterIds = {fresh->ChapterId};
    book.SceneIds = {{fresh->SceneId}};
    for (const char* title : {"Storm", "Return"}) {
        const std::string reply =
            session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"" + title + "\",\"type\":0}");
        const auto id = FirstId(reply);
        const auto scene = FirstId(reply.substr(reply.find("\"scene\"")));
        ASSERT_TRUE(id && scene) << reply;
        book.ChapterIds.push_back(*id);
        book.SceneIds.push_back({*scene});
    }
    for (std::size_t c = 0; c < book.ChapterIds.size(); ++c) {
        for (int s = 0; s < 2; ++s) {
            const auto scene = FirstId(session.Call(
                "createScene", "{\"chapterId\":" + std::to_string(book.ChapterIds[c]) + ",\"name\":\"Later\"}"));
            ASSERT_TRUE(scene);
            book.SceneIds[c].push_back(*scene);
        }
    }
    for (std::size_t c = 0; c < book.SceneIds.size(); ++c) {
        for (std::size_t s = 0; s < book.SceneIds[c].size(); ++s) {
            std::string text = "Scene " + std::to_string(c + 1) + "." + std::to_string(s + 1) + " goes on.";
            if (c == 0 && s == 0) text = opening;
            std::string delta = R"({"ops":[{"insert":")" + text + R"(\n"})";
            if (c == 0 && s == 1) {
                delta += std::string(R"(,{"insert":{"image":")") + kPrintBookInlineId + R"("}},{"insert":"\n"})";
            }
            ASSERT_NO_FATAL_FAILURE(SaveScene(session, book.SceneIds[c][s], delta + "]}"));
        }
    }
    ASSERT_EQ(
        session.Call("updateDraftFrontMatter", "{\"id\":" + draft + ",\"type\":3,\"content\":" +
                                                   JsonQuoted(R"({"ops":[{"insert":"A word before.\n"}]})") + "}"),
        "0\t{\"success\":true,\"message\":null}");
    const auto section =
        FirstId(session.Call("createBackMatterSection", "{\"draftId\":" + draft + ",\"name\":\"Afterword\"}"));
    ASSERT_TRUE(section);
    book.BackMatterId = *section;
    session.Call("updateBackMatterSectionContent", "{\"id\":" + std::to_string(*section) + ",\"content\":" +
                                                       JsonQuoted(R"({"ops":[{"insert":"A word after.\n"}]})") + "}");
    ASSERT_TRUE(FirstId(session.Call("createGlossaryEntry", R"({"word":"Quay"})")));
}

// One paragraph of content writers paste: `Json` is the insert as it stands inside the delta's JSON (escapes and
// all), `Visible` the characters a reader of the export must get back, in order.
struct HostileParagraph {
    std::string Json;
    std::vector<std::string> Visible;
};

// Every C0 control, noncharacters of the first and last planes, lone surrogates, Hebrew, Arabic, Greek and emoji
// with a skin-tone modifier and a zero-width-joiner sequence.
inline std::vector<HostileParagraph> HostileParagraphs() {
    std::string controls = "Controls[";
    for (int c = 0; c < 0x20; ++c) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        controls += escape;
    }
    return {
        {controls + "]end.", {"Controls[", "]end."}},
        {R"(Nonchars[\ufffe\uffff\ufdd0\ufdef\ud83f\udffe\udbff\udfff]end.)", {"Nonchars[]end."}},
        {R"(Lone[\ud800]and[\udfff]end.)", {"Lone[", "]and[", "]end."}},
        {"Hebrew \u05e9\u05dc\u05d5\u05dd end.", {"Hebrew", "\u05e9\u05dc\u05d5\u05dd", "end."}},
        {"Arabic \u0645\u0631\u062d\u0628\u0627 end.", {"Arabic", "\u0645\u0631\u062d\u0628\u0627", "end."}},
        {"Greek \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 end.",
         {"Greek", "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1", "end."}},
        {R"(Emoji \ud83d\udc4d\ud83c\udffd and \ud83d\udc69\u200d\ud83d\udcbb end.)",
         {"Emoji", "\U0001F44D\U0001F3FD", "and", "\U0001F469", "\U0001F4BB", "end."}},
    };
}

// The print-ready book of BuildPrintBook with hostile content: the first scene opens with "Amber light fell on the
// quay." and goes on with the controls paragraph, the last scene of the first chapter holds every other paragraph of
// HostileParagraphs, and the book's title noncharacters. Call through ASSERT_NO_FATAL_FAILURE.
inline void BuildHostileBook(manuscript::Session& session, const std::filesystem::path& home, PrintBook& book) {
    const auto paragraphs = HostileParagraphs();
    ASSERT_NO_FATAL_FAILURE(
        BuildPrintBook(session, home, "Amber light fell on the quay.\\n" + paragraphs.front().Json, book));
    std::string delta = R"({"ops":[)";
    for (std::size_t i = 1; i < paragraphs.size(); ++i) {
        delta += std::string(i > 1 ? "," : "") + R"({"insert":")" + paragraphs[i].Json + R"(\n"})";
    }
    ASSERT_NO_FATAL_FAILURE(SaveScene(session, book.SceneIds[0][2], delta + "]}"));
    const std::string books = session.Call("getBookSummaries", "{}");
    const auto bookId = manuscript::FirstId(books);
    ASSERT_TRUE(bookId) << books;
    const std::string renamed = session.Call(
        "updateBookTitle", "{\"id\":" + std::to_string(*bookId) + R"(,"title":"The Quiet\ufdd0 Harbour\uffff"})");
    ASSERT_TRUE(renamed.starts_with("0\t")) << renamed;
}

}  // namespace orv::testing
