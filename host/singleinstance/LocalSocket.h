// Unix-domain stream sockets of one user: a listener, a client connection and bounded reads and writes.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/FileDescriptor.h"
#include "host/singleinstance/SingleInstancePaths.h"

namespace orv::host {

// A listening socket at the address; a stale socket file is replaced. Throws std::system_error on failure.
base::FileDescriptor ListenLocal(const SocketAddress& address);
// Connects to the address, retrying until the deadline; none when nobody listens in time.
std::optional<base::FileDescriptor> ConnectLocal(const SocketAddress& address, std::chrono::milliseconds patience);
// Whether the process at the other end runs as the same effective user as this one.
bool PeerIsSameUser(int fd);
// Writes every byte before the deadline; false on failure or time-out.
bool WriteAll(int fd, std::string_view bytes, std::chrono::milliseconds patience);

enum class ReadOutcome { Complete, TooLarge, TimedOut, Cancelled, Failed };
// Reads until the peer closes, at most `limit` bytes and not past `patience`; stops early when `cancelFd` is readable.
ReadOutcome ReadAll(int fd, std::string& out, size_t limit, std::chrono::milliseconds patience, int cancelFd);

}  // namespace orv::host
