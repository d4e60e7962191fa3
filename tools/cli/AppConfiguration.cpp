// The CLI runs the application's own configuration: the same catalogue, services and callbacks as the window.
#include <memory>

#include "app/startup/Program.h"
#include "tools/cli/CliHostConfiguration.h"

namespace orv::cli {

void ConfigureCliHost(orv::host::BraskBuilder& builder) {
    auto config = std::make_shared<orv::app::Config>(orv::app::Program::ResolveConfig());
    orv::app::Program::Configure(builder, config);
}

}  // namespace orv::cli
