// Where each playing sound effect sits round the head: the main thread
// stages one entry per effect track slot each frame, publishes the changed
// ones and pushes the table down to the mix, which copies it at each pass. Also the
// headset's distance falloff on the game's own distance volume, and the Mono
// option played as stereo while 3D Sound is live.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QASDsp.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QAudio/hooks/vr_audio.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_audio/audio_counters.h"
#include "pc_port/vr_audio/vr_audio.h"

using pcvr::VrMode;

namespace {

using pcvr::audio::Placement;

constexpr int kSlots = pcvr::audio::kPlacementSlots;
// The scale is game units per metre; this value stands in when a caller passes a scale of 0.001 or
// less.
constexpr float kDefaultScale = 15.6f;
// Closer than this (in metres, horizontally) a sound is heard where the
// player stands: placing it would swing it from ear to ear.
constexpr float kRightAtYou = 0.4f;
// Compared with the sum of the three axis differences of a unit direction, so it is a plain
// number, while the ratio threshold below is in metres.
constexpr float kDirectionMoved = 1e-4f;
constexpr float kRatioMoved = 0.01f;
constexpr uint32_t kMaxVoice = 63;
// Bounds the climb through parent links, so a malformed or looping chain ends as "no slot" instead
// of hanging the caller.
constexpr int kMaxTrackWalk = 8;
constexpr int kFalloffLogged = 16;
constexpr uint8_t kHighPriority = 128;
constexpr float kFarthestFactor = 0.12f;

// Remembers how Mono was last treated, so that the log gets a line when that changes and not on
// each call.
enum class MonoNote : uint8_t { Nothing = 0, AsMono = 1, AsStereo = 2 };

// ZIBBET_VR_AUDIO_OWNLOG's counts of the effects staged since its last line.
constexpr int kOwnLogIds = 3;
constexpr double kOwnLogEvery = 1.0;
// The counts go up once per staged effect per frame, so one sound that plays for many frames is
// counted many times in a line. The id arrays keep the first three ids of the period, and nextLine
// is a time in seconds on the VR frame's clock.
struct OwnLog {
    int placed = 0, other = 0, byObject = 0, rightAtYou = 0;
    uint32_t byObjectIds[kOwnLogIds] = {};
    uint32_t rightAtYouIds[kOwnLogIds] = {};
    double nextLine = -1e9;
};

// The staging table, the own log and the Mono note are used without a lock and belong to the
// thread that stages. The published table is read and written under placementMutex, which
// publishing also holds while it hands out generations. The live stamp is atomic because it is
// read without that mutex, and the falloff log has its own mutex so that logging does not wait for
// a publish.
struct PlacementState {
    Placement staging[kSlots];
    Placement published[kSlots];
    uint32_t generation = 0;
    std::mutex placementMutex;
    std::atomic<double> liveStamp{-1e9};
    MonoNote monoNote = MonoNote::Nothing;
    bool monoTestRead = false;
    BwCaptainSounds (*captainLookup)() = nullptr;
    OwnLog ownLog;
    std::mutex falloffLogMutex;
    uint32_t falloffLogged[kFalloffLogged] = {};
    int falloffLogNext = 0;
};

// Built on the first call, so it can be used whatever order the program's static objects are set
// up in.
PlacementState& placement() {
    static PlacementState s;
    return s;
}

// Read once; the falloff asks them on the audio thread.
constinit PcEnvSwitch g_logFalloff("BRIMWATER_LOG_FALLOFF", PcEnvRule::Present);
constinit PcEnvSwitch g_fadeAll("BRIMWATER_TEST_FADE_ALL", PcEnvRule::Present);
constinit PcEnvSwitch g_ownLog("ZIBBET_VR_AUDIO_OWNLOG", PcEnvRule::Present);

// Unsigned overflow wraps to 0, which is skipped: after 0xFFFFFFFF comes 1. No changed entry is
// therefore stamped 0, the counter's own starting value.
uint32_t nextGeneration(PlacementState& s) {
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    return s.generation;
}

// The comparison is with the last published entry and not with the last frame. A sound that drifts
// by less than the threshold each frame still gets through once the differences add up, and tiny
// jitter does not give it a new generation.
bool entryChanged(const Placement& a, const Placement& b) {
    if (a.placed != b.placed) return true;
    if (std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) > kDirectionMoved) return true;
    return std::fabs(a.ratio - b.ratio) > kRatioMoved;
}

int childIndex(const QASTrack* parent, const QASTrack* child) {
    for (int i = 0; i < QASTrack::kChildren; ++i)
        if (parent->children[i] == child) return i;
    return -1;
}

// The slot of an effect track: category index x 16 + own index below the
// effects root; -1 for the root, its direct children or a foreign track.
int32_t slotOfTrack(const QASTrack* root, const QASTrack* track) {
    const QASTrack* t = track;
    for (int i = 0; i < kMaxTrackWalk && t; ++i) {
        const QASTrack* parent = t->parent;
        if (t == root || !parent) return -1;
        if (parent->parent == root) {
            const int category = childIndex(root, parent);
            const int own = childIndex(parent, t);
            return category < 0 || own < 0 ? -1 : category * 16 + own;
        }
        t = parent;
    }
    return -1;
}

bool headsetInPlay() {
    const int32_t mode = bw_vr_mode();
    return bw_vr_active() && pcvr::isPlayStage(mode);
}

// The category is in bits 12 to 15 of the id: 0x2A31 gives 2, which is accepted, and 0x1A31 gives
// 1, which is not.
bool everydayCategory(uint32_t id) {
    const uint32_t category = (id >> 12) & 15;
    return category == 0 || category == 2 || category == 5;
}

// Each id is logged once while it stays in a ring of the last 16. When 16 newer ids have pushed it
// out, it can be logged again. Full ids are compared, although only the low 16 bits are printed.
void logFalloff(const QAISound& sound, float distance, float units, float factor) {
    if (!g_logFalloff.on() || factor >= 1.0f) return;
    PlacementState& s = placement();
    std::lock_guard<std::mutex> lock(s.falloffLogMutex);
    for (uint32_t id : s.falloffLogged)
        if (id == sound.id) return;
    s.falloffLogged[s.falloffLogNext] = sound.id;
    s.falloffLogNext = (s.falloffLogNext + 1) % kFalloffLogged;
    std::printf("[Brimwater] falloff: sound %04x (priority %d) %.1f m from your head: x%.2f on the game's own\n",
                unsigned(sound.id & 0xffff), sound.info ? int(sound.info->priority) : -1, double(distance / units),
                double(factor));
    std::fflush(stdout);
}

// The effect's position relative to its listener, or null without one.
const pc_vec3* relativePosition(const QAISound& sound) {
    if (!sound.cameraRecords) return nullptr;
    return &sound.cameraRecords[sound.camera < 4 ? sound.camera : 0].relative;
}

// The count is the one after incrementing: the first id arrives with 1 and goes to index 0, and
// from the fourth on the id is dropped while the count keeps growing.
void keepId(uint32_t* ids, int count, uint32_t id) {
    if (count <= kOwnLogIds) ids[count - 1] = id;
}

// Tests in the same order as bw_audio_placement_set: the own captain first, then the horizontal
// distance. A sound that is both is thus counted by its object, and the second group holds those
// left out for nearness alone.
void countForLog(OwnLog& log, const QAISound& sound, const pc_vec3& p, float scale, const BwCaptainSounds& c) {
    const bool own = c.ownSounds && sound.owner == c.ownSounds;
    if (own) {
        keepId(log.byObjectIds, ++log.byObject, sound.id);
    } else if (std::sqrt(p.x * p.x + p.z * p.z) <= kRightAtYou * scale) {
        keepId(log.rightAtYouIds, ++log.rightAtYou, sound.id);
    } else {
        ++log.placed;
        if (c.otherSounds && sound.owner == c.otherSounds) ++log.other;
    }
}

const char* captainName(int32_t index) {
    if (index == 0) return "Kestor";
    if (index == 1) return "the Wemmet slot: Wemmet or the President";
    return "none";
}

// Nothing is printed while all counts are zero, and the period does not start over then, so the
// first effect after a silence is reported at once.
void flushOwnLog(OwnLog& log, double now, int32_t own) {
    if (now < log.nextLine || log.placed + log.byObject + log.rightAtYou == 0) return;
    log.nextLine = now + kOwnLogEvery;
    std::printf(
        "[VR audio] 3D: %d sound(s) placed round the head (%d of them the other captain's); your captain's "
        "own (%s, navi %d) left out: %d by his sound object (0x%X 0x%X 0x%X), %d more only for being right "
        "at you (0x%X 0x%X 0x%X)\n",
        log.placed, log.other, captainName(own), own, log.byObject, log.byObjectIds[0], log.byObjectIds[1],
        log.byObjectIds[2], log.rightAtYou, log.rightAtYouIds[0], log.rightAtYouIds[1], log.rightAtYouIds[2]);
    std::fflush(stdout);
    // The counts and ids start again from zero, but the time of the next line has to survive, or a
    // line would be printed every frame.
    log = OwnLog{0, 0, 0, 0, {}, {}, log.nextLine};
}

// Walks the manager's category slots and stages each sound that has a track, an owner and a camera
// record. The sound's track number is the index into the table, so the audio side has to derive
// the same number from the track tree, which slotOfTrack does.
void stageEffects(float scale) {
    PlacementState& s = placement();
    const BwCaptainSounds captains = bw_audio_own_captain();
    const bool logged = g_ownLog.on();
    const uint32_t categories = QAISeManager::categoryCount();
    for (uint32_t c = 0; c < categories; ++c) {
        const uint32_t slots = std::min<uint32_t>(QAISeManager::slotCount(c), QAISeManager::kMaxSlotsPerCategory);
        for (uint32_t k = 0; k < slots; ++k) {
            const QAISound* sound = QAISeManager::slotSound(c, k);
            if (!sound || sound->trackNumber == QAISound::kNoTrack || !sound->owner) continue;
            const pc_vec3* p = relativePosition(*sound);
            if (!p) continue;
            // The own captain's sounds come from where the player stands.
            const bool own = captains.ownSounds && sound->owner == captains.ownSounds;
            bw_audio_placement_set(sound->trackNumber, p->x, p->y, p->z, scale, own);
            if (logged) countForLog(s.ownLog, *sound, *p, scale, captains);
        }
    }
    if (logged) flushOwnLog(s.ownLog, bw_vr_frame()->time, captains.own);
}

} // namespace

// The order matters: begin clears the staged flags, staging sets them for the sounds playing now,
// and publish sends the differences. With `on` false the first and last steps still run, so
// entries placed earlier are published as not placed.
void bw_audio_place_sounds(bool on) {
    bw_audio_placement_begin(on);
    if (on && QAISeManager::exists()) stageEffects(bw_vr_world_mapping()->unitsPerMetre);
    bw_audio_placement_publish();
}

// Without an installed lookup the answer is a default BwCaptainSounds; callers test its pointers
// before comparing owners with them.
BwCaptainSounds bw_audio_own_captain() {
    BwCaptainSounds (*lookup)() = placement().captainLookup;
    return lookup ? lookup() : BwCaptainSounds{};
}

void bw_audio_set_captain_lookup(BwCaptainSounds (*lookup)()) { placement().captainLookup = lookup; }

void bw_audio_placement_begin(bool on) {
    PlacementState& s = placement();
    // Only the flag is cleared. The old direction and ratio stay, so a sound that stops differs
    // from its published entry in `placed` alone.
    for (Placement& e : s.staging) e.placed = 0;
    bw_audio_mix_set_placing(on);
}

// Call between begin and publish. An early return leaves the slot as begin left it, not placed. At
// scale 15.6 a sound at (0, 0, -31.2) gets the direction (0, 0, -1) and a ratio of 2, its distance
// in metres.
void bw_audio_placement_set(uint32_t slot, float x, float y, float z, float scale, bool own) {
    if (slot >= uint32_t(kSlots)) return;
    if (scale <= 0.001f) scale = kDefaultScale;
    Placement& e = placement().staging[slot];
    const float horizontal = std::sqrt(x * x + z * z);
    const float d = std::sqrt(x * x + y * y + z * z);
    // The nearness test ignores height, so a sound straight overhead is not placed however high it
    // is. The last test keeps the divisions below away from a zero length.
    if (own || horizontal <= kRightAtYou * scale || d <= 0.001f) return;
    e.x = x / d;
    e.y = y / d;
    e.z = z / d;
    e.ratio = d / scale;
    e.placed = 1;
}

// The mutex is held across the comparison, the new generations and the hand-over to the mix, so
// the table passed on is consistent. It is not recursive: bw_audio_mix_take_placements must not
// call back into bw_audio_placement_published.
void bw_audio_placement_publish() {
    PlacementState& s = placement();
    std::lock_guard<std::mutex> lock(s.placementMutex);
    for (int i = 0; i < kSlots; ++i) {
        Placement& out = s.published[i];
        const Placement& in = s.staging[i];
        if (!entryChanged(in, out)) continue;
        out.x = in.x;
        out.y = in.y;
        out.z = in.z;
        out.ratio = in.ratio;
        out.placed = in.placed;
        out.generation = nextGeneration(s);
    }
    bw_audio_mix_take_placements(s.published);
}

Placement bw_audio_placement_published(uint32_t slot) {
    PlacementState& s = placement();
    std::lock_guard<std::mutex> lock(s.placementMutex);
    return slot < uint32_t(kSlots) ? s.published[slot] : Placement{};
}

// Finds the voice's index by its distance from the start of the voice array, then ties that voice
// to the effect slot of its track. Channels below the array or past voice 63 are ignored.
void bw_audio_voice_owner(const QASDsp::TChannel* channel, const void* track) {
    if (!channel || !bw_audio_placement_on()) return;
    const QASDsp::TChannel* base = QASDsp::getVoices();
    if (!base || channel < base) return;
    const auto voice = uint32_t(channel - base);
    if (voice > kMaxVoice) return;
    // The root as the manager publishes it for the audio thread.
    const QASTrack* root = QAISeManager::effectsRoot();
    // The voice is set to -1 and not skipped, because it may still carry the slot of the sound
    // that used it before.
    if (!root || !track) {
        bw_audio_voice_set_slot(voice, -1);
        return;
    }
    bw_audio_voice_set_slot(voice, slotOfTrack(root, static_cast<const QASTrack*>(track)));
}

// Full volume up to 10 metres, then a straight line down to 0.12 at 60 metres and constant beyond,
// with no jump at either end. At 12.44 units per metre the range is 124.4 to 746.4, so a distance
// of 435.4, halfway, gives 1 - 0.88 * 0.5 = 0.56.
float bw_audio_falloff_factor(float distance, float units) {
    float nearest = 124.4f, farthest = 746.4f;
    if (units > 1.0f) {
        nearest = 10.0f * units;
        farthest = 60.0f * units;
    }
    if (distance <= nearest) return 1.0f;
    if (distance >= farthest) return kFarthestFactor;
    return 1.0f - (1.0f - kFarthestFactor) * (distance - nearest) / (farthest - nearest);
}

uint32_t bw_audio_listener_of(const QAISound& sound) { return sound.camera < QAISound::kAllCameras ? sound.camera : 0; }

// A result of 1 means no extra fading, and is given outside headset play, for other categories and
// for sounds without camera records. Priorities above 128 are exempt too, while 128 itself still
// fades; the fade-all switch lifts just this exemption.
float Game::calcSoundFalloff(const QAISound* sound) {
    if (!sound || !sound->cameraRecords || !headsetInPlay() || !everydayCategory(sound->id)) return 1.0f;
    if (!g_fadeAll.on() && sound->info && sound->info->priority > kHighPriority) return 1.0f;
    const float distance = sound->cameraRecords[bw_audio_listener_of(*sound)].distance;
    // On the audio library's thread: the scale's published word, never the
    // mapping the main thread writes.
    float units = bw_vr_units_per_metre();
    // Replaced here as well as in bw_audio_falloff_factor, because logFalloff divides by it to
    // print metres.
    if (units <= 1.0f) units = 12.44f;
    const float factor = bw_audio_falloff_factor(distance, units);
    logFalloff(*sound, distance, units, factor);
    return factor;
}

// Relaxed order is enough, as the stamp stands alone and no other data is read on the strength of
// it. If the stamping stops, bw_audio_3d_live turns false after a second without being told.
void bw_audio_stamp_3d_live() { placement().liveStamp.store(bw_audio_now(), std::memory_order_relaxed); }

bool bw_audio_3d_live() { return bw_audio_now() - placement().liveStamp.load(std::memory_order_relaxed) < 1.0; }

void bw_audio_mono_note(bool live) {
    PlacementState& s = placement();
    QAIBasic* basic = QAIBasic::get();
    // The flag is set only once play has begun and the audio object exists, so earlier calls keep
    // waiting and the variable is read a single time.
    if (!s.monoTestRead && bw_vr_mode() == VrMode::Play && basic) {
        s.monoTestRead = true;
        const char* v = std::getenv("ZIBBET_VR_TEST_MONO");
        if (v && v[0] == '1') {
            QAIGlobalParameter::setParamSoundOutputMode(0);
            std::printf("[VR audio] test: the game's Sound option set to Mono for this run\n");
            std::fflush(stdout);
        }
    }
    // Leaving Mono forgets the note, so switching back to Mono later can be logged afresh.
    if (!basic || basic->getOutputMode() != 0) {
        s.monoNote = MonoNote::Nothing;
        return;
    }
    if (live && s.monoNote != MonoNote::AsStereo) {
        std::printf(
            "[VR audio] the game's Sound option is Mono: the headset plays it as stereo for 3D Sound (the "
            "option is not changed)\n");
        s.monoNote = MonoNote::AsStereo;
    } else if (!live && s.monoNote != MonoNote::AsMono) {
        // Mono that was never played as stereo is noted silently; the line is for a return from
        // stereo.
        if (s.monoNote == MonoNote::AsStereo)
            std::printf(
                "[VR audio] the game's Sound option is Mono: played as mono again (3D Sound off, or out of "
                "the headset)\n");
        s.monoNote = MonoNote::AsMono;
    }
    std::fflush(stdout);
}

void bw_audio_placement_reset_for_tests() {
    PlacementState& s = placement();
    std::lock_guard<std::mutex> lock(s.placementMutex);
    for (int i = 0; i < kSlots; ++i) s.staging[i] = s.published[i] = Placement{};
    s.generation = 0;
    bw_audio_mix_set_placing(false);
    // Pushes the emptied table down too, so the mix does not keep placements from an earlier test.
    bw_audio_mix_take_placements(s.published);
    s.liveStamp = -1e9;
    s.monoNote = MonoNote::Nothing;
    s.monoTestRead = false;
    s.ownLog = OwnLog{};
}

// Lets a test start just before the wrap, for example at 0xFFFFFFFF, where the next changed entry
// gets 1.
void bw_audio_set_generation_for_tests(uint32_t g) { placement().generation = g; }
