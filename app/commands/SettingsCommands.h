// What the settings commands answer beyond the settings row: the version and the notices file.
#pragma once

#include <filesystem>

#include "wire/contracts/ThirdPartyNoticesResult.h"

namespace orv::app {

inline constexpr const char* kAppVersion = "1.2.0";
inline constexpr const char* kThirdPartyNoticesFileName = "THIRD-PARTY-NOTICES.txt";

// The whole notices file in `folder` as UTF-8 text, or a fixed sentence when it is missing.
wire::ThirdPartyNoticesResult ReadThirdPartyNotices(const std::filesystem::path& folder);

}  // namespace orv::app
