// The front-matter sections of a draft, by the numbers that hidden-section lists and status results carry.
#pragma once

#include <cstdint>

namespace orv::wire {

enum class FrontMatterType : std::int32_t {
    TitlePage = 0,
    Copyright = 1,
    Dedication = 2,
    Foreword = 3,
    Introduction = 4,
    Map = 5,
};

}  // namespace orv::wire
