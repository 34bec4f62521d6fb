// The title: the 3D title scene with the maker logo and the darkening
// backdrop over it, the press-start prompt, the title menu and a full-screen
// fade, and the one result the title produces: the mode the player chose.
// The title section owns one, feeds it the season, the pad and the frames,
// and reads its result.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"
#include "qil/ScreenTitle.h"
#include "qil/TitleMenu.h"

class QKRArchive;
class QUTGamePad;

namespace qil {

namespace title {
class TTitleMgr;
}

enum TitleResult : std::int32_t {
    kResultNone = -1,
    kResultStory = 0,
    kResultChallenge = 1,
    kResultBattle = 2,
    kResultOptions = 3,
    kResultHighScores = 4,
    kResultExtras = 5,
    kResultSpeedrun = 6,
    kResultCoop = 7,
    kResultRandomizer = 8,
};

// The result of a decided menu row: rows 1 and 2 swap.
std::int32_t resultOfRow(std::int32_t row);
// The row the menu reopens on after a result; rows the menu lacks give 0.
std::int32_t rowOfResult(std::int32_t result, bool speedrun, bool coop, bool randomizer);

class TMainTitleMgr {
public:
    enum State : std::int32_t { kIdle = 0, kSceneIntro = 1, kPressStart = 2, kMenu = 3, kExitWait = 4 };
    enum Fade : std::int32_t { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };

    TMainTitleMgr();
    ~TMainTitleMgr();
    TMainTitleMgr(const TMainTitleMgr&) = delete;
    TMainTitleMgr& operator=(const TMainTitleMgr&) = delete;

    // The environment's test season, when set, replaces the section's.
    void setSeason(int season);
    void loadResource();
    void setController(QUTGamePad* pad_);
    void start();
    void startMenu(std::int32_t previous);
    void update();
    void draw();
    bool isFinish() const { return state == kIdle; }
    std::int32_t getResult() const { return result; }
    void clear() { state = kIdle; }
    bool isDecidedThisFrame() const { return decidedThisFrame; }

    Screen::TTitleMenu menu;
    Screen::TPressStart pressStart;
    Screen::TTMBack backdrop;
    Screen::TVelmoraLogo logo;
    GXColor fadeColour = {0, 0, 0, 255};
    std::uint8_t fadeMaxAlpha = 255;
    std::int32_t fadeMode = kFadeNone;
    std::uint32_t fadeCount = 0;
    std::uint32_t fadeTotal = 0;
    QUTGamePad* pad = nullptr;
    std::int32_t state = kIdle;
    bool decidedThisFrame = false;
    bool resultSent = false;
    std::int32_t result = kResultNone;
    std::uint32_t exitCount = 0;
    std::uint32_t exitTotal = 0;
    title::TTitleMgr* scene = nullptr;
    QKRArchive* archive = nullptr;

private:
    void openMenuFromPressStart();
    void stepState();
    void drawFade();
    std::uint8_t fadeAlpha() const;
};

} // namespace qil
