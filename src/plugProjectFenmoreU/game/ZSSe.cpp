// The sound-effect manager's checkers and message voices, the captains'
// rappa values and the camera factor.
#include <algorithm>
#include <cmath>

#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/SeMgr.h"
#include "ZSSystem/SysIF.h"

namespace {

constexpr const char* kZSSeSource = "src/plugProjectFenmoreU/ZSSe";
constexpr const char* kZSSeGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSSeAssert = "Z2Assert";

[[noreturn]] void seStop(int line) { QUTException::panic(kZSSeSource, line, kZSSeAssert); }

// One entry for each captain number, and null means no Rappa is registered there. The entries are
// plain pointers that own nothing, so the Rappa destructor has to clear them.
struct RappaSlots {
    ZSGame::Rappa* captains[ZSGame::Rappa::kCaptains] = {};
};
RappaSlots sRappas;

// One family of message voices: how many variants follow its first id, the
// chance of the first, and how often a quiet text plays one.
struct VoiceFamily {
    uint32_t first;
    uint32_t variants;
    float firstChance;
    float quietChance;
};
constexpr VoiceFamily kVoiceFamilies[] = {
    {ZSGame::SeMgr::kVoiceMumble, 15, 0.0f, 0.5f},
    {ZSGame::SeMgr::kVoiceChatter, 15, ZSGame::SeMgr::kUniform, 1.0f},
    {ZSGame::SeMgr::kVoiceMurmur, 10, ZSGame::SeMgr::kUniform, 1.0f},
};

const VoiceFamily* voiceFamilyOf(uint32_t id) {
    for (const VoiceFamily& family : kVoiceFamilies)
        if (family.first == id) return &family;
    return nullptr;
}

// The base and spread of one delay checker. The limit drawn from them is the base plus a random
// part of the spread: {20, 9} with a draw of 0.5 gives 20 + 4 = 24.
struct CheckerShape {
    uint16_t base;
    uint16_t spread;
};
constexpr CheckerShape kCheckerShapes[ZSGame::SeMgr::kDelayCheckers] = {
    {0, 3}, {9, 9}, {0, 5}, {20, 9}, {20, 20}, {0, 2}, {2, 5}, {4, 10},
};

// Takes the line as two points, while linearTransform wants both x values before both y values, so
// the arguments change order here.
float lineBetween(float x, float x0, float y0, float x1, float y1) {
    return QAInter::linearTransform(x, x0, x1, y0, y1);
}

} // namespace

namespace ZSGame {

SeDelayChecker::SeDelayChecker(uint16_t base_, uint16_t spread_) : base(base_), spread(spread_), limit(base_) {
    if (spread >= 0x8000) seStop(319);
}

// Counts before it frees, so a hold lasts two calls longer than its limit. With a limit of 2,
// three calls raise the count to 3 and the fourth sets the id free.
void SeDelayChecker::exec() {
    if (count > limit)
        id = kFree;
    else if (id != kFree)
        ++count;
}

void SeDelayChecker::hold(uint32_t started) {
    count = 0;
    id = started;
    limit = uint16_t(base + uint16_t(float(spread) * QAInter::getRandom()));
}

// While a hold runs, the request is dropped and not queued. The hold begins even when the object
// returns no sound, so a failed start also keeps the next one off.
QAISound* SeDelayChecker::startSound(QAInter::ObjectBase* object, uint32_t started, uint32_t value) {
    if (!object) seStop(336);
    if (isHolding()) return nullptr;
    QAISound* sound = object->startSound(started, value);
    hold(started);
    return sound;
}

QAISound* SeDelayChecker::startSystemSe(uint32_t started, uint32_t value) {
    if (isHolding()) return nullptr;
    // The two handles take turns, so a new system sound does not overwrite the handle of the one
    // started just before it. The pointer is taken before the index moves on, which keeps the
    // returned sound the new one.
    QAISound** handle = &handles[handleIndex];
    ZSSystem::SysIF::startSystemSe(started, handle, value);
    hold(started);
    handleIndex = handleIndex == 1 ? 0 : uint8_t(handleIndex + 1);
    return *handle;
}

// Starts a fresh hold under this id without playing anything; it does not free the checker.
void SeDelayChecker::reset(uint32_t started) { hold(started); }

SeMgr::SeMgr() {
    for (int i = 0; i < kDelayCheckers; ++i)
        delayCheckers[i] = SeDelayChecker(kCheckerShapes[i].base, kCheckerShapes[i].spread);
}

SeMgr* SeMgr::get() {
    if (!ZSSystem::SysIF::get()) return nullptr;
    if (!seMgr) QUTException::panic(kZSSeGameHeader, 567, kZSSeAssert);
    return seMgr;
}

SeMgr::~SeMgr() {
    // Only the registered manager clears the global pointer, so destroying another instance leaves
    // it in place.
    if (seMgr == this) seMgr = nullptr;
}

// Draws one id from count consecutive ids. The uniform marker is compared before the range check
// on p, because it is a mode and not a chance.
uint32_t SeMgr::getRandomVariant(float p, uint32_t first, uint32_t count) {
    const float r = QAInter::getRandom();
    if (p == kUniform) {
        if (count < 2) seStop(426);
        // Scales the draw to an index: with 10 variants a draw of 0.37 gives 3, so the fourth id.
        const uint32_t k = uint32_t(r * float(count));
        if (k >= count) seStop(429);
        return first + k;
    }
    if (p < 0.0f) seStop(432);
    if (count < 2) seStop(433);
    float d = r - p;
    if (d < 0.0f) return first;
    // The variants after the first split the remaining chance equally. With p at 0 and 15 variants
    // each share is 1/14, and a draw of 0.3 falls below zero on the fifth subtraction, giving
    // first + 5.
    const float share = (1.0f - p) / float(count - 1);
    for (uint32_t i = 1; i < count; ++i) {
        d -= share;
        if (d < 0.0f) return first + i;
    }
    seStop(451);
}

uint32_t SeMgr::pickMessageVoice(uint32_t id, bool loud) {
    const VoiceFamily* family = voiceFamilyOf(id);
    if (!family) return kNoVoice;
    const float chance = loud ? 1.0f : family->quietChance;
    // A strict comparison: at a quiet chance of 0.5 a draw of 0.3 plays and a draw of 0.5 does
    // not.
    if (!(chance > QAInter::getRandom())) return kNoVoice;
    variantParam = family->firstChance;
    const uint32_t picked = getRandomVariant(variantParam, family->first, family->variants);
    variantParam = kUniform;
    return picked;
}

void SeMgr::playMessageVoice(uint32_t id, bool loud) {
    const uint32_t picked = pickMessageVoice(id, loud);
    if (picked != kNoVoice) ZSSystem::SysIF::startSystemSe(picked, &voiceHandle, 0);
}

void SeMgr::stopMessageVoice() {
    if (voiceHandle) voiceHandle->stop(0);
}

QAISound* startRandomVariantSe(float p, QAInter::ObjectBase* object, uint32_t first, uint32_t count, uint32_t value) {
    const uint32_t id = SeMgr::getRandomVariant(p, first, count);
    if (!object) seStop(460);
    return object->startSound(id, value);
}

void startRandomVariantSystemSe(float p, uint32_t first, QAISound** handle, uint32_t count, uint32_t value) {
    ZSSystem::SysIF::startSystemSe(SeMgr::getRandomVariant(p, first, count), handle, value);
}

// Clears every slot that points here, so ofCaptain cannot return a destroyed Rappa.
Rappa::~Rappa() {
    for (Rappa*& slot : sRappas.captains)
        if (slot == this) slot = nullptr;
}

// Must run before the first update, which stops the program while no sound number is set, even for
// an inactive call.
void Rappa::registerCaptain(int captain) {
    if (captain != 0 && captain != 1) seStop(180);
    soundNo = captain == 0 ? 13 : 14;
    sRappas.captains[captain] = this;
}

Rappa* Rappa::ofCaptain(int captain) {
    return captain >= 0 && captain < kCaptains ? sRappas.captains[captain] : nullptr;
}

QAISound* Rappa::update(bool active, float x, float y, QAInter::ObjectBase* object) {
    if (soundNo == kNoSound) seStop(204);
    if (!active) return nullptr;
    const float deflection = std::max(std::fabs(x), std::fabs(y));
    if (deflection < 0.1f) return nullptr;
    QAISound* sound = object ? object->startSound(soundNo, 0) : nullptr;
    // A smaller deflection gives a higher level: 1.0 stores 3, 0.5 stores 3 + 7 = 10. It is stored
    // even without an object, while the early returns above leave the previous level standing.
    level.store(uint16_t(3 + int(15.0f * std::max(0.0f, 1.0f - deflection))), std::memory_order_relaxed);
    return sound;
}

// Exchanges values with the track: its port is kept here and the level from update is handed back.
// Both are relaxed atomics, so neither read implies anything about the age of the other value.
uint16_t Rappa::readPort(QASTrack* track) {
    if (track) portValue.store(track->readPort(kPort), std::memory_order_relaxed);
    return level.load(std::memory_order_relaxed);
}

// Each stretch between two distances is a line between their factors,
// held within those two factors.
float CameraMgr::calcFactor(float d) const {
    // Expects the distances in ascending order. A distance equal to a boundary takes the nearer
    // stretch, and both stretches give the same factor there.
    if (d <= distances[1]) return lineBetween(d, distances[0], factors[0], distances[1], factors[1]);
    if (d <= distances[2]) return lineBetween(d, distances[1], factors[1], distances[2], factors[2]);
    return lineBetween(d, distances[2], factors[2], distances[3], factors[3]);
}

void CameraMgr::update(int listener, float distance) {
    factor[listener] = calcFactor(distance);
    weight[listener] = 1.0f;
}

} // namespace ZSGame
