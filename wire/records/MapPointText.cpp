// The column text that keeps a map marker's outline: a compact JSON array of points, or no text at all.
#include "wire/records/MapPointText.h"

#include <algorithm>

namespace orv::wire {

namespace {

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

}  // namespace

std::optional<std::string> FormatPoints(const List<MapPoint>& points) {
    if (!points || points->empty()) return std::nullopt;
    return json::Serialize(points, json::DefaultOptions());
}

List<MapPoint> ParsePoints(std::optional<std::string_view> text) {
    if (!text || IsBlank(*text)) return std::nullopt;
    return json::Deserialize<List<MapPoint>>(*text, json::DefaultOptions());
}

}  // namespace orv::wire
