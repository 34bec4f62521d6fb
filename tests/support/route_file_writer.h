// Route text files ("route.txt") written from their layout, not from the
// reader under test: the waypoint count with its comment, then per waypoint a
// group "# waypoint <n>" / "{" holding its index, its link count, the links,
// the position (x y z) and the radius, and "}". Values are tab-indented inside
// the group; lines end with CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zbtest {

struct RouteRecord {
    int index = 0;
    std::vector<int> links;
    float x = 0, y = 0, z = 0;
    float radius = 10;
};

inline std::string routeNumber(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%f ", double(value));
    return text;
}

inline std::string routeRecordText(const RouteRecord& r) {
    std::string out = "# waypoint " + std::to_string(r.index) + "\r\n{\r\n";
    out += "\t" + std::to_string(r.index) + " \t# index\r\n";
    out += "\t" + std::to_string(r.links.size()) + " \t# numLinks\r\n";
    for (size_t i = 0; i < r.links.size(); ++i)
        out += "\t" + std::to_string(r.links[i]) + " \t# link " + std::to_string(i) + "\r\n";
    out += "\t" + routeNumber(r.x) + routeNumber(r.y) + routeNumber(r.z) + routeNumber(r.radius) + "\r\n";
    return out + "}\r\n";
}

// `count` < 0 writes the number of records.
inline std::string routeFile(const std::vector<RouteRecord>& records, int count = -1) {
    std::string out = std::to_string(count < 0 ? int(records.size()) : count) + " \t# numWayPoints\r\n";
    for (const RouteRecord& r : records) out += routeRecordText(r);
    return out;
}

} // namespace zbtest
