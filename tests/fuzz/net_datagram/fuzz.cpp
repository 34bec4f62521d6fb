// Fuzz target of the friend link's datagram checks and pose reader. The first
// input byte chooses whether the harness signs the datagram with the room's
// MAC key first (so the kind, session, sequence and pose payload are reached
// past the MAC), the rest is the datagram. It goes to a waiting host, to a
// host linked with its sender and to a knocking joiner, and its payload to
// the pose reader on its own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pc_port/coop/net/net_keys.h"
#include "pc_port/coop/net/net_link.h"

namespace {

const NetEndpoint kFuzzFriend{0x7F000001u, 5000};

void quiet(void*, const char*) {}

CoopNetLink fuzzLink(NetMode mode, NetLinkState state, std::uint64_t session) {
    CoopNetLink link;
    link.log = quiet;
    link.configured = true;
    link.mode = mode;
    link.state = state;
    link.key = bw_coop_net_derive_key(kNetDefaultRoomKey, std::strlen(kNetDefaultRoomKey));
    link.joinTarget = kFuzzFriend;
    link.peer = kFuzzFriend;
    link.peerPresent = state == NetLinkState::linked;
    link.session = session;
    return link;
}

std::uint64_t sessionField(const std::vector<std::uint8_t>& d) {
    if (d.size() < 16) return 0;
    NetReader r{d.data(), d.size(), 8};
    return bw_coop_net_read_u64(r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<std::uint8_t> d(data + 1, data + size);
    const NetMacKey key = bw_coop_net_derive_key(kNetDefaultRoomKey, std::strlen(kNetDefaultRoomKey));
    if ((data[0] & 1) && d.size() >= kNetOverheadBytes) {
        const std::size_t signedBytes = d.size() - kNetMacBytes;
        bw_coop_net_put_u64(d.data() + signedBytes, bw_coop_net_siphash(key.k0, key.k1, d.data(), signedBytes));
    }
    const std::uint64_t session = sessionField(d);
    CoopNetLink links[3] = {fuzzLink(NetMode::host, NetLinkState::waiting, 0),
                            fuzzLink(NetMode::host, NetLinkState::linked, session),
                            fuzzLink(NetMode::join, NetLinkState::knocking, 0)};
    for (CoopNetLink& link : links) {
        bw_coop_net_handle_datagram(link, 10.0, kFuzzFriend, d.data(), d.size());
        bw_coop_net_link_frame(link, 10.01, NetOwnInput{});
    }
    if (d.size() > kNetHeaderBytes) {
        NetReader r{d.data(), d.size(), kNetHeaderBytes};
        bw_coop_net_pose pose;
        bw_coop_net_read_pose(r, pose);
    }
    return 0;
}
