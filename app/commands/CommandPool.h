// The pool threads that asynchronous commands run their work on.
#pragma once

#include "host/ThreadPool.h"

namespace orv::app {

// One pool for the life of the process. It is not a service of the container: a command's reply continuation may
// drop the host's last reference on a pool thread, and a pool owned by the container would then join itself.
host::ThreadPool& CommandPool();

}  // namespace orv::app
