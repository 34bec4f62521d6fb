// What the headset's lenses show and whether its images go over a link.
#pragma once

#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"

namespace pcvr {
struct OutlinePoint {
    float x, y; // tangents of the horizontal and vertical angles
};
} // namespace pcvr

void bw_vr_note_headset_driver(const char* name);
bool bw_vr_headset_streamed();
const std::string& bw_vr_headset_driver();
void bw_vr_write_optics();
// `points` holds u, v pairs across the eye image.
std::vector<pcvr::OutlinePoint> bw_vr_outline_to_tangents(const pcvr::EyeInfo& eye, const float* points,
                                                          std::size_t count);
float bw_vr_outline_reach(const std::vector<pcvr::OutlinePoint>& outline, float radians);
// The least reach over 72 directions, every 5 degrees, never above 90.
float bw_vr_outline_least_reach(const std::vector<pcvr::OutlinePoint>& outline);
