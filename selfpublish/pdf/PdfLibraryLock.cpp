// The process-wide PDF engine lock.
#include "selfpublish/pdf/PdfLibraryLock.h"

namespace orv::selfpublish::pdf {

std::mutex& PdfLibraryLock() noexcept {
    static std::mutex lock;
    return lock;
}

}  // namespace orv::selfpublish::pdf
