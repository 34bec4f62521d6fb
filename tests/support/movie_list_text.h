// Writes a movie list ("demos.txt") in the layout of each record's version,
// for the list's tests, its fuzz seeds and sample discs.
#pragma once

#include <string>
#include <vector>

namespace zbtest {

struct MovieRecord {
    std::string version = "v0.5";
    std::string demoName = "demo";
    std::string folder;
    int originMode = 2;
    float position[3] = {0, 0, 0};
    float angle = 0;
    int skipFlags = 1;
    // v0.4 and later: visibility and fade; v0.5 also the suspend limit. The
    // v0.1-v0.3 layouts carry two unread numbers (v0.3 then the fade flags).
    int visibilityFlags = 0;
    int fadeFlags = 3;
    int suspendLimit = 0;
    std::string mapName = "nomap";
};

inline std::string movieRecordText(const MovieRecord& r) {
    const int minor = r.version.size() >= 4 ? r.version[3] - '0' : 5;
    std::string t = r.version + "\n";
    if (minor > 1) {
        t += "demo_name " + r.demoName + "\nfolder " + r.folder + "\nend\n";
    } else {
        for (const std::string* name : {&r.demoName, &r.folder}) {
            for (int i = 0; i < 32; ++i) t += std::to_string(i < int(name->size()) ? int((*name)[i]) : 0) + " ";
            t += "\n";
        }
    }
    t += std::to_string(r.originMode) + "\n";
    for (float v : r.position) t += std::to_string(v) + " ";
    t += "\n" + std::to_string(r.angle) + "\n" + std::to_string(r.skipFlags) + "\n";
    if (minor > 3) {
        t += std::to_string(r.visibilityFlags) + " " + std::to_string(r.fadeFlags) + "\n";
        if (minor > 4) t += std::to_string(r.suspendLimit) + "\n";
    } else if (minor > 0) {
        t += "7 9\n";
        if (minor > 2) t += std::to_string(r.fadeFlags) + "\n";
    }
    return t + r.mapName + "\n";
}

inline std::string movieListText(const std::vector<MovieRecord>& records) {
    std::string t = "# movies\n" + std::to_string(records.size()) + "\n";
    for (const MovieRecord& r : records) t += movieRecordText(r);
    return t;
}

} // namespace zbtest
