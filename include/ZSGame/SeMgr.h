// The sound-effect manager and what sits beside the music: eight delay
// checkers that keep a family of effects from starting again too soon, the
// message window's voice picked among its variants, the value each captain's
// "rappa" sound hands to the tracks that ask for it, and the camera factor
// per listener.
#pragma once

#include <atomic>
#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"

class QAISound;
class QASTrack;
namespace QAInter {
class ObjectBase;
}

namespace ZSGame {

// A checker is free (id -1) or holds the effect it let start last, until
// its count of sound frames passes a hold drawn at that start.
class SeDelayChecker {
public:
    static constexpr uint32_t kFree = 0xFFFFFFFFu;

    // A spread of 0x8000 or more stops the program.
    SeDelayChecker(uint16_t base = 0, uint16_t spread = 0);

    // Once per sound frame.
    void exec();
    // Null while the checker holds; otherwise the object's start of `id`.
    QAISound* startSound(QAInter::ObjectBase* object, uint32_t id, uint32_t value);
    // The same as a system sound, the two handles taken in turn.
    QAISound* startSystemSe(uint32_t id, uint32_t value);
    // Holds as if `id` had just started.
    void reset(uint32_t id);
    bool isHolding() const { return id != kFree; }

    uint16_t count = 0;
    uint16_t base;
    uint16_t spread;
    uint16_t limit;
    uint32_t id = kFree;
    QAISound* handles[2] = {};
    uint8_t handleIndex = 0;

private:
    void hold(uint32_t started);
};

class SeMgr {
public:
    static constexpr int kDelayCheckers = 8;
    static constexpr float kUniform = -1.0f;
    // The three families of message voices.
    static constexpr uint32_t kVoiceMumble = 6224;
    static constexpr uint32_t kVoiceChatter = 6239;
    static constexpr uint32_t kVoiceMurmur = 6214;
    static constexpr uint32_t kNoVoice = 0xFFFFFFFFu;

    // Makes the instance; none may exist.
    static SeMgr* create();
    // Null without a sound system (a silent run makes no manager); with one
    // the manager must exist.
    static SeMgr* get();

    SeMgr();
    virtual ~SeMgr();
    SeMgr(const SeMgr&) = delete;
    SeMgr& operator=(const SeMgr&) = delete;

    // One variant of `count` from `first`: uniform for p = -1, else the
    // first with chance p and the others sharing the rest evenly.
    static uint32_t getRandomVariant(float p, uint32_t first, uint32_t count);
    // The voice of a message window's text (ids of other families do
    // nothing); `loud` makes the mumble play at every call.
    void playMessageVoice(uint32_t id, bool loud);
    // The draw alone: the variant to play, or kNoVoice.
    uint32_t pickMessageVoice(uint32_t id, bool loud);
    void stopMessageVoice();

    SeDelayChecker delayCheckers[kDelayCheckers];
    float variantParam = kUniform;
    QAISound* voiceHandle = nullptr;
};

// Null until the sound system makes it.
extern SeMgr* seMgr;

// The started sound, or null.
QAISound* startRandomVariantSe(float p, QAInter::ObjectBase* object, uint32_t first, uint32_t count, uint32_t value);
void startRandomVariantSystemSe(float p, uint32_t first, QAISound** handle, uint32_t count, uint32_t value);

// One per captain: the level the captain's stick gives his rappa sound, and
// the port value the sequence data last left on its track. The track
// callback reads and writes them on the audio thread.
class Rappa : public QKRDisposer {
public:
    static constexpr uint32_t kNoSound = 0xFFFFFFFFu;
    static constexpr int kCaptains = 2;
    static constexpr int kPort = 11;

    Rappa() = default;
    ~Rappa() override;
    Rappa(const Rappa&) = delete;
    Rappa& operator=(const Rappa&) = delete;

    // Captain 0 or 1; anything else stops the program.
    void registerCaptain(int captain);
    void setSoundNo(uint32_t number) { soundNo = number; }
    // Every frame with the captain's two control values: the rappa sound
    // while the stick is out of its dead zone, else null.
    QAISound* update(bool active, float x, float y, QAInter::ObjectBase* object);
    uint16_t getPortValue() const { return portValue.load(std::memory_order_relaxed); }
    // The track's port value kept, the level answered.
    uint16_t readPort(QASTrack* track);
    uint16_t getLevel() const { return level.load(std::memory_order_relaxed); }

    // The registered captain's instance, or null.
    static Rappa* ofCaptain(int captain);

    uint32_t soundNo = kNoSound;
    // Written by the main thread and the audio thread, each a whole value.
    std::atomic<uint16_t> level{0};
    std::atomic<uint16_t> portValue{0};
};

// Per listener, a factor that follows the camera's distance from its
// target, and a fixed factor while the scene marks the listener special.
class CameraMgr : public QKRDisposer {
public:
    static constexpr int kListeners = 2;

    float calcFactor(float distance) const;
    void update(int listener, float distance);
    float getFactor(int listener) const { return factor[listener]; }
    float getModeFactor(int listener) const { return special[listener] ? specialFactor : 1.0f; }

    float distances[4] = {61.66f, 131.25f, 215.04f, 330.18f};
    float factors[4] = {1.0f, 0.8f, 0.71f, 0.62f};
    float specialFactor = 0.45f;
    float factor[kListeners] = {131.25f, 131.25f};
    float weight[kListeners] = {1.0f, 1.0f};
    uint8_t special[kListeners] = {0, 0};
};

} // namespace ZSGame
