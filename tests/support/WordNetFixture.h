// A small hand-made lexical database with the tables and columns word lookup reads, a few rows showing each rule.
#pragma once

#include <filesystem>

#include "storage/Connection.h"

namespace orv::testing {

// The word "good" carries most of the special cases: definitions that differ only in case (100 and
// 104), a blank one (105), an unlisted part of speech (106), a NULL one (107) and a NULL tagcount
// (102). "better" leads to two lemmas. Of the two links from "good" to "bad" only the one from
// synset 101 is an antonym; the other has the type "similar".
inline constexpr const char* kWordNetFixture = R"SQL(
CREATE TABLE words (wordid INTEGER PRIMARY KEY, lemma TEXT NOT NULL);
CREATE TABLE synsets (synsetid INTEGER PRIMARY KEY, pos TEXT, definition TEXT);
CREATE TABLE senses (wordid INTEGER NOT NULL, synsetid INTEGER NOT NULL, tagcount INTEGER);
CREATE TABLE morphology (morph TEXT NOT NULL, lemma TEXT NOT NULL);
CREATE TABLE linktypes (linkid INTEGER PRIMARY KEY, link TEXT NOT NULL);
CREATE TABLE lexlinks (word1id INTEGER, synset1id INTEGER, word2id INTEGER, synset2id INTEGER, linkid INTEGER);
CREATE INDEX words_lemma ON words (lemma COLLATE NOCASE);
CREATE INDEX morphology_morph ON morphology (morph COLLATE NOCASE);
INSERT INTO words VALUES (1, 'good'), (2, 'goodness'), (3, 'bad'), (4, 'well'), (5, 'full_of_life'),
  (6, 'oddity'), (7, 'bet'), (8, 'o''clock');
INSERT INTO synsets VALUES
  (100, 'n', 'benefit'), (101, 'a', 'having desirable qualities'), (102, 's', 'morally admirable'),
  (103, 'a', 'having undesirable qualities'), (104, 'n', 'Benefit'), (105, 'r', '   '), (106, 'x', 'odd letter'),
  (107, NULL, 'no part of speech'), (108, 'n', NULL);
INSERT INTO senses VALUES (1, 100, 5), (1, 101, 20), (1, 102, NULL), (1, 104, 1), (1, 105, 0), (1, 106, 0),
  (1, 107, 0), (2, 100, 2), (4, 102, 3), (5, 102, 3), (6, 106, 1), (3, 103, 10), (8, 108, 1);
INSERT INTO morphology VALUES ('better', 'good'), ('better', 'well');
INSERT INTO linktypes VALUES (30, 'antonym'), (31, 'similar');
INSERT INTO lexlinks VALUES (1, 101, 3, 103, 30), (1, 100, 3, 103, 31);
)SQL";

inline void WriteWordNetFixture(const std::filesystem::path& path) {
    auto connection = storage::Connection::Open(path, storage::OpenMode::ReadWriteCreate);
    // The script creates its tables without IF NOT EXISTS, so SQLite refuses it on a database that
    // already has them; give each call a path with no earlier fixture.
    connection.Execute(kWordNetFixture);
}

}  // namespace orv::testing
