// The frame statistics' measures of one 64 x 64 picture and the line they
// make, apart from the graphics card so that they can be checked alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcvr {

inline constexpr const char* kStatsHeader =
    "kind,frame,t,mode,dt_ms,luma,luma_c,hash,x,y,z,yaw,track_yaw,mad1,mad_c1,mad_c2,mad_c3,mad_c4,mad_c5,mad_c6\n";

struct PictureMeasure {
    std::vector<float> luma; // 64 x 64 brightnesses, in read-back order
    double mean = 0.0;
    double centre = 0.0;
    std::uint32_t hash = 0;
};

// The last six kept brightness pictures of normal frames.
struct StatsRing {
    std::vector<float> pictures[6];
    int next = 0;
    int kept = 0;
};

struct StatsRow {
    std::int32_t kind;
    std::uint64_t frame;
    double t;
    std::int32_t mode;
    double dtMs;
    double x, y, z;
    double yaw;
    double trackYaw;
};

PictureMeasure measure_picture(const std::uint8_t* rgba);
// The line of one picture; a normal frame's picture is compared and kept.
std::string stats_line(StatsRing& ring, const StatsRow& row, const PictureMeasure& picture);

} // namespace pcvr

bool bw_vr_emu_stats_on();
void bw_vr_emu_stats_reset_for_tests();
