// Sound ids, the sound info table that gives each id its priority and
// defaults, and the moving parameter through which every sound value travels
// to a new value over a number of frames.
#pragma once

#include <cstdint>

// The 32-bit sound id: kind in bits 30-31, effect category in 12-19, start
// options in 10-11, record index in 0-9.
namespace QAISoundId {
enum Kind : uint32_t { kSe = 0, kNone = 0x40000000, kSequence = 0x80000000, kStream = 0xC0000000 };
inline constexpr uint32_t kKindMask = 0xC0000000;
inline constexpr uint32_t kIndexMask = 0x3FF;
inline constexpr uint32_t kOptionMask = 0xC00;
// Effects: a new start stops a playing instance instead of taking it over.
// Sequences: two-level track numbering.
inline constexpr uint32_t kRestartOrTwoLevel = 0x800;
inline constexpr uint32_t kindOf(uint32_t id) { return id & kKindMask; }
inline constexpr uint32_t categoryOf(uint32_t id) { return (id >> 12) & 0xFF; }
inline constexpr uint32_t indexOf(uint32_t id) { return id & kIndexMask; }
inline constexpr bool hasStartOptions(uint32_t id) { return (id & kOptionMask) != 0; }
} // namespace QAISoundId

// One record of the table, converted to host order in place.
struct QAISoundInfo {
    uint32_t flags;
    uint8_t priority;
    uint8_t seqHandleSlot;
    uint16_t dataNumber;
    float pitch;
    uint8_t volume;
    uint8_t effectSend;
    uint8_t unused[2];
};
static_assert(sizeof(QAISoundInfo) == 16);

// Bits of QAISoundInfo::flags.
namespace QAIInfoFlag {
enum : uint32_t {
    kNoDistanceVolume = 0x2,
    kNoDistanceEffectSend = 0x4,
    kDipsMusic = 0x8,
    kRandomPitch = 0x10,
    kFarStops = 0x20,
    kPitchOffsetLow = 0x40,
    kPitchOffsetHigh = 0x80,
    kPitchOffsetMask = 0xC0,
    kDopplerMask = 0x300,
    kNoUserEffectSend = 0x400,
    kNumberOffset = 0x800,
    kDistancePort = 0x1000,
    kDistancePitch = 0x4000,
    kNeverReuse = 0x80000,
};
} // namespace QAIInfoFlag

// Bits of a kind's header flag byte.
namespace QAIKindFlag {
enum : uint8_t { kDataNumber = 0x1, kApplyPitch = 0x2, kApplyVolume = 0x4, kApplyEffectSend = 0x8 };
} // namespace QAIKindFlag

class QAISoundTable {
public:
    static constexpr int kSlots = 18;
    static constexpr int kEffectSlots = 16;
    static constexpr int kSequenceSlot = 16;
    static constexpr int kStreamSlot = 17;
    static constexpr uint32_t kRecordsStart = 80;

    // The chunk is already in the interface heap; it is converted in place.
    // `what` names the file it came from in the lines about its damage.
    static void init(void* chunk, uint32_t size, const char* what = nullptr);
    static QAISoundInfo* getInfoPointer(uint32_t id);
    static uint8_t getKindFlags(uint32_t id);
    static uint8_t getCategoryCount();
    static uint16_t getEntryCount(uint8_t slot);
    static uint16_t getDataNumber(uint32_t id);
    static void resetForTests();
};

// A value that moves to a target over N frames and lands after N + 1 moves.
struct QAIMoveParam {
    enum SetResult : uint32_t { kAtOnce = 0, kMoving = 1, kUnchanged = 2 };
    float target = 0.0f;
    float current = 0.0f;
    float step = 0.0f;
    uint32_t framesLeft = 0;

    void reset(float value) {
        target = current = value;
        step = 0.0f;
        framesLeft = 0;
    }
    uint32_t set(float value, uint32_t frames) {
        const float against = framesLeft != 0 ? target : current;
        if (value == against) return kUnchanged;
        target = value;
        if (frames == 0) {
            // An immediate set ends a move under way: the old step must not
            // go on pulling the value away from what was just set.
            current = value;
            framesLeft = 0;
            return kAtOnce;
        }
        framesLeft = frames + 1;
        step = (current - value) / float(frames + 1);
        return kMoving;
    }
    // 1 while still moving, 0 once landed or idle.
    uint32_t move() {
        if (framesLeft == 0) return 0;
        const uint32_t was = framesLeft--;
        if (was != 1) {
            current -= step;
            return 1;
        }
        current = target;
        return 0;
    }
};

// A 0-127 byte as a parameter value, and back (truncated).
inline float qaiFromByte(uint32_t byte) { return float(byte) / 127.0f; }
inline int qaiToByte(float value) { return int(127.0f * value); }
