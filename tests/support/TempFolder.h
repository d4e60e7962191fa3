// A fresh folder in the system's temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include "base/TempPath.h"

namespace orv::testing {

class TempFolder : public base::TempPath {
public:
    TempFolder() : TempPath("orrinvale-test-") {}
};

}  // namespace orv::testing
