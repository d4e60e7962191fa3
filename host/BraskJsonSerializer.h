// The serializer object handlers can ask the container for; it writes and reads through the JSON layer.
#pragma once

#include <string>
#include <string_view>

#include "json/BraskJsonOptions.h"
#include "json/Json.h"

namespace orv::host {

class IBraskJsonSerializer {
public:
    virtual ~IBraskJsonSerializer() = default;

    // Without options these use the JSON layer's shared defaults (declared member names).
    template <class T>
    std::string Serialize(const T& value, const json::BraskJsonOptions& options = json::DefaultOptions()) const {
        return json::Serialize(value, options);
    }
    template <class T>
    T Deserialize(std::string_view text, const json::BraskJsonOptions& options = json::DefaultOptions()) const {
        return json::Deserialize<T>(text, options);
    }
};

class BraskJsonSerializer : public IBraskJsonSerializer {};

}  // namespace orv::host
