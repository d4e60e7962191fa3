// The activation message in its JSON wire form: {"Type":...,"Args":[...],"Cwd":...}, declared member names.
#pragma once

#include "host/singleinstance/ActivationMessage.h"

namespace orv::host {

ActivationCodec JsonActivationCodec();

}  // namespace orv::host
