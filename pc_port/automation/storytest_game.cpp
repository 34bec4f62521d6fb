// The story autopilot's side of the game: its questions answered from the
// game's objects, the cutscene log and the movie player, and its actions
// carried out on them.
#include <chrono>
#include <cstdio>

#include "Game/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/ItemOnyon.h"
#include "Game/MapMgr.h"
#include "Game/MoviePlayer.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/Pellet.h"
#include "Game/PelletMgr.h"
#include "Game/PlayData.h"
#include "Game/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/ZibbiMgr.h"
#include "Game/gameStages.h"
#include "Game/hooks/vr_render.h"
#include "System.h"
#include "Z2QME/movieMessage.h"
#include "pc_port/vr_view/cutscene.h"
#include "storytest.h"
#include "test_boot.h"

namespace storytest {
namespace {

template <typename T>
T* object(Ref ref) {
    return static_cast<T*>(const_cast<void*>(ref));
}

Game::Creature* creature(Ref ref) { return object<Game::Creature>(ref); }

Game::SingleGameSection* storySection() {
    if (!Game::gameSystem || !Game::gameSystem->mSection) return nullptr;
    return dynamic_cast<Game::SingleGameSection*>(Game::gameSystem->mSection);
}

Game::Onyon* carryOnion() {
    if (!Game::ItemOnyon::mgr) return nullptr;
    return Game::gameSystemInCave() ? Game::ItemOnyon::mgr->getPod() : Game::ItemOnyon::mgr->ship;
}

ZibbiView readZibbi(Game::Zibbi& z) {
    ZibbiView v;
    v.id = &z;
    const Vector3f at = z.getPosition();
    v.at = Vec{at.x, at.y, at.z};
    v.leader = z.mCaptain;
    v.action = z.getCurrActionID();
    v.wild = z.isMarked();
    v.colour = z.mKind;
    v.state = int(z.getStateID());
    v.throwable = z.isThrowable();
    return v;
}

PelletView readPellet(Game::Pellet& p) {
    PelletView v;
    v.id = &p;
    const Vector3f at = p.getPosition();
    v.at = Vec{at.x, at.y, at.z};
    v.name = p.getConfigName() ? p.getConfigName() : "";
    v.kind = p.getKind();
    v.state = int(p.getStateID());
    v.held = p.captureMatrix != nullptr;
    v.captureEnded = p.mDugOut;
    v.minCarriers = p.getPelletConfigMin();
    v.maxCarriers = p.getPelletConfigMax();
    v.carrying = p.getTotalCarryPower();
    v.configIndex = p.getConfigIndex();
    return v;
}

class GameStory final : public StoryGame {
public:
    std::int64_t nowNs() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void print(const std::string& line) override { test_boot_log("%s", line.c_str()); }
    void capture(const std::string& name) override { bw_render_request_capture(name.c_str()); }

    std::string endedCutscenes() override { return bw_view_story().history; }
    std::string currentCutscene() override { return bw_view_story().scene; }
    int cutsceneStarts() override { return bw_view_story().starts; }
    double cutsceneFirstSeen() override { return bw_view_story().autopilotTime; }
    void setCutsceneFirstSeen(double t) override { bw_view_story().autopilotTime = t; }

    int movieState() override { return Game::moviePlayer ? Game::moviePlayer->mState : -1; }
    std::uint32_t movieFlags() override { return Game::moviePlayer ? Game::moviePlayer->mFlags : 0; }
    bool movieHasMessages() override { return Game::moviePlayer && Game::moviePlayer->messageControl; }
    bool textBoxOpen() override {
        return movieHasMessages() && Game::moviePlayer->messageControl->state != Z2QME::Movie::TControl::kHidden;
    }

    bool gameSystem() override { return Game::gameSystem != nullptr; }
    int systemFlags() override { return Game::gameSystem ? Game::gameSystem->mFlags : 0; }
    bool paused() override { return Game::gameSystem && Game::gameSystem->isPaused(); }
    bool inCave() override { return Game::gameSystemInCave(); }
    float frameSeconds() override { return sys ? sys->deltaTime : 0.0f; }
    int gameMode() override { return Game::gameSystem && Game::gameSystem->mSection ? Game::gameSystem->mMode : -1; }
    int stateId() override {
        Game::SingleGameSection* section = storySection();
        return section && section->mCurrentState ? int(section->mCurrentState->mId) : -1;
    }
    bool courseKnown() override {
        return Game::gameSystem && Game::gameSystem->mSection &&
               Game::gameSystem->mSection->getCurrentCourseInfo() != nullptr;
    }
    int courseIndex() override {
        if (!courseKnown()) return -1;
        return static_cast<Game::CourseInfo*>(Game::gameSystem->mSection->getCurrentCourseInfo())->courseIndex;
    }
    int dayCount() override {
        return Game::gameSystem && Game::gameSystem->mTimeMgr ? Game::gameSystem->mTimeMgr->mDayCount : -1;
    }

    bool playData() override { return Game::PlayData::hasGlobal(); }
    bool demoFlag(int flag) override { return playData() && Game::playData().isDemoFlag(flag); }
    bool courseOpen(int course) override { return playData() && Game::playData().courseOpen(course); }
    bool fourthAreaClosed() override { return storytest_fourth_area_closed(); }
    TreasureMarks treasureMarks() override {
        TreasureMarks marks;
        if (!playData() || !Game::playData().mFirstMemory) return marks;
        Game::PelletFirstMemory& memory = *Game::playData().mFirstMemory;
        marks.treasures = memory.mTreasure.mBytes.data();
        marks.treasureLength = memory.mTreasure.length();
        marks.upgrades = memory.mItem.mBytes.data();
        marks.upgradeLength = memory.mItem.length();
        return marks;
    }

    bool captainMgr() override { return Game::naviMgr != nullptr; }
    Ref activeCaptain() override { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }
    Ref captain(int index) override {
        Game::NaviMgr* mgr = Game::naviMgr;
        if (!mgr) return nullptr;
        for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c))
            if (Game::Navi* navi = mgr->getObject(c); navi && navi->mIndex == index) return navi;
        return nullptr;
    }
    int captainIndex(Ref c) override { return c ? object<Game::Navi>(c)->mIndex : -1; }
    Vec position(Ref c) override {
        const Vector3f at = creature(c)->getPosition();
        return Vec{at.x, at.y, at.z};
    }
    void setPosition(Ref c, const Vec& at) override { creature(c)->setPosition(Vector3f(at.x, at.y, at.z), false); }
    void setFacing(Ref c, float angle) override { object<Game::Navi>(c)->faceDir = angle; }

    bool zibbiMgr() override { return Game::zibbiMgr != nullptr; }
    std::vector<ZibbiView> liveZibbis() override {
        std::vector<ZibbiView> all;
        Game::ZibbiMgr* mgr = Game::zibbiMgr;
        if (!mgr) return all;
        for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c))
            if (Game::Zibbi* z = mgr->getObject(c); z && z->isAlive()) all.push_back(readZibbi(*z));
        return all;
    }
    // The whistle's own call: it brings the Zibbi into the caller's squad.
    void whistle(Ref c, Ref z) override {
        Game::InteractFue call(creature(c), false, true);
        creature(z)->stimulate(call);
    }
    void startCarry(Ref z, Ref pellet) override {
        Game::Zibbi* zibbi = object<Game::Zibbi>(z);
        ZibbiAI::ActTransportArg arg;
        zibbi->initTransportArg(arg);
        arg.pellet = object<Game::Pellet>(pellet);
        if (zibbi->mBrain) zibbi->mBrain->start(kActionCarry, &arg);
    }

    std::vector<PelletView> livePellets() override {
        std::vector<PelletView> all;
        if (!Game::pelletMgr) return all;
        for (Game::PelletIterator it; !it.isDone(); it.next())
            if (Game::Pellet* p = *it; p && p->isAlive()) all.push_back(readPellet(*p));
        return all;
    }
    bool onion() override { return carryOnion() != nullptr; }
    Vec carryGoal() override {
        Game::Onyon* o = carryOnion();
        if (!o) return Vec{};
        const Vector3f at = o->getGoalPos();
        return Vec{at.x, at.y, at.z};
    }
    bool groundHeight(float x, float z, float* y) override {
        if (!Game::mapMgr) return false;
        *y = Game::mapMgr->getMinY(Vector3f(x, 0.0f, z));
        return true;
    }
    bool cameraChanging() override { return Game::cameraMgr && Game::CameraMgr::isCameraChanging(); }
};

} // namespace

StoryGame& real_game() {
    static GameStory g;
    return g;
}

} // namespace storytest
