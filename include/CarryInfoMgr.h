// The carry-count pop-ups over objects that Zibbis carry or weigh down, and
// the money pop-ups over pellets taken in. An owner answers, each tick, what
// its pop-up shows; the pooled entries rise, show and sink, and draw it as a
// board facing the camera from the number texture's twelve cells.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Vector3.h"

class Graphics;
class QUTTexture;

namespace Game {
class Pellet;
namespace ItemDownFloor {
class Item;
}
} // namespace Game

// What an owner's pop-up shows this tick.
struct CarryInfoParam {
    std::int32_t useType = 0; // 0 count pop-up, 1 money pop-up
    Vector3f position{0.0f, 0.0f, 0.0f};
    float riseHeight = 50.0f;
    std::uint8_t flag = 1;
    std::uint8_t colorKind = 6; // 0..6, the row of the colour tables
    std::uint16_t firstCount = 0;
    std::uint16_t secondCount = 0;
    std::int32_t orderFlag = 0; // nonzero: the alternative layout
    std::int32_t value = 0;     // the amount of a money pop-up
};

class CarryInfoOwner {
public:
    virtual void getCarryInfoParam(CarryInfoParam& param) = 0;

protected:
    ~CarryInfoOwner() = default;
};

// The animation of one pop-up.
struct CarryInfo {
    enum : std::uint8_t { Shown = 0, Leaving = 1, Finished = 2 };

    void appear() {
        state = Shown;
        pulse = 0;
    }
    void disappear() { state = Leaving; }
    // One game tick of the pop-up that `param` describes.
    void step(const CarryInfoParam& param);

    float velocity = 0.0f;
    float height = 0.0f;
    float scale = 0.0f;
    std::uint8_t state = Finished;
    std::uint8_t alpha = 0;
    std::uint8_t pulse = 0;
};

// One pooled entry of an info manager: its links in the manager's active or
// free list and the owner it shows (null while free). The entry kind fills
// the per-frame operations it needs; none has anything to do by default.
template <class Owner, class List>
class InfoListBase : public QKRDisposer {
public:
    virtual void init() {}
    virtual void update() {}
    virtual void draw(Graphics&) {}
    virtual bool isFinish() { return false; }

    List* prev = nullptr;
    List* next = nullptr;
    Owner* owner = nullptr;
};

class CarryInfoList : public InfoListBase<CarryInfoOwner, CarryInfoList> {
public:
    // Asks the owner, then steps the animation when a game tick falls due.
    void update() override;
    void draw(Graphics& gfx) override;
    bool isFinish() override { return info.state == CarryInfo::Finished; }

    CarryInfoParam param;
    CarryInfo info;
};

// A fixed pool of entries, in an active and a free list headed by anchors
// of their own.
template <class Owner, class List>
class InfoMgr {
public:
    explicit InfoMgr(int count);
    virtual ~InfoMgr();
    InfoMgr(const InfoMgr&) = delete;
    InfoMgr& operator=(const InfoMgr&) = delete;

    virtual void loadResource() {}
    // Steps every active entry; the finished ones go back to the free list.
    virtual void update();
    virtual void draw(Graphics& gfx);
    // The owner's active entry, else the first free one (null when none is
    // free), at the head of the active list.
    virtual List* regist(Owner* owner);
    // The owner's active entry, back at the head of the free list.
    virtual List* unregist(Owner* owner);

    List* findActive(Owner* owner);
    int activeCount() const;

    List mActive;
    List mFree;
    int mCount;

protected:
    static void unlink(List& n);
    static void pushFront(List& anchor, List& n);
};

// The owner of one money pop-up.
class BraskInfoOwner : public CarryInfoOwner, public CNode {
public:
    void getCarryInfoParam(CarryInfoParam& param) override;

    float timer = 0.0f;
    CarryInfoList* node = nullptr;
    Vector3f position{0.0f, 0.0f, 0.0f};
    std::int32_t amount = 0;
};

// A pellet's or down floor's side of its count pop-up: the object answers
// while its pop-up is shown; once the pop-up is sent away the owner keeps
// its last answer.
class PelletInfoOwner final : public CarryInfoOwner {
public:
    void getCarryInfoParam(CarryInfoParam& param) override;

    Game::Pellet* pellet = nullptr;
    Game::ItemDownFloor::Item* floor = nullptr;
    CarryInfoParam last;
};

class CarryInfoMgr : public InfoMgr<CarryInfoOwner, CarryInfoList> {
public:
    static constexpr int kMoneyOwners = 5;
    // The largest count the cells lay out.
    static constexpr int kMaxNumber = 9999;

    explicit CarryInfoMgr(int count);
    ~CarryInfoMgr() override;

    void loadResource() override;
    void update() override;
    void draw(Graphics& gfx) override;
    // regist, with the pop-up restarted; null when no entry is free.
    CarryInfoList* appear(CarryInfoOwner* owner);
    // A money pop-up of `amount` at `position`; nothing when no owner or
    // entry is free.
    void appearBrask(const Vector3f& position, int amount);

    // The pellet's two hooks; a down floor's pop-up appears likewise and
    // goes as a pellet's does.
    CarryInfoList* appearPellet(Game::Pellet& pellet);
    CarryInfoList* appearFloor(Game::ItemDownFloor::Item& floor);
    static void disappearPellet(CarryInfoList* node);

    QUTTexture* mTexture = nullptr;
    CNode mMoneyInUse;
    CNode mMoneyPool;
    BraskInfoOwner mMoney[kMoneyOwners];
    PelletInfoOwner* mPelletOwners;

private:
    // The entry of the owner of exactly this pellet and floor (one of them
    // null), else of a free owner.
    CarryInfoList* appearOwned(Game::Pellet* pellet, Game::ItemDownFloor::Item* floor);
};

// Draws `n` (held to 0..9999) centred at (x, y) with size factor s in the
// bound number texture; answers its extent.
float drawCarryNumber(int n, float x, float y, float s, const std::uint8_t colour[4]);

// The section's manager; null outside a section.
extern CarryInfoMgr* carryInfoMgr;
