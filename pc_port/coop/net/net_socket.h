// The friend link's one UDP socket, bound and sending on loopback addresses
// only. Each link owns one, so two links can live in one process.
#pragma once

#include <cstddef>
#include <cstdint>

struct NetEndpoint {
    std::uint32_t address = 0; // host order
    std::uint16_t port = 0;
    bool operator==(const NetEndpoint&) const = default;
};

struct NetSocket {
    int fd = -1;
};

// Binds `address`:`port` (port 0: the system picks one). On failure writes a
// sentence into `error` and returns false.
bool bw_coop_net_open_socket(NetSocket& s, std::uint32_t address, std::uint16_t port, std::uint16_t* boundPort,
                             char* error, std::size_t errorSize);
// True when the whole datagram went out.
bool bw_coop_net_send(NetSocket& s, NetEndpoint to, const std::uint8_t* bytes, std::size_t length);
// The waiting datagram's length, 0 when none waits, -1 on an error or without
// a socket. A datagram longer than `size` is skipped, never cut.
int bw_coop_net_receive(NetSocket& s, NetEndpoint& from, std::uint8_t* buffer, std::size_t size);
void bw_coop_net_close_socket(NetSocket& s);
