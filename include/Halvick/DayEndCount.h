// The count-down of a day's (or a challenge run's) last seconds, unit
// dayEndCount: a big digit counts from 10 to 0 over the last part of the
// time left, each digit growing in, holding, then swelling and fading while
// the next comes up, with a sound for every new digit. The surface HUD
// registers a `TDayEndCount` beside its warning, the one-player challenge
// HUD a `TChallengeEndCount`, the split-screen one the two halves.
#pragma once

#include <cstdint>

#include "Halvick/ScreenBase.h"
#include "Screen/DispMembers.h"

namespace Z2DScreen {
class Mgr_tuning;
}
class Q2DPane;

namespace Halvick {

// What a class of the family changes.
struct CountDownLook {
    const char* objName;
    bool sound;           // a sound on each new digit
    bool challengeColour; // the digits tinted orange
    float scale;
    float offsetY;
    bool glowShown;
    std::uint8_t alphaMax;
};

class TDayEndCount : public TTestBase {
public:
    static constexpr int kDigits = 11;
    static constexpr std::uint32_t kLoadFlags = 0x20000;
    static constexpr std::uint32_t kSeDigit = 0x1818;
    static constexpr CountDownLook kLook = {"DayEndCount", true, false, 1.0f, 0.0f, true, 200};

    explicit TDayEndCount(const CountDownLook& look_ = kLook);

    // The digit shown (-1 before the first) and the count-down's record.
    int currentDigit() const { return digit; }
    ::dr::Screen::DispMemberDayEndCount* record = nullptr;
    ::dr::Screen::DispMemberDayEndCount ownRecord;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* glow = nullptr;
    Q2DPane* digitPanes[kDigits] = {};
    // The shown digit's scale and alpha before the fade and the class scale.
    float digitScale = 0.0f;
    float digitAlpha = 0.0f;
    // The corners' texture coordinates of digit 10 as laid out: every digit
    // wobbles about them.
    std::int16_t restCorners[8] = {};

protected:
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeRecord();
    void reset();
    void showDigit(int next);
    void placeDigit(float w);
    void tintGlow(float alpha);
    void wobbleCorners();

    CountDownLook look;
    int digit = -1;
    Q2DPane* current = nullptr;
    float restX = 0.0f;
    float restY = 0.0f;
    float glowX = 0.0f;
    float glowY = 0.0f;
    bool newDigit = false;
};

class TChallengeEndCount final : public TDayEndCount {
public:
    static constexpr CountDownLook kLook = {"challengeEndCount", true, true, 1.0f, 0.0f, false, 128};
    TChallengeEndCount() : TDayEndCount(kLook) {}
};

// The split screen's halves: the top one above the middle, the bottom one
// below it, and only the top one plays the digit's sound.
class TChallengeEndCount1p final : public TDayEndCount {
public:
    static constexpr CountDownLook kLook = {"challengeEndCount1p", true, true, 0.75f, -170.0f, false, 128};
    TChallengeEndCount1p() : TDayEndCount(kLook) {}
};

class TChallengeEndCount2p final : public TDayEndCount {
public:
    static constexpr CountDownLook kLook = {"challengeEndCount2p", false, true, 0.75f, 170.0f, false, 128};
    TChallengeEndCount2p() : TDayEndCount(kLook) {}
};

// Scene 10029: the count-down on its own.
class TCountDownScene final : public THIOScene {
public:
    static constexpr int kSceneType = 10029;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override { return ::Screen::tag("DAYENDCD"); }
    const char* getArchiveName() override { return "res_ground.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
};

} // namespace Halvick
