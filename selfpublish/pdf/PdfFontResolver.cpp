// The process-wide face-file resolver of the PDF engine.
#include "selfpublish/pdf/PdfFontResolver.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "export/fonts/ExportFontCatalog.h"
#include "export/fonts/FontResolver.h"

namespace orv::selfpublish::pdf {
namespace {

// The lock guards every read and write of the resolver, which starts empty until one is installed.
struct Installed {
    std::mutex lock;
    FontFileResolver resolver;
};

Installed& Current() {
    // Built on first call, thread-safely, so installation works even during static initialisation.
    static Installed installed;
    return installed;
}

}  // namespace

void InstallFontResolver(FontFileResolver resolver) {
    Installed& current = Current();
    std::lock_guard guard(current.lock);
    current.resolver = std::move(resolver);
}

std::filesystem::path ResolveFontFile(const FontFace& face) {
    FontFileResolver resolver;
    {
        Installed& current = Current();
        std::lock_guard guard(current.lock);
        // Copied so the call below runs unlocked: a resolver that itself calls ResolveFontFile or
        // InstallFontResolver would otherwise lock this non-recursive mutex twice.
        resolver = current.resolver;
    }
    if (!resolver) throw std::logic_error("No PDF font resolver is installed");
    return resolver(face);
}

std::filesystem::path BundledFontFile(const FontFace& face) {
    using exporting::fonts::ExportFontCatalog;
    using exporting::fonts::FontResolver;
    // An exact name match with a fallback family wins; other families go to the catalogue's own
    // face naming.
    for (const auto& fallback : ExportFontCatalog::GetFallbackFamilies()) {
        if (fallback.Name == face.Family) {
            // Bit 0 is bold and bit 1 italic, so bold italic gives 3; PdfFontSet::LoadFallbacks
            // unpacks the same coding.
            const int style = (face.Bold ? 1 : 0) + (face.Italic ? 2 : 0);
            return FontResolver::GetFontPath(ExportFontCatalog::GetFallbackFaceName(fallback, style));
        }
    }
    return FontResolver::GetFontPath(ExportFontCatalog::GetFaceName(face.Family, face.Bold, face.Italic));
}

}  // namespace orv::selfpublish::pdf
