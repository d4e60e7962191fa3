// The folder note: written through the atomic write, so a kill while noting leaves the earlier note whole.
#include "base/FolderNote.h"

#include <fstream>
#include <iterator>
#include <string>

#include "base/AbandonedTemporaries.h"
#include "base/AtomicFile.h"

namespace orv::base {

namespace fs = std::filesystem;

void FolderNote::RememberFolderOf(const fs::path& destination) const {
    const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    WriteFileAtomically(file_, fs::absolute(folder).lexically_normal().string());
}

void FolderNote::RemoveAbandonedTemporaries() const {
    try {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return;
        const std::string folder((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (folder.empty() || !fs::path(folder).is_absolute()) return;
        base::RemoveAbandonedTemporaries(folder);
    } catch (...) {
        // Only memory can run out here; the residue then waits for the next start.
    }
}

}  // namespace orv::base
