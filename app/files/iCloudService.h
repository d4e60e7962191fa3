// The cloud folder as it stands on Linux: never available, so enabling fails and disabling has nothing to move.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/ICloudStatus.h"

namespace orv::app {

inline constexpr const char* kICloudNotAvailable = "iCloud is not available.";
inline constexpr const char* kICloudDisabled = "iCloud disabled successfully.";

// The folder of the application's cloud container; Linux has none.
struct iCloudHelper {
    static std::optional<std::filesystem::path> GetICloudContainerPath() { return std::nullopt; }
};

class iCloudService {
public:
    using Inject = host::ServiceList<Config>;

    explicit iCloudService(std::shared_ptr<Config> config);

    wire::ICloudStatus GetStatus() const;
    wire::FunctionResult EnableICloud() const;
    // The data already lives in the local locations that start-up chose, so every target equals the current path:
    // nothing is moved and the open world stays open.
    wire::FunctionResult DisableICloud() const;

private:
    std::shared_ptr<Config> config_;
};

}  // namespace orv::app
