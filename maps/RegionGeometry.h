// The outline path of a map region, its area, its border widths and label sizes.
#pragma once

#include <cstdint>
#include <optional>

#include "imaging/Path.h"
#include "wire/WireTypes.h"
#include "wire/contracts/LocationMapEnums.h"
#include "wire/records/MapPoint.h"

namespace orv::maps {

class RegionGeometry {
public:
    // In design units: None 0, Thin 1.25, Thick 3.5; Medium and any other value 2.
    static float BorderWidth(wire::RegionBorderWidth width);
    // Font size in design units: 12 for size 1, 19 for size 3; 15 otherwise, a missing size included.
    static float LabelSize(std::optional<std::int32_t> size);
    // The closed outline in output pixels; empty for fewer than three points. Rounded corners give a closed
    // Catmull-Rom curve through every point, any other value straight sides.
    static imaging::Path BuildPath(const wire::List<wire::MapPoint>& points, wire::RegionCorners corners, float width,
                                   float height);
    // The shoelace area on the stored fractions: the same order by size as on the image.
    static double Area(const wire::List<wire::MapPoint>& points);
};

}  // namespace orv::maps
