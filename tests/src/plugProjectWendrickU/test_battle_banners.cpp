// The ready / go, last-floor, win/lose and reason banners on the sample
// disc's archives, run by the game's scene manager in forked children over
// a HUD scene they return to: the go moment and its effect, the section's
// banner-end call, the split-screen copies, a cutscene over the last-floor
// banner, the win/lose states and wait alphas, the reasons' jingles and the
// factory's identifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "efx/T2DGo.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/live_emitters.h"
#include "tests/support/sample_disc_banners.h"
#include "tests/support/screen_loader.h"
#include "wn/Banners.h"

namespace {

using ::Screen::SceneBase;
using wn::Screen::ObjFinalFloor;
using wn::Screen::ObjReadyGo;
using wn::Screen::ObjWinLose;

class BannerMgr final : public newScreen::Mgr {
public:
    BannerMgr() {
        setLoader(loader);
        loader.serve("ready_go.szs", zbtest::banner_ready_go_rarc());
        loader.serve("final_floor.szs", zbtest::banner_final_floor_rarc());
        loader.serve("win_lose.szs", zbtest::banner_win_lose_rarc());
        loader.serve("win_lose_reason.szs", zbtest::banner_win_lose_reason_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

// The battle HUD (a scene the banners return to), then the banner opened
// over it.
struct BannerRig {
    static constexpr int kVsHud = 10002;

    BannerRig() : mgr(new BannerMgr()) {
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        mgr->setScene(::Screen::SetSceneArg(kVsHud, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        untilActive(kVsHud);
    }
    void open(int sceneType, const dr::Screen::DispMemberBase& member) {
        mgr->setScene(::Screen::SetSceneArg(sceneType, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep,
                                            const_cast<dr::Screen::DispMemberBase*>(&member)));
        mgr->startScene(nullptr);
        untilActive(sceneType);
    }
    bool untilActive(int sceneType) {
        for (int i = 0; i < 10; ++i) {
            if (current() == sceneType && mgr->getCurrentScene()->state == SceneBase::kActive) return true;
            facade.update();
        }
        return false;
    }
    int current() const { return mgr->getCurrentSceneType(); }
    template <class Obj>
    Obj* obj(const char* name) {
        return dynamic_cast<Obj*>(mgr->getCurrentScene()->findObj(name));
    }
    template <class Member>
    Member* member() {
        auto* held = mgr->getDispMember();
        return held && held->isID(Member::kOwner, Member::kMember) ? static_cast<Member*>(held) : nullptr;
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    BannerMgr* mgr;
};

template <typename Body>
void inBannerChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        zbtest::fake::reset_all();
        body();
    }));
}

wn::Screen::DispReadyGo readyGoOf(bool twoPlayers, bool toFinalFloor, int challenge) {
    wn::Screen::DispReadyGo m;
    m.twoPlayers = twoPlayers;
    m.toFinalFloor = toFinalFloor;
    m.challenge = challenge;
    return m;
}

std::vector<zbtest::effects::LiveEmitter> screenEmitters() {
    return zbtest::effects::liveEmitters(particle2dMgr->emitterMgr);
}

int logged(const char* line) { return zbtest::fake::sysVTU::sound().log.count(line); }

} // namespace

// The go effect starts once a copy's frame is past 60 (at 0.7 an update),
// "go" has passed at 78, and the section hears of it once; then the banner
// returns to the HUD below it.
TEST(ReadyGoBanner, GoesAtFrame78AndTellsTheSectionOnce) {
    inBannerChild([] {
        BannerRig rig;
        rig.open(wn::Screen::SceneReadyGo::kSceneType, readyGoOf(false, false, 0));
        auto* banner = rig.obj<ObjReadyGo>("ObjReadyGo");
        HCHECK(banner && banner->copyCount == 1);
        HCHECK_EQ(logged("sub_seq 0xC0011022"), 1);
        HCHECK_EQ(rig.mgr->bgColor.a, 160);
        float effectFrame = -1.0f, passedFrame = -1.0f;
        for (int update = 1; update <= 200 && rig.current() == 20001; ++update) {
            rig.facade.update();
            const float frame = banner->copies[0].transformFrame;
            if (effectFrame < 0.0f && banner->goEffectStarted[0]) effectFrame = frame;
            if (passedFrame < 0.0f && rig.member<wn::Screen::DispReadyGo>()->result == 1) passedFrame = frame;
            if (passedFrame < 0.0f) HCHECK_EQ(zbtest::fake::game::game().bannerEnds, 0);
        }
        HCHECK_EQ(logged("se 0x1826"), 1); // 6182, a battle's
        HCHECK(effectFrame > 60.0f && effectFrame <= 60.0f + ObjReadyGo::kFramesPerUpdate);
        HCHECK(passedFrame >= 78.0f && passedFrame < 78.0f + ObjReadyGo::kFramesPerUpdate);
        HCHECK_EQ(zbtest::fake::game::game().bannerEnds, 1);
        HCHECK_EQ(rig.current(), BannerRig::kVsHud);
        HCHECK_EQ(rig.mgr->bgColor.a, 0);
    });
}

namespace {

// Where a copy's burst belongs: 12 left of and 22 above the middle of its
// "NALL" as last drawn.
Vector2<float> goBurstPlace(ObjReadyGo& banner, int copy) {
    Q2DPane* all = banner.copies[copy].screen->search(::Screen::tag("NALL"));
    Vector2<float> middle(0.0f, 0.0f);
    for (std::uint8_t corner = 0; corner < 4; ++corner) {
        pc_vec3 p{};
        all->getGlobalCorner(&p, corner);
        middle.x += p.x / 4.0f;
        middle.y += p.y / 4.0f;
    }
    return Vector2<float>(middle.x - 12.0f, middle.y - 22.0f);
}

} // namespace

// The go burst is a battle's three emitters or a challenge's two, made
// once per copy as its frame passes 60, at the copy's "NALL" as drawn (a
// split screen's copies 120 above and below the middle).
TEST(ReadyGoBanner, TheGoBurstIsTheModesAtEachCopysMiddle) {
    struct Case {
        bool twoPlayers;
        int challenge;
        std::vector<uint16_t> ids;
    };
    const std::vector<uint16_t> battle(std::begin(efx2d::T2DGoBatl::kEmitterIds),
                                       std::end(efx2d::T2DGoBatl::kEmitterIds));
    const std::vector<uint16_t> challenge(std::begin(efx2d::T2DGoChal::kEmitterIds),
                                          std::end(efx2d::T2DGoChal::kEmitterIds));
    const Case cases[] = {{false, 0, battle}, {true, 0, battle}, {false, 1, challenge}};
    for (const Case& c : cases) {
        inBannerChild([&] {
            std::vector<uint8_t> effects = zbtest::effects::plainEmitters({60, 61, 62, 63, 64});
            zbtest::effects::installScreenManager(effects, 256, 16);
            BannerRig rig;
            Graphics gfx;
            rig.open(wn::Screen::SceneReadyGo::kSceneType, readyGoOf(c.twoPlayers, false, c.challenge));
            auto* banner = rig.obj<ObjReadyGo>("ObjReadyGo");
            HCHECK(banner != nullptr);
            while (!banner->goEffectStarted[0]) {
                HCHECK(screenEmitters().empty());
                rig.facade.update();
                rig.facade.drawScreen(gfx);
            }
            for (int i = 0; i < 5; ++i) rig.facade.update(); // no second burst
            std::vector<std::pair<uint16_t, float>> expected, made;
            for (int copy = 0; copy < banner->copyCount; ++copy) {
                const Vector2<float> at = goBurstPlace(*banner, copy);
                for (uint16_t id : c.ids) expected.push_back({id, at.y});
                for (const zbtest::effects::LiveEmitter& e : screenEmitters()) HCHECK_EQ(e.position.x, at.x);
            }
            for (const zbtest::effects::LiveEmitter& e : screenEmitters()) made.push_back({e.id, e.position.y});
            std::sort(expected.begin(), expected.end());
            std::sort(made.begin(), made.end());
            HCHECK(made == expected);
            if (c.twoPlayers) HCHECK(goBurstPlace(*banner, 1).y - goBurstPlace(*banner, 0).y > 200.0f);
            TParticle2dMgr::deleteInstance();
        });
    }
}

// With the last-floor byte the banner leads to the last floor, which alone
// tells the section (as it closes); split screen has two copies of each,
// 120 above and below the middle.
TEST(ReadyGoBanner, TheLastFloorFollowsInBothHalves) {
    inBannerChild([] {
        BannerRig rig;
        zbtest::fake::game::game().sectionMode = 3; // the two-player challenge
        rig.open(wn::Screen::SceneReadyGo::kSceneType, readyGoOf(true, true, 1));
        auto* banner = rig.obj<ObjReadyGo>("ObjReadyGo");
        HCHECK(banner && banner->copyCount == 2);
        HCHECK(banner->copies[0].offsetY == -120.0f && banner->copies[1].offsetY == 120.0f);
        HCHECK_EQ(logged("sub_seq 0xC0011023"), 1);
        for (int i = 0; i < 200 && rig.current() == 20001; ++i) rig.facade.update();
        HCHECK_EQ(logged("se 0x1827"), 1); // 6183, a challenge's
        HCHECK_EQ(zbtest::fake::game::game().bannerEnds, 0);
        HCHECK(rig.untilActive(20002));
        HCHECK_EQ(zbtest::fake::game::game().mainBgmStarts, 0);
        auto* floor = rig.obj<ObjFinalFloor>("ObjFinalFloor");
        HCHECK(floor && floor->copyCount == 2);
        HCHECK(floor->copies[0].offsetY == -120.0f && floor->copies[1].offsetY == 120.0f);
        HCHECK_EQ(logged("sub_seq 0xC0011025"), 1);
        HCHECK_EQ(logged("idle_counter"), 1);
        HCHECK_EQ(logged("held se 0x1824"), 1); // 6180
        for (int i = 0; i < 200 && rig.current() == 20002; ++i) rig.facade.update();
        HCHECK_EQ(zbtest::fake::game::game().bannerEnds, 1);
        HCHECK_EQ(zbtest::fake::game::game().mainBgmStarts, 1); // the last floor's music
        HCHECK_EQ(rig.current(), BannerRig::kVsHud);
    });
}

// A cutscene that starts after three quarters of the banner ends it; one
// that starts earlier hides it and rewinds it; the cutscene stops the
// banner's held sound and its jingle, and as it ends both start again.
TEST(FinalFloorBanner, ACutsceneLateEndsItEarlyRewindsIt) {
    struct Case {
        int framesBefore; // updates before the cutscene (0.8 frames each)
        bool ends;
    };
    for (const Case c : {Case{40, true}, Case{10, false}}) {
        inBannerChild([&] {
            BannerRig rig;
            wn::Screen::DispFinalFloor member;
            rig.open(wn::Screen::SceneFinalFloor::kSceneType, member);
            auto* floor = rig.obj<ObjFinalFloor>("ObjFinalFloor");
            HCHECK(floor && floor->copyCount == 1);
            HCHECK(floor->copies[0].offsetY == 0.0f);
            for (int i = 0; i < c.framesBefore; ++i) rig.facade.update();
            zbtest::fake::game::game().cutscenePlays = true;
            rig.facade.stopFinalFloorJingle();
            HCHECK(!floor->jingleOn);
            HCHECK_EQ(logged("stop held se"), 1);
            HCHECK_EQ(logged("stop_sub_seq"), 1);
            rig.facade.update();
            if (c.ends) {
                HCHECK(floor->state != ::Screen::ObjBase::kActive);
                return;
            }
            HCHECK(floor->state == ::Screen::ObjBase::kActive);
            HCHECK(floor->copies[0].transformFrame < 1.0f);
            Q2DPane* root = floor->copies[0].screen->search(::Screen::tag("ROOT"));
            HCHECK(root && !root->isVisible());
            zbtest::fake::game::game().cutscenePlays = false;
            rig.facade.restartFinalFloorJingle();
            HCHECK(floor->jingleOn);
            HCHECK_EQ(logged("sub_seq 0xC0011025"), 2);
            HCHECK_EQ(logged("idle_counter"), 2);
            HCHECK_EQ(logged("held se 0x1824"), 2);
            rig.facade.update();
            HCHECK(root->isVisible());
        });
    }
}

// The state is 0 for the first 60 updates, 2 until update 180, then 3 (the
// sub-music stopped once). A draw has no banners: both wait screens fade in
// from the first update, the second 16 brighter, 32 more each update.
TEST(WinLoseBanner, StatesByUpdateAndTheDrawsWaitAlphas) {
    inBannerChild([] {
        BannerRig rig;
        rig.open(wn::Screen::SceneWinLose::kSceneType, wn::Screen::DispWinLose(1, 1));
        auto* banner = rig.obj<ObjWinLose>("ObjWinLose");
        HCHECK(banner && banner->copyCount == 2 && !banner->noBanner);
        std::string states;
        while (banner->updates < 182) {
            rig.facade.update();
            const int state = rig.member<wn::Screen::DispWinLose>()->result;
            const int n = banner->updates;
            if (n == 60 || n == 61 || n == 180 || n == 181) states += std::to_string(state);
        }
        HCHECK(states == "0223");
        HCHECK_EQ(logged("stop_sub_seq"), 1);
        HCHECK(banner->waiting);
    });
    inBannerChild([] {
        BannerRig rig;
        rig.open(wn::Screen::SceneWinLose::kSceneType, wn::Screen::DispWinLose(3, 1));
        auto* banner = rig.obj<ObjWinLose>("ObjWinLose");
        HCHECK(banner && banner->noBanner && banner->waiting);
        Q2DPane* first = banner->waits[0].screen->search(::Screen::tag("ROOT"));
        Q2DPane* second = banner->waits[1].screen->search(::Screen::tag("ROOT"));
        HCHECK(first && second);
        // After n updates: 32 (n - 1) and 16 more.
        for (int i = 0; i < 3; ++i) {
            rig.facade.update();
            const int n = banner->updates;
            HCHECK_EQ(int(first->getAlpha()), 32 * (n - 1));
            HCHECK_EQ(int(second->getAlpha()), 32 * (n - 1) + 16);
        }
    });
}

// One copy for one player's time up, with the time-up jingle; the looks by
// outcome.
TEST(WinLoseBanner, TimeUpForOnePlayerHasOneCopy) {
    inBannerChild([] {
        BannerRig rig;
        rig.open(wn::Screen::SceneWinLose::kSceneType, wn::Screen::DispWinLose(4, 1));
        auto* banner = rig.obj<ObjWinLose>("ObjWinLose");
        HCHECK(banner && banner->copyCount == 1 && banner->banners[0].offsetY == 0.0f);
        HCHECK_EQ(logged("sub_seq 0xC0011016"), 1);
    });
}

// The jingle by the two reasons; a treasure taken on either side plays none.
TEST(WinLoseReason, TheJingleOfTheTwoReasons) {
    struct Case {
        int reason1, reason2;
        std::uint32_t jingle;
    };
    const Case cases[] = {
        {1, 1, 0xC0011045}, {0, 0, 0xC0011040}, {0, 1, 0xC001103D},   {1, 0, 0xC001103E},
        {2, 0, 0xC0011041}, {0, 2, 0xC0011040}, {2, 2, 0xC0011045},   {3, 0, 0},
        {3, 2, 0},          {1, 3, 0},          {-1, -1, 0xC0011040},
    };
    for (const Case& c : cases) HCHECK_EQ(wn::Screen::winLoseReasonJingle(c.reason1, c.reason2), c.jingle);
}

// A treasure taken shows nothing on its half and is over at once; a
// captain down is over after 125 ticks, and the main music is muted after
// the jingle.
TEST(WinLoseReason, EachPlayersPartEndsByItsReason) {
    inBannerChild([] {
        BannerRig rig;
        wn::Screen::DispWinLoseReason member;
        member.reason1 = 3;
        member.reason2 = 1;
        rig.open(wn::Screen::SceneWinLoseReason::kSceneType, member);
        auto* scene = dynamic_cast<wn::Screen::SceneWinLoseReason*>(rig.mgr->getCurrentScene());
        HCHECK(scene && scene->done[0] && !scene->done[1]);
        HCHECK(rig.obj<wn::Screen::ObjWinLoseReason>("ObjWinLoseReason") != nullptr);
        HCHECK_EQ(logged("mute_main_bgm"), 0); // a treasure taken plays nothing
        while (scene->ticks < wn::Screen::SceneWinLoseReason::kDoneTick) rig.facade.update();
        HCHECK_EQ(rig.facade.getWinLoseReasonResult(), 0);
        rig.facade.update();
        HCHECK_EQ(rig.facade.getWinLoseReasonResult(), 1);
    });
    inBannerChild([] {
        BannerRig rig;
        wn::Screen::DispWinLoseReason member;
        member.reason1 = 1;
        member.reason2 = 1;
        rig.open(wn::Screen::SceneWinLoseReason::kSceneType, member);
        HCHECK_EQ(logged("sub_seq 0xC0011045"), 1);
        HCHECK_EQ(logged("mute_main_bgm"), 1);
        HCHECK_EQ(logged("pause_scene_seqs 2"), 1);
    });
}

// The factory makes the banners by identifier and nothing past the family.
TEST(ResultSceneFactory, MakesTheBannersAndNothingPast20010) {
    inBannerChild([] {
        BannerRig rig;
        for (int id : {20001, 20002, 20008, 20009}) {
            SceneBase* scene = wn::Screen::createScene(id);
            HCHECK(scene && scene->getSceneType() == id);
            HCHECK_EQ(scene->getOwnerID(), ::Screen::ownerTag("WN"));
        }
        HCHECK(wn::Screen::createScene(20011) == nullptr);
        HCHECK(wn::Screen::createScene(19999) == nullptr);
    });
}
