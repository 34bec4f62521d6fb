// The two boss musics: jump musics that filter a boss's requests for a part
// by the section the music is in, by how long it has run since it read its
// counting value, and by whether it has reached its battle phrases, which
// it marks on the sound object of the boss that asks (`ZSM::EnemyBoss`).
#pragma once

#include <atomic>
#include <cstdint>

#include "ZSSystem/DirectedSeq.h"

namespace ZSM {

class MiddleBossSeq;

class EnemyBoss;

class MiddleBossSeq : public ZSSystem::JumpBgmSeq {
public:
    static constexpr uint16_t kRefused = 0xFFFF;
    static constexpr uint16_t kIdle = 0xFFFF;

    MiddleBossSeq(const char* seqName, const QAISoundInfo& soundInfo, ZSSystem::DirectorMgrBase* directors)
        : JumpBgmSeq(seqName, soundInfo, directors) {}

    void exec() override;
    void requestLatched(int16_t value) override;
    void requestOnFlaggedBeat(int16_t value) override;
    void requestOnBeat(int16_t value) override;
    void onJumpRead(int16_t value) override;
    // The value to ask the port for, or kRefused.
    virtual uint16_t filterRequest(uint16_t request);

    uint16_t getReadCount() const { return readCount.load(std::memory_order_relaxed); }

    // Set by the boss before each of its requests.
    EnemyBoss* boss = nullptr;
    int32_t pendingHold = 0;
    uint16_t phraseCycle = 3;
    // Frames since the music read its counting value; the audio thread
    // restarts it, the main thread counts it.
    std::atomic<uint16_t> readCount{kIdle};

protected:
    enum class RequestKind { Latched, FlaggedBeat, Beat };
    void request(RequestKind kind, int16_t value);
    // The section the music is in.
    int32_t section() const { return port.lastTaken; }
    void clearHold() { port.hold = 0; }
    EnemyBoss& needBoss(int line) const;
    void markPhraseReached(int line);
    bool finishAllowed(const EnemyBoss& asking, uint16_t frames) const;
};

class BigBossSeq : public MiddleBossSeq {
public:
    using MiddleBossSeq::MiddleBossSeq;
    void onJumpRead(int16_t value) override;
    uint16_t filterRequest(uint16_t request) override;
};

} // namespace ZSM
