// Runs every row of the independently transcribed golden file, and checks the registered type names against it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WireRows.h"
#include "json/JsonReader.h"
#include "wire/WireTool.h"

namespace orv::wire::testing {
namespace {

// The golden file is parsed once into rows, and the parameterised test receives only indexes into
// them. A line that fails to parse is kept as a broken row, so it fails under its own name rather
// than stopping the rest. Each sound row is run through RunRow under its own time zone, and either
// the text or the error is compared. Two further tests compare the type list with what the wire
// tool prints, in process and through the CLI binary. A missing data file or binary leads to a
// skip.
const std::string kGoldenPath = std::string(ORRINVALE_SOURCE_DIR) + "/tests/wire/data/records.golden.jsonl";
const std::string kTypesPath = std::string(ORRINVALE_SOURCE_DIR) + "/tests/wire/data/types.txt";

// The defaults stand for keys a row leaves out: camel both ways, case-sensitive, and the time zone
// left as it is.
struct GoldenRow {
    int Line = 0;
    std::string Type, Case, Read = "camel", Write = "camel", Input;
    bool CaseInsensitive = false;
    std::optional<std::string> Expect, ErrorKind, ErrorMessage, Zone;
    std::string Broken;  // why the row itself cannot be run, if it cannot
};

// Expects the reader to stand on the value already. Null and an absent key both end as nullopt, so
// the tests treat them alike.
std::optional<std::string> NullableString(json::JsonReader& r) {
    if (r.Token() == json::TokenType::Null) return std::nullopt;
    return r.GetString();
}

// One line of the file: a flat object, with "error" the only nested one.
GoldenRow ParseRow(const std::string& line, int number) {
    GoldenRow row;
    row.Line = number;
    json::JsonReader r(line);
    r.Read();
    if (r.Token() != json::TokenType::StartObject) throw std::runtime_error("row is not an object");
    while (r.Read() && r.Token() != json::TokenType::EndObject) {
        std::string name(r.RawValue());
        // The name is copied out first, because this step moves the reader on to the value.
        r.Read();
        if (name == "type")
            row.Type = r.GetString();
        else if (name == "case")
            row.Case = r.GetString();
        else if (name == "read")
            row.Read = r.GetString();
        else if (name == "write")
            row.Write = r.GetString();
        else if (name == "ci")
            row.CaseInsensitive = r.GetBoolean();
        else if (name == "input")
            row.Input = r.GetString();
        else if (name == "expect")
            row.Expect = r.GetString();
        else if (name == "tz")
            row.Zone = NullableString(r);
        else if (name == "error") {
            if (r.Token() != json::TokenType::StartObject) throw std::runtime_error("error is not an object");
            while (r.Read() && r.Token() != json::TokenType::EndObject) {
                std::string field(r.RawValue());
                r.Read();
                if (field == "kind")
                    row.ErrorKind = r.GetString();
                else if (field == "message")
                    row.ErrorMessage = NullableString(r);
                else
                    r.Skip();
            }
        } else {
            // A row made up only of unknown keys keeps an empty Type, which is how LoadGolden
            // recognises a comment line.
            r.Skip();
        }
    }
    return row;
}

std::vector<GoldenRow> LoadGolden() {
    std::vector<GoldenRow> rows;
    std::ifstream file(kGoldenPath);
    if (!file) return rows;
    std::string line;
    // Blank and comment lines are counted too, so the number matches the line in the file.
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        GoldenRow row;
        try {
            row = ParseRow(line, number);
        } catch (const std::exception& e) {
            // ParseRow threw before the assignment, so the row still holds its defaults and needs
            // its line number here.
            row.Line = number;
            row.Broken = std::string("unreadable row: ") + e.what();
        }
        // A broken row has an empty Type as well. Without the second condition it would be dropped
        // as a comment and its error never reported.
        if (row.Type.empty() && row.Broken.empty()) continue;  // comment lines
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<GoldenRow>& Golden() {
    // Loaded on first use and then shared by the index list, the test names and the tests, so an
    // index means the same row in all of them.
    static const std::vector<GoldenRow> rows = LoadGolden();
    return rows;
}

std::vector<int> GoldenIndexes() {
    // At least one index is produced even without rows, so that one test exists to report the
    // missing file.
    std::vector<int> indexes(std::max<std::size_t>(Golden().size(), 1));
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<int>(i);
    return indexes;
}

std::string RowName(const ::testing::TestParamInfo<int>& info) {
    // Index 0 has no row behind it in this case, so this must come before the lookup.
    if (Golden().empty()) return "GoldenFileMissing";
    const GoldenRow& row = Golden()[info.param];
    std::string type = row.Type.substr(row.Type.find_last_of('.') + 1);
    std::string name = "L" + std::to_string(row.Line) + "_" + type + "_" + row.Case;
    for (char& c : name) {
        // Test names may hold only letters, digits and underscores. Two cases may become equal
        // here, but the line number keeps the names distinct. The cast matters because isalnum is
        // undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class RecordsGolden : public ::testing::TestWithParam<int> {};

TEST_P(RecordsGolden, RowReadsAndWritesAsTranscribed) {
    if (Golden().empty()) GTEST_SKIP() << "no golden file at " << kGoldenPath;
    const GoldenRow& row = Golden()[GetParam()];
    ASSERT_TRUE(row.Broken.empty()) << "line " << row.Line << ": " << row.Broken;
    std::optional<int> read = PolicyOf(row.Read), write = PolicyOf(row.Write);
    // This tests whether the optionals hold a value, not the number inside, so camel, which is
    // policy 0, passes.
    ASSERT_TRUE(read && write) << "line " << row.Line << ": unknown naming policy";
    // Exactly one of the two must be present. The else branch below relies on this when it
    // dereferences ErrorKind.
    ASSERT_NE(row.Expect.has_value(), row.ErrorKind.has_value()) << "line " << row.Line << ": expect xor error";

    // Must be set before RunRow and last until the test ends. The destructor restores TZ even when
    // an ASSERT returns early.
    ScopedTimeZone zone(row.Zone);
    RowOutcome outcome = RunRow(row.Type, *read, row.CaseInsensitive, *write, row.Input);

    SCOPED_TRACE("line " + std::to_string(row.Line) + " (" + row.Case + "), input " + row.Input);
    if (row.Expect) {
        // RunRow fills Text only when no JsonError was thrown, so this has to stop the test before
        // Text is dereferenced.
        ASSERT_FALSE(outcome.ErrorKind) << *outcome.ErrorKind << ": " << outcome.ErrorMessage;
        EXPECT_EQ(*outcome.Text, *row.Expect);
    } else {
        ASSERT_TRUE(outcome.ErrorKind) << "read succeeded with " << *outcome.Text;
        EXPECT_EQ(*outcome.ErrorKind, *row.ErrorKind) << outcome.ErrorMessage;
        // A null or absent message means that only the kind is checked.
        if (row.ErrorMessage) {
            EXPECT_EQ(outcome.ErrorMessage, *row.ErrorMessage);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, RecordsGolden, ::testing::ValuesIn(GoldenIndexes()), RowName);

// An unreadable file gives an empty set, which the callers turn into a skip.
std::set<std::string> TranscribedTypeNames() {
    std::set<std::string> names;
    std::ifstream file(kTypesPath);
    std::string line;
    while (std::getline(file, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        names.insert(line);
    }
    return names;
}

TEST(RecordTypeNames, TypesToolListsExactlyTheTranscribedNames) {
    std::set<std::string> expected = TranscribedTypeNames();
    if (expected.empty()) GTEST_SKIP() << "no type list at " << kTypesPath;

    std::vector<std::string> args{"--types"};
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(RunWireTool(args, in, out, err), 0) << err.str();
    std::set<std::string> listed;
    std::istringstream lines(out.str());
    // A set alone would hide a name printed twice, so the result of each insert is checked.
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(listed.insert(line).second) << "twice: " << line;

    // Checking both directions names each differing type and tells which side lacks it.
    for (const std::string& name : expected) EXPECT_TRUE(listed.contains(name)) << "not registered: " << name;
    for (const std::string& name : listed) EXPECT_TRUE(expected.contains(name)) << "not transcribed: " << name;
}

// The same listing through the built dev CLI, when it has been built.
TEST(RecordTypeNames, CliTypesListsExactlyTheTranscribedNames) {
    std::set<std::string> expected = TranscribedTypeNames();
    if (expected.empty()) GTEST_SKIP() << "no type list at " << kTypesPath;
    const std::string cli = std::string(ORRINVALE_BINARY_DIR) + "/orrinvale-cli";
    if (::access(cli.c_str(), X_OK) != 0) GTEST_SKIP() << "no dev CLI at " << cli;

    // The deleter closes the pipe if the test leaves early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((cli + " wire --types").c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[4096];
    // Output is read to the end before closing, so the CLI can finish writing and its exit status
    // is meaningful.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    // release() gives up ownership first, otherwise the deleter would close the same stream a
    // second time.
    ASSERT_EQ(::pclose(pipe.release()), 0);

    std::set<std::string> listed;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) listed.insert(line);
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace orv::wire::testing
