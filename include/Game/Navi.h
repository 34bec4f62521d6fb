// The captain, as far as the Zibbis and their actions ask of it so far: its
// index, stick and idle state, its trail and formation plate, the few
// parameters the Zibbis read and its current state id. It walks on the same
// body as the Zibbis; its own frame, states and parameter file come later.
#pragma once

#include <cstdint>

#include "Game/FakeZibbi.h"
#include "Vector3.h"

class Controller;

namespace Game {

class CPlate;
class Footmarks;

class Navi : public FakeZibbi {
public:
    // The follow state: following the other captain.
    static constexpr int kStateFollow = 1;

    Navi() { typeID = kTypeNavi; }

    const char* getCreatureName() override { return "Navi"; }
    Footmarks* getFootmarks() override { return mFootmarks; }

    int getStateID() const { return mStateID; }
    bool isInvincible() const { return mInvincible; }

    int16_t mIndex = 0;
    Controller* mController = nullptr;
    Vector3f mStick;
    bool mSteering = false; // the stick deflected beyond 0.05
    bool mIdle = false;
    float mIdleTime = 0.0f; // seconds with a neutral stick
    bool mInvincible = false;
    int mStateID = -1;
    Footmarks* mFootmarks = nullptr;
    CPlate* mPlate = nullptr;

    // The captain's parameters the Zibbis read.
    float mNeutralStick = 0.1f;        // p043
    float mZibbiPatience = 5.0f;       // p049, seconds
    float mThrowHeightMin = 75.0f;     // p025
    float mThrowHeightYellow = 115.0f; // p054
    float mThrowHeightBlack = 30.0f;   // q000
    float mThrowHeightWhite = 75.0f;   // q001
};

} // namespace Game
