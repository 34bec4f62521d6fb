// The sound-effect manager. Each category keeps its requests in an active
// list (walked from its head; ties go to the last of equals), ranks them each
// frame into a best list as long as its slots, and plays the winners on the
// tracks of the sound-effect sequence.
#include "QSystem/QAudio/QAISeManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace {

constexpr int kCategories = QAISeManager::kCategories;
constexpr int kPerCategory = QAISeManager::kMaxSlotsPerCategory;
// Each category has a pair of bytes: its slot count at index 2 * c and its limit of sounds per
// owner at 2 * c + 1. This table stands in when the root has none.
constexpr uint8_t kBuiltInTable[kCategories * 2] = {2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4,
                                                    2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4};
// The dip has a volume slot of its own on each music sequence, so moving it back to 1.0 leaves the
// volumes set in other slots as they were.
constexpr uint8_t kDipSequenceSlot = 9;
constexpr int kMaxSequenceSlots = 8;

// Track ports of an effect track.
enum Port : uint8_t { kPortStart = 0, kPortBusy = 2, kPortDistance = 3, kPortNumber = 4, kPortUser = 6 };

// An entry of the best list, where a lower score is better. The sound becomes null once the entry
// has been given a slot or its sound already has one.
struct Candidate {
    uint32_t score;
    uint8_t state;
    QAISe* sound;
};

// The manager's whole state. A sound sits in its category's pool and, while it has a track, also
// in the slots array, so a release must take it out of both.
struct SeState {
    bool made = false;
    uint8_t categories = 0;
    QAISoundPool pools[kCategories];
    QAISound* slots[kCategories][kPerCategory] = {};
    uint8_t mute[kCategories] = {};
    float factors[kCategories] = {};
    // One record per track with the values last pushed, which lets pushValue pass over unchanged
    // ones.
    QAISeSlotRecord* records = nullptr;
    uint32_t recordCount = 0;
    // One bit for each track whose effect holds the music down, taken from the track number modulo
    // 32.
    uint32_t dipMask = 0;
    QAISound* seSequence = nullptr;
    QAISeqSlot* seSlot = nullptr;
    QAISeqSlot* sequenceSlots[kMaxSequenceSlots] = {};
    uint32_t sequenceSlotCount = 0;
    // Table 0's slot counts (clamped) and each category's first slot, read
    // once at init.
    uint8_t slotCounts[kCategories] = {};
    uint32_t firstSlots[kCategories] = {};
};
SeState sSe;
// Apart from the manager's state: the one value the audio thread reads.
std::atomic<const QASTrack*> sEffectsRoot{nullptr};
QASLog::Limit sClampLines{4};

// The environment is read once, at the first call. The value offsets and the offset of the
// changed-bits mask both follow this choice, so it must not change while running.
bool oldSeLayout() {
    static const bool on = std::getenv("BRIMWATER_TEST_OLD_SE_PORTARGS") != nullptr;
    return on;
}

const uint8_t* table0() {
    const QAIBasic* basic = QAIBasic::get();
    const uint8_t* t = basic ? basic->categoryTable(0) : nullptr;
    return t ? t : kBuiltInTable;
}

float surroundCentre() { return QAIGlobalParameter::getParamSurroundCenter() / 127.0f; }

QAISe* asSe(QAISound* s) { return static_cast<QAISe*>(s); }

// Null until a sequence slot with a root track is set. Port reads then give 0 and port writes are
// dropped.
QASTrack* seRoot() { return sSe.seSlot ? sSe.seSlot->rootTrack() : nullptr; }

uint16_t readSlotPort(uint32_t slot, uint8_t port) {
    uint16_t value = 0;
    if (QASTrack* root = seRoot()) root->readPortAt(QAISeManager::slotPortAddress(slot, port), &value);
    return value;
}

void writeSlotPort(uint32_t slot, uint8_t port, uint16_t value) {
    if (QASTrack* root = seRoot()) root->writePortAt(QAISeManager::slotPortAddress(slot, port), value);
}

// The track of an effect that loses it: the start is cancelled and the
// sequence told to stop the track.
void cancelTrack(QAISound* sound) {
    // A waiting sound has no track to cancel, and without a track number there is no port address
    // to write to.
    if (sound->state == QAISound::kWaiting || sound->trackNumber == QAISound::kNoTrack) return;
    writeSlotPort(sound->trackNumber, kPortStart, 0);
    if (sSe.seSequence) static_cast<QAISequence*>(sSe.seSequence)->setTrackStopMark(sound->trackNumber, 1);
}

// The offset is added in int and clamped, so 250 with an offset of 10 becomes 255 instead of
// wrapping to 4.
uint8_t effectivePriority(const QAISound* s) {
    const int p = s->getPriority();
    if (s->priorityOffset == 0) return uint8_t(p);
    return uint8_t(std::clamp(p + int(s->priorityOffset), 0, 255));
}

// Used for starts without a position record. Both of its pointers are null, so the owner walk
// compares such starts by a null owner.
QAIPositionRecord& builtInPosition() {
    static QAIPositionRecord record{nullptr, nullptr, 0, 1};
    return record;
}

// Stops whatever the caller's handle holds when the new start replaces it;
// false when the held sound outranks the new one (the start is refused).
bool clearHandleFor(QAISound** handle, uint32_t id, const QAISoundInfo* info) {
    QAISound* held = handle ? *handle : nullptr;
    if (!held) return true;
    const bool restart = (id & QAISoundId::kOptionMask) == QAISoundId::kRestartOrTwoLevel;
    // The same id without the restart option is left in the handle, because walkOwnerSounds will
    // take that sound over.
    if (held->id == id && !restart) return true;
    return held->checkReplace(id, info) == 0;
}

// Result of the walk. With done the start is complete through a takeover; with skipCount a restart
// has stopped the old sound and the limit is not checked; otherwise lowest is the one to give way
// at the limit.
struct OwnerWalk {
    QAISound* lowest = nullptr;
    uint32_t count = 0;
    bool skipCount = false;
    bool done = false;
};

// Step 4 of a start: the same effect at the same owner is taken over (or, with
// the restart option, stopped); the others are counted for the limit.
OwnerWalk walkOwnerSounds(uint32_t category, QAISound** handle, const QAIPositionRecord& record, uint32_t id,
                          const QAISoundInfo* info, bool anyHandle) {
    OwnerWalk w;
    const bool neverReuse = info && (info->flags & QAIInfoFlag::kNeverReuse);
    QSULink<QAISound>* link = sSe.pools[category].activeList.getFirst();
    while (link) {
        QAISound* s = link->getObject();
        // The next link is fetched before the sound is handled, since stopping it can take its
        // link out of the list.
        link = link->getNext();
        if (s->owner != record.owner) continue;
        if (s->id == id && !neverReuse && (anyHandle || s->holder == handle)) {
            if (id & QAISoundId::kRestartOrTwoLevel) {
                s->stop(0);
                w.skipCount = true;
                return w;
            }
            // This keeps an effect without start options alive from frame to frame: a repeated
            // start lifts it from kStartedOnce to kPlaying before the next sort would release it.
            // One that has lost its track goes back to waiting.
            s->state = s->trackNumber != QAISound::kNoTrack ? QAISound::kPlaying : QAISound::kWaiting;
            if (handle && !*handle) {
                // The old holder is let go before the new one is set, so that two handles don't
                // both claim the sound.
                s->clearHolder();
                s->holder = handle;
                *handle = s;
            }
            w.done = true;
            return w;
        }
        ++w.count;
        if (!w.lowest || s->getPriority() <= w.lowest->getPriority()) w.lowest = s;
    }
    return w;
}

// Finds the sound to give up when the pool has no free handle. At equal distances the later one in
// the list wins, and an empty list gives null.
QAISound* farthestActive(uint32_t category) {
    QAISound* far = nullptr;
    for (QSULink<QAISound>* l = sSe.pools[category].activeList.getFirst(); l; l = l->getNext()) {
        QAISound* s = l->getObject();
        if (!far || s->cameraRecords[0].distance >= far->cameraRecords[0].distance) far = s;
    }
    return far;
}

// Pool objects are used again, so what the last effect left behind has to be cleared. This must
// run before setup fills in the new start.
void resetForStart(QAISe* se) {
    se->resetParameters(surroundCentre());
    se->pendingPortMask = 0;
    se->trackNumber = QAISound::kNoTrack;
    se->state = QAISound::kWaiting;
    se->score = 0;
    se->randomPitchOffset = 0;
}

// ---- Sorting ----

// What every sound of one sort reads: the cameras, their count, the score
// scale and the largest distance.
struct SortFrame {
    const QAICamera* cameras;
    uint32_t cameraCount;
    float scale;
    float maxDistance;
};

// A sound without a position counts as being at the camera, with distance 0.
void updatePosition(QAISound* s, const SortFrame& f) {
    QAICameraRecord& r = s->cameraRecords[0];
    if (!s->position) {
        r.relative = r.previous = pc_vec3{0.0f, 0.0f, 0.0f};
        r.distance = 0.0f;
        return;
    }
    // Object::updatePosition has already written the record of such a sound, and computing it here
    // would overwrite the object's shared place.
    if (s->objectParameters) return;
    const uint32_t cam = s->camera == QAISound::kAllCameras ? 0 : s->camera;
    r.previous = r.relative;
    // If the camera doesn't exist, the untransformed position is used as the relative one.
    if (f.cameras && cam < f.cameraCount)
        pc_mtx_mult_vec(f.cameras[cam].view, s->position, &r.relative);
    else
        r.relative = *s->position;
    r.distance = std::sqrt(r.relative.x * r.relative.x + r.relative.y * r.relative.y + r.relative.z * r.relative.z);
}

// Lower scores win, and one step of priority weighs as much as 76 units of distance. With scale
// 10, distance 500 and priority 100 the score is 50 + 1178 = 1228; a relative z of 50 adds 30
// more.
uint32_t scoreOf(const QAISound* s, float scale) {
    const QAICameraRecord& r = s->cameraRecords[0];
    const uint8_t p = effectivePriority(s);
    uint32_t score = uint32_t(r.distance / scale) + uint32_t(76.0f * float(255 - p) / scale);
    if (r.relative.z > 0.0f) score += uint32_t(6.0f * r.relative.z / scale);
    return score;
}

// Keeps the list in rising order of score. The move pushes the last entry out: with two places
// holding 10 and 30, a 20 leaves 10 and 20. A score that beats no entry is dropped.
void insertCandidate(Candidate* best, uint32_t n, uint32_t score, QAISe* s) {
    for (uint32_t i = 0; i < n; ++i) {
        // On equal scores and equal states the newcomer goes in front, so the later sound in the
        // active list wins.
        if (best[i].score > score || (best[i].score == score && best[i].state >= s->state)) {
            std::memmove(&best[i + 1], &best[i], sizeof(Candidate) * (n - 1 - i));
            best[i] = Candidate{score, s->state, s};
            return;
        }
    }
}

// False when the sound left the ranking (released or out of reach).
bool prepareForRanking(QAISound* s) {
    const bool options = QAISoundId::hasStartOptions(s->id);
    if (s->state == QAISound::kWaiting) {
        // Only effects with start options run down their countdown while waiting; one that starts
        // at 3 is released in the third sort that still finds it waiting.
        if (options && --s->countdown == 0) {
            QAISeManager::releaseSe(s);
            return false;
        }
    } else {
        // An effect without start options has to be started again between two sorts. If no start
        // has lifted it out of kStartedOnce, it ends here.
        if ((s->state == QAISound::kStartedOnce && !options) || s->countdown == 0) {
            QAISeManager::releaseSe(s);
            return false;
        }
        if (s->state == QAISound::kFree) return false;
    }
    return true;
}

// An effect flagged to stop far away and beyond the largest distance.
bool outOfReach(QAISound* s, float maxDistance) {
    if (!s->testInfoFlags(QAIInfoFlag::kFarStops)) return false;
    if (std::min(s->cameraRecords[0].distance, 2147483648.0f) <= maxDistance) return false;
    if (QAISoundId::hasStartOptions(s->id)) {
        if (s->state != QAISound::kFree) QAISeManager::releaseSe(s);
        return true;
    }
    // An effect without options keeps its handle for now: it loses its track and is marked
    // kStartedOnce. A repeated start before the next sort makes it wait again; otherwise that sort
    // releases it.
    cancelTrack(s);
    s->state = QAISound::kStartedOnce;
    s->trackNumber = QAISound::kNoTrack;
    return true;
}

bool inCategorySlots(uint32_t category, const QAISound* s, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k)
        if (sSe.slots[category][k] == s) return true;
    return false;
}

// Entries are emptied in place rather than closed up, so the rest keep their rank and index.
void dropFromBest(Candidate* best, uint32_t n, const QAISound* s) {
    for (uint32_t i = 0; i < n; ++i)
        if (best[i].sound == s) best[i].sound = nullptr;
}

// Works through the slots in order: a slot with a kept or ready sound stays as it is, and one that
// is empty or has just been emptied takes the best candidate still unplaced.
void assignSlots(uint32_t category, Candidate* best, uint32_t n) {
    QAISound** slots = sSe.slots[category];
    for (uint32_t k = 0; k < n; ++k) {
        if (QAISound* cur = slots[k]) {
            const uint8_t st = cur->state;
            if (st == QAISound::kFree || st == QAISound::kStartedOnce) {
                slots[k] = nullptr;
            } else if (st == QAISound::kPlaying) {
                // Still kPlaying here means the sound was not ranked among the best, since
                // sortCategory turns those into kKept. With start options it is released; without
                // them it waits for a later ranking.
                if (QAISoundId::hasStartOptions(cur->id)) {
                    QAISeManager::releaseSe(cur);
                } else {
                    cur->state = QAISound::kWaiting;
                    cur->trackNumber = QAISound::kNoTrack;
                }
                slots[k] = nullptr;
            } else {
                // The sound stays on its slot, so its entry is emptied to keep a later slot from
                // taking it as well.
                dropFromBest(best, n, cur);
                continue;
            }
        }
        for (uint32_t i = 0; i < n; ++i) {
            QAISe* c = best[i].sound;
            // A kept sound already has a track and must not be started on another one.
            if (!c || c->state == QAISound::kKept || inCategorySlots(category, c, n)) continue;
            slots[k] = c;
            best[i].sound = nullptr;
            break;
        }
    }
}

void sortCategory(uint32_t category, const SortFrame& f) {
    const uint32_t n = QAISeManager::slotCount(category);
    if (n == 0) return;
    Candidate best[kPerCategory];
    // The filler score is larger than ordinary scores, so real sounds move in ahead of these empty
    // entries.
    for (uint32_t i = 0; i < n; ++i) best[i] = Candidate{0x7FFFFFFF, 255, nullptr};
    QSULink<QAISound>* link = sSe.pools[category].activeList.getFirst();
    while (link) {
        QAISound* s = link->getObject();
        // Ranking can release the sound and unlink it, so the walk steps on first.
        link = link->getNext();
        if (!prepareForRanking(s)) continue;
        updatePosition(s, f);
        s->score = scoreOf(s, f.scale);
        if (outOfReach(s, f.maxDistance)) continue;
        insertCandidate(best, n, s->score, asSe(s));
    }
    // Only the ranked sounds change state: waiting ones become ready to start, playing ones are
    // kept. assignSlots tells winners from losers by this, so it has to run afterwards.
    for (uint32_t i = 0; i < n; ++i) {
        QAISe* c = best[i].sound;
        if (!c) continue;
        if (c->state == QAISound::kWaiting)
            c->state = QAISound::kReady;
        else if (c->state == QAISound::kPlaying)
            c->state = QAISound::kKept;
    }
    assignSlots(category, best, n);
}

// ---- Slots ----

uint8_t drawPitchOffset(uint32_t flags) {
    // The drawn number is masked to 0-31, 0-63 or 0-15 according to the flags. A caller must check
    // first that a pitch flag is set, because the default case draws an offset as well.
    const uint32_t r = uint32_t(255.0f * QAISound::random());
    switch (flags & QAIInfoFlag::kPitchOffsetMask) {
    case QAIInfoFlag::kPitchOffsetHigh: return uint8_t(r & 0x1F);
    case QAIInfoFlag::kPitchOffsetMask: return uint8_t(r & 0x3F);
    default: return uint8_t(r & 0x0F);
    }
}

// The value grows with distance in whole numbers. With a largest distance of 8000 and a port
// maximum of 127, a distance of 2000 gives 127 * 2000 / 8000 = 31. Several cameras, or an effect
// without the flag, give 0.
uint16_t distancePortValue(const QAISound* s) {
    const QAIParameters& p = QAIGlobalParameter::values();
    if (p.CameraCount != 1 || !s->testInfoFlags(QAIInfoFlag::kDistancePort)) return 0;
    const float d = s->cameraRecords[0].distance;
    if (d >= p.MaxDistance) return p.DistancePortMax;
    const int32_t far = int32_t(p.MaxDistance);
    // A largest distance below 1 becomes 0 as an integer, and the test keeps it from being the
    // divisor.
    return far > 0 ? uint16_t(int32_t(p.DistancePortMax) * int32_t(d) / far) : p.DistancePortMax;
}

// Gives a ready effect its track. The order matters: the track number comes first, then the ports
// and parameters, and the start port last, so the sequence finds the rest in place when it sees
// the start.
void startOnSlot(QAISe* s, uint32_t c) {
    QAIBasic* basic = QAIBasic::get();
    const uint32_t flags = s->getInfoFlags();
    s->trackNumber = uint8_t(c);
    if (flags & QAIInfoFlag::kDipsMusic) QAISeManager::startDip(c);
    if (flags & QAIInfoFlag::kPitchOffsetMask) s->randomPitchOffset = drawPitchOffset(flags);
    // Port values set before the effect had a track were marked in the mask and are written now
    // that the port addresses are known.
    for (uint8_t port = 0; port < QAISe::kPorts; ++port)
        if (s->pendingPortMask & (1u << port)) writeSlotPort(c, port, s->portValues[port]);
    s->pendingPortMask = 0;
    s->update3D(0);
    if (basic) basic->setInitialParameters(s);
    // A fade-in runs from 0 to 1 in the fade slot. The fade time is then cleared, because
    // processSlot takes a nonzero fade time with a silent fade slot for a finished fade-out.
    if (s->fadeTime > 1) {
        s->setVolume(0.0f, 0, QAISound::kSlotFade);
        s->setVolume(1.0f, s->fadeTime, QAISound::kSlotFade);
        s->fadeTime = 0;
    }
    // The state is still kReady here, so pushValue only notes the values in the slot's record and
    // marks nothing as changed.
    QAISeManager::pushSlotParameters(s, c);
    uint16_t number = basic ? basic->getSeNumber(s->id) : uint16_t(QAISoundId::indexOf(s->id));
    if (basic && (flags & QAIInfoFlag::kNumberOffset))
        number = uint16_t(number + basic->getSeNumberOffset(s->userValue));
    writeSlotPort(c, kPortDistance, distancePortValue(s));
    writeSlotPort(c, kPortUser, uint16_t(basic ? basic->getSePortValue(s->userValue) : 0));
    writeSlotPort(c, kPortNumber, number);
    writeSlotPort(c, kPortStart, 1);
    s->state = QAISoundId::hasStartOptions(s->id) ? QAISound::kPlaying : QAISound::kStartedOnce;
}

void processSlot(QAISe* s, uint32_t c) {
    // One hold of the interrupt lock for the slot's port reads, writes and
    // argument records, rather than one for each.
    PcInterruptsOff lock;
    ++s->framesPlayed;
    const uint16_t busy = readSlotPort(c, kPortBusy);
    const uint16_t start = readSlotPort(c, kPortStart);
    if (s->state == QAISound::kReady) {
        startOnSlot(s, c);
        return;
    }
    // The effect is over when the track is not busy and its start port no longer holds 1. A start
    // port still at 1 keeps the effect alive although busy reads 0. Without a root track both read
    // 0 and the effect is released.
    if (busy == 0 && start != 1) {
        QAISeManager::releaseSe(s);
        return;
    }
    if (s->state != QAISound::kKept) return;
    // This ends a fade begun by fadeOutSe: the fade time is set and the fade slot has reached 0.
    if (s->fadeTime != 0 && s->getVolume(QAISound::kSlotFade) == 0.0f) {
        QAISeManager::releaseSe(s);
        return;
    }
    s->update3D(s->moveFrames3D);
    QAISeManager::pushSlotParameters(s, c);
    // An effect without start options drops back to kStartedOnce each frame it is processed, so it
    // needs another start before the next sort.
    s->state = QAISoundId::hasStartOptions(s->id) ? QAISound::kPlaying : QAISound::kStartedOnce;
}

bool anyDippingSoundOnSlots() {
    for (uint32_t cat = 0; cat < sSe.categories; ++cat)
        for (uint32_t k = 0; k < QAISeManager::slotCount(cat); ++k)
            if (QAISound* s = sSe.slots[cat][k]; s && s->testInfoFlags(QAIInfoFlag::kDipsMusic)) return true;
    return false;
}

// Visits the sequences that count as music: empty slots, the effect sequence itself and sequences
// that carry the dip flag are passed over.
template <class F>
void forEachMusicSlot(F&& f) {
    for (uint32_t i = 0; i < sSe.sequenceSlotCount; ++i) {
        QAISeqSlot* slot = sSe.sequenceSlots[i];
        if (!slot || slot == sSe.seSlot || !slot->sequence) continue;
        if (slot->sequence->testInfoFlags(QAIInfoFlag::kDipsMusic)) continue;
        f(slot->sequence);
    }
}

void letMusicBack() {
    const uint32_t frames = uint32_t(QAIGlobalParameter::getParamDipMoveTime());
    forEachMusicSlot([&](QAISequence* music) { music->setVolume(1.0f, frames, kDipSequenceSlot); });
}

// A dipping effect that ended while no music slot took its release leaves
// its bit behind; once no dipping effect plays the music is let back.
void clearLeftoverDip() {
    if (sSe.dipMask == 0 || anyDippingSoundOnSlots()) return;
    std::printf("[VR audio] music: a dipping sound effect's mark was left over (%08x) - the music let back\n",
                sSe.dipMask);
    std::fflush(stdout);
    sSe.dipMask = 0;
    letMusicBack();
}

// Product or sum of slots 0-6 (slot 0 from its outside value when linked),
// or the override while it is set.
float combineProduct(QAISe* s, int q) {
    // Slots resting at 1.0 change nothing, so 0.5 and 0.8 among them give 0.4. The override counts
    // as unset only at exactly -1.
    const QAIMoveParam* p = s->slotsOf(q);
    if (p[QAISound::kSlotOverride].current != -1.0f) return p[QAISound::kSlotOverride].current;
    float v = s->external[q] ? *s->external[q] : p[0].current;
    for (int i = 1; i < QAISound::kSlotOverride; ++i) v *= p[i].current;
    return v;
}

// Each slot adds its distance from the base. With base 0.5, slots at 0.7 and 0.6 and the others at
// rest, the sum is 0.7 + 0.1 = 0.8. The sum is clamped to 0..1, but an override is returned as it
// is.
float combineSum(QAISe* s, int q, float base) {
    const QAIMoveParam* p = s->slotsOf(q);
    if (p[QAISound::kSlotOverride].current != -1.0f) return p[QAISound::kSlotOverride].current;
    float v = base + ((s->external[q] ? *s->external[q] : p[0].current) - base);
    for (int i = 1; i < QAISound::kSlotOverride; ++i) v += p[i].current - base;
    return std::clamp(v, 0.0f, 1.0f);
}

// The value is noted in the slot's record before the early return, so a value first seen while the
// effect is ready is not sent later unless it changes. The type must be at least 3, as it picks
// the bit: 3 is bit 0, 5 is bit 2.
void pushValue(QAISe* s, uint32_t c, float value, float& stored, uint32_t type) {
    if (value == stored) return;
    stored = value;
    if (s->state == QAISound::kReady || !sSe.seSlot) return;
    if (c <= QAISeqSlot::trackCount()) sSe.seSlot->dirtyMask[c] |= 1u << (type - 3);
    QAISeManager::setSlotPortArg(sSe.seSlot, c, type, value);
}

} // namespace

// ---- Set-up ----

void QAISeManager::init() {
    const QAIBasic* basic = QAIBasic::get();
    // The slot total is taken from the largest category table, so that the records allocated below
    // are enough whichever table is used. Without tables the parameter keeps its value.
    if (basic && basic->getCategoryTableCount() != 0) {
        int32_t largest = 0;
        for (uint32_t t = 0; t < basic->getCategoryTableCount(); ++t) {
            const uint8_t* table = basic->categoryTable(t);
            int32_t sum = 0;
            for (int c = 0; table && c < kCategories; ++c) sum += std::min<int>(table[2 * c], kPerCategory);
            largest = std::max(largest, sum);
        }
        QAIGlobalParameter::setParamSeSlotCount(largest);
    }
    sSe.categories = std::min<uint8_t>(QAISoundTable::getCategoryCount(), kCategories);
    const int32_t handles = QAIGlobalParameter::getParamSeHandlesPerCategory();
    for (uint32_t cat = 0; cat < sSe.categories; ++cat) {
        sSe.pools[cat].init();
        for (int32_t i = 0; i < handles; ++i) {
            QAISe* se = basic ? const_cast<QAIBasic*>(basic)->newSe() : nullptr;
            if (se) sSe.pools[cat].addFree(se);
        }
        std::fill(std::begin(sSe.slots[cat]), std::end(sSe.slots[cat]), nullptr);
    }
    // Read after the tables have set the parameter, and held at 0 or above because it sizes the
    // allocation.
    sSe.recordCount = uint32_t(std::max<int32_t>(QAIGlobalParameter::getParamSeSlotCount(), 0));
    void* block =
        QAIBasic::allocInterface(uint32_t(sizeof(QAISeSlotRecord)) * std::max<uint32_t>(sSe.recordCount, 1), 4);
    sSe.records = static_cast<QAISeSlotRecord*>(block);
    // Without memory the count becomes 0, and slotRecord then hands out its spare record for each
    // slot.
    if (!sSe.records) sSe.recordCount = 0;
    for (uint32_t i = 0; i < sSe.recordCount; ++i) new (&sSe.records[i]) QAISeSlotRecord{};
    std::fill(std::begin(sSe.mute), std::end(sSe.mute), uint8_t(0));
    std::fill(std::begin(sSe.factors), std::end(sSe.factors), 1.0f);
    uint32_t first = 0;
    for (uint32_t c = 0; c < kCategories; ++c) {
        // The table is read directly, because slotCount would answer from the cached counts if the
        // manager had been made before. First slots are a running sum: with two slots per
        // category, category 3 begins at track 6.
        sSe.slotCounts[c] = clampedSlotCount(c);
        sSe.firstSlots[c] = first;
        first += sSe.slotCounts[c];
    }
    // Set last, since startSe and processFrame refuse to work until the pools, records and slot
    // counts are ready.
    sSe.made = true;
}

bool QAISeManager::exists() { return sSe.made; }

uint8_t QAISeManager::categoryCount() { return sSe.categories; }

// Before init the table is read live; afterwards the count stays as init found it, which keeps it
// in step with the cached first slots.
uint8_t QAISeManager::slotCount(uint32_t category) {
    if (category >= kCategories) return 0;
    if (sSe.made) return sSe.slotCounts[category];
    return clampedSlotCount(category);
}

uint8_t QAISeManager::clampedSlotCount(uint32_t category) {
    const uint8_t count = table0()[2 * category];
    if (count <= kPerCategory) return count;
    if (sClampLines.take())
        std::fprintf(stderr, "[qaudio] sound-effect category %u asks for %u slots: 16 used\n", category, count);
    return kPerCategory;
}

// Unlike the slot count, the limit is read from the table at each call, so a change of table takes
// effect at once.
uint8_t QAISeManager::positionLimit(uint32_t category) {
    return category < kCategories ? table0()[2 * category + 1] : 0;
}

uint32_t QAISeManager::firstSlot(uint32_t category) {
    if (sSe.made && category < kCategories) return sSe.firstSlots[category];
    uint32_t first = 0;
    for (uint32_t c = 0; c < category && c < kCategories; ++c) first += slotCount(c);
    return first;
}

// A category out of range wraps round to an existing pool, as in releaseSe.
QAISoundPool& QAISeManager::pool(uint32_t category) { return sSe.pools[category % kCategories]; }
QAISound* QAISeManager::slotSound(uint32_t category, uint32_t k) {
    return category < kCategories && k < kPerCategory ? sSe.slots[category][k] : nullptr;
}
QAISeSlotRecord& QAISeManager::slotRecord(uint32_t slot) {
    // Slots out of range share this one record. The reference is valid, but its values may come
    // from a different slot.
    static QAISeSlotRecord spare;
    return slot < sSe.recordCount ? sSe.records[slot] : spare;
}
uint8_t* QAISeManager::muteBytes() { return sSe.mute; }
float* QAISeManager::volumeFactors() { return sSe.factors; }
uint32_t QAISeManager::dipMask() { return sSe.dipMask; }

// The low four bits of the slot go into bits 4-7, the next four into bits 0-3, and the port into
// bits 16-23. Slot 18 with port 4 gives 0x20040021.
uint32_t QAISeManager::slotPortAddress(uint32_t slot, uint32_t port) {
    return 0x20000000u + ((slot & 15u) << 4) + ((slot >> 4) & 15u) + ((port & 0xFFu) << 16);
}

// Returned by reference so that a caller can use it as the handle of the effect sequence and have
// it filled or cleared in place.
QAISound*& QAISeManager::seSequenceHandle() { return sSe.seSequence; }
QAISeqSlot* QAISeManager::seSequenceSlot() { return sSe.seSlot; }
// The slot that was set before gives up the old layout before the new one takes it on. The root is
// published last, when the new slot is in place.
void QAISeManager::setSeSequenceSlot(QAISeqSlot* slot) {
    if (sSe.seSlot) sSe.seSlot->oldLayout = false;
    sSe.seSlot = slot;
    if (slot) {
        slot->oldLayout = true;
        slot->twoLevel = true;
    }
    publishEffectsRoot();
}

// The acquire here pairs with the release in publishEffectsRoot. The audio thread compares against
// this value and does not have to read the manager's state.
const QASTrack* QAISeManager::effectsRoot() { return sEffectsRoot.load(std::memory_order_acquire); }
bool QAISeManager::isEffectsRoot(const void* track) { return track && track == effectsRoot(); }
void QAISeManager::publishEffectsRoot() { sEffectsRoot.store(seRoot(), std::memory_order_release); }

void QAISeManager::setSequenceSlots(QAISeqSlot* const* slots, uint32_t count) {
    // Only the pointers are copied, so the slots must outlive their use here. Entries past the
    // eighth are left out.
    sSe.sequenceSlotCount = std::min<uint32_t>(count, kMaxSequenceSlots);
    for (uint32_t i = 0; i < sSe.sequenceSlotCount; ++i) sSe.sequenceSlots[i] = slots[i];
}

// ---- Starting and stopping ----

void QAISeManager::startSe(QAISound** handle, const QAIPositionRecord* position, uint32_t id, uint32_t fadeFrames,
                           uint8_t camera, const QAISoundInfo* info) {
    bool anyHandle = false;
    // The caller's special handle value is not a sound. It is replaced by null before anything can
    // dereference it, and it lets the owner walk take over a matching effect whatever its holder.
    if (handle && *handle == QAISeManager::anyHandle()) {
        *handle = nullptr;
        anyHandle = true;
    } else if (!clearHandleFor(handle, id, info)) {
        return;
    }
    QASHost::noteDrop(kDropStarted, id);
    const uint32_t category = QAISoundId::categoryOf(id);
    if (!sSe.made || category >= sSe.categories) {
        if (handle) *handle = nullptr;
        return;
    }
    const QAIPositionRecord& record = position ? *position : builtInPosition();
    const uint8_t newPriority = info ? info->priority : 0;
    const OwnerWalk w = walkOwnerSounds(category, handle, record, id, info, anyHandle);
    if (w.done) return;
    // At the limit the lowest-priority sound of this owner gives way. If that is 10, a start with
    // 9 is refused and one with 11 replaces it; an equal 10 replaces it unless it is in
    // kStartedOnce.
    if (!w.skipCount && w.lowest && w.count >= positionLimit(category)) {
        const uint8_t lowest = w.lowest->getPriority();
        if (newPriority < lowest || (newPriority == lowest && w.lowest->state == QAISound::kStartedOnce)) {
            QASHost::countDrop(kDropLimit);
            return;
        }
        releaseSe(w.lowest);
    }
    QAISound* taken = sSe.pools[category].take();
    if (!taken) {
        // With no free handle, the farthest sound of the category is stopped if the new one ranks
        // at least as high, and the pool is asked again. If that fails too, the start is dropped
        // and the handle cleared.
        QAISound* far = farthestActive(category);
        if (far && newPriority >= far->getPriority()) {
            far->stop(0);
            taken = sSe.pools[category].take();
        }
    }
    if (!taken) {
        QASHost::countDrop(kDropNoHandle);
        if (handle) *handle = nullptr;
        return;
    }
    QAISe* se = asSe(taken);
    resetForStart(se);
    se->setup(handle, &record, id, fadeFrames, camera, info);
    if (handle) *handle = se;
}

void QAISeManager::fadeOutSe(QAISound* sound, uint32_t frames) {
    if (!sound || sound->state == QAISound::kFree) return;
    // A waiting effect has no track to fade, so it is released at once, as with a fade of 0
    // frames.
    if (sound->state == QAISound::kWaiting || frames == 0) {
        releaseSe(sound);
        return;
    }
    // The fade time is also the mark by which processSlot knows that silence in the fade slot
    // means the end.
    sound->fadeTime = frames;
    sound->setVolume(0.0f, frames, QAISound::kSlotFade);
}

void QAISeManager::releaseSe(QAISound* sound) {
    // The free state guards against a second release, which would give the same sound back to the
    // pool twice.
    if (!sound || sound->state == QAISound::kFree) return;
    // Both calls need the sound's track number, so they come before it is cleared further down.
    if (sSe.seSequence) {
        cancelTrack(sound);
        releaseDip(sound);
    }
    const uint32_t category = QAISoundId::categoryOf(sound->id);
    if (category < kCategories) {
        for (QAISound*& s : sSe.slots[category]) {
            if (s != sound) continue;
            s = nullptr;
            break;
        }
    }
    // The caller's handle is let go while the holder is still known; only then is the holder
    // forgotten and the sound given back for another start to use.
    sound->clearHolder();
    sound->holder = nullptr;
    asSe(sound)->onReleased();
    sound->trackNumber = QAISound::kNoTrack;
    sound->state = QAISound::kFree;
    sSe.pools[category % kCategories].giveBack(sound);
}

// ---- The frame ----

void QAISeManager::processFrame() {
    // Each change of the slot or its sequence publishes at once; this keeps
    // a change made past those two doors from outliving the frame.
    publishEffectsRoot();
    QAISound* seq = sSe.seSequence;
    if (!seq || !sSe.made) return;
    // Ranking happens only while the effect sequence plays. The sort comes before the slots are
    // processed, so an effect that wins a slot is started in the same frame.
    if (seq->isPlaying()) {
        sortCategories();
        // The handle is tested again after the sort. If it has been cleared meanwhile, the slots
        // are still processed but the moves are left out.
        if (!sSe.seSequence) {
            processSlots();
            return;
        }
    }
    // A pause byte of 2 holds the moves still, while the slots go on being processed.
    if (!(sSe.seSlot && sSe.seSlot->pauseByte == 2)) advanceMoveParams();
    processSlots();
}

void QAISeManager::sortIfPlaying() {
    if (sSe.seSequence && sSe.seSequence->isPlaying()) sortCategories();
}

// The categories' lists are walked side by side, a step of each in turn:
// each step waits on its link's fetch, and the lists' fetches overlap. An
// effect's moves touch only its own slots, so the order they run in is
// free.
void QAISeManager::advanceMoveParams() {
    // The lists still being walked are kept packed at the front. Lists of 2, 0 and 1 sounds begin
    // as two walks, become one after the first round and none after the second.
    QSULink<QAISound>* at[kCategories];
    uint32_t walking = 0;
    for (uint32_t cat = 0; cat < sSe.categories; ++cat)
        if ((at[walking] = sSe.pools[cat].activeList.getFirst())) ++walking;
    while (walking) {
        uint32_t still = 0;
        for (uint32_t w = 0; w < walking; ++w) {
            QSULink<QAISound>* l = at[w];
            asSe(l->getObject())->advanceMoves();
            // The write index is not above the read index, so packing doesn't overwrite a link
            // that is yet to be read.
            if ((at[still] = l->getNext())) ++still;
        }
        walking = still;
    }
}

void QAISeManager::sortCategories() {
    const QAIBasic* basic = QAIBasic::get();
    const float maxDistance = QAIGlobalParameter::getParamMaxDistance();
    // Scaling by a thousandth of the largest distance makes a sound at that distance score 1000
    // for distance alone. A scale of 0 is replaced by 1 because scoreOf divides by it.
    const float far = maxDistance / 1000.0f;
    const SortFrame f{basic ? basic->cameras : nullptr, QAIGlobalParameter::getParamCameraCount(),
                      far == 0.0f ? 1.0f : far, maxDistance};
    for (uint32_t cat = 0; cat < sSe.categories; ++cat) sortCategory(cat, f);
}

void QAISeManager::processSlots() {
    for (uint32_t cat = 0; cat < sSe.categories; ++cat) {
        // The track number is the category's first slot plus the place within the category, so
        // categories don't share tracks.
        const uint32_t first = firstSlot(cat);
        for (uint32_t k = 0; k < slotCount(cat); ++k)
            if (QAISound* s = sSe.slots[cat][k]) processSlot(asSe(s), first + k);
    }
    // Runs after the slots, when effects that ended in this frame have already left them.
    clearLeftoverDip();
}

// Combines each parameter's move slots and sends what changed. The category factor multiplies the
// volume after the combination, so it applies to an override as well.
void QAISeManager::pushSlotParameters(QAISe* s, uint32_t c) {
    QAISeSlotRecord& r = slotRecord(c);
    const uint32_t category = QAISoundId::categoryOf(s->id);
    const float factor = category < kCategories ? sSe.factors[category] : 1.0f;
    pushValue(s, c, combineProduct(s, QAISe::kVolume) * factor, r.volume, uint32_t(QAIPortArg::kVolume));
    pushValue(s, c, combineSum(s, QAISe::kPan, 0.5f), r.pan, uint32_t(QAIPortArg::kPan));
    pushValue(s, c, combineProduct(s, QAISe::kPitch), r.pitch, uint32_t(QAIPortArg::kPitch));
    pushValue(s, c, combineSum(s, QAISe::kEffectSend, 0.0f), r.effectSend, uint32_t(QAIPortArg::kEffectSend));
    pushValue(s, c, combineSum(s, QAISe::kSurround, surroundCentre()), r.surround, uint32_t(QAIPortArg::kSurround));
    QAISeqSlot* slot = sSe.seSlot;
    if (!slot || c > QAISeqSlot::trackCount() || slot->dirtyMask[c] == 0) return;
    QAITrackPortArgs& args = slot->portArgs[c];
    // The argument record is attached to the track the first time there is something to send.
    if (!args.track) QAITrackPortArgs::attach(slot, slot->rootTrack(), c, QAIPortBit::kAllRoot);
    {
        // The lock covers reading, storing and clearing the mask as one step, so a bit set in
        // between cannot be cleared without being sent.
        PcInterruptsOff lock;
        // The changed bits go in as the integer mask, not as a float.
        const uint32_t mask = slot->dirtyMask[c];
        const uint32_t offset = oldSeLayout() ? 8 + 8 * uint32_t(QAIPortArg::kChangedBits) : 20;
        args.storeAt(offset, mask);
        slot->dirtyMask[c] = 0;
    }
    // A command still in the queue is not added again.
    if (args.track && !args.command.isQueued()) args.command.addPortCmdOnce();
}

void QAISeManager::setSlotPortArg(QAISeqSlot* slot, uint32_t track, uint32_t type, float value) {
    if (!slot || track > QAISeqSlot::trackCount()) return;
    uint32_t offset;
    if (oldSeLayout()) {
        offset = 8 + 8 * type;
        // Only places inside the argument record, before its port command.
        if (offset + 4 > offsetof(QAITrackPortArgs, command)) return;
    } else {
        // In this layout the values lie four bytes apart from offset 20, so type 5 goes to 32.
        // Type 2 falls on 20, where pushSlotParameters stores the changed bits.
        if (type < 2 || type > 7) return;
        offset = 20 + 4 * (type - 2);
    }
    uint32_t bits;
    // The float's bit pattern is copied without conversion, because the record takes integers: 1.0
    // is stored as 0x3F800000.
    std::memcpy(&bits, &value, 4);
    PcInterruptsOff lock;
    slot->portArgs[track].storeAt(offset, bits);
}

// ---- The music dip ----

void QAISeManager::startDip(uint32_t slot) {
    const float level = qaiFromByte(QAIGlobalParameter::getParamDipVolume());
    const uint32_t frames = uint32_t(QAIGlobalParameter::getParamDipMoveTime());
    forEachMusicSlot([&](QAISequence* music) {
        music->setVolume(level, frames, kDipSequenceSlot);
        // The mark is set inside the loop, so a dip that finds no music to lower leaves no bit
        // behind.
        sSe.dipMask |= 1u << (slot & 31);
    });
}

void QAISeManager::releaseDip(QAISound* sound) {
    if (sSe.dipMask == 0 || !sound->testInfoFlags(QAIInfoFlag::kDipsMusic)) return;
    // The track number names the bit to clear, so this has to run before the release resets it.
    if (sound->trackNumber == QAISound::kNoTrack) return;
    const uint32_t frames = uint32_t(QAIGlobalParameter::getParamDipMoveTime());
    forEachMusicSlot([&](QAISequence* music) {
        sSe.dipMask &= ~(1u << (sound->trackNumber & 31));
        // The music returns only with the last mark. With tracks 0 and 2 dipping the mask is 5;
        // when track 0 ends it is 4 and the music stays low until track 2 ends as well.
        if (sSe.dipMask == 0) music->setVolume(1.0f, frames, kDipSequenceSlot);
    });
}

uint32_t QAISeManager::sequenceSlotCount() { return sSe.sequenceSlotCount; }
QAISeqSlot* QAISeManager::sequenceSlot(uint32_t index) {
    return index < sSe.sequenceSlotCount ? sSe.sequenceSlots[index] : nullptr;
}

void QAISeManager::resetForTests() {
    for (QAISoundPool& p : sSe.pools) p.init();
    sSe.made = false;
    sSe.categories = 0;
    std::memset(sSe.slots, 0, sizeof sSe.slots);
    sSe.records = nullptr;
    sSe.recordCount = 0;
    sSe.dipMask = 0;
    sSe.seSequence = nullptr;
    sSe.seSlot = nullptr;
    sSe.sequenceSlotCount = 0;
    // Published after the slot is cleared, so that the audio thread reads null instead of the
    // earlier root.
    publishEffectsRoot();
}
