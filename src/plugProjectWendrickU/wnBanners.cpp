/*
 * Shows the banners around play: ready and go, the last floor, won or lost, and why the game
 * ended. The objects load one or two layout copies with loadCopy, and with two players each copy
 * is shifted to its half of the screen. The animated banners pose a copy, then advance its frame
 * counters, and draw it separately. Progress goes back to the game through the result field of the
 * scene's member or through hooks such as game_on_banner_end. Ready and go may chain into the
 * last-floor banner, which then takes over telling the section that play can start.
 */
#include "wn/Banners.h"

#include <algorithm>
#include <cstdio>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenUtil.h"
#include "dr/hooks/halvick.h"
#include "dr/newScreen.h"
#include "efx/T2DGo.h"
#include "hooks/game.h"
#include "hooks/sound.h"
#include "wn/ScreenUtil.h"

namespace wn::Screen {

namespace {

const char* const kWnBannersSource = "wnBanners";
constexpr std::uint32_t kBannerLoadFlags = 0x40000;
constexpr std::uint32_t kReasonLoadFlags = 0x1040000;
// Under the reason's jingle the scene's sequences dip to their dip level
// (the sequences' pause state 2).
constexpr int kReasonSeqsDipped = 2;
constexpr std::uint64_t kRootTag = ::Screen::tag("ROOT");
// The pause menu may not open over a banner.
constexpr int kPauseMenuScene = 10010;
constexpr std::uint8_t kBackdropAlpha = 160;
// The section's one- and two-player challenge modes.
constexpr int kChallenge1PMode = 2;
constexpr int kChallenge2PMode = 3;
constexpr float kBannerEndMargin = 2.0f;
constexpr float kGoEffectDX = -12.0f;
constexpr float kGoEffectDY = -22.0f;
constexpr std::uint32_t kBattleReadyGoSound = 6182;
constexpr std::uint32_t kChallengeReadyGoSound = 6183;
constexpr std::uint32_t kBattleReadyGoMusic = 0xC0011022;
constexpr std::uint32_t kChallengeReadyGoMusic = 0xC0011023;
constexpr int kMainBgmFadeFrames = 30;

// The last-floor banner's sound is held here, not in the banner: the
// banner goes with its scene's heap, and a sound still playing would empty
// a handle in freed memory. One such banner shows at a time.
struct BannersState {
    void* floorSound = nullptr;
};
BannersState banners;

// Panics if there is no scene, no member, or one whose owner and member tags differ, which is what
// backs the static_cast. The reference is to the scene's own member, so a result written through
// it is seen by whoever polls that member. The line is the caller's, so the panic points at the
// right place.
template <class Member>
Member& bannerMember(::Screen::SceneBase* scene, int line) {
    dr::Screen::DispMemberBase* member = scene ? scene->getDispMember() : nullptr;
    if (!member || !member->isID(Member::kOwner, Member::kMember))
        QUTException::panic(kWnBannersSource, line, "disp member err");
    return *static_cast<Member*>(member);
}

// Loads the layout first, since both animations are attached to it and the colour animation also
// binds to its materials. A missing layout panics. Nothing here deletes the screen; a banner goes
// with its scene's heap.
BannerCopy loadCopy(QKRArchive* archive, const BannerFiles& files, std::uint32_t flags, float offsetY) {
    BannerCopy copy;
    copy.screen = new Z2DScreen::Mgr_tuning();
    if (!copy.screen->set(files.layout, flags, archive))
        QUTException::panicMissingFile(kWnBannersSource, __LINE__, files.layout, "no exist");
    copy.transform = wnUtilLoadAnimation(archive, files.transform, kWnBannersSource, __LINE__);
    copy.colours = wnUtilLoadAnimation(archive, files.colours, kWnBannersSource, __LINE__);
    copy.screen->setAnimation(copy.transform);
    copy.screen->setAnimation(copy.colours);
    copy.colours->bindMaterials(copy.screen);
    copy.offsetY = offsetY;
    return copy;
}

float lengthOf(const Q2DAnmBase* animation) { return float(animation->getFrameMax()); }

// The copy's frames put on its animations and its panes posed.
void poseCopy(BannerCopy& copy) {
    // Both frames must be set before animate, which applies them to the panes; the other way round
    // the copy would show the previous update's pose.
    copy.transform->setFrame(copy.transformFrame);
    copy.colours->setFrame(copy.colourFrame);
    copy.screen->animate();
}

// The two counters are kept apart because the transform and colour animations may differ in
// length, and playWait wraps each on its own.
void advanceCopy(BannerCopy& copy, float frames) {
    copy.transformFrame += frames;
    copy.colourFrame += frames;
}

Q2DPane* rootOf(BannerCopy& copy) { return copy.screen->search(kRootTag); }

void drawCopy(Graphics& gfx, BannerCopy& copy) {
    // The offset is applied at draw time, after the update has posed the panes. A layout without a
    // root pane is drawn unshifted.
    if (Q2DPane* root = rootOf(copy)) root->move(0.0f, copy.offsetY);
    copy.screen->draw(gfx, gfx.orthoGraph);
}

// A single copy stays centred at 0; with two, copy must be 0 or 1, as it indexes kSplitOffsets.
float copyOffset(int copyCount, int copy) { return copyCount == 2 ? kSplitOffsets[copy] : 0.0f; }

} // namespace

std::uint32_t BannerScene::getOwnerID() { return kWnOwner; }

// ---- Ready / go --------------------------------------------------------

std::uint64_t SceneReadyGo::getMemberID() { return DispReadyGo::kMember; }
void SceneReadyGo::doCreateObjects(QKRArchive* archive) { registObj(new ObjReadyGo(), archive); }
bool SceneReadyGo::doAllowSetScene(const ::Screen::SetSceneArg& arg) { return arg.getSceneType() != kPauseMenuScene; }

void ObjReadyGo::doCreate(QKRArchive* archive) {
    const DispReadyGo& member = bannerMember<DispReadyGo>(getOwner(), __LINE__);
    static constexpr BannerFiles kFiles[2] = {
        {"ready_go.blo", "ready_go.bck", "ready_go.bpk"},
        {"ready_go_reverse.blo", "ready_go_reverse.bck", "ready_go_reverse.bpk"},
    };
    // The second copy loads the reversed files, so copy i must stay paired with kFiles[i].
    copyCount = member.twoPlayers ? 2 : 1;
    for (int i = 0; i < copyCount; ++i)
        copies[i] = loadCopy(archive, kFiles[i], kBannerLoadFlags, copyOffset(copyCount, i));
    getOwner()->setColorBG(0, 0, 0, kBackdropAlpha);
    zs_play_scene_sub_seq(member.challenge == 0 ? kBattleReadyGoMusic : kChallengeReadyGoMusic);
}

bool ObjReadyGo::doFadeIn() {
    const DispReadyGo& member = bannerMember<DispReadyGo>(getOwner(), __LINE__);
    // The music began in doCreate, while the sound waits for the fade-in. Both choose by the same
    // test, a challenge value of 0 meaning battle, so change them together.
    zs_play_system_se(member.challenge == 0 ? kBattleReadyGoSound : kChallengeReadyGoSound);
    return true;
}

// The go burst of a battle or a challenge, at the copy's "NALL" pane.
void ObjReadyGo::startGoEffect(int copy) {
    // Marked before the pane is looked up, so a layout without that pane is not searched again on
    // every update.
    goEffectStarted[copy] = true;
    Q2DPane* all = copies[copy].screen->search(::Screen::tag("NALL"));
    if (!all) return;
    // The burst sits up and to the left of the pane's centre: a centre of (320, 240) gives (308,
    // 218).
    efx2d::Arg at(Vector2<float>(wnUtilGetPaneCenterX(all) + kGoEffectDX, wnUtilGetPaneCenterY(all) + kGoEffectDY));
    const bool battle = bannerMember<DispReadyGo>(getOwner(), __LINE__).challenge == 0;
    if (battle) {
        efx2d::T2DGoBatl burst;
        burst.create(&at);
    } else {
        efx2d::T2DGoChal burst;
        burst.create(&at);
    }
}

bool ObjReadyGo::doUpdate() {
    DispReadyGo& member = bannerMember<DispReadyGo>(getOwner(), __LINE__);
    bool ended = false;
    for (int i = 0; i < copyCount; ++i) {
        BannerCopy& copy = copies[i];
        // Posing before advancing makes frame 0 show on the first update; the tests below then see
        // the frame already advanced.
        poseCopy(copy);
        advanceCopy(copy, kFramesPerUpdate);
        if (copy.transformFrame > kGoEffectFrame && !goEffectStarted[i]) startGoEffect(i);
        // This comes before the banner's end, so result turns 1 while the banner is still showing.
        // goPassed is never cleared here.
        if (copy.transformFrame >= kGoPassedFrame) {
            goPassed = true;
            member.result = 1;
        }
        // One finished animation of one copy ends the whole banner. With the margin of 2, an
        // animation of 100 frames counts as ended from frame 98.
        ended = ended || copy.transformFrame >= lengthOf(copy.transform) - kBannerEndMargin ||
                copy.colourFrame >= lengthOf(copy.colours) - kBannerEndMargin;
    }
    // With the last-floor banner to follow, play starts when that one
    // closes.
    if (goPassed && !sectionTold && !member.toFinalFloor) {
        // The latch keeps the hook to a single call, as goPassed stays true on the updates that
        // follow.
        sectionTold = true;
        game_on_banner_end();
    }
    return ended;
}

bool ObjReadyGo::doFadeOut() {
    ::Screen::SceneBase* scene = getOwner();
    const DispReadyGo& member = bannerMember<DispReadyGo>(scene, __LINE__);
    if (member.toFinalFloor) {
        DispFinalFloor notice;
        notice.twoPlayers = member.twoPlayers;
        // The next scene is started only if the request was accepted. The player count is handed
        // on so that the last-floor banner splits the same way.
        if (scene->setScene(::Screen::SetSceneArg(SceneFinalFloor::kSceneType, ::Screen::SwitchTiming::AfterEnd,
                                                  ::Screen::Backup::Drop, &notice)))
            scene->startScene(nullptr);
    } else if (scene->setBackupScene()) {
        scene->startScene(nullptr);
    }
    // Asked for on every path, even when no following scene could be set.
    scene->setColorBG(0, 0, 0, 0);
    return true;
}

void ObjReadyGo::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    for (int i = 0; i < copyCount; ++i) drawCopy(gfx, copies[i]);
}

// ---- The last floor ----------------------------------------------------

std::uint64_t SceneFinalFloor::getMemberID() { return DispFinalFloor::kMember; }
void SceneFinalFloor::doCreateObjects(QKRArchive* archive) { registObj(new ObjFinalFloor(), archive); }
bool SceneFinalFloor::doAllowSetScene(const ::Screen::SetSceneArg& arg) {
    return arg.getSceneType() != kPauseMenuScene;
}

void ObjFinalFloor::doCreate(QKRArchive* archive) {
    const DispFinalFloor& member = bannerMember<DispFinalFloor>(getOwner(), __LINE__);
    static constexpr BannerFiles kFiles = {"final_floor.blo", "final_floor.bck", "final_floor.bpk"};
    copyCount = member.twoPlayers ? 2 : 1;
    for (int i = 0; i < copyCount; ++i)
        copies[i] = loadCopy(archive, kFiles, kBannerLoadFlags, copyOffset(copyCount, i));
    zs_play_scene_sub_seq(kJinglePart);
    zs_reset_scene_idle_counter();
    jingleOn = true;
}

bool ObjFinalFloor::doFadeIn() {
    // The handle's address is handed over so that pauseSound can stop this sound later.
    zs_hold_system_se(kBannerSound, &banners.floorSound);
    return true;
}

// A cutscene over the banner hides it; one that starts late ends it, one
// that starts early has it play again from the start afterwards.
bool ObjFinalFloor::doUpdate() {
    bool ended = false;
    for (int i = 0; i < copyCount; ++i) {
        BannerCopy& copy = copies[i];
        poseCopy(copy);
        Q2DPane* root = rootOf(copy);
        if (dr::Screen::isCutsceneFlagOn()) {
            if (root) root->hide();
            // The transform animation alone decides for both counters. With a length of 120, frame
            // 91 is late and jumps to 120, while frame 60 goes back to 0, and does so on each
            // update while the cutscene flag is on.
            const bool late = copy.transformFrame > lengthOf(copy.transform) * 0.75f;
            copy.transformFrame = late ? lengthOf(copy.transform) : 0.0f;
            copy.colourFrame = late ? lengthOf(copy.colours) : 0.0f;
        } else if (root) {
            root->show();
        }
        // After a late jump the counters are already at their lengths, so the test below ends the
        // banner in this same update.
        advanceCopy(copy, kFramesPerUpdate);
        ended = ended || copy.transformFrame >= lengthOf(copy.transform) || copy.colourFrame >= lengthOf(copy.colours);
    }
    return ended;
}

bool ObjFinalFloor::doFadeOut() {
    ::Screen::SceneBase* scene = getOwner();
    const DispFinalFloor& member = bannerMember<DispFinalFloor>(scene, __LINE__);
    // Without a backed-up scene there is nothing to start, and the fade-out still completes.
    if (!scene->setBackupScene()) return true;
    const int mode = game_section_mode();
    // The challenge screens are started with an argument of their own kind. Which one is decided
    // by the member's player count, not by which of the two modes is running; other modes start
    // with none.
    if (mode == kChallenge1PMode || mode == kChallenge2PMode) {
        if (member.twoPlayers) {
            const dr::newScreen::SArgChallenge2P start;
            scene->startScene(&start);
        } else {
            const dr::newScreen::SArgChallenge1P start;
            scene->startScene(&start);
        }
    } else {
        scene->startScene(nullptr);
    }
    return true;
}

// The last floor's music waits for its notice: as the message ends the
// section starts it, then play begins.
void ObjFinalFloor::doFadeOutDone() {
    game_start_main_bgm();
    // Ready and go leaves this call out when a last-floor banner follows, so it has to be made
    // here.
    game_on_banner_end();
}

void ObjFinalFloor::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    for (int i = 0; i < copyCount; ++i) drawCopy(gfx, copies[i]);
}

void ObjFinalFloor::pauseSound() {
    // Silences both the held banner sound and the jingle; jingleOn records that the jingle is off.
    zs_stop_held_se(&banners.floorSound);
    zs_stop_scene_sub_seq();
    jingleOn = false;
}

void ObjFinalFloor::resumeSound() {
    // Past three quarters the sound stays off, the same limit doUpdate uses to end a banner under
    // a cutscene. Copy 0 exists with one player or two, so it can stand for both.
    if (copies[0].transformFrame > lengthOf(copies[0].transform) * 0.75f) return;
    zs_hold_system_se(kBannerSound, &banners.floorSound);
    zs_play_scene_sub_seq(kJinglePart);
    zs_reset_scene_idle_counter();
    jingleOn = true;
}

// ---- Won or lost -------------------------------------------------------

std::uint64_t SceneWinLose::getMemberID() { return DispWinLose::kMember; }
void SceneWinLose::doCreateObjects(QKRArchive* archive) { registObj(new ObjWinLose(), archive); }

namespace {

// The values index the file tables below, so the order must match theirs. Draw, value 3, has an
// entry only among the waits; using it on the three-entry banner table would read past the end.
enum class WinLoseLook : std::uint8_t { Win, Lose, TimeUp, Draw };

constexpr BannerFiles kWinLoseBanners[] = {
    {"win.blo", "win.bck", "win.bpk"},
    {"lose.blo", "lose.bck", "lose.bpk"},
    {"time_up.blo", "time_up.bck", "time_up.bpk"},
};
constexpr BannerFiles kWinLoseWaits[] = {
    {"win_wait.blo", "win_wait.bck", "win_wait.bpk"},
    {"lose_wait.blo", "lose_wait.bck", "lose_wait.bpk"},
    {"time_up_wait.blo", "time_up_wait.bck", "time_up_wait.bpk"},
    {"draw.blo", "draw.bck", "draw.bpk"},
};

// The looks of the two copies by outcome: 1 player 1 won, 2 player 2 won,
// 3 a draw, 4 one player's time up, 5 both players'.
struct WinLoseOutcome {
    int copies;
    WinLoseLook looks[2];
};
// The second look is unused when copies is 1. An outcome outside 1 to 5 shows two winning copies.
WinLoseOutcome winLoseOutcome(int outcome) {
    using L = WinLoseLook;
    switch (outcome) {
    case 1: return {2, {L::Win, L::Lose}};
    case 2: return {2, {L::Lose, L::Win}};
    case 3: return {2, {L::Draw, L::Draw}};
    case 4: return {1, {L::TimeUp, L::TimeUp}};
    case 5: return {2, {L::TimeUp, L::TimeUp}};
    default: return {2, {L::Win, L::Win}};
    }
}

} // namespace

void ObjWinLose::doCreate(QKRArchive* archive) {
    DispWinLose& member = bannerMember<DispWinLose>(getOwner(), __LINE__);
    const WinLoseOutcome outcome = winLoseOutcome(member.kind);
    copyCount = outcome.copies;
    // Testing the first look is enough, since a draw gives both copies the same look.
    noBanner = outcome.looks[0] == WinLoseLook::Draw;
    // A draw has no banner whose frames could start the wait, so the wait runs from the first
    // update.
    waiting = noBanner;
    for (int i = 0; i < copyCount; ++i) {
        const float offset = copyOffset(copyCount, i);
        const auto look = static_cast<std::size_t>(outcome.looks[i]);
        // This test also keeps the draw look from indexing the banner table.
        if (!noBanner) banners[i] = loadCopy(archive, kWinLoseBanners[look], kBannerLoadFlags, offset);
        waits[i] = loadCopy(archive, kWinLoseWaits[look], kBannerLoadFlags, offset);
        if (Q2DPane* root = rootOf(waits[i])) {
            // doDraw draws the waits even before they run, so alpha 0 is what hides them. The
            // children must inherit it, or setting the root alone would leave them visible.
            wnUtilSetAlphaInheritedAll(root);
            root->setAlpha(0);
        }
    }
    member.result = 0;
    getOwner()->setColorBG(0, 0, 0, kBackdropAlpha);
    if (member.kind == 4 || member.kind == 5) zs_play_scene_sub_seq(kTimeUpJingle);
}

void ObjWinLose::playBanner(int i) {
    BannerCopy& banner = banners[i];
    poseCopy(banner);
    advanceCopy(banner, 1.0f);
    // The flag is shared, so the first copy to reach this frame starts the wait for both. The
    // banner goes on playing over the start of its wait until it ends.
    if (banner.transformFrame >= kWaitStartFrame) waiting = true;
    if (banner.transformFrame >= lengthOf(banner.transform) || banner.colourFrame >= lengthOf(banner.colours)) {
        banner.transformFrame = banner.colourFrame = 0.0f;
        if (Q2DPane* root = rootOf(banner)) root->hide();
        // Stops both the playing and the drawing of this copy's banner.
        bannerDone[i] = true;
    }
}

// The wait alpha is one value for both copies and grows once per copy, so
// the second copy shows 16 brighter than the first.
void ObjWinLose::playWait(int i) {
    BannerCopy& wait = waits[i];
    poseCopy(wait);
    advanceCopy(wait, 1.0f);
    // The wait loops, and each animation restarts at its own length, so the two may drift apart.
    if (wait.transformFrame >= lengthOf(wait.transform)) wait.transformFrame = 0.0f;
    if (wait.colourFrame >= lengthOf(wait.colours)) wait.colourFrame = 0.0f;
    if (Q2DPane* root = rootOf(wait)) root->setAlpha(waitAlpha);
    // The sum is made as an int and capped before narrowing; with a step of 16, 250 becomes 255
    // instead of wrapping round to 10.
    waitAlpha = std::uint8_t(std::min(255, waitAlpha + kWaitAlphaStep));
}

bool ObjWinLose::doUpdate() {
    DispWinLose& member = bannerMember<DispWinLose>(getOwner(), __LINE__);
    for (int i = 0; i < copyCount; ++i) {
        if (!noBanner && !bannerDone[i]) playBanner(i);
        if (waiting) playWait(i);
    }
    ++updates;
    // The later limit is tested first, since a count past it also passes the closing limit.
    if (updates > kClosedUpdates) {
        // The result still holds an earlier state the first time through, so the jingle is stopped
        // and the main music's volume restored once, not on every later update.
        if (member.result != kClosedState) {
            zs_stop_scene_sub_seq();
            zs_change_main_bgm_volume(1.0f, kMainBgmFadeFrames, 0);
        }
        member.result = kClosedState;
    } else if (updates > kClosingUpdates) {
        member.result = kClosingState;
    }
    // The object never reports itself ended; it only publishes its state in result, and the
    // closing has to come from outside.
    return false;
}

void ObjWinLose::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    for (int i = 0; i < copyCount; ++i) {
        if (!noBanner && !bannerDone[i]) drawCopy(gfx, banners[i]);
        // Drawn after the banner, so the wait lies on top where the two overlap.
        drawCopy(gfx, waits[i]);
    }
}

// ---- Why the game ended ------------------------------------------------

std::uint64_t SceneWinLoseReason::getMemberID() { return DispWinLoseReason::kMember; }

// Returns 0 for silence. Reasons 1 and 2 together give 0xC0011045, from row 1, column 2. A
// treasure taken by either player silences the jingle even if the other player has a reason of
// their own.
std::uint32_t winLoseReasonJingle(int reason1, int reason2) {
    // Rows player 1's reason, columns player 2's (0 none, 1 captain down,
    // 2 every creature lost); a treasure taken plays nothing.
    static constexpr std::uint32_t kJingles[3][3] = {
        {0xC0011040, 0xC001103D, 0xC0011040},
        {0xC001103E, 0xC0011045, 0xC0011045},
        {0xC0011041, 0xC0011045, 0xC0011045},
    };
    // Used for rows and columns alike; other values fall to 0, which keeps the index inside the
    // table.
    const auto column = [](int reason) { return reason == 1 || reason == 2 ? reason : 0; };
    if (reason1 == 3 || reason2 == 3) return 0;
    return kJingles[column(reason1)][column(reason2)];
}

namespace {

enum WinLoseReason : int { kCaptainDown = 1, kAllLost = 2, kTreasureTaken = 3 };

// The game-over picture of a player's reason (player 0 or 1), or null.
const char* reasonPictureName(int player, int reason) {
    if (reason == kCaptainDown) return player == 0 ? "KestoDown" : "WemmuDown";
    if (reason == kAllLost) return "ZibbetDown";
    return nullptr;
}

} // namespace

void SceneWinLoseReason::doCreateObjects(QKRArchive* archive) {
    const DispWinLoseReason& member = bannerMember<DispWinLoseReason>(this, __LINE__);
    reasons[0] = member.reason1;
    reasons[1] = member.reason2;
    for (int player = 0; player < 2; ++player) {
        const int reason = reasons[player];
        if (const char* picture = reasonPictureName(player, reason)) {
            // The object may be null. That player is then not marked done, so the part still lasts
            // until the tick limit, without a picture.
            pictures[player] = hvk_make_hud_obj(picture);
            if (pictures[player]) {
                registObj(pictures[player], archive);
                // The half is counted from 1 and the offset index from 0. The positive step fades
                // the picture in.
                hvk_set_reason_half(pictures[player], player + 1, kSplitOffsets[player], kFadeStep);
            }
            continue;
        }
        // The treasure notice has an object of its own and takes no part in the timed fade: the
        // player is marked done below in this case as well.
        if (reason == kTreasureTaken) registObj(new ObjWinLoseReason(player), archive);
        // Nothing to show: that player's part is over.
        done[player] = true;
    }
    setColorBG(0, 0, 0, kBackdropAlpha);
    // Without a jingle the main music is neither muted nor dipped.
    if (const std::uint32_t jingle = winLoseReasonJingle(reasons[0], reasons[1])) {
        zs_play_scene_sub_seq(jingle);
        zs_mute_scene_main_bgm();
        zs_pause_scene_seqs(kReasonSeqsDipped);
    }
}

void SceneWinLoseReason::doActiveFrame() {
    ++ticks;
    for (int player = 0; player < 2; ++player) {
        if (done[player]) continue;
        // Equality makes the fade-out start once, with the step negated. The tick was raised
        // above, so the first active frame counts as 1.
        if (ticks == kFadeOutTick && pictures[player])
            hvk_set_reason_half(pictures[player], player + 1, kSplitOffsets[player], -kFadeStep);
        if (ticks > kDoneTick) done[player] = true;
    }
}

void ObjWinLoseReason::doCreate(QKRArchive* archive) {
    static constexpr BannerFiles kFiles = {"zudarur_get.blo", "zudarur_get.bck", "zudarur_get.bpk"};
    // The notice is placed in its own player's half even when the other half stays empty.
    copy = loadCopy(archive, kFiles, kReasonLoadFlags, kSplitOffsets[player]);
}

} // namespace wn::Screen
