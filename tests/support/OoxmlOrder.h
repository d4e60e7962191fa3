// Checks that the children of WordprocessingML and DrawingML elements stand in the order of their schema sequences
// (ECMA-376 Part 1: CT_PPr, CT_RPr, CT_SectPr, CT_Style, CT_Lvl, CT_Inline), and that none is unknown there.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace orv::testing {

// Each sequence is a list of ranks; the names of one rank may appear in any order among themselves.
inline const std::map<std::string, std::vector<std::vector<std::string>>>& OoxmlSequences() {
    // Built once, on the first call, by a lambda that is called on the spot; C++ makes this
    // initialization safe between threads. Later calls return a reference to the same map, which
    // stays valid until the program ends.
    static const std::map<std::string, std::vector<std::vector<std::string>>> sequences = [] {
        // Gives each name a rank of its own, equal to its place in the list: {"w:start",
        // "w:numFmt"} becomes {{"w:start"}, {"w:numFmt"}}, ranks 0 and 1. Inserting a name
        // therefore moves up the rank of every name behind it.
        auto ranks = [](std::initializer_list<const char*> names) {
            std::vector<std::vector<std::string>> out;
            for (const char* name : names) out.push_back({name});
            return out;
        };
        std::map<std::string, std::vector<std::vector<std::string>>> table;
        // Keys and names carry their prefix and are compared as plain text, so a document that
        // binds these namespaces to other prefixes finds no sequence here.
        table["w:pPr"] = ranks({"w:pStyle",
                                "w:keepNext",
                                "w:keepLines",
                                "w:pageBreakBefore",
                                "w:framePr",
                                "w:widowControl",
                                "w:numPr",
                                "w:suppressLineNumbers",
                                "w:pBdr",
                                "w:shd",
                                "w:tabs",
                                "w:suppressAutoHyphens",
                                "w:kinsoku",
                                "w:wordWrap",
                                "w:overflowPunct",
                                "w:topLinePunct",
                                "w:autoSpaceDE",
                                "w:autoSpaceDN",
                                "w:bidi",
                                "w:adjustRightInd",
                                "w:snapToGrid",
                                "w:spacing",
                                "w:ind",
                                "w:contextualSpacing",
                                "w:mirrorIndents",
                                "w:suppressOverlap",
                                "w:jc",
                                "w:textDirection",
                                "w:textAlignment",
                                "w:textboxTightWrap",
                                "w:outlineLvl",
                                "w:divId",
                                "w:cnfStyle",
                                "w:rPr",
                                "w:sectPr",
                                "w:pPrChange"});
        // Ranks hold only within one parent, and a shared name may stand differently in each:
        // w:shd comes before w:spacing in w:pPr (9 and 21) but after it in w:rPr (33 and 23).
        table["w:rPr"] = ranks({"w:ins",
                                "w:del",
                                "w:moveFrom",
                                "w:moveTo",
                                "w:rStyle",
                                "w:rFonts",
                                "w:b",
                                "w:bCs",
                                "w:i",
                                "w:iCs",
                                "w:caps",
                                "w:smallCaps",
                                "w:strike",
                                "w:dstrike",
                                "w:outline",
                                "w:shadow",
                                "w:emboss",
                                "w:imprint",
                                "w:noProof",
                                "w:snapToGrid",
                                "w:vanish",
                                "w:webHidden",
                                "w:color",
                                "w:spacing",
                                "w:w",
                                "w:kern",
                                "w:position",
                                "w:sz",
                                "w:szCs",
                                "w:highlight",
                                "w:u",
                                "w:effect",
                                "w:bdr",
                                "w:shd",
                                "w:fitText",
                                "w:vertAlign",
                                "w:rtl",
                                "w:cs",
                                "w:em",
                                "w:lang",
                                "w:eastAsianLayout",
                                "w:specVanish",
                                "w:oMath",
                                "w:rPrChange"});
        auto section =
            ranks({"w:footnotePr",      "w:endnotePr",   "w:type",          "w:pgSz", "w:pgMar",     "w:paperSrc",
                   "w:pgBorders",       "w:lnNumType",   "w:pgNumType",     "w:cols", "w:formProt",  "w:vAlign",
                   "w:noEndnote",       "w:titlePg",     "w:textDirection", "w:bidi", "w:rtlGutter", "w:docGrid",
                   "w:printerSettings", "w:sectPrChange"});
        // The inner braces make one vector of two names, so header and footer references share
        // rank 0 and may be mixed. The insertion has to come after ranks(), which can only give
        // single names; it moves w:footnotePr from rank 0 to 1 and w:pgSz from 3 to 4.
        section.insert(section.begin(), {"w:headerReference", "w:footerReference"});
        table["w:sectPr"] = section;
        // w:pPr and w:rPr are ranked here as children and have sequences of their own as well; the
        // walk checks their contents when it reaches them as parents.
        table["w:style"] = ranks({"w:name",          "w:aliases",
                                  "w:basedOn",       "w:next",
                                  "w:link",          "w:autoRedefine",
                                  "w:hidden",        "w:uiPriority",
                                  "w:semiHidden",    "w:unhideWhenUsed",
                                  "w:qFormat",       "w:locked",
                                  "w:personal",      "w:personalCompose",
                                  "w:personalReply", "w:rsid",
                                  "w:pPr",           "w:rPr",
                                  "w:tblPr",         "w:trPr",
                                  "w:tcPr",          "w:tblStylePr"});
        table["w:lvl"] = ranks({"w:start", "w:numFmt", "w:lvlRestart", "w:pStyle", "w:isLgl", "w:suff", "w:lvlText",
                                "w:lvlPicBulletId", "w:legacy", "w:lvlJc", "w:pPr", "w:rPr"});
        table["wp:inline"] = ranks({"wp:extent", "wp:effectExtent", "wp:docPr", "wp:cNvGraphicFramePr", "a:graphic"});
        return table;
    }();
    return sequences;
}

// One line per child out of order or unknown in its parent's sequence, naming both; empty when all is in order.
inline std::vector<std::string> SchemaOrderFaults(const pugi::xml_node& root) {
    std::vector<std::string> faults;
    const auto& sequences = OoxmlSequences();
    // Searches the ranks from the front and returns the index of the one holding the name. The
    // result is signed so that -1 can mean "not in this sequence", apart from the valid rank 0.
    auto rankOf = [](const std::vector<std::vector<std::string>>& sequence, const std::string& name) {
        for (std::size_t rank = 0; rank < sequence.size(); ++rank) {
            for (const auto& candidate : sequence[rank]) {
                if (candidate == name) return static_cast<int>(rank);
            }
        }
        return -1;
    };
    // A stack replaces recursion, so deep documents don't use up the call stack. The root is
    // checked like any other node. Since the last child pushed is taken first, faults under later
    // siblings are listed before those under earlier ones, while the faults of one parent's own
    // children keep document order.
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        const auto found = sequences.find(node.name());
        // Starts below rank 0, so that the first known child passes whatever its rank.
        int last = -1;
        std::string previous;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Text, comments and processing instructions have no place in the sequences and must
            // not count as unknown children.
            if (child.type() != pugi::node_element) continue;
            // Pushed before the test for a sequence, so that the walk passes through parents
            // without one, such as w:body or w:p, and also goes below children reported as
            // unknown.
            pending.push_back(child);
            if (found == sequences.end()) continue;
            const int rank = rankOf(found->second, child.name());
            // An unknown child leaves `last` and `previous` alone, so its neighbours are still
            // compared with each other.
            if (rank < 0) {
                faults.push_back(std::string(node.name()) + " holds unknown " + child.name());
            } else if (rank < last) {
                // `last` stays at the highest rank reached, so each later child below it is
                // reported against the same predecessor. In w:pPr, the children w:jc (26), w:ind
                // (22), w:spacing (21) give "w:pPr: w:ind after w:jc" and "w:pPr: w:spacing after
                // w:jc".
                faults.push_back(std::string(node.name()) + ": " + child.name() + " after " + previous);
            } else {
                // An equal rank also lands here, so repeated elements and the mixed references of
                // w:sectPr pass: only order is checked, not how often a child occurs.
                last = rank;
                previous = child.name();
            }
        }
    }
    return faults;
}

}  // namespace orv::testing
