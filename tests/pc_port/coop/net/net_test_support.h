// Shared pieces of the friend link's tests: a log that keeps the lines, a
// free loopback port and links on an injected clock.
#pragma once

#include <string>
#include <vector>

#include "pc_port/coop/net/net_link.h"
#include "tests/support/loopback_port.h"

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
