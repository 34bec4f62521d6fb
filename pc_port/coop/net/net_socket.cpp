// The loopback socket over the system's datagram calls: non-blocking, bound
// exclusively (a taken port fails to bind), and never aimed outside 127/8.
#include "pc_port/coop/net/net_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "pc_port/coop/net/net_protocol.h"

namespace {

// Opens, uses and closes a UDP socket held as a plain descriptor in NetSocket, where -1 means
// closed. Opening has to succeed before sending or receiving does anything. Addresses and ports
// are in host order outside and are swapped only at the system calls.
constexpr int kNetReceiveTries = 16;

sockaddr_in to_sockaddr(NetEndpoint e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(e.address);
    a.sin_port = htons(e.port);
    return a;
}

bool fail(char* error, std::size_t size, const char* text) {
    if (error && size) std::snprintf(error, size, "%s", text);
    return false;
}

} // namespace

bool bw_coop_net_open_socket(NetSocket& s, std::uint32_t address, std::uint16_t port, std::uint16_t* boundPort,
                             char* error, std::size_t errorSize) {
    // Closing first means reopening does not leak the old descriptor, and any failure below leaves
    // the socket closed.
    bw_coop_net_close_socket(s);
    if (!bw_coop_net_is_loopback(address))
        return fail(error, errorSize, "only a loopback address (127.x.x.x) may be bound in this build");
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        if (error && errorSize) std::snprintf(error, errorSize, "no UDP socket (error %d)", errno);
        return false;
    }
    // bw_coop_net_receive relies on this: with nothing waiting, recvfrom reports EAGAIN instead of
    // stalling the caller.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const sockaddr_in local = to_sockaddr({address, port});
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        if (error && errorSize) std::snprintf(error, errorSize, "port %u is not free (error %d)", port, errno);
        close(fd);
        return false;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // Asking the system for the bound name is how a caller that passed port 0 learns the port it
    // got.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0 && boundPort)
        *boundPort = ntohs(bound.sin_port);
    s.fd = fd;
    return true;
}

bool bw_coop_net_send(NetSocket& s, NetEndpoint to, const std::uint8_t* bytes, std::size_t length) {
    if (s.fd < 0 || !bw_coop_net_is_loopback(to.address) || length == 0) return false;
    const sockaddr_in a = to_sockaddr(to);
    const ssize_t sent = sendto(s.fd, bytes, length, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    // A failed send returns -1, which never equals the length, so a full send buffer also gives
    // false.
    return sent == static_cast<ssize_t>(length);
}

int bw_coop_net_receive(NetSocket& s, NetEndpoint& from, std::uint8_t* buffer, std::size_t size) {
    if (s.fd < 0) return -1;
    for (int attempt = 0; attempt < kNetReceiveTries; ++attempt) {
        sockaddr_storage source{};
        socklen_t length = sizeof source;
        // With MSG_TRUNC the result is the datagram's real length even when the buffer is smaller,
        // so the size test below can spot a cut one.
        const ssize_t got = recvfrom(s.fd, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&source), &length);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            // Neither error says that the socket is unusable or empty, so the loop asks again.
            if (errno == ECONNREFUSED || errno == EINTR) continue;
            return -1;
        }
        if (static_cast<std::size_t>(got) > size || source.ss_family != AF_INET) continue;
        const sockaddr_in& in = reinterpret_cast<const sockaddr_in&>(source);
        from.address = ntohl(in.sin_addr.s_addr);
        from.port = ntohs(in.sin_port);
        return static_cast<int>(got);
    }
    // The cap on tries keeps a run of skipped datagrams from holding the caller; others may still
    // be waiting when this 0 is returned.
    return 0;
}

void bw_coop_net_close_socket(NetSocket& s) {
    if (s.fd >= 0) close(s.fd);
    // Resetting the descriptor makes a second close harmless; otherwise it could close an
    // unrelated file that was given the same number.
    s.fd = -1;
}
