// Images pasted into rich text: saved under a random id in the world's Inline folder and read back by that id.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/images/ImageFolders.h"
#include "host/ServiceProvider.h"
#include "wire/contracts/InlineImageSaveResult.h"

namespace orv::app {

// Files no stored text refers to any more are removed later by the InlineImageSweeper.
class InlineImages {
public:
    using Inject = host::ServiceList<ImageFolders>;

    explicit InlineImages(std::shared_ptr<ImageFolders> folders);

    wire::InlineImageSaveResult SaveInlineImageFromBase64(const std::optional<std::string>& base64,
                                                          const std::optional<std::string>& extension) const;
    // Nothing for an id that is not an inline image id, with no world open, or when the file is missing.
    std::optional<std::string> GetInlineImage(std::string_view id) const;

private:
    std::shared_ptr<ImageFolders> folders_;
};

}  // namespace orv::app
