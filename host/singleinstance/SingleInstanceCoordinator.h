// One process per user shows the window: the lock, the activation message and the listener of the first process.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/singleinstance/ActivationMessage.h"
#include "host/singleinstance/JsonActivationCodec.h"
#include "host/singleinstance/LocalSocket.h"
#include "host/singleinstance/SingleInstanceLock.h"
#include "host/singleinstance/SingleInstancePaths.h"

namespace orv::host {

class SingleInstanceCoordinator {
public:
    // Queues an action on the window thread; callable from any thread.
    using Dispatcher = std::function<void(std::function<void()>)>;
    using SecondInstance = std::function<void(const std::vector<std::string>& args, const std::string& cwd)>;

    static constexpr std::chrono::milliseconds kConnectPatience{500};
    static constexpr std::chrono::milliseconds kBackOff{500};
    static constexpr std::chrono::milliseconds kReadPatience{2000};
    static constexpr size_t kMessageLimit = 256 * 1024;

    // Lock path and socket address from the application id and the environment.
    explicit SingleInstanceCoordinator(std::string_view appId, ActivationCodec codec = JsonActivationCodec());
    SingleInstanceCoordinator(std::filesystem::path lockPath, SocketAddress address, ActivationCodec codec);
    ~SingleInstanceCoordinator();
    SingleInstanceCoordinator(const SingleInstanceCoordinator&) = delete;
    SingleInstanceCoordinator& operator=(const SingleInstanceCoordinator&) = delete;

    // True when this process is the first one.
    bool TryAcquire() { return lock_.TryAcquire(); }

    // Hands the command line and current folder to the first process. Never fails; gives up after 500 ms.
    void SendActivateToPrimary(const std::vector<std::string>& args, const std::string& cwd);
    void SendActivateToPrimary();

    // Listens on a thread of its own. `activate` and `onSecondInstance` (may be empty) run through `dispatch`.
    void StartListener(Dispatcher dispatch, std::function<void()> activate, SecondInstance onSecondInstance);

    // Handles one received text as the listener does.
    void HandleIncoming(std::string_view text);

    // Stops the listener and releases the lock.
    void Dispose() noexcept;

    const SocketAddress& Address() const { return address_; }

private:
    void Listen();
    bool WaitCancelled(std::chrono::milliseconds delay) const;

    SocketAddress address_;
    SingleInstanceLock lock_;
    ActivationCodec codec_;
    Dispatcher dispatch_;
    std::function<void()> activate_;
    SecondInstance onSecondInstance_;
    base::FileDescriptor cancel_;
    std::thread listener_;
};

// This process's command line, program name first.
std::vector<std::string> CurrentCommandLine();

}  // namespace orv::host
