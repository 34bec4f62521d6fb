// The melody arrangers of an automatic music: while the squad is small, an
// arranger may drop the phrases of the tracks the track map marks as the
// small squad's. The main thread switches them and the squad flag; the
// audio thread asks them at every phrase, so every shared field is a
// relaxed atomic (a late switch only moves one phrase's choice).
#pragma once

#include <atomic>
#include <cstdint>

#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QSupport/QSUPtrList.h"

namespace ZSAutoBgm {

class Track;

// A value one thread writes and another reads, with no order needed
// beyond the value itself.
template <class T>
class Relaxed {
public:
    constexpr Relaxed(T initial = T{}) : mValue(initial) {}
    Relaxed(const Relaxed&) = delete;
    Relaxed& operator=(const Relaxed&) = delete;
    operator T() const { return mValue.load(std::memory_order_relaxed); }
    Relaxed& operator=(T value) {
        mValue.store(value, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> mValue;
};

class MeloArrBase : public QADHioNode, public QSULink<MeloArrBase> {
public:
    explicit MeloArrBase(const char* name) : QADHioNode(name), QSULink<MeloArrBase>(this) {}
    ~MeloArrBase() override = default;
    virtual void switchOn(Track*) { active = 1; }
    virtual void switchOff(Track*) { active = 0; }
    virtual void beginQuery() {}
    virtual void endQuery() {}
    // 1: drop this phrase.
    virtual uint8_t decide() = 0;

    Relaxed<uint8_t> enabled{0};
    Relaxed<uint8_t> active{0};
};

// Drops a phrase at random.
class MeloArr_RandomAvoid : public MeloArrBase {
public:
    MeloArr_RandomAvoid(const char* name, uint8_t enabled_, uint8_t active_, float probability_);
    uint8_t decide() override;

    float probability;
};

class MeloArrMgr : public QADHioNode {
public:
    MeloArrMgr() : QADHioNode(nullptr) {}
    // The arrangers leave the list; their owner destroys them.
    ~MeloArrMgr() override;
    MeloArrMgr(const MeloArrMgr&) = delete;
    MeloArrMgr& operator=(const MeloArrMgr&) = delete;

    void append(MeloArrBase* arranger) { arrangers.append(arranger); }
    // Whether the phrase of track `trackIndex` (at most 15) in its cycle's
    // bar `cycleCount` is dropped: 1 or 0.
    uint8_t query(int trackIndex, uint8_t cycleCount);
    // Every enabled arranger switched on or off for the track.
    void switchAll(Track* track, bool on);

    QSUList<MeloArrBase> arrangers;
    Relaxed<uint16_t> squadTrackMask{0};
    Relaxed<uint8_t> squadSmall{0};
};

} // namespace ZSAutoBgm
