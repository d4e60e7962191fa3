// The parent-child layout of locations, organizations and notes: which items are written, in what order, and the
// heading each gets by its depth.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/world/WorldText.h"
#include "json/Codec.h"

namespace orv::exporting::world {

struct TreeHeading {
    std::string Style;
    std::string Text;
};

// Depth 1 is the top level. Below "Heading6" the text carries the ancestors' names, top first, joined with " › ".
TreeHeading HeadingForDepth(std::int32_t depth, const std::vector<std::string>& ancestors, const std::string& name);

// Named items only; an item whose parent is not among them is never reached, nor are its descendants (nor items
// whose parents form a loop). Siblings come by position, equal positions in list order so the output is the same
// every time.
template <class Record>
class WorldTree {
public:
    using ParentOf = std::optional<std::int32_t> Record::*;

    WorldTree(const json::List<Record>& items, ParentOf parent) {
        if (items) {
            for (const auto& item : *items) {
                if (!item || IsBlank(item->Name)) continue;
                if (const auto& id = (*item).*parent) {
                    children_[*id].push_back(&*item);
                } else {
                    roots_.push_back(&*item);
                }
            }
        }
        SortByPosition(roots_);
        for (auto& [id, list] : children_) SortByPosition(list);
    }

    // Visits every reachable item in tree order with its depth, its ancestors' names and whether it is a top-level
    // item other than the first.
    void Walk(const std::function<void(const Record&, const TreeHeading&, bool pageBreakBefore)>& visit) const {
        std::vector<std::string> ancestors;
        for (std::size_t i = 0; i < roots_.size(); ++i) Visit(*roots_[i], 1, ancestors, i > 0, visit);
    }

private:
    static void SortByPosition(std::vector<const Record*>& list) {
        std::stable_sort(list.begin(), list.end(),
                         [](const Record* a, const Record* b) { return a->Position < b->Position; });
    }

    void Visit(const Record& item, std::int32_t depth, std::vector<std::string>& ancestors, bool pageBreak,
               const std::function<void(const Record&, const TreeHeading&, bool)>& visit) const {
        visit(item, HeadingForDepth(depth, ancestors, *item.Name), pageBreak);
        const auto found = children_.find(item.Id);
        if (found == children_.end()) return;
        ancestors.push_back(*item.Name);
        for (const Record* child : found->second) Visit(*child, depth + 1, ancestors, false, visit);
        ancestors.pop_back();
    }

    std::vector<const Record*> roots_;
    std::map<std::int32_t, std::vector<const Record*>> children_;
};

}  // namespace orv::exporting::world
