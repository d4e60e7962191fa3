// Exceptions of the image module: data that is not an image, pixels that cannot be allocated, files that fail.
#pragma once

#include <stdexcept>
#include <string>

namespace orv::imaging {

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes are not an image of a supported format, or they are damaged.
class ImageFormatError : public ImageError {
public:
    using ImageError::ImageError;
};

// A bitmap of the asked size cannot be held in memory (or exceeds the module's size limits).
class ImageAllocationError : public ImageError {
public:
    ImageAllocationError() : ImageError("Unable to allocate pixels for the bitmap.") {}
};

// Reading or writing a file failed.
class ImageIoError : public ImageError {
public:
    using ImageError::ImageError;
};

}  // namespace orv::imaging
