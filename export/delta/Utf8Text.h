// The delta utilities' short name for the shared UTF-8 helpers.
#pragma once

#include "base/Utf8.h"

namespace orv::exporting::delta {

namespace utf8 = orv::base::utf8;

}  // namespace orv::exporting::delta
