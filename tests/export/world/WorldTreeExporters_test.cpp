// The tree documents (depth headings, order, page breaks, unreachable items), one note's text and a plot.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "export/delta/QuillDeltaJson.h"
#include "export/world/WorldTreeExporters.h"
#include "support/DocxParts.h"

namespace {

using namespace orv::exporting::world;
using orv::testing::DocxParts;

// Style and text of every body paragraph, "Style:text", with "+" after the style for a page break before.
std::vector<std::string> Outline(const std::vector<std::uint8_t>& bytes) {
    const DocxParts parts(bytes);
    const auto doc = parts.Xml("word/document.xml");
    std::vector<std::string> out;
    for (const auto& p : doc->select_nodes("//w:body/w:p")) {
        // A paragraph without a style gives an empty string here, because pugixml passes null
        // nodes through; its line then starts with the colon.
        std::string line = p.node().select_node("w:pPr/w:pStyle").node().attribute("w:val").value();
        if (p.node().select_node("w:pPr/w:pageBreakBefore")) line += "+";
        // "*" marks a list paragraph, one that carries numbering properties.
        if (p.node().select_node("w:pPr/w:numPr")) line += "*";
        line += ":";
        // The search goes below the runs' parents too, so text nested deeper in the paragraph is
        // collected. Breaks are not w:t and leave no mark.
        for (const auto& t : p.node().select_nodes(".//w:t")) line += t.node().text().get();
        out.push_back(line);
    }
    return out;
}

// A nullopt parent makes a root. Position orders siblings, so it matters only among places with
// the same parent.
orv::wire::Location Place(int id, const std::string& name, std::optional<int> parent, double position) {
    orv::wire::Location location;
    location.Id = id;
    location.Name = name;
    location.ParentLocationId = parent;
    location.Position = position;
    return location;
}

TEST(WorldTreeExporters, LocationsFollowTheTreeWithDepthHeadings) {
    // B comes before A by position although A is listed first. Orphan names a parent that is not
    // in the list and is left out; the blank-named place 5 is left out together with its child 6.
    // The two ties share position 5 and must keep their list order.
    std::vector<std::optional<orv::wire::Location>> list = {
        Place(1, "A", std::nullopt, 2), Place(2, "B", std::nullopt, 1), Place(3, "B1", 2, 1),
        Place(4, "Orphan", 99, 1),      Place(5, " ", std::nullopt, 3), Place(6, "Under blank", 5, 1),
        Place(7, "Tie 1", 2, 5),        Place(8, "Tie 2", 2, 5)};
    // A chain six deep under A: depth 6 names its ancestors.
    const char* chain[] = {"L2", "L3", "L4", "L5", "L6"};
    int parent = 1;
    for (int i = 0; i < 5; ++i) {
        // Ids run from 20 to 24, each the child of the one before: 20 hangs under 1, 21 under 20,
        // and so on.
        list.push_back(Place(20 + i, chain[i], parent, 1));
        parent = 20 + i;
    }
    orv::wire::FormField field;
    field.Label = "Climate";
    field.Type = 0;
    field.Value = "Wet";
    // Index 2 is B1, so the field's label and value must appear right under that heading, before
    // B1's siblings.
    list[2]->Fields = std::vector<std::optional<orv::wire::FormField>>{field};
    DynamicFormExporterDocX forms;
    const LocationExporterDocX writer(forms);
    // A root is depth 1 and gets Heading2, so depth n gets Heading n+1 until Heading6 is reached
    // at depth 5 (L5). L6 at depth 6 cannot go lower, so it stays Heading6 and shows its whole
    // path. Only the second root starts a new page.
    const std::vector<std::string> expected = {"Heading1:Locations",
                                               "Heading2:B",
                                               "Heading3:B1",
                                               "Normal:Climate",
                                               "Normal:Wet",
                                               "Heading3:Tie 1",
                                               "Heading3:Tie 2",
                                               "Heading2+:A",
                                               "Heading3:L2",
                                               "Heading4:L3",
                                               "Heading5:L4",
                                               "Heading6:L5",
                                               "Heading6:A \u203a L2 \u203a L3 \u203a L4 \u203a L5 \u203a L6"};
    EXPECT_EQ(Outline(writer.ExportAllToDocx(list)), expected);
    const OrganizationExporterDocX organizations(forms);
    // With no list at all the document still has its title.
    EXPECT_EQ(Outline(organizations.ExportAllToDocx(std::nullopt)), std::vector<std::string>{"Heading1:Organizations"});
}

TEST(WorldTreeExporters, NotesCarryTheirTextAndABadNoteFailsTheExport) {
    orv::wire::Note parent;
    parent.Id = 1;
    parent.Name = "Ideas";
    parent.Position = 1;
    parent.Content = R"({"ops":[{"insert":"Seed\n"}]})";
    // Copied before the other fields change, so position and content start out as the parent's;
    // bare below is also copied from parent and therefore has no parent id.
    orv::wire::Note child = parent;
    child.Id = 2;
    child.Name = "Empty doc";
    child.ParentNoteId = 1;
    // A lone newline is one empty line in a Quill delta and must give one empty paragraph. Missing
    // content, as in bare, gives none.
    child.Content = R"({"ops":[{"insert":"\n"}]})";
    orv::wire::Note bare = parent;
    bare.Id = 3;
    bare.Name = "Bare";
    bare.Position = 2;
    bare.Content = std::nullopt;
    // Listed in reverse, so the expected order can only come from positions and parent ids.
    std::vector<std::optional<orv::wire::Note>> notes = {bare, child, parent};
    const std::vector<std::string> expected = {"Heading1:Notes",     "Heading2:Ideas", "Normal:Seed",
                                               "Heading3:Empty doc", "Normal:",        "Heading2+:Bare"};
    EXPECT_EQ(Outline(NoteExporter().ExportAllToDocx(notes)), expected);
    // Index 0 is bare. One unreadable note has to fail the whole export instead of being dropped
    // silently from the document.
    notes[0]->Content = "{broken";
    EXPECT_ANY_THROW(NoteExporter().ExportAllToDocx(notes));
    const DocxParts empty(
        NoteExporter().ExportToDocx(orv::exporting::delta::QuillDelta{std::vector<orv::exporting::delta::QuillOp>{}}));
    // No operations means a body without any child, not even an empty paragraph.
    EXPECT_TRUE(empty.Xml("word/document.xml")->select_node("//w:body").node().first_child().empty());
}

TEST(WorldTreeExporters, PlotListsItsSectionsAndEventsInOrder) {
    orv::wire::Plot plot;
    plot.Name = "Heist";
    // The empty line between the two must survive as a paragraph of its own. A newline inside an
    // event's description, by contrast, stays within one list paragraph.
    plot.Summary = "one\r\n\r\ntwo";
    orv::wire::PlotEvent first;
    first.Description = "Gather crew";
    orv::wire::PlotEvent blank;
    blank.Description = " ";
    orv::wire::PlotEvent last;
    last.Description = "Escape\nby sea";
    const std::vector<std::optional<orv::wire::PlotEvent>> events = {first, blank, last};
    EXPECT_EQ(Outline(PlotExporterDocX().ExportToDocx(plot, events)),
              (std::vector<std::string>{"Heading1:Heist", "Heading3:Summary", "Normal:one", "Normal:", "Normal:two",
                                        "Heading3:Events", "Normal*:Gather crew", "Normal*:Escape\nby sea"}));
    // A blank name still leaves an empty Heading1, while a section without content loses its
    // heading too.
    plot.Name = " ";
    plot.Summary = std::nullopt;
    EXPECT_EQ(Outline(PlotExporterDocX().ExportToDocx(plot, std::nullopt)), std::vector<std::string>{"Heading1:"});
}

}  // namespace
