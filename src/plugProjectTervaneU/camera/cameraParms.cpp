/*
 * Builds the tunable numbers of the camera and of its vibrations, each with an id, a label, a
 * default and a range, and fills the camera's set from a text file. The eight parameters of a zoom
 * step are not written out one by one: an entry index from 0 to 7 picks the default, the label's
 * ending and the id letters from the tables here, so those tables and the Zoom constructor must
 * keep the same order. Construction sets the defaults, and a missing file leaves them standing.
 */
#include <cstdio>
#include <string>

#include "Game/CameraParms.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace Game {

namespace {

constexpr int kZoomEntries = 8;

// Packs four letters into one id with the first in the highest byte, so 'c', 'n', 'l', 'd' give
// 0x636E6C64. The casts through uint8_t keep a negative char from spreading its sign over the
// bytes above it.
constexpr uint32_t code(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint32_t(uint8_t(d));
}

struct StepInfo {
    char zoom; // n, m, f
    char tilt; // l, h
    const char* name;
    float defaults[kZoomEntries]; // distance, angle, FOV, offset, weight, Detached, Near, Far
};

// The row number is the step handed to Zoom, low tilts in rows 0 to 2 and high ones in rows 3 to
// 5. Moving a row would give another step its ids, labels and defaults.
constexpr StepInfo kSteps[CameraParms::kStepCount] = {
    {'n', 'l', "Near(Low)", {600, 20, 10, 25, 1000, 17.5f, 1, 12800}},
    {'m', 'l', "Mid(Low)", {600, 21, 23, 38, 500, 55, 1, 12800}},
    {'f', 'l', "Far(Low)", {900, 25, 26, 33, 400, 130, 1, 12800}},
    {'n', 'h', "Near(High)", {900, 60, 10, 40, 1000, 27.5f, 1, 12800}},
    {'m', 'h', "Mid(High)", {900, 60, 20, 70, 500, 75, 1, 12800}},
    {'f', 'h', "Far(High)", {1200, 60, 30, 100, 200, 165, 1, 12800}},
};

constexpr const char* kEntrySuffix[kZoomEntries] = {"距離",     "アングル", "ＦＯＶ", "オフセット",
                                                    "ウェイト", "Detached", "Near",   "Far"};

// The labels are the step's name followed by the entry's; parameters keep a
// pointer to their label, so the texts live as long as the program: on the
// host's heap, not in the stage's heap the first set happens to be made in.
const char* label(int step, int entry) {
    static const std::string* const labels = [] {
        // Has to stay in force through the loop below, because the strings allocate their own text
        // there, after the array itself.
        PcHostHeapScope hostHeap;
        auto* table = new std::string[CameraParms::kStepCount * kZoomEntries];
        for (int s = 0; s < CameraParms::kStepCount; ++s)
            for (int e = 0; e < kZoomEntries; ++e)
                table[s * kZoomEntries + e] = std::string(kSteps[s].name) + kEntrySuffix[e];
        return table;
    }();
    // Step 1, entry 2 is string 1 * 8 + 2 = 10, "Mid(Low)" followed by the third suffix. The table
    // must not change after it is built, since pointers from here are kept.
    return labels[step * kZoomEntries + entry].c_str();
}

// Ids: "c", zoom, tilt and a letter for the first five entries; zoom, tilt
// and two letters for the last three.
constexpr char kFirstFive[5] = {'d', 'a', 'f', 'o', 'w'};
constexpr char kLastThree[3][3] = {"dt", "nc", "fc"};

// Step 0 gives "cnld" for entry 0, "nldt" for entry 5 and "nlfc" for entry 7. Both arguments index
// tables unchecked, so entry must lie within 0 to 7 and step below kStepCount.
uint32_t zoomId(int step, int entry) {
    const char z = kSteps[step].zoom;
    const char t = kSteps[step].tilt;
    if (entry < 5) return code('c', z, t, kFirstFive[entry]);
    return code(z, t, kLastThree[entry - 5][0], kLastThree[entry - 5][1]);
}

} // namespace

// Works only where owner and step are in scope, as in the constructor below. The entry number ties
// a member to its column in the tables; only the range is given on the spot.
#define ZOOM_PARM(entry, low, high) \
    Parm<float>(owner, zoomId(step, entry), label(step, entry), kSteps[step].defaults[entry], low, high)

CameraParms::Zoom::Zoom(Parameters* owner, int step)
    : distance(ZOOM_PARM(0, 10.0f, 5000.0f)),
      angle(ZOOM_PARM(1, 0.0f, 90.0f)),
      fov(ZOOM_PARM(2, 1.0f, 60.0f)),
      offset(ZOOM_PARM(3, 10.0f, 500.0f)),
      weight(ZOOM_PARM(4, 10.0f, 5000.0f)),
      detached(ZOOM_PARM(5, 0.0f, 1000.0f)),
      nearClip(ZOOM_PARM(6, 1.0f, 12800.0f)),
      farClip(ZOOM_PARM(7, 1.0f, 12800.0f)) {}

#undef ZOOM_PARM

CameraParms::CameraParms()
    : Parameters("CameraParms"),
      zoom{{this, 0}, {this, 1}, {this, 2}, {this, 3}, {this, 4}, {this, 5}},
      zoomDistance(this, makeID32("zmdt"), "ZOOM 距離", 250, 10, 5000),
      zoomAngle(this, makeID32("zman"), "ZOOM アングル", 12, 0, 90),
      zoomFov(this, makeID32("zmfv"), "ZOOM ＦＯＶ", 35, 1, 60),
      collisionRadius(this, makeID32("clcr"), "コリジョン半径", 300, 0, 500),
      collisionSpeed(this, makeID32("clms"), "コリジョン補間速度", 0.005f, 0.001f, 1),
      collisionHeight(this, makeID32("clmh"), "コリジョン補正高", 5, 0, 100),
      noCollisionHeight(this, makeID32("clnh"), "コリジョン無し高", 25, 0, 500),
      settingChangeSpeed(this, makeID32("cpmd"), "設定変更速度", 0.1f, 0, 1),
      turnSpeed(this, makeID32("cmmt"), "回転速度", 0.2f, 0, 1),
      turnFollowTime(this, makeID32("cmft"), "回転追従時間", 0.6f, 0, 3),
      turnAcceleration(this, makeID32("cmta"), "回転加速度", 0.005f, 0, 1),
      turnTopSpeed(this, makeID32("cmtm"), "回転最高速度", 0.9f, 0, 5),
      turnDamping(this, makeID32("cmtb"), "回転減衰率", 0.85f, 0, 1) {}

// False means either that the file could not be loaded or that its text ended early. In the second
// case the values read before the end stay in place, so a caller cannot take false to mean an
// unchanged set.
bool CameraParms::load(const char* path) {
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 0, 0, nullptr, 2, 0, nullptr, &size);
    if (!file) return false;
    RamStream stream(file, int(size));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    const bool whole = readChecked(stream);
    // The stream was set up over this buffer, so it must not be read again from here on.
    QKRHeap::free(file, nullptr);
    if (!whole) std::printf("[Camera] \"%s\" ends early: the rest keeps its values\n", path);
    return whole;
}

// Some labels differ only in case, such as ELEVATION_HARD(vib) and ELEVATION_HARD(Vib). The ids,
// "cehv" and "ceqv" for these two, keep them apart.
VibrationParms::VibrationParms()
    : Parameters("VibrationParms"),
      elevationLightVib(this, makeID32("celv"), "ELEVATION_LIGHT(vib)", 1.0f, 0, 10),
      elevationMiddleVib(this, makeID32("cemv"), "ELEVATION_MIDDLE(vib)", 3.0f, 0, 10),
      elevationHardVib(this, makeID32("cehv"), "ELEVATION_HARD(vib)", 5.0f, 0, 10),
      elevationSlowSpeed(this, makeID32("cess"), "ELEVATION_SLOW(speed)", 15.0f, 0, 100),
      elevationMiddleSpeed(this, makeID32("cems"), "ELEVATION_MIDDLE(speed)", 25.0f, 0, 100),
      elevationFastSpeed(this, makeID32("cefs"), "ELEVATION_FAST(speed)", 35.0f, 0, 100),
      elevationShortTime(this, makeID32("cest"), "ELEVATION_SHORT(time)", 0.3f, 0, 5),
      elevationMiddleTime(this, makeID32("cemt"), "ELEVATION_MIDDLE(time)", 0.75f, 0, 5),
      elevationLongTime(this, makeID32("celt"), "ELEVATION_LONG(time)", 1.5f, 0, 5),
      hardVib(this, makeID32("ceqv"), "ELEVATION_HARD(Vib)", 20.0f, 0, 50),
      hardSpeed(this, makeID32("ceqs"), "ELEVATION_HARD(Speed)", 35.0f, 0, 100),
      hardTime(this, makeID32("ceqt"), "ELEVATION_HARD(Time)", 0.25f, 0, 5),
      zoomVib(this, makeID32("czsv"), "ZOOM_SHORT(Vib)", 25.0f, 0, 100),
      zoomSpeed(this, makeID32("czss"), "ZOOM_SHORT(Speed)", 35.0f, 0, 50),
      zoomTime(this, makeID32("czst"), "ZOOM_SHORT(Time)", 0.75f, 0, 5),
      azimuthVib(this, makeID32("casv"), "AZIMUTH_SHORT(Vib)", 0.06f, 0, 1),
      azimuthSpeed(this, makeID32("cass"), "AZIMUTH_SHORT(Speed)", 40.0f, 0, 50),
      azimuthTime(this, makeID32("cast"), "AZIMUTH_SHORT(Time)", 0.75f, 0, 5),
      maxDistance(this, makeID32("cmdm"), "Vib Max Distance", 750.0f, 0, 1000) {}

} // namespace Game
