// Base64 for image bytes crossing the bridge; it lives with the raster layer, which the exporters share.
#pragma once

#include "imaging/Base64.h"

namespace orv::app {

using imaging::DecodeBase64;
using imaging::EncodeBase64;
using imaging::InvalidBase64Error;

}  // namespace orv::app
