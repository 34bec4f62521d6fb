// Shared pieces of the friend link's tests: a log that keeps the lines, a
// free loopback port and links on an injected clock.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pc_port/coop/net/net_link.h"

namespace zbtest {

struct NetLog {
    std::vector<std::string> lines;
    static void sink(void* self, const char* line) { static_cast<NetLog*>(self)->lines.emplace_back(line); }
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    std::string find(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return l;
        return {};
    }
};

// A port nobody holds right now (the system's pick, given back at once).
inline unsigned freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7F000001u);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

inline void attachLog(CoopNetLink& link, NetLog& log) {
    link.log = NetLog::sink;
    link.logContext = &log;
}

// An own frame in play in area `area` with the head tracked at `head` (room
// metres; the mapping puts 12.4 units in a metre at the origin).
inline NetOwnInput inPlayAt(int area, pcvr::Vec3 head, std::uint64_t frame = 1) {
    NetOwnInput in;
    in.vrFrame = frame;
    in.vrMode = 2;
    in.mapped = true;
    in.unitsPerMetre = 12.4f;
    in.headTracked = true;
    pcvr::set_column(in.head, 3, head);
    in.courseIndex = area;
    return in;
}

} // namespace zbtest
