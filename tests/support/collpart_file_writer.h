// A writer of collision-part template files ("coll.txt", "naviColl.txt",
// "enemyColl.txt"...), from the format's description: text, one record per
// part, depth first, each record followed at once by its children's:
//   <child count> <radius> <tag> <special tag> <x> <y> <z> <joint index> <code>
// Values are whitespace-separated; '#' starts a comment to the end of the
// line. The child count is written from the children given unless a record
// says otherwise, so tests can write counts that disagree with the records.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zbtest {

struct CollPartRecord {
    std::string tag = "body";
    std::string special = "____";
    float radius = 10;
    float offset[3] = {0, 0, 0};
    int joint = -1;
    int code = 0;
    std::vector<CollPartRecord> children;
    std::optional<int> childCount; // written instead of children.size() when set

    CollPartRecord& add(CollPartRecord child) {
        children.push_back(std::move(child));
        return children.back();
    }
};

inline void appendCollPartRecord(std::string& out, const CollPartRecord& r, int depth) {
    char line[256];
    const int count = r.childCount ? *r.childCount : int(r.children.size());
    std::snprintf(line, sizeof line, "%*s%d %f %s %s %f %f %f %d %d\r\n", depth, "", count, double(r.radius),
                  r.tag.c_str(), r.special.c_str(), double(r.offset[0]), double(r.offset[1]), double(r.offset[2]),
                  r.joint, r.code);
    out += line;
    for (const CollPartRecord& c : r.children) appendCollPartRecord(out, c, depth + 1);
}

// The file of one root record and its subtree, after a comment line.
inline std::string collPartFile(const CollPartRecord& root) {
    std::string out = "# collision parts\r\n";
    appendCollPartRecord(out, root, 0);
    return out;
}

// A chain root -> c1 -> c2 ... of `depth` levels below the root.
inline CollPartRecord collPartChain(int depth) {
    CollPartRecord root;
    root.tag = "root";
    CollPartRecord* at = &root;
    for (int i = 0; i < depth; ++i) {
        CollPartRecord child;
        child.tag = "c" + std::to_string(i % 1000);
        at = &at->add(std::move(child));
    }
    return root;
}

} // namespace zbtest
