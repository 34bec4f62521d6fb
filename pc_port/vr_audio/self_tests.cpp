// The 3D Sound orbit self-test: a developer names it in
// ZIBBET_VR_AUDIO_TEST ("orbit:turn=8:r=1.5") and a test sound circles the
// head in the headset, its place logged once a second; at the end the mix
// prints what each ear got at each angle. It waits, silently, for a sound
// layer, play and a tracked head; the delay counts from the first frame
// that has them.
#include <cmath>
#include <cstdio>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_audio/audio_counters.h"
#include "pc_port/vr_audio/self_tests.h"
#include "pc_port/vr_audio/vr_audio.h"

using pcvr::VrMode;

namespace {

constexpr double kLogEvery = 1.0;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kTwoPi = 6.2831853f;

struct OrbitRun {
    bool parsed = false;
    BwOrbitTest cfg;
    bool started = false;
    bool done = false;
    double startTime = -1.0;
    double turnStart = 0.0;
    double lastRestart = -1e9;
    double nextLog = 0.0;
    QAISound* handle = nullptr;
    // The sound layer reads the place through a pointer while it plays.
    pc_vec3 position{0.0f, 0.0f, 0.0f};
};

OrbitRun& orbit() {
    static OrbitRun r;
    return r;
}

constinit PcEnvValue g_audioTest("ZIBBET_VR_AUDIO_TEST");

void readOrbitOnce(OrbitRun& r) {
    if (r.parsed) return;
    r.parsed = true;
    const char* text = bw_audio_self_test_text();
    if (text) r.cfg = bw_audio_parse_orbit_test(text);
    if (!r.cfg.on) return;
    std::printf("%s", bw_audio_orbit_test_line(r.cfg).c_str());
    std::fflush(stdout);
}

// A room point (metres, -z ahead) in the game's world: turned by the
// mapping's yaw, scaled to game units and moved to its origin.
pc_vec3 roomToWorld(const pcvr::Vec3& room) {
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    const float c = std::cos(m.yaw), s = std::sin(m.yaw);
    const float u = m.unitsPerMetre;
    return {(room.x * c + room.z * s) * u + m.origin.x, room.y * u + m.origin.y,
            (-room.x * s + room.z * c) * u + m.origin.z};
}

} // namespace

pc_vec3 bw_audio_self_test_place(float angle, float distance, float height) {
    const pcvr::Vec3 head = pcvr::position(bw_vr_frame()->head.pose);
    return roomToWorld({head.x + distance * std::sin(angle), head.y + height, head.z - distance * std::cos(angle)});
}

// The sound is placed in the game's world through the mapping. The mode word
// says play through the loads as well while the game's own mode is not
// wired to it, so play also waits for the headset to have shown the world
// in full (by then the game's listener stands at the head).
bool bw_audio_self_test_eligible() {
    return QAIBasic::get() && QAISeManager::exists() && bw_vr_mode() == VrMode::Play && bw_vr_frame()->head.tracked &&
           bw_vr_world_mapping()->mapped && bw_render_world_frames_shown() > 0;
}

pc_vec3 bw_audio_self_test_head() { return roomToWorld(pcvr::position(bw_vr_frame()->head.pose)); }

const char* bw_audio_self_test_text() { return g_audioTest.text(); }

namespace {

void stopSound(OrbitRun& r) {
    if (r.handle) r.handle->stop(0);
}

int32_t followedSlot(const OrbitRun& r) {
    return r.handle && r.handle->trackNumber != QAISound::kNoTrack ? int32_t(r.handle->trackNumber) : -1;
}

void startSound(OrbitRun& r) {
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(r.cfg.sound);
    if (!info) return;
    // A positioned start: the place stands for its owner as well.
    QAIPositionRecord record;
    record.owner = reinterpret_cast<QAIOwnerObject*>(&r.position);
    record.position = &r.position;
    QAIBasic::get()->startSound(r.cfg.sound, &r.handle, &record, 0, QAISound::kAllCameras, info);
}

void logWhere(const OrbitRun& r, float angle) {
    const float degrees = angle * kDegreesPerRadian;
    const QAISound* h = r.handle;
    if (!h || !h->position || !h->cameraRecords) {
        std::printf("[VR audio] test: orbit at %.0f deg: no sound playing\n", double(degrees));
        std::fflush(stdout);
        return;
    }
    const pc_vec3& held = h->cameraRecords[0].relative;
    std::printf(
        "[VR audio] test: orbit at %.0f deg: sound slot %d state %d, QAudio has it at (%.0f %.0f %.0f) round "
        "the head\n",
        double(degrees), int(h->trackNumber), int(h->state), double(held.x), double(held.y), double(held.z));
    const QAIBasic* basic = QAIBasic::get();
    if (basic && basic->cameras && basic->cameras[0].position && basic->cameras[0].view) {
        const QAICamera& cam = basic->cameras[0];
        const pc_vec3 head = bw_audio_self_test_head();
        std::printf(
            "[VR audio] test:   the sound at (%.0f %.0f %.0f), the head at (%.0f %.0f %.0f); QAudio's camera 0 "
            "at (%.0f %.0f %.0f), its matrix's translation (%.0f %.0f %.0f), sound pos ptr %p\n",
            double(r.position.x), double(r.position.y), double(r.position.z), double(head.x), double(head.y),
            double(head.z), double(cam.position->x), double(cam.position->y), double(cam.position->z),
            double(cam.view[0][3]), double(cam.view[1][3]), double(cam.view[2][3]),
            static_cast<const void*>(h->position));
    }
    std::fflush(stdout);
}

void finish(OrbitRun& r) {
    stopSound(r);
    r.done = true;
    bw_audio_orbit_follow_voice(-1);
    bw_audio_orbit_request_result();
    std::printf("[VR audio] test: orbit done\n");
    std::fflush(stdout);
}

void circle(OrbitRun& r, double t) {
    const float angle = float(kTwoPi * (t - r.turnStart) / double(r.cfg.turnSeconds));
    r.position = bw_audio_self_test_place(angle, r.cfg.radius, r.cfg.height);
    if (r.cfg.repeat > 0.0f && t - r.lastRestart >= double(r.cfg.repeat)) {
        stopSound(r);
        r.lastRestart = t;
    }
    if (!r.handle) r.lastRestart = t;
    startSound(r);
    bw_audio_orbit_follow_voice(followedSlot(r));
    if (t < r.nextLog) return;
    r.nextLog = t + kLogEvery;
    logWhere(r, angle);
}

} // namespace

void bw_audio_test_orbit() {
    OrbitRun& r = orbit();
    readOrbitOnce(r);
    if (!r.cfg.on || r.done || !bw_audio_self_test_eligible()) return;
    const double t = bw_vr_frame()->time;
    if (!r.started) {
        if (r.startTime < 0.0) r.startTime = t + double(r.cfg.delay);
        if (t < r.startTime) return;
        r.started = true;
        r.turnStart = t;
        std::printf("[VR audio] test: orbit starts\n");
        std::fflush(stdout);
    }
    if (t - r.turnStart >= double(r.cfg.turns) * double(r.cfg.turnSeconds)) return finish(r);
    circle(r, t);
}

void bw_audio_self_tests_reset_for_tests() {
    orbit() = OrbitRun{};
    bw_audio_distance_test_reset_for_tests();
    bw_audio_self_test_measure_reset_for_tests();
}
