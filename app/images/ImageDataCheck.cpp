// Decoding a picture once before it is stored, so only what the exports can read reaches a world.
#include "app/images/ImageDataCheck.h"

#include <new>
#include <stdexcept>
#include <string>

#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"

namespace orv::app {

void RequireDecodableImage(std::span<const std::uint8_t> bytes) {
    try {
        imaging::DecodeImage(bytes);
    } catch (const imaging::ImageError&) {
        throw std::invalid_argument(std::string(kUnreadableImageDataMessage));
    } catch (const std::bad_alloc&) {
        throw std::invalid_argument(std::string(kUnreadableImageDataMessage));
    }
}

}  // namespace orv::app
