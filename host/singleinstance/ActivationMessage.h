// The message a second start sends to the first, and the codec that turns it into wire text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::host {

struct ActivationMessage {
    std::string Type;
    std::optional<std::vector<std::string>> Args;
    std::optional<std::string> Cwd;
};

// The JSON layer supplies both directions; Decode gives none for text that is not a message.
struct ActivationCodec {
    std::function<std::string(const ActivationMessage&)> Encode;
    std::function<std::optional<ActivationMessage>(std::string_view)> Decode;
};

inline constexpr std::string_view kActivateType = "activate";

}  // namespace orv::host
