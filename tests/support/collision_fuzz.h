// Shared parts of the collision-file fuzz harnesses (tests/fuzz/collision_*,
// tests/fuzz/map_codes): a bounded stream over the input, probe points for the
// queries that walk whatever a reader accepted; what the readers leave to
// their heap is given back with the readers' own release helpers.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Stream.h"
#include "Sys/OBBTree.h"
#include "Sys/TriDivider.h"
#include "src/sysCommonU/collRead.h"

namespace collfuzz {

// The input copied into a buffer of exactly its size, as a loaded file is.
struct Input {
    std::vector<uint8_t> bytes;
    RamStream stream;
    Input(const uint8_t* data, size_t size)
        : bytes(data, data + size), stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size())) {}
};

// Probe points spread over a box, NaN and huge values among them.
inline std::vector<Vector3f> probePoints(const BoundBox& box) {
    std::vector<Vector3f> points = {{0, 0, 0}, {1e30f, 0, -1e30f}, {__builtin_nanf(""), 0, 5}};
    for (float fx : {0.0f, 0.25f, 0.5f, 0.99f, 1.0f, -0.5f})
        for (float fz : {0.0f, 0.5f, 1.0f})
            points.push_back({box.min.x + (box.max.x - box.min.x) * fx, (box.min.y + box.max.y) * 0.5f,
                              box.min.z + (box.max.z - box.min.z) * fz});
    return points;
}

} // namespace collfuzz
