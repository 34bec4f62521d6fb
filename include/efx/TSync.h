// Effects that follow something of the game (a matrix, a position) and the
// groups that drive several of them as one. Until the particle library is
// built, an effect only keeps whether it was made and its flag byte.
#pragma once

#include <cstdint>

#include "Matrix34f.h"
#include "efx/Arg.h"

namespace efx {

class TSync {
public:
    virtual ~TSync() = default;
    // Makes the effect; false when it cannot be made.
    virtual bool create(Arg* arg) = 0;
    // Ends the effect's emitter at once.
    virtual void forceKill() = 0;
    // Lets the effect fade out.
    virtual void fade() = 0;
    // Bit 0 of the flag byte, set and cleared.
    virtual void setFlag() { flags |= 1; }
    virtual void clearFlag() { flags &= std::uint8_t(~1u); }

    std::uint8_t flags = 0;
};

// An effect that follows a matrix: it cannot be made without one.
class TChaseMtx : public TSync {
public:
    explicit TChaseMtx(Matrix34f* mtx_ = nullptr) : mtx(mtx_) {}
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;

    Matrix34f* mtx;
    bool created = false;
};

// Five effects driven as one: every operation reaches all five, first to
// fifth.
template <class T>
class TSyncGroup5 : public TSync {
public:
    // All five are made even after one fails; true only when all five were.
    bool create(Arg* arg) override {
        bool all = true;
        for (T& item : items) all = item.create(arg) && all;
        return all;
    }
    void forceKill() override {
        for (T& item : items) item.forceKill();
    }
    void fade() override {
        for (T& item : items) item.fade();
    }
    void setFlag() override {
        for (T& item : items) item.setFlag();
    }
    void clearFlag() override {
        for (T& item : items) item.clearFlag();
    }

    T items[5];
};

class TChaseMtx5 : public TSyncGroup5<TChaseMtx> {};

} // namespace efx
