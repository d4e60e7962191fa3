// Lookup and replacement in the command table.
#include "host/CommandTable.h"

namespace orv::host {

void CommandTable::Set(const std::string& name, CommandInfo info) {
    auto [it, inserted] = entries_.insert_or_assign(name, std::move(info));
    if (inserted) names_.push_back(name);
}

const CommandInfo* CommandTable::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace orv::host
