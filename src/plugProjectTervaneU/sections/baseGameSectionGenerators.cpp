// What fills a stage once its map exists: the five generator managers read
// for the day, the captains at their start, the day's advance with its
// 30-day round, and the course's save into the generator cache.
#include "BitFlagArray.h"
#include "Controller.h"
#include "Game/Sections/BaseGameSection.h"
#include "sysMath.h"
#include "Game/GameSystem.h"
#include "Game/GeneratorCache.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SectionGenerators.h"
#include "Game/TimeMgr.h"
#include "Game/PlayData/gameStages.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

SectionGenerators* sectionGenerators = nullptr;

namespace {

constexpr const char* kBaseGameSectionGeneratorsSource = "src/plugProjectTervaneU/baseGameSection";
constexpr int kOneCaptainLine = 2853;
// In the battle the first captain starts at the onion of index 1, the second
// at the onion of index 0.
constexpr int kBattleOnyonLine[2] = {2739, 2791};
constexpr int kNoCourseLine = 2923;
constexpr int kBaseGameSectionGeneratorsRound = 30;
constexpr int kLoopCourses = 4;
constexpr float kStandHeight = 8.5f;
// Without a start matrix the captains stand beside the start position.
const Vector3f kFirstBeside(-4.526f, 0.0f, 7.453f);
const Vector3f kSecondBeside(18.082f, 0.0f, -11.482f);
// With one, at these offsets in its frame.
const Vector3f kFirstOffset(-40.0f, 0.0f, 2.0f);
const Vector3f kSecondOffset(-60.0f, 0.0f, -10.0f);

// The play data's per-course spawn marks of one list (0 non-loop, 1 loop).
BitFlagArray* courseMarks(int list, int course) {
    if (!PlayData::hasGlobal() || course < 0) return nullptr;
    std::vector<BitFlagArray>& marks = playData().mLimitGens[list];
    return std::size_t(course) < marks.size() ? &marks[std::size_t(course)] : nullptr;
}

} // namespace

void BaseGameSection::createMapObjects() {
    // The kind registry of an earlier stage lay in that stage's heap; the
    // first of this stage's managers makes a new one in this stage's heap.
    GenObjectFactory::clear();
    auto* generators = new SectionGenerators();
    sectionGenerators = generators;
    for (GeneratorMgr* mgr : generators->roots()) addGenNode(mgr);
    mFirstNaviCallback = new Delegate1<BaseGameSection, Vector3f&>(this, &BaseGameSection::setFirstNaviPosition);
    firstNaviCallback = mFirstNaviCallback;
    if (mapMgr && mapMgr->courseInfo && generatorCache) {
        CourseInfo& course = *mapMgr->courseInfo;
        const bool firstVisit = PlayData::hasGlobal() && playData().takeInitialGenerators(course.courseIndex);
        const uint32_t day = gameSystem && gameSystem->mTimeMgr ? uint32_t(gameSystem->mTimeMgr->mDayCount) : 0;
        generators->enemyViews = uint8_t(mMapMode);
        generators->startCourse(*generatorCache, course, day, firstVisit, courseMarks(0, course.courseIndex),
                                courseMarks(1, course.courseIndex));
    }
    startCaptains();
}

void BaseGameSection::startCaptains() {
    if (!naviMgr) return;
    if (naviMgr->liveCount == 1) QUTException::panic(kBaseGameSectionGeneratorsSource, kOneCaptainLine, "KESHIMASU!\n");
    // Captains carried over from the last stage keep their places.
    if (naviMgr->liveCount == 2) {
        bindSplitView();
        return;
    }
    for (int index = 0; index < 2; index++) {
        Navi* navi = naviMgr->birth();
        if (!navi) continue;
        navi->init(nullptr);
        // Both face the way the course's start looks, standing still.
        navi->faceDir = normalizeAngle(mapMgr ? mapMgr->getMapRotation() : 0.0f);
        navi->setPosition(captainStart(index), false);
        navi->setVelocity(Vector3f(0.0f, 0.0f, 0.0f));
        navi->mController = mControllers[index];
        navi->mCamera = mPlayCameras[index];
    }
    setupNavisForDay();
}

Vector3f BaseGameSection::captainStart(int index) {
    if (gameSystem && gameSystem->isVersusMode()) {
        Onyon* onyon = ItemOnyon::mgr ? ItemOnyon::mgr->getOnyon(index == 0 ? 1 : 0) : nullptr;
        if (!onyon) QUTException::panic(kBaseGameSectionGeneratorsSource, kBattleOnyonLine[index], "Z2Assert");
        return onyon->getPosition();
    }
    if (!mapMgr) return Vector3f(0.0f, 0.0f, 0.0f);
    if (const Matrix34f* frame = mapMgr->getStartMatrix()) {
        Vector3f position = frame->mtxMult(index == 0 ? kFirstOffset : kSecondOffset);
        position.y = mapMgr->getMinY(position);
        return position;
    }
    Vector3f start(0.0f, 0.0f, 0.0f);
    mapMgr->getStartPosition(start, 0);
    const Vector3f& beside = index == 0 ? kFirstBeside : kSecondBeside;
    Vector3f position(start.x + beside.x, 0.0f, start.z + beside.z);
    position.y = mapMgr->getMinY(start) + kStandHeight;
    return position;
}

void BaseGameSection::setFirstNaviPosition(Vector3f& position) {
    if (naviMgr && naviMgr->objects && naviMgr->capacity > 0 && !naviMgr->freeFlags[0])
        naviMgr->objects[0].setPosition(position, false);
}

// Each new round of 30 days lets every repeating generator spawn again.
void BaseGameSection::advanceDay() {
    if (!gameSystem || !gameSystem->mTimeMgr) return;
    const int day = ++gameSystem->mTimeMgr->mDayCount;
    if (day % kBaseGameSectionGeneratorsRound != 0) return;
    for (int course = 0; course < kLoopCourses; course++)
        if (BitFlagArray* marks = courseMarks(1, course)) marks->clearAll();
}

void BaseGameSection::saveGeneratorCache(CourseInfo* course) {
    if (!course) QUTException::panic(kBaseGameSectionGeneratorsSource, kNoCourseLine, "Z2Assert");
    if (generatorCache) generatorCache->saveCourse(course->courseIndex);
}

} // namespace Game
