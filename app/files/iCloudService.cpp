// The cloud folder commands' answers on Linux.
#include "app/files/iCloudService.h"

namespace orv::app {

iCloudService::iCloudService(std::shared_ptr<Config> config) : config_(std::move(config)) {}

wire::ICloudStatus iCloudService::GetStatus() const {
    wire::ICloudStatus status;
    status.IsAvailable = config_->CloudFolderAvailable;
    status.IsActive = config_->CloudFolderActive;
    return status;
}

wire::FunctionResult iCloudService::EnableICloud() const {
    if (!iCloudHelper::GetICloudContainerPath()) return wire::MakeFunctionResult(false, kICloudNotAvailable);
    // A container exists only on systems that have one; this build never reaches here.
    return wire::MakeFunctionResult(false, kICloudNotAvailable);
}

wire::FunctionResult iCloudService::DisableICloud() const {
    config_->CloudFolderActive = false;
    return wire::MakeFunctionResult(true, kICloudDisabled);
}

}  // namespace orv::app
