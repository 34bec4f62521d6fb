// The captain at play for the control, whistle, follow and reach tests: two
// captains born in a game system (dismissal allowed), the first with a pad
// on port 0; squad Zibbis put straight into his formation plate; fake
// sprouts; a recorder of the free actions the Zibbis start; the random draws
// seeded. The pad's statuses come from `pads`, handed to the pad layer by
// the test program's own pad feed (see `FedNaviPlay`).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/host/pc_pad.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/anim_list_fixture.h"

namespace naviplay {

// The free action's start as the dismissal asks it: the gathering point and
// radius it was given.
struct FreeStart {
    Game::Zibbi* zibbi;
    Vector3f point;
    float radius;
};

struct FreeRecorder : ZibbiAI::Action {
    FreeRecorder(Game::Zibbi* parent, std::vector<FreeStart>& log_) : Action(parent), log(log_) {}
    void init(ZibbiAI::ActionArg* arg) override {
        auto* free = static_cast<ZibbiAI::ActFreeArg*>(arg);
        log.push_back({mParent, free ? free->gatherPoint : Vector3f(), free ? free->gatherRadius : -1.0f});
    }
    int exec() override { return ZibbiAI::ACTEXEC_Continue; }
    std::vector<FreeStart>& log;
};

// A section that gives the course a test hands it (none unless given).
struct CourseSection : Game::BaseGameSection {
    void* getCurrentCourseInfo() override { return course; }
    Game::CourseInfo* course = nullptr;
};

class NaviPlay : public zbtest::NaviPoolTest {
protected:
    void SetUp() override {
        Game::PlayData::destroyGlobalForTest();
        Game::PlayData::createGlobal();
        frame_timing::resetForTest();
        QUTGamePad::resetClassState();
        for (auto& s : pads) s = pc_pad_status{};
        pc_srand(55);
        for (int i = 0; i < 57; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        system = std::make_unique<Game::GameSystem>(&section);
        system->mFlags |= 0x2;
        Game::gameSystem = system.get();
        NaviPoolTest::SetUp();
        first->mController = &pad;
        // The captains' motions are the movers' test motions.
        for (Game::Navi* navi : {first, second}) zbtest::giveMotions(*navi, Game::FakeZibbi::animMgr);
        sprouts = std::make_unique<Game::ItemZibbihead::Mgr>();
        Game::ItemZibbihead::mgr = sprouts.get();
    }
    void TearDown() override {
        // The pads' last read stays in the ports: the next test's pad would
        // start with these buttons held.
        QUTGamePad::resetClassState();
        zibbis.clear();
        Game::ItemZibbihead::mgr = nullptr;
        NaviPoolTest::TearDown();
        // The squad's Zibbis go uncounted by a death: the field's counts
        // forget them with the game system, for the next case.
        Game::GameStat::clearAll();
        Game::DeathMgr::clear();
        Game::gameSystem = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        Game::PlayData::destroyGlobalForTest();
    }

    // Reads the pads as a frame does: the statuses in `pads` reach the pad.
    void readPads() { QUTGamePad::read(); }

    // A Zibbi of that colour in walk, following `leader` from a slot of his
    // plate.
    Game::Zibbi& squadZibbi(Game::Navi& leader, const Vector3f& at, int kind = Game::Zibbi::Blue) {
        auto& z = *zibbis.emplace_back(std::make_unique<Game::Zibbi>());
        zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
        z.init(nullptr);
        if (kind != Game::Zibbi::Blue) z.changeShape(kind);
        z.setPosition(at, false);
        z.mCaptain = &leader;
        Game::CPlate& plate = *leader.mPlate;
        plate.mSlots[plate.mUsed++].creature = &z;
        return z;
    }
    // Its free action writes down how it was started.
    void recordFreeStarts(Game::Zibbi& z) {
        delete z.mBrain->mActions[Game::Zibbi::kActionFree];
        z.mBrain->mActions[Game::Zibbi::kActionFree] = new FreeRecorder(&z, freeStarts);
    }
    Game::ItemZibbihead::Item& sprout(const Vector3f& at, int colour = 0) {
        Game::ItemZibbihead::InitArg arg(colour, at);
        Game::ItemZibbihead::Item* item = sprouts->birth(arg);
        // Straight into the ground, ready to be plucked.
        item->mFsm->transit(item, Game::ItemZibbihead::kWait, nullptr);
        return *item;
    }

    pc_pad_status pads[PC_PAD_CHANNELS];
    zbtest::Anims anims;
    Game::ZibbiMgr zibbiMgr;
    CourseSection section;
    std::unique_ptr<Game::GameSystem> system;
    std::unique_ptr<Game::ItemZibbihead::Mgr> sprouts;
    std::vector<std::unique_ptr<Game::Zibbi>> zibbis;
    std::vector<FreeStart> freeStarts;
};

} // namespace naviplay
