// The carry-count pop-ups over objects that Zibbis carry or weigh down, and
// the money pop-ups over pellets taken in. An owner answers, each tick, what
// its pop-up shows; the pooled entries draw it.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "Vector3.h"

class Graphics;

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

// One pooled entry of an info manager: its links in the manager's active or
// free list and the owner it shows (null while free). The entry kind fills
// the per-frame operations it needs; none has anything to do by default.
template <class Owner, class List>
class InfoListBase : public QKRDisposer {
public:
    virtual void init() {}
    virtual void update() {}
    virtual void draw(Graphics&) {}

    List* prev = nullptr;
    List* next = nullptr;
    Owner* owner = nullptr;
};

class CarryInfoList;
