// The optics file lets the emulated headset show what a real headset's lenses
// show without one; the streamed flag holds eye images to what a link takes.
#include "pc_port/vr/vr_optics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "pc_port/vr/vr_folder.h"
#include "pc_port/platform/text.h"

namespace {

// Records which driver runs the headset and whether it streams, and measures how far each lens
// shows. SteamVR's hidden-area outline is turned into view tangents, then rays from the centre are
// cut with it to give reaches in degrees. The results go to the console for reading and to a text
// file as plain numbers. The words here are matched against a lowercased name, so they must be
// lowercase.
constexpr const char* kLinkWords[] = {"oculus", "vrlink",         "steamlink",       "steam link",
                                      "alvr",   "virtualdesktop", "virtual desktop", "frame"};
// Entry d stands for the angle d times 45 degrees, so the order is fixed: entry 3 is 135 degrees.
constexpr const char* kDirections[8] = {"right", "up-right",  "up",   "up-left",
                                        "left",  "down-left", "down", "down-right"};
constexpr float kDegreesPerRadian = 57.295776f;

struct Optics {
    std::string driver;
    bool streamed = false;
};
Optics g_optics;

float degrees(float radians) { return radians * kDegreesPerRadian; }

// The reaches of the eight named directions, "right 52, up-right 48, ...".
std::string named_reaches(const std::vector<pcvr::OutlinePoint>& outline) {
    std::string text;
    for (int d = 0; d < 8; ++d) {
        const float reach = bw_vr_outline_reach(outline, float(d) * 45.0f * pcvr::kPi / 180.0f);
        char entry[48];
        std::snprintf(entry, sizeof entry, "%s%s %d", d ? ", " : "", kDirections[d], int(std::lround(reach)));
        text += entry;
    }
    return text;
}

// Each piece must fit in 159 characters, as anything longer is cut. Long lines are built from
// several calls.
void append(std::string& text, const char* format, auto... args) {
    char line[160];
    std::snprintf(line, sizeof line, format, args...);
    text += line;
}

void eye_optics(int eye, std::string& text) {
    const pcvr::EyeInfo& info = bw_vr_frame()->eyes[eye];
    const char* name = eye == 0 ? "left" : "right";
    // The sideways offset of the eye from the head's centre, in metres: 0.032 is printed as 32.0
    // mm.
    const float x = info.eyeToHead.m[0][3];
    std::printf(
        "[VR optics] %s eye: tangents left %.4f right %.4f top %.4f bottom %.4f (%.1f / %.1f / %.1f / %.1f deg), "
        "eye at %.1f mm\n",
        name, info.tanLeft, info.tanRight, info.tanTop, info.tanBottom, degrees(std::atan(-info.tanLeft)),
        degrees(std::atan(info.tanRight)), degrees(std::atan(-info.tanTop)), degrees(std::atan(info.tanBottom)),
        x * 1000.0f);
    append(text, "eye %d tan %.6f %.6f %.6f %.6f x %.6f\n", eye, info.tanLeft, info.tanRight, info.tanTop,
           info.tanBottom, x);
    pcvr::ovr::SystemTable* system = bw_vr_steamvr()->system;
    pcvr::ovr::HiddenAreaMesh mesh{nullptr, 0};
    if (system && system->GetHiddenAreaMesh) mesh = system->GetHiddenAreaMesh(eye, pcvr::ovr::kHiddenAreaLineLoop);
    // Two points or fewer enclose no area. The eye then has its tangent line in the file but no
    // loop line.
    if (!mesh.points || mesh.count <= 2) {
        std::printf("[VR optics] %s eye: no hidden area\n", name);
        return;
    }
    const std::vector<pcvr::OutlinePoint> outline = bw_vr_outline_to_tangents(info, mesh.points, mesh.count);
    std::printf("[VR optics] %s eye: the lens shows out to %s deg (at least %.1f deg all round; %u outline points)\n",
                name, named_reaches(outline).c_str(), bw_vr_outline_least_reach(outline), mesh.count);
    append(text, "loop %d %u", eye, mesh.count);
    // The points are written as SteamVR gave them, not as tangents, so a reader of the file also
    // needs the eye line above to place them. One call per point keeps each piece short.
    for (std::uint32_t i = 0; i < mesh.count; ++i)
        append(text, " %.5f %.5f", mesh.points[2 * i], mesh.points[2 * i + 1]);
    text += "\n";
}

} // namespace

void bw_vr_note_headset_driver(const char* name) {
    // A null name is stored as an empty one, which contains none of the link words and so counts
    // as wired.
    g_optics.driver = name ? name : "";
    const std::string low = pcplat::ascii_lower(g_optics.driver);
    g_optics.streamed = std::any_of(std::begin(kLinkWords), std::end(kLinkWords),
                                    [&](const char* word) { return low.find(word) != std::string::npos; });
    std::printf("[VR] headset driver \"%s\": %s\n", g_optics.driver.c_str(),
                g_optics.streamed ? "streamed over a link (the eye images are held to what a link takes)"
                                  : "wired (the eye images up to 4096 px a side)");
    std::fflush(stdout);
}

bool bw_vr_headset_streamed() { return g_optics.streamed; }
const std::string& bw_vr_headset_driver() { return g_optics.driver; }

// Stretches points from the 0 to 1 range over the eye's view: u runs from tanLeft to tanRight, v
// from tanBottom to tanTop. With tangents -1 and 1.2, u 0.5 gives 0.1. The array must hold two
// floats for each of count points.
std::vector<pcvr::OutlinePoint> bw_vr_outline_to_tangents(const pcvr::EyeInfo& eye, const float* points,
                                                          std::size_t count) {
    std::vector<pcvr::OutlinePoint> outline;
    outline.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float u = points[2 * i], v = points[2 * i + 1];
        outline.push_back(
            {eye.tanLeft + u * (eye.tanRight - eye.tanLeft), eye.tanBottom + v * (eye.tanTop - eye.tanBottom)});
    }
    return outline;
}

// Casts a ray at angle a, in radians, and returns the farthest crossing with the closed outline,
// in degrees. For a square with corners at ±1 and a 0, the right edge gives den 2, t 1 and along
// 0.5, so the reach is 45 degrees. An empty outline gives 0.
float bw_vr_outline_reach(const std::vector<pcvr::OutlinePoint>& outline, float a) {
    const float c = std::cos(a), s = std::sin(a);
    float best = 0.0f;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const pcvr::OutlinePoint p = outline[i];
        // The wrap joins the last point to the first. Without it a ray through that gap would find
        // no edge.
        const pcvr::OutlinePoint q = outline[(i + 1) % n];
        const float dx = q.x - p.x, dy = q.y - p.y;
        const float den = c * dy - s * dx;
        // The ray runs along this edge or the edge has no length, and dividing would blow up.
        if (std::fabs(den) < 1e-9f) continue;
        const float t = (dy * p.x - dx * p.y) / den;
        const float along = (p.x * s - p.y * c) / den;
        // t is the distance along the ray and along the position on the edge, so this drops
        // crossings behind the centre and those beyond the edge's ends.
        if (t > 0.0f && along >= 0.0f && along <= 1.0f) best = std::max(best, t);
    }
    return degrees(std::atan(best));
}

// Samples the full circle in 72 steps of 5 degrees, so a notch narrower than a step can fall
// between samples. It starts at 90 because an arctangent can't exceed that.
float bw_vr_outline_least_reach(const std::vector<pcvr::OutlinePoint>& outline) {
    float least = 90.0f;
    for (int d = 0; d < 72; ++d)
        least = std::min(least, bw_vr_outline_reach(outline, float(d) * 5.0f * pcvr::kPi / 180.0f));
    return least;
}

void bw_vr_write_optics() {
    const pcvr::FrameState& frame = *bw_vr_frame();
    std::string text =
        "# Project Brimwater 2: this headset's optics, from SteamVR (GetProjectionRaw, hidden-area "
        "line loop)\n";
    append(text, "size %u %u\n", frame.eyeWidth, frame.eyeHeight);
    for (int eye = 0; eye < 2; ++eye) eye_optics(eye, text);
    std::fflush(stdout);
    const std::string path = bw_vr_program_folder() + "vr_optics.txt";
    // Binary mode keeps the line ends as written, and an older file is replaced. If it can't be
    // opened, the console output has already been given.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}
