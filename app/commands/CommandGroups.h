// The 26 command groups of the catalogue, registered with the host in the product's order.
#pragma once

#include <span>
#include <string_view>

#include "host/BraskBuilder.h"

namespace orv::app {

// Each group registers its commands, in its own order, and hands the builder back for chaining.
host::BraskBuilder& AddSystemCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddActivityCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddBackMatterCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddBookCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddChapterCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddCharacterCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddDraftCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddExportCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddFavoriteNameCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddFileCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddGlossaryCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddImageCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddImportCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddLocationCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddLookupCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddMagicSystemCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddNoteCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddOrganizationCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddSearchCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddSceneCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddSpellCheckCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddiCloudCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddSettingsCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddStorylineCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddTemplateCommands(host::BraskBuilder& builder);
host::BraskBuilder& AddWorldCommands(host::BraskBuilder& builder);

struct CommandGroup {
    std::string_view Name;
    host::BraskBuilder& (*Add)(host::BraskBuilder&);
};

// Every group in registration order: SystemCommands first, WorldCommands last.
std::span<const CommandGroup> CommandGroups();

// Registers every group in order.
host::BraskBuilder& AddCommandGroups(host::BraskBuilder& builder);

}  // namespace orv::app
