// Entry point of the desktop application.
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/Program.h"
#include "host/native/GtkHostPlatform.h"

namespace {

// The one place that chooses the platform the host runs on; the dev CLI runs the same host headless.
std::unique_ptr<orv::host::HostPlatform> MakePlatform() {
    return std::make_unique<orv::host::native::GtkHostPlatform>();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        auto platform = MakePlatform();
        return orv::app::Program::Main(args, *platform);
    } catch (const std::exception& error) {
        // Start-up failures end the run before the window opens; the log does not exist yet.
        std::cerr << "orrinvale: " << error.what() << '\n';
        return 1;
    }
}
