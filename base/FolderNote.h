// The note of the folder a kind of writer last wrote into, so that start-up finds what a killed writer left there.
#pragma once

#include <filesystem>
#include <utility>

namespace orv::base {

// One small file that holds the folder's absolute path. Writers choose their destinations anywhere, and nothing
// else remembers where; a note that is missing or does not hold an absolute path leaves nothing to clean.
class FolderNote {
public:
    explicit FolderNote(std::filesystem::path file) : file_(std::move(file)) {}

    // Notes the folder that destination lies in. Throws std::system_error when the note cannot be written.
    void RememberFolderOf(const std::filesystem::path& destination) const;
    // Removes from the noted folder the writers' temporaries that no live process owns. Never throws.
    void RemoveAbandonedTemporaries() const;

private:
    std::filesystem::path file_;
};

}  // namespace orv::base
