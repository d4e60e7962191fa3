// The service of magic systems: the form-item service of that kind, under the name the commands know it by.
#pragma once

#include "app/worlditems/FormItemService.h"

namespace orv::app {

using MagicSystemService = FormItemService<MagicSystemItems>;

}  // namespace orv::app
