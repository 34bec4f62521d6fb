// The short banners of the challenge and battle modes and of a cave's last
// floor: ready / go (20001), the last floor (20002), won or lost (20008) and
// why each player's game ended (20009). Each plays its layout with its
// transform and colour animations, once per player in split screen (the
// copies 120 above and below the middle), and hands the screen back to the
// HUD below it or waits for the section to end it.
#pragma once

#include <cstdint>

#include "Screen/ObjBase.h"
#include "Screen/SceneBase.h"

class Q2DAnmBase;
class Q2DPane;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace wn::Screen {

// One copy of a banner: its layout and the two animations it plays.
struct BannerCopy {
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DAnmBase* transform = nullptr;
    Q2DAnmBase* colours = nullptr;
    float transformFrame = 0.0f;
    float colourFrame = 0.0f;
    float offsetY = 0.0f;
};

// The files of a banner copy.
struct BannerFiles {
    const char* layout;
    const char* transform;
    const char* colours;
};

// Copy i of a split-screen banner stands this far below the middle.
inline constexpr float kSplitOffsets[2] = {-120.0f, 120.0f};

// The scenes' shared answers: the owner "WN" and one object.
class BannerScene : public ::Screen::SceneBase {
public:
    std::uint32_t getOwnerID() override;
};

// Ready / go. The member's `result` turns 1 once "go" has passed; with
// `toFinalFloor` the last-floor banner follows, else the HUD below it
// returns. `challenge` 0 is a battle.
class ObjReadyGo final : public ::Screen::ObjBase {
public:
    static constexpr float kFramesPerUpdate = 0.7f;
    static constexpr float kGoEffectFrame = 60.0f;
    static constexpr float kGoPassedFrame = 78.0f;

    ObjReadyGo() : ObjBase("ObjReadyGo") {}

    int copyCount = 1;
    BannerCopy copies[2];
    bool goEffectStarted[2] = {};
    bool goPassed = false;
    bool sectionTold = false;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doDraw(Graphics& gfx) override;

private:
    void startGoEffect(int copy);
};

class SceneReadyGo final : public BannerScene {
public:
    static constexpr int kSceneType = 20001;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override;
    bool usesBackupSceneInfo() override { return true; }
    const char* getArchiveName() override { return "ready_go.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
    // The pause menu waits for the banner.
    bool doAllowSetScene(const ::Screen::SetSceneArg& arg) override;
};

// The last floor's banner, its jingle held while a cutscene plays.
class ObjFinalFloor final : public ::Screen::ObjBase {
public:
    static constexpr float kFramesPerUpdate = 0.8f;
    static constexpr std::uint32_t kBannerSound = 6180;
    static constexpr std::uint32_t kJinglePart = 0xC0011025;

    ObjFinalFloor() : ObjBase("ObjFinalFloor") {}

    // A cutscene starts and ends over the banner: its held sound and its
    // jingle stop and, while less than three quarters have played, start
    // again.
    void pauseSound();
    void resumeSound();

    int copyCount = 1;
    BannerCopy copies[2];
    bool jingleOn = false;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;
};

class SceneFinalFloor final : public BannerScene {
public:
    static constexpr int kSceneType = 20002;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override;
    bool usesBackupSceneInfo() override { return true; }
    const char* getArchiveName() override { return "final_floor.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
    bool doAllowSetScene(const ::Screen::SetSceneArg& arg) override;
};

// Won, lost, drawn or out of time: a banner per player, then its looping
// wait screen fading in. The member's `result` is 0, 2 after 60 updates and
// 3 after 180; the section ends the scene.
class ObjWinLose final : public ::Screen::ObjBase {
public:
    static constexpr float kWaitStartFrame = 60.0f;
    static constexpr int kClosingUpdates = 60;
    static constexpr int kClosedUpdates = 180;
    static constexpr int kWaitAlphaStep = 16;
    static constexpr std::uint32_t kTimeUpJingle = 0xC0011016;
    // The member's `result` as the banner goes on: 0, then 2 (the wait
    // shows), then 3 (the section may end the scene).
    static constexpr std::int32_t kClosingState = 2;
    static constexpr std::int32_t kClosedState = 3;

    ObjWinLose() : ObjBase("ObjWinLose") {}

    int copyCount = 2;
    BannerCopy banners[2];
    BannerCopy waits[2];
    bool bannerDone[2] = {};
    bool waiting = false;
    bool noBanner = false;
    std::uint8_t waitAlpha = 0;
    int updates = 0;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;

private:
    void playBanner(int copy);
    void playWait(int copy);
};

class SceneWinLose final : public BannerScene {
public:
    static constexpr int kSceneType = 20008;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override;
    const char* getArchiveName() override { return "win_lose.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
};

// A treasure taken: its screen is made and posed but neither played nor
// drawn, so that half of the screen shows nothing.
class ObjWinLoseReason final : public ::Screen::ObjBase {
public:
    explicit ObjWinLoseReason(int player_) : ObjBase("ObjWinLoseReason"), player(player_) {}

    BannerCopy copy;
    int player;

protected:
    void doCreate(QKRArchive* archive) override;
    void doDraw(Graphics&) override {}
};

// Why each player's game ended (reasons 1 captain down, 2 every creature
// lost, 3 treasure taken, other none), with the game-over pictures on the
// players' halves and a jingle by the two reasons.
class SceneWinLoseReason final : public BannerScene {
public:
    static constexpr int kSceneType = 20009;
    static constexpr int kFadeOutTick = 100;
    static constexpr int kDoneTick = 125;
    static constexpr int kFadeStep = 2;

    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override;
    const char* getArchiveName() override { return "win_lose_reason.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
    void doActiveFrame() override;

    // Both players' parts are done.
    bool isDone() const { return done[0] && done[1]; }

    ::Screen::ObjBase* pictures[2] = {};
    int reasons[2] = {};
    bool done[2] = {};
    int ticks = 0;
};

// The jingle of the two reasons (0 for none).
std::uint32_t winLoseReasonJingle(int reason1, int reason2);

} // namespace wn::Screen
