// The host configuration the dev CLI runs: the application's own (catalogue, services, start-up and ready
// callbacks), minus the window. Exactly one source file defines it.
#pragma once

#include "host/BraskBuilder.h"

namespace orv::cli {

void ConfigureCliHost(orv::host::BraskBuilder& builder);

}  // namespace orv::cli
