// The single-instance handoff: sending the activation and serving it in the first process.
#include "host/singleinstance/SingleInstanceCoordinator.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "host/window/CallbackErrors.h"

namespace orv::host {
namespace {

// Passes a second start's command line and working folder to the process that holds the lock, over
// a local socket. TryAcquire's result decides the side: StartListener on true,
// SendActivateToPrimary on false. The sender writes one encoded message and half-closes; the
// listener thread serves one client at a time, reads to the end, decodes and queues the callbacks
// through the dispatcher. The listener polls an eventfd alongside its sockets, and Dispose writes
// to it to end the thread.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

SingleInstanceCoordinator::SingleInstanceCoordinator(std::string_view appId, ActivationCodec codec)
    : SingleInstanceCoordinator(BuildLockPath(appId), BuildSocketAddress(BuildPipeName(appId)), std::move(codec)) {}

SingleInstanceCoordinator::SingleInstanceCoordinator(std::filesystem::path lockPath, SocketAddress address,
                                                     ActivationCodec codec)
    : address_(std::move(address)), lock_(std::move(lockPath)), codec_(std::move(codec)) {}

// Destroying a std::thread that is still joinable ends the process, so the listener has to be
// joined here when nobody called Dispose.
SingleInstanceCoordinator::~SingleInstanceCoordinator() {
    Dispose();
}

void SingleInstanceCoordinator::SendActivateToPrimary(const std::vector<std::string>& args, const std::string& cwd) {
    try {
        if (!codec_.Encode) return;
        std::string text = codec_.Encode(ActivationMessage{std::string(kActivateType), args, cwd});
        auto connection = ConnectLocal(address_, kConnectPatience);
        if (!connection) return;
        // Someone else listening under our name must not receive our command line.
        if (!PeerIsSameUser(connection->Get())) return;
        // The half-close marks the end of the message: no length is sent, and ReadAll completes
        // only once the peer closes.
        if (WriteAll(connection->Get(), text, kConnectPatience)) shutdown(connection->Get(), SHUT_WR);
    } catch (...) {
        // A second start that cannot hand over simply ends; there is nobody to tell.
    }
}

void SingleInstanceCoordinator::SendActivateToPrimary() {
    std::error_code error;
    std::string cwd = std::filesystem::current_path(error).string();
    SendActivateToPrimary(CurrentCommandLine(), cwd);
}

void SingleInstanceCoordinator::StartListener(Dispatcher dispatch, std::function<void()> activate,
                                              SecondInstance onSecondInstance) {
    // A call while the listener exists is ignored, new callbacks included. The thread reads them
    // without a lock, so they must be set before it starts and left alone while it runs.
    if (listener_.joinable()) return;
    dispatch_ = std::move(dispatch);
    activate_ = std::move(activate);
    onSecondInstance_ = std::move(onSecondInstance);
    cancel_ = base::FileDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!cancel_.Valid()) throw std::system_error(errno, std::generic_category(), "eventfd");
    listener_ = std::thread([this] { RunGuarded("single-instance listener", [this] { Listen(); }); });
}

bool SingleInstanceCoordinator::WaitCancelled(std::chrono::milliseconds delay) const {
    pollfd wait{cancel_.Get(), POLLIN, 0};
    // The eventfd is polled but not read, so once Dispose has written to it, later checks see the
    // cancel as well. A delay of 0 just looks; an interrupted poll counts as not cancelled.
    return poll(&wait, 1, static_cast<int>(delay.count())) > 0 && (wait.revents & POLLIN);
}

// An exception from the socket calls or from queuing a message closes the server socket; after
// kBackOff a new one is opened.
void SingleInstanceCoordinator::Listen() {
    while (!WaitCancelled(std::chrono::milliseconds(0))) {
        try {
            base::FileDescriptor server = ListenLocal(address_);
            while (true) {
                pollfd waits[2] = {{server.Get(), POLLIN, 0}, {cancel_.Get(), POLLIN, 0}};
                if (poll(waits, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    throw std::system_error(errno, std::generic_category(), "poll");
                }
                // Tested before accept, so a cancel wins over a client that arrives at the same
                // moment.
                if (waits[1].revents & POLLIN) return;
                base::FileDescriptor client(accept4(server.Get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (!client.Valid()) {
                    if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
                    throw std::system_error(errno, std::generic_category(), "accept");
                }
                if (!PeerIsSameUser(client.Get())) continue;
                std::string text;
                // With the cancel descriptor passed in, Dispose need not wait up to 2000 ms for a
                // slow client. Text from any outcome but Complete is dropped.
                ReadOutcome outcome = ReadAll(client.Get(), text, kMessageLimit, kReadPatience, cancel_.Get());
                if (outcome == ReadOutcome::Cancelled) return;
                if (outcome == ReadOutcome::Complete && !text.empty()) HandleIncoming(text);
            }
        } catch (...) {
            if (WaitCancelled(kBackOff)) return;
        }
    }
}

void SingleInstanceCoordinator::HandleIncoming(std::string_view text) {
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    std::optional<ActivationMessage> message;
    try {
        if (codec_.Decode) message = codec_.Decode(text);
    } catch (...) {
        return;
    }
    if (!message || message->Type != kActivateType || !dispatch_) return;
    std::vector<std::string> args = message->Args.value_or(std::vector<std::string>{});
    std::string cwd = message->Cwd.value_or(std::string{});
    // The action holds copies and not `this`, because the dispatcher may run it after the
    // coordinator is gone.
    dispatch_([activate = activate_, onSecond = onSecondInstance_, args = std::move(args), cwd = std::move(cwd)] {
        if (activate) RunGuarded("window activation", activate);
        if (!onSecond) return;
        try {
            onSecond(args, cwd);
        } catch (...) {
            // The application's reaction to a second start is optional; its failure changes nothing here.
        }
    });
}

// The thread is joined before the eventfd it polls is closed, and the socket file is removed
// before the lock is freed, since afterwards the path may belong to the next first process. A
// repeated call finds nothing to do. Not for the listener thread, which cannot join itself.
void SingleInstanceCoordinator::Dispose() noexcept {
    if (cancel_.Valid()) {
        uint64_t one = 1;
        [[maybe_unused]] auto ignored = write(cancel_.Get(), &one, sizeof one);
    }
    bool listened = listener_.joinable();
    if (listened) listener_.join();
    cancel_.Reset();
    // Only the first process, which made the socket file, removes it; a second start never touches it.
    if (listened && !address_.Abstract) unlink(address_.Name.c_str());
    lock_.Dispose();
}

std::vector<std::string> CurrentCommandLine() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    // Empty arguments are kept: the bytes a, NUL, NUL, b, NUL give "a", "" and "b". An unreadable
    // file gives an empty list.
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.emplace_back(all, start, end - start);
        start = end + 1;
    }
    return args;
}

}  // namespace orv::host
