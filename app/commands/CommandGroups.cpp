// The registration order of the command groups: one list, read by start-up and by the dev CLI alike.
#include "app/commands/CommandGroups.h"

namespace orv::app {

namespace {

// Pairs each group's name with the function that registers it, in a constant table that both
// functions below read, so listing and registration cannot drift apart. A new group needs a
// declaration in the header and a row here; without the row its commands are not registered by
// AddCommandGroups. The order is not alphabetical, so the rows should not be sorted.
constexpr CommandGroup kCommandGroups[] = {
    {"SystemCommands", &AddSystemCommands},
    {"ActivityCommands", &AddActivityCommands},
    {"BackMatterCommands", &AddBackMatterCommands},
    {"BookCommands", &AddBookCommands},
    {"ChapterCommands", &AddChapterCommands},
    {"CharacterCommands", &AddCharacterCommands},
    {"DraftCommands", &AddDraftCommands},
    {"ExportCommands", &AddExportCommands},
    {"FavoriteNameCommands", &AddFavoriteNameCommands},
    {"FileCommands", &AddFileCommands},
    {"GlossaryCommands", &AddGlossaryCommands},
    {"ImageCommands", &AddImageCommands},
    {"ImportCommands", &AddImportCommands},
    {"LocationCommands", &AddLocationCommands},
    {"LookupCommands", &AddLookupCommands},
    {"MagicSystemCommands", &AddMagicSystemCommands},
    {"NoteCommands", &AddNoteCommands},
    {"OrganizationCommands", &AddOrganizationCommands},
    {"SearchCommands", &AddSearchCommands},
    {"SceneCommands", &AddSceneCommands},
    {"SpellCheckCommands", &AddSpellCheckCommands},
    {"iCloudCommands", &AddiCloudCommands},
    {"SettingsCommands", &AddSettingsCommands},
    {"StorylineCommands", &AddStorylineCommands},
    {"TemplateCommands", &AddTemplateCommands},
    {"WorldCommands", &AddWorldCommands},
};

}  // namespace

// The span views the static table, so it copies nothing and stays valid for the whole run.
std::span<const CommandGroup> CommandGroups() {
    return kCommandGroups;
}

host::BraskBuilder& AddCommandGroups(host::BraskBuilder& builder) {
    // The returned reference can be dropped, because each group hands back the same builder.
    for (const CommandGroup& group : kCommandGroups) group.Add(builder);
    return builder;
}

}  // namespace orv::app
