// The boss musics' request filters: which part a boss may ask for in the
// section the music is in, with the hold that keeps the next request off.
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/BossSeq.h"
#include "ZSM/EnemySound.h"

namespace {

constexpr const char* kZSMainSide_BossSeqSource = "src/plugProjectFenmoreU/ZSMainSide_Factory";

[[noreturn]] void bossSeqStop(int line) { QUTException::panic(kZSMainSide_BossSeqSource, line, "Z2Assert"); }

// Requests and the sections they name.
constexpr uint16_t kPhraseRequest = 3;
constexpr uint16_t kFinishRequest = 4;
constexpr int32_t kPhraseHold = 50;
constexpr int32_t kFinishHold = 90;
constexpr int32_t kLongHold = 180;
// The middle boss's finish waits this long after its counting value, the
// big boss's twice as long.
constexpr uint16_t kMiddleFinishFrames = 400;
constexpr uint16_t kBigFinishFrames = 800;

bool isBattlePhrase(int32_t value) { return value == 3 || value == 5 || value == 6 || value == 7; }

} // namespace

namespace ZSM {

void MiddleBossSeq::exec() {
    JumpBgmSeq::exec();
    // The audio thread may restart the count meanwhile: only a value still
    // the one read is moved on.
    uint16_t count = readCount.load(std::memory_order_relaxed);
    while (count != kIdle && !readCount.compare_exchange_weak(count, uint16_t(count + 1), std::memory_order_relaxed)) {}
}

void MiddleBossSeq::request(RequestKind kind, int16_t value) {
    const uint16_t filtered = filterRequest(uint16_t(value));
    if (filtered == kRefused) return;
    switch (kind) {
    case RequestKind::Latched: JumpBgmSeq::requestLatched(int16_t(filtered)); break;
    case RequestKind::FlaggedBeat: JumpBgmSeq::requestOnFlaggedBeat(int16_t(filtered)); break;
    case RequestKind::Beat: JumpBgmSeq::requestOnBeat(int16_t(filtered)); break;
    }
    setRequestHold(pendingHold);
}

void MiddleBossSeq::requestLatched(int16_t value) { request(RequestKind::Latched, value); }
void MiddleBossSeq::requestOnFlaggedBeat(int16_t value) { request(RequestKind::FlaggedBeat, value); }
void MiddleBossSeq::requestOnBeat(int16_t value) { request(RequestKind::Beat, value); }

EnemyBoss& MiddleBossSeq::needBoss(int line) const {
    if (!boss) bossSeqStop(line);
    return *boss;
}

// Compared unsigned: the idle count passes.
bool MiddleBossSeq::finishAllowed(const EnemyBoss& asking, uint16_t frames) const {
    return getReadCount() >= frames && asking.battlePhraseReached.load(std::memory_order_relaxed);
}

void MiddleBossSeq::markPhraseReached(int line) {
    needBoss(line).battlePhraseReached.store(true, std::memory_order_relaxed);
}

uint16_t MiddleBossSeq::filterRequest(uint16_t c) {
    pendingHold = 0;
    // The battle phrases come only through request 3.
    if (c == 5 || c == 6 || c == 7) bossSeqStop(1136);
    const int32_t s = section();
    if (s == 1 && c == 1) return kRefused;
    if (s == 8 && c != 1 && c != 10) return kRefused;
    switch (c) {
    case kPhraseRequest:
        phraseCycle = phraseCycle == 3 ? 5 : phraseCycle == 7 ? 3 : uint16_t(phraseCycle + 1);
        pendingHold = kPhraseHold;
        return phraseCycle;
    case kFinishRequest:
        if (!finishAllowed(needBoss(1205), kMiddleFinishFrames)) return kRefused;
        pendingHold = kFinishHold;
        return c;
    case 9: pendingHold = kLongHold; return c;
    case 10:
        pendingHold = kLongHold;
        clearHold();
        return c;
    case 11: clearHold(); return c;
    default: return c;
    }
}

void MiddleBossSeq::onJumpRead(int16_t v) {
    if (isBattlePhrase(v) || v == 8)
        markPhraseReached(1078);
    else if (v == 9)
        readCount.store(0, std::memory_order_relaxed);
}

uint16_t BigBossSeq::filterRequest(uint16_t c) {
    pendingHold = 0;
    const int32_t s = section();
    if (isBattlePhrase(s)) {
        if (c == 1 || (c >= 8 && c <= 11)) return c;
        if (c != 13) return kRefused;
        pendingHold = kLongHold;
        clearHold();
        return c;
    }
    if ((s == 1 || (s >= 8 && s <= 11)) && int32_t(c) == s) return kRefused;
    if (c == 12 || c == 13) {
        pendingHold = kLongHold;
        clearHold();
        return c;
    }
    if (c == kFinishRequest) {
        if (!finishAllowed(needBoss(1332), kBigFinishFrames)) return kRefused;
        pendingHold = kFinishHold;
    }
    return c;
}

void BigBossSeq::onJumpRead(int16_t v) {
    if (isBattlePhrase(v))
        markPhraseReached(1378);
    else if (v == 12)
        readCount.store(0, std::memory_order_relaxed);
}

} // namespace ZSM
