// The process-wide command pool, made on first use and joined at exit.
#include "app/commands/CommandPool.h"

namespace orv::app {

host::ThreadPool& CommandPool() {
    static host::ThreadPool pool;
    return pool;
}

}  // namespace orv::app
