// The service of locations: the form-item service of that kind, under the name the commands know it by.
#pragma once

#include "app/worlditems/FormItemService.h"

namespace orv::app {

using LocationService = FormItemService<LocationItems>;

}  // namespace orv::app
