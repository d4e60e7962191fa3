// The one parsed manuscript waiting for the writer to confirm its import, and the ids that name it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "export/manuscript/ManuscriptDocxParser.h"

namespace orv::app {

// One per application. A parse answered on one thread and a world switch on another never leave a half-replaced
// manuscript: every operation holds the lock.
class PendingManuscriptStore {
public:
    using Manuscript = std::shared_ptr<const exporting::manuscript::ParsedManuscript>;

    // Replaces any held manuscript; answers its id (1 for the first, never reused while the process runs).
    std::int32_t Store(exporting::manuscript::ParsedManuscript manuscript);
    // The held manuscript, only for the id issued last.
    Manuscript Get(std::int32_t importId) const;
    // Drops the held manuscript; the ids go on counting.
    void Clear();

private:
    mutable std::mutex lock_;
    Manuscript manuscript_;
    std::int32_t counter_ = 0;
};

}  // namespace orv::app
