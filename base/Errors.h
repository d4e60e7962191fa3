// The exception kinds that mean the same in every subsystem, so a caller catches one type whoever threw it.
#pragma once

#include <stdexcept>

namespace orv::base {

// A call that is not valid in the current state of its object (no project open, a finished transaction reused, a
// dialog asked for off the window thread).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace orv::base
