// The CLI runs the application's own configuration: the same catalogue, services and callbacks as the window.
#include <cstdlib>
#include <memory>
#include <string>

#include "app/startup/Program.h"
#include "tools/cli/CliHostConfiguration.h"

namespace orv::cli {
namespace {

// Tests point the CLI at a feed of their own; the release key is never taken from the environment, so a feed
// named here is still only believed when the build's key signed it.
void TakeFromEnvironment(const char* name, std::string& setting) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') setting = value;
}

}  // namespace

void ConfigureCliHost(orv::host::BraskBuilder& builder) {
    auto config = std::make_shared<orv::app::Config>(orv::app::Program::ResolveConfig());
    TakeFromEnvironment("ORRINVALE_CLI_UPDATE_FEED", config->UpdateFeedUrl);
    TakeFromEnvironment("ORRINVALE_CLI_UPDATE_CA_FILE", config->UpdateCaFile);
    TakeFromEnvironment("ORRINVALE_CLI_UPDATE_ROOT", config->UpdateInstallRoot);
    orv::app::Program::Configure(builder, config);
}

}  // namespace orv::cli
