/*
 * Sends a hand-over message to a running instance over a Unix stream socket, using only system
 * calls. Deliver retries connect while the listener is busy and checks through SO_PEERCRED that
 * the peer has this effective user. It then sends the whole message and reads back exactly as many
 * bytes as kReceiptText. One receiptMs deadline covers both the send and the receipt.
 */
#include "platform/HandOverClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform::handover {
namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at zero: poll treats a negative timeout as waiting forever.
    return int(std::max<long long>(left, 0));
}

class Socket {
public:
    // Non-blocking, so connect, send and recv never hang and every wait goes through poll; the
    // destructor closes the descriptor on each return path of Deliver.
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// For example, a name a\b becomes the line a\\b followed by a line break.
void AppendName(std::string& message, std::string_view name) {
    for (const char c : name) {
        if (c == '\\')
            message += "\\\\";
        else if (c == '\n')
            message += "\\n";
        else
            message += c;
    }
    message += '\n';
}

Delivery Deliver(const std::string& socketPath, std::string_view message, int connectMs,
                 int receiptMs, std::string* reason) {
    const auto fail = [&](const std::string& why) {
        *reason = why;
        return Delivery::Failed;
    };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address supplies the terminating NUL, so a path of exactly sizeof sun_path bytes
    // is refused too.
    if (socketPath.size() >= sizeof address.sun_path)
        return fail("the folder of the instance socket is too deep: " + socketPath);
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const Socket socket;
    const int fd = socket.fd();
    if (fd < 0) return fail(std::string("cannot make a socket: ") + std::strerror(errno));
    // A running instance whose queue of connections is full answers EAGAIN: it is busy,
    // so try again for a while.
    const Clock::time_point connecting = Clock::now() + std::chrono::milliseconds(connectMs);
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // ENOENT means no socket file, and ECONNREFUSED a socket nobody listens on.
        if (errno == ENOENT || errno == ECONNREFUSED) return Delivery::Nobody;
        if ((errno != EAGAIN && errno != EINTR) || MsLeft(connecting) == 0)
            return fail(std::strerror(errno));
        ::usleep(5000);
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    // The uid is checked before anything is sent, so the names never reach a listener of another
    // user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer ||
        peer.uid != ::geteuid())
        return fail("the instance socket " + socketPath + " belongs to another user");

    // Time spent sending shortens the wait for the receipt.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(receiptMs);
    // Waits until the socket can be written or read; false when the time is up.
    const auto await = [&](short events) {
        for (;;) {
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, MsLeft(deadline));
            if (n > 0) return true;
            if (n == 0 || errno != EINTR) return false;
        }
    };
    for (std::size_t sent = 0; sent < message.size();) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += std::size_t(n);
        else if ((n < 0 && errno != EAGAIN && errno != EINTR) || !await(POLLOUT))
            break;
    }
    std::string reply;
    while (reply.size() < kReceiptText.size()) {
        char buffer[8];
        // Asks only for the bytes still missing from the receipt, so the 8-byte buffer is never
        // overrun.
        const ssize_t n = ::recv(fd, buffer, kReceiptText.size() - reply.size(), 0);
        if (n > 0)
            reply.append(buffer, std::size_t(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR) || !await(POLLIN))
            break;
    }
    // Anything else, including a connection closed early or a failed send, counts as Unanswered.
    return reply == kReceiptText ? Delivery::Taken : Delivery::Unanswered;
}

}  // namespace platform::handover
