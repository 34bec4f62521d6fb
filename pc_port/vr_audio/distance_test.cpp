// The 3D Sound distance self-test: a developer names it in
// ZIBBET_VR_AUDIO_TEST ("distance:steps=2,5,10:hold=3") and up to four test
// sounds play in front of the head at one distance after another. At each
// step, once settled, it notes what the sound layer made of each sound and
// what the flat game would give at its own camera's ear; the mix measures
// what it played; half a second after the last step the report sets the
// three side by side. Like the orbit it waits, silently, for a sound layer,
// play and a tracked head.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QAudio/hooks/vr_audio.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_audio/self_tests.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

constexpr double kReportAfter = 0.5;
constexpr float kRadiansPerDegree = 0.017453292f;
// Game units per metre when the world mapping has none.
constexpr float kDefaultUnitsPerMetre = 15.6f;
// The camera volume of a game without a game scene, at the default ear.
constexpr float kDefaultCameraVolume = 0.827f;
constexpr float kNoGameScene = -1.0f;

enum class Phase : uint8_t { Waiting, Stepping, Reporting, Done };

struct DistanceRun {
    bool parsed = false;
    BwDistanceTest cfg;
    Phase phase = Phase::Waiting;
    double startTime = -1.0;
    double firstStepStart = 0.0;
    double endTime = 0.0;
    int32_t step = -1;
    QAISound* handles[kBwDistanceSounds] = {};
    // The sound layer reads the place through a pointer while they play.
    pc_vec3 position{0.0f, 0.0f, 0.0f};
    BwFlatEar ear;
    float earCameraVolume = kDefaultCameraVolume;
    BwDistanceRows rows;
};

struct DistanceState {
    DistanceRun run;
    BwDistanceNeighbours neighbours;
};

DistanceState& distance() {
    static DistanceState s;
    return s;
}

int soundCount(const DistanceRun& r) { return int(std::min<size_t>(r.cfg.sounds.size(), kBwDistanceSounds)); }
int stepCount(const DistanceRun& r) { return int(std::min<size_t>(r.cfg.steps.size(), kBwDistanceSteps)); }

void readOnce(DistanceRun& r) {
    if (r.parsed) return;
    r.parsed = true;
    const char* text = bw_audio_self_test_text();
    if (text) r.cfg = bw_audio_parse_distance_test(text);
    if (!r.cfg.on) return;
    std::printf("%s", bw_audio_distance_test_line(r.cfg).c_str());
    std::fflush(stdout);
}

float unitsPerMetre() {
    const float u = bw_vr_world_mapping()->unitsPerMetre;
    return u > 1.0f ? u : kDefaultUnitsPerMetre;
}

// The ear of the game played flat, from its play camera's normal view (the
// stand-in's values without a camera), and the scene's volume there.
void findFlatEar(DistanceRun& r, const BwDistanceNeighbours& n) {
    BwNormalView view;
    if (n.normalView && !n.normalView(&view)) view = BwNormalView{};
    r.ear = bw_audio_flat_ear(view);
    if (!n.cameraVolumeFor || !n.cameraVolumeFor(r.ear.distance, &r.earCameraVolume))
        r.earCameraVolume = kDefaultCameraVolume;
    std::printf(
        "[VR audio] test: distance: the original's ear in its normal view (Mid, low: %.0f units at %.0f deg, fov "
        "%.0f, offset %.0f) is %.1f units behind the captain and %.1f above his feet, its camera volume x%.3f\n",
        double(view.distance), double(view.elevation), double(view.fieldOfView), double(view.offset),
        double(r.ear.behind), double(r.ear.above), double(r.earCameraVolume));
    std::fflush(stdout);
    std::printf("[VR audio] test: distance starts\n");
    std::fflush(stdout);
}

int32_t slotOf(const QAISound* h) { return h && h->trackNumber != QAISound::kNoTrack ? int32_t(h->trackNumber) : -1; }

void startSounds(DistanceRun& r) {
    QAIPositionRecord record;
    record.owner = reinterpret_cast<QAIOwnerObject*>(&r.position);
    record.position = &r.position;
    int32_t voices[kBwDistanceSounds] = {-1, -1, -1, -1};
    for (int i = 0; i < soundCount(r); ++i) {
        const uint32_t id = r.cfg.sounds[size_t(i)];
        if (const QAISoundInfo* info = QAISoundTable::getInfoPointer(id))
            QAIBasic::get()->startSound(id, &r.handles[i], &record, uint32_t(r.cfg.fade), QAISound::kAllCameras, info);
        voices[i] = slotOf(r.handles[i]);
    }
    bw_audio_distance_follow_voices(voices, kBwDistanceSounds);
}

void stopSounds(DistanceRun& r) {
    for (QAISound*& h : r.handles)
        if (h) h->stop(0);
}

float clamped01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The flat game's volumes of a sound at the test's place, with it ahead of
// the captain and behind him; left at 0 without a captain or a law.
void fillFlat(const DistanceRun& r, const BwDistanceNeighbours& n, BwDistanceRow& row) {
    float feet[3];
    if (bw_audio_own_captain().own < 0 || !n.captainFeet || !n.captainFeet(feet) || !n.distanceLaw) return;
    const float dx = r.position.x - feet[0], dz = r.position.z - feet[2];
    const BwFlatDistances d = bw_audio_flat_distances(r.ear, std::sqrt(dx * dx + dz * dz), r.position.y - feet[1]);
    float ahead = 0.0f, behind = 0.0f;
    if (!n.distanceLaw(d.ahead, uint8_t(row.kind), uint8_t(row.category), &ahead) ||
        !n.distanceLaw(d.behind, uint8_t(row.kind), uint8_t(row.category), &behind))
        return;
    row.flatAhead = clamped01(ahead * r.earCameraVolume);
    row.flatBehind = clamped01(behind * r.earCameraVolume);
}

float layerDistanceVolume(QAISound& h, uint8_t kind) {
    if (h.testInfoFlags(QAIInfoFlag::kNoDistanceVolume)) return 1.0f;
    return h.calcDistanceVolume(QAIGlobalParameter::getParamMaxDistance(), kind);
}

void fillRow(const DistanceRun& r, const BwDistanceNeighbours& n, QAISound& h, BwDistanceRow& row) {
    row = BwDistanceRow{};
    row.played = 1;
    row.voice = slotOf(&h);
    row.priority = h.getPriority();
    row.category = int32_t((h.id >> 12) & 15);
    row.kind = int32_t((h.getInfoFlags() >> 16) & 7);
    row.layerDistance = h.cameraRecords[bw_audio_listener_of(h)].distance / unitsPerMetre();
    row.distanceVolume = layerDistanceVolume(h, uint8_t(row.kind));
    row.fade = Game::calcSoundFalloff(&h);
    if (!n.sceneCameraVolume || !n.sceneCameraVolume(&row.cameraVolume)) row.cameraVolume = kNoGameScene;
    fillFlat(r, n, row);
}

void measureStep(DistanceRun& r, const BwDistanceNeighbours& n, int32_t m) {
    bw_audio_distance_set_step(unsigned(m));
    for (int i = 0; i < soundCount(r); ++i) {
        QAISound* h = r.handles[i];
        if (h && h->info && h->cameraRecords) fillRow(r, n, *h, r.rows[m][i]);
    }
}

void finishSteps(DistanceRun& r, double t) {
    stopSounds(r);
    bw_audio_distance_set_step(unsigned(-1));
    bw_audio_distance_follow_voices(nullptr, 0);
    r.phase = Phase::Reporting;
    r.endTime = t;
}

void stepAt(DistanceRun& r, const BwDistanceNeighbours& n, double t) {
    const BwDistanceStep at = bw_audio_distance_step_at(r.cfg, t - r.firstStepStart);
    if (at.step >= stepCount(r)) return finishSteps(r, t);
    if (at.step != r.step) {
        r.step = at.step;
        std::printf("[VR audio] test: distance step %d: %.0f m\n", at.step, double(r.cfg.steps[size_t(at.step)]));
        std::fflush(stdout);
    }
    r.position =
        bw_audio_self_test_place(r.cfg.azimuth * kRadiansPerDegree, r.cfg.steps[size_t(at.step)], r.cfg.height);
    startSounds(r);
    if (at.settled)
        measureStep(r, n, at.step);
    else
        bw_audio_distance_set_step(unsigned(-1));
}

void measureFrame(DistanceRun& r, const BwDistanceNeighbours& n) {
    if (!bw_audio_self_test_eligible()) return;
    const double t = bw_vr_frame()->time;
    if (r.phase == Phase::Waiting) {
        if (r.startTime < 0.0) r.startTime = t + double(r.cfg.delay);
        if (t < r.startTime) return;
        r.phase = Phase::Stepping;
        r.firstStepStart = t;
        findFlatEar(r, n);
    }
    stepAt(r, n, t);
}

void reportFrame(DistanceRun& r) {
    if (bw_vr_frame()->time < r.endTime + kReportAfter) return;
    r.phase = Phase::Done;
    std::printf("%s", bw_audio_distance_report(r.cfg, r.rows).c_str());
    std::fflush(stdout);
}

} // namespace

void bw_audio_test_distance() {
    DistanceState& s = distance();
    DistanceRun& r = s.run;
    readOnce(r);
    if (!r.cfg.on || r.phase == Phase::Done || !QAIBasic::get() || !QAISeManager::exists()) return;
    if (r.phase == Phase::Reporting) return reportFrame(r);
    measureFrame(r, s.neighbours);
}

void bw_audio_set_distance_neighbours(const BwDistanceNeighbours* n) {
    distance().neighbours = n ? *n : BwDistanceNeighbours{};
}

void bw_audio_distance_test_reset_for_tests() { distance().run = DistanceRun{}; }
