// Decoding a picture once before it is stored, so only what the exports can read reaches a world.
#include "app/images/ImageDataCheck.h"

#include <stdexcept>
#include <string>

#include "imaging/ImageCodec.h"

namespace orv::app {

void RequireDecodableImage(std::span<const std::uint8_t> bytes) {
    // Decoding from memory touches no file, so whatever fails here (format, budget, memory) is the picture's fault.
    try {
        imaging::DecodeImage(bytes);
    } catch (const std::exception&) {
        throw std::invalid_argument(std::string(kUnreadableImageDataMessage));
    }
}

}  // namespace orv::app
