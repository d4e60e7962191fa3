// Unix-domain socket helpers for the single-instance handoff.
#include "host/singleinstance/LocalSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>

namespace orv::host {
namespace {

using Clock = std::chrono::steady_clock;

// Provides the steps of a one-way handoff over a Unix-domain stream socket. The first process
// listens with ListenLocal, a later one reaches it with ConnectLocal and sends with WriteAll, and
// ReadAll collects bytes until the sender closes its end. PeerIsSameUser tells whether the other
// side runs under the same user. Both transfer functions wait in poll against a steady-clock
// deadline, so changes to the system time do not affect them.
socklen_t FillAddress(const SocketAddress& address, sockaddr_un& out) {
    std::memset(&out, 0, sizeof out);
    out.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, left by the memset. With "abc" the counted part of
    // sun_path is 1 + 3 = 4 bytes; the path "/a" counts 2 + 1 = 3.
    size_t offset = address.Abstract ? 1 : 0;
    size_t length = std::min(address.Name.size(), sizeof(out.sun_path) - 1 - offset);
    std::memcpy(out.sun_path + offset, address.Name.data(), length);
    // An abstract name's length is exact; a path's includes its terminating NUL.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + length + (address.Abstract ? 0 : 1));
}

// Never negative, since poll would take that as waiting forever. At zero, poll just checks what is
// ready now; less than a millisecond left also gives zero.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

base::FileDescriptor ListenLocal(const SocketAddress& address) {
    // Non-blocking, so an accept on this socket returns at once when no connection is waiting.
    base::FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_un native{};
    socklen_t length = FillAddress(address, native);
    // The caller holds the instance lock, so a socket file left at the path belongs to a run that ended.
    if (!address.Abstract) unlink(address.Name.c_str());
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&native), length) != 0) {
        throw std::system_error(errno, std::generic_category(), "bind");
    }
    if (listen(fd.Get(), 4) != 0) throw std::system_error(errno, std::generic_category(), "listen");
    return fd;
}

std::optional<base::FileDescriptor> ConnectLocal(const SocketAddress& address, std::chrono::milliseconds patience) {
    auto deadline = Clock::now() + patience;
    sockaddr_un native{};
    socklen_t length = FillAddress(address, native);
    while (true) {
        // Each attempt uses a new socket, because the state of a socket after a failed connect is
        // unspecified.
        base::FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.Valid()) return std::nullopt;
        if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&native), length) == 0) return fd;
        // Checked after the attempt, so even zero patience tries once. With 50 ms and quick
        // refusals, attempts fall at about 0, 20, 40 and 60 ms.
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The kernel supplies these credentials, so the peer cannot choose them in its message. A failed
// query counts as a different user.
bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == geteuid();
}

bool WriteAll(int fd, std::string_view bytes, std::chrono::milliseconds patience) {
    auto deadline = Clock::now() + patience;
    while (!bytes.empty()) {
        pollfd wait{fd, POLLOUT, 0};
        int ready = poll(&wait, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that could end the
        // process. MSG_DONTWAIT keeps a blocking socket, such as one from ConnectLocal, from
        // waiting past the deadline.
        ssize_t written = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        // A send may take part of the data: if 4 of 10 bytes go out, the next round sends the
        // other 6.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

ReadOutcome ReadAll(int fd, std::string& out, size_t limit, std::chrono::milliseconds patience, int cancelFd) {
    auto deadline = Clock::now() + patience;
    char buffer[4096];
    while (true) {
        pollfd waits[2] = {{fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        int ready = poll(waits, cancelFd >= 0 ? 2 : 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return ReadOutcome::Failed;
        // Checked before the timeout and the data, so cancelling wins when several are ready
        // together.
        if (cancelFd >= 0 && (waits[1].revents & POLLIN)) return ReadOutcome::Cancelled;
        if (ready == 0) return ReadOutcome::TimedOut;
        ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return ReadOutcome::Failed;
        }
        if (got == 0) return ReadOutcome::Complete;
        // Counts what `out` held on entry too. With a limit of 5000, 4096 bytes followed by 1000
        // give 5096 and stop here; the earlier 4096 stay in `out`, the last chunk does not.
        if (out.size() + static_cast<size_t>(got) > limit) return ReadOutcome::TooLarge;
        out.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace orv::host
