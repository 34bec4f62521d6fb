// Kept effects: one emitter each, held while it runs, moved every pass to
// what the effect follows, faded or killed on request; the groups that
// drive two to six of one kind as one effect.
#pragma once

#include <cstdint>

#include "Matrix34f.h"
#include "efx/TBase.h"

namespace efx {

class TSync : public TBase, public QPAEmitterCallBack {
public:
    static constexpr std::uint8_t kHidden = 1;

    explicit TSync(std::uint16_t id = 0) : mEffectID(id) {}
    // False while an emitter is held or none can be made; the emitter is
    // kept alive and placed on its first pass.
    bool create(Arg* arg) override;
    void forceKill() override;
    // A hidden effect is killed at once; a shown one hands its emitter to
    // the static clipping callback and lets its particles live out.
    void fade() override;
    void execute(QPABaseEmitter* emitter) override;
    void executeAfter(QPABaseEmitter* emitter) override;
    virtual void placeEmitter(QPABaseEmitter* emitter) = 0;
    virtual void onExecuteAfter(QPABaseEmitter*) {}
    virtual void hide() { mFlags |= kHidden; }
    virtual void show() { mFlags &= std::uint8_t(~kHidden); }
    ~TSync() override = default;
    void executeBetweenTicks(QPABaseEmitter* emitter) override;

    // Whether placeEmitter does anything (the between-ticks hook skips the
    // kinds that stay where they were made).
    virtual bool follows() const { return true; }

    QPAEmitterHold mEmitter;
    std::uint16_t mEffectID;
    std::uint8_t mFlags = 0;
};

class TForever : public TSync {
public:
    explicit TForever(std::uint16_t id = 0) : TSync(id) {}
    void placeEmitter(QPABaseEmitter*) override {}
    bool follows() const override { return false; }
};

class TChasePos : public TSync {
public:
    explicit TChasePos(const Vector3f* position = nullptr, std::uint16_t id = 0) : TSync(id), mPosition(position) {}
    void placeEmitter(QPABaseEmitter* emitter) override;
    void setPosPtr(const Vector3f* position) { mPosition = position; }

    const Vector3f* mPosition;
};

class TChaseMtx : public TSync {
public:
    explicit TChaseMtx(const Matrix34f* mtx = nullptr, std::uint16_t id = 0) : TSync(id), mMtx(mtx) {}
    void placeEmitter(QPABaseEmitter* emitter) override;
    void setMtxPtr(const Matrix34f* mtx) { mMtx = mtx; }

    const Matrix34f* mMtx;
};

class TChaseMtxT : public TSync {
public:
    explicit TChaseMtxT(const Matrix34f* mtx = nullptr, std::uint16_t id = 0) : TSync(id), mMtx(mtx) {}
    void placeEmitter(QPABaseEmitter* emitter) override;
    void setMtxPtr(const Matrix34f* mtx) { mMtx = mtx; }

    const Matrix34f* mMtx;
};

class TChasePosYRot : public TSync {
public:
    TChasePosYRot(const Vector3f* position = nullptr, const float* angle = nullptr, std::uint16_t id = 0)
        : TSync(id), mPosition(position), mAngle(angle) {}
    void placeEmitter(QPABaseEmitter* emitter) override;

    const Vector3f* mPosition;
    const float* mAngle;
};

class TChasePosPos : public TSync {
public:
    TChasePosPos(const Vector3f* a = nullptr, const Vector3f* b = nullptr, std::uint16_t id = 0)
        : TSync(id), mPosA(a), mPosB(b) {}
    void placeEmitter(QPABaseEmitter* emitter) override;
    void setPosPtr(const Vector3f* a, const Vector3f* b) { mPosA = a, mPosB = b; }

    const Vector3f* mPosA;
    const Vector3f* mPosB;

protected:
    // The distance between the points (0 when they coincide).
    float placeBetween(QPABaseEmitter* emitter);
};

// The emitter's local scale Z (or Y) is the distance over the base length.
class TChasePosPosLocalZScale : public TChasePosPos {
public:
    TChasePosPosLocalZScale(const Vector3f* a = nullptr, const Vector3f* b = nullptr, float baseLength = 1.0f,
                            std::uint16_t id = 0)
        : TChasePosPos(a, b, id), mBaseLength(baseLength) {}
    void placeEmitter(QPABaseEmitter* emitter) override;
    float mBaseLength;
};

class TChasePosPosLocalYScale : public TChasePosPos {
public:
    TChasePosPosLocalYScale(const Vector3f* a = nullptr, const Vector3f* b = nullptr, float baseLength = 1.0f,
                            std::uint16_t id = 0)
        : TChasePosPos(a, b, id), mBaseLength(baseLength) {}
    void placeEmitter(QPABaseEmitter* emitter) override;
    float mBaseLength;
};

// N kept effects of one kind driven as one: create stops at the first
// member that fails (the ones before it keep their emitters).
template <class T, int N>
class TSyncGroupN : public TBase {
public:
    bool create(Arg* arg) override {
        for (T& item : mItems)
            if (!item.create(arg)) return false;
        return true;
    }
    void forceKill() override {
        for (T& item : mItems) item.forceKill();
    }
    void fade() override {
        for (T& item : mItems) item.fade();
    }
    virtual void hide() {
        for (T& item : mItems) item.hide();
    }
    virtual void show() {
        for (T& item : mItems) item.show();
    }

    T mItems[N];

protected:
    void setIds(const std::uint16_t (&ids)[N]) {
        for (int i = 0; i < N; ++i) mItems[i].mEffectID = ids[i];
    }
};

template <class T>
using TSyncGroup2 = TSyncGroupN<T, 2>;
template <class T>
using TSyncGroup3 = TSyncGroupN<T, 3>;
template <class T>
using TSyncGroup4 = TSyncGroupN<T, 4>;
template <class T>
using TSyncGroup6 = TSyncGroupN<T, 6>;

template <int N>
class TForeverN : public TSyncGroupN<TForever, N> {
public:
    explicit TForeverN(const std::uint16_t (&ids)[N]) { this->setIds(ids); }
};
using TForever2 = TForeverN<2>;
using TForever3 = TForeverN<3>;
using TForever4 = TForeverN<4>;

template <int N>
class TChasePosN : public TSyncGroupN<TChasePos, N> {
public:
    TChasePosN(const Vector3f* position, const std::uint16_t (&ids)[N]) {
        this->setIds(ids);
        setPosPtr(position);
    }
    void setPosPtr(const Vector3f* position) {
        for (TChasePos& item : this->mItems) item.setPosPtr(position);
    }
};
using TChasePos2 = TChasePosN<2>;
using TChasePos3 = TChasePosN<3>;
using TChasePos4 = TChasePosN<4>;

template <class T, int N>
class TChaseMtxGroup : public TSyncGroupN<T, N> {
public:
    TChaseMtxGroup(const Matrix34f* mtx, const std::uint16_t (&ids)[N]) {
        this->setIds(ids);
        setMtxPtr(mtx);
    }
    void setMtxPtr(const Matrix34f* mtx) {
        for (T& item : this->mItems) item.setMtxPtr(mtx);
    }
};
using TChaseMtx2 = TChaseMtxGroup<TChaseMtx, 2>;
using TChaseMtx3 = TChaseMtxGroup<TChaseMtx, 3>;
using TChaseMtx4 = TChaseMtxGroup<TChaseMtx, 4>;
using TChaseMtx6 = TChaseMtxGroup<TChaseMtx, 6>;
using TChaseMtxT2 = TChaseMtxGroup<TChaseMtxT, 2>;
using TChaseMtxT4 = TChaseMtxGroup<TChaseMtxT, 4>;

template <int N>
class TChasePosYRotN : public TSyncGroupN<TChasePosYRot, N> {
public:
    TChasePosYRotN(const Vector3f* position, const float* angle, const std::uint16_t (&ids)[N]) {
        this->setIds(ids);
        for (TChasePosYRot& item : this->mItems) item.mPosition = position, item.mAngle = angle;
    }
};
using TChasePosYRot2 = TChasePosYRotN<2>;
using TChasePosYRot3 = TChasePosYRotN<3>;

template <class T>
class TChasePosPosScale3 : public TSyncGroupN<T, 3> {
public:
    TChasePosPosScale3(const Vector3f* a, const Vector3f* b, float baseLength, const std::uint16_t (&ids)[3]) {
        this->setIds(ids);
        setPosPtr(a, b);
        for (T& item : this->mItems) item.mBaseLength = baseLength;
    }
    void setPosPtr(const Vector3f* a, const Vector3f* b) {
        for (T& item : this->mItems) item.setPosPtr(a, b);
    }
};
using TChasePosPosLocalYScale3 = TChasePosPosScale3<TChasePosPosLocalYScale>;
using TChasePosPosLocalZScale3 = TChasePosPosScale3<TChasePosPosLocalZScale>;

// Five matrix-following effects of the system layer's objects: every
// member hears every operation, a failed member does not stop the others.
template <class T>
class TSyncGroup5 : public TBase {
public:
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
    void hide() {
        for (T& item : items) item.hide();
    }
    void show() {
        for (T& item : items) item.show();
    }

    T items[5];
};

class TChaseMtx5 : public TSyncGroup5<TChaseMtx> {};

} // namespace efx
