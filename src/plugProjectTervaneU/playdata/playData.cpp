// The play data and the challenge records as the memory-card manager sees
// them.
#include "Game/PlayData/PlayData.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Game/Zibbi/AIConstants.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/GamePlayCommonData.h"
#include "Game/Pellets/PelletList.h"
#include "Game/PlayData/gameStages.h"
#include "Game/GameSystem.h"
#include "Game/TimeMgr.h"
#include "ID32.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"
#include "hooks/game.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game {

namespace {

const char* const kPlayDataSource = "plugProjectTervaneU/gamePlayData";

[[noreturn]] void playDataZ2assert(int line) { QUTException::panic(kPlayDataSource, line, "Z2Assert"); }

struct PlayDataState {
    // Written by the loader job, read by the main thread once the job has
    // finished: release on publish, acquire on every read.
    std::atomic<PlayData*> global{nullptr};
    PlayDataShape shape;
    GameSystemClock clock;
};
PlayDataState gPlayDataState;

BitFlagArray flagsOver(std::vector<std::uint8_t>& bytes, int bits) {
    bytes.assign(std::size_t(bits / 8 + 1), 0);
    return BitFlagArray(std::uint16_t(bits), bytes.data());
}

std::vector<CaveRecord> cavesOf(const PlayCourseShape& course) { return std::vector<CaveRecord>(course.caves.size()); }

void clearCaves(std::vector<std::vector<CaveRecord>>& caves) {
    for (auto& course : caves)
        for (CaveRecord& cave : course) cave = CaveRecord{};
}

int indexOfName(const std::vector<std::string>& names, const char* name) {
    for (std::size_t i = 0; i < names.size(); i++)
        if (names[i] == name) return int(i);
    return -1;
}

} // namespace

PlayDataShape& playDataShape() { return gPlayDataState.shape; }
GameSystemClock& gameSystemClock() { return gPlayDataState.clock; }

namespace Play {

bool inCave() { return gameSystem ? gameSystem->mIsInCave : gameSystemClock().inCave; }
std::uint32_t flagWord() { return gameSystem ? std::uint32_t(gameSystem->mFlags) : gameSystemClock().flags; }
int gameMode() { return gameSystem ? gameSystem->mMode : gameSystemClock().gameMode; }

std::uint32_t day() {
    if (gameSystem && gameSystem->mTimeMgr) return std::uint32_t(gameSystem->mTimeMgr->mDayCount);
    return gameSystemClock().dayCount;
}

void setDay(std::uint32_t value) {
    gameSystemClock().dayCount = value;
    if (gameSystem && gameSystem->mTimeMgr) gameSystem->mTimeMgr->mDayCount = int(value);
}

int berriesPerSpray() {
    return rules_hard_spray_cost(aiConstants ? aiConstants->mDopeCount.value : gameSystemClock().dopeCount);
}
float debt() { return aiConstants ? float(aiConstants->mDebt.value) : gameSystemClock().debt; }

} // namespace Play

namespace {

// The sizes the start-up's lists give, when they are loaded.
void takeShapeOfLoadedLists(PlayDataShape& shape) {
    if (stageList) {
        shape.courses.clear();
        for (int c = 0; c < stageList->getCourseCount(); c++) {
            CourseInfo& info = *stageList->getCourseInfo(c);
            PlayCourseShape course{info.courseName, {}, info.courseCounterLimit, info.limitGenCount, info.loopGenCount};
            for (int i = 0; i < info.getCaveNum(); i++) {
                CaveZudarur* cave = info.getCaveRecord(i);
                course.caves.push_back({cave->caveID.getID(), cave->treasureCount});
            }
            shape.courses.push_back(std::move(course));
        }
    }
    if (PelletList::mgr) {
        auto names = [](int kind) {
            std::vector<std::string> out;
            const PelletConfigList& list = *PelletList::mgr->getConfigList(kind);
            for (int i = 0; i < list.count; i++) out.push_back(list.configs[i].name);
            return out;
        };
        shape.treasures = names(PelletList::kTreasure);
        shape.items = names(PelletList::kItem);
        shape.carcasses = PelletList::mgr->getConfigCount(PelletList::kCarcass);
    }
}

} // namespace

// KindCounter ---------------------------------------------------------------

void KindCounter::alloc(int length) {
    if (mAllocated || length < 0) playDataZ2assert(__LINE__);
    mBytes.assign(std::size_t(length), 0);
    mAllocated = true;
}

void KindCounter::clear() { std::fill(mBytes.begin(), mBytes.end(), std::uint8_t(0)); }

void KindCounter::copyFrom(const KindCounter& other) {
    if (other.length() != length()) playDataZ2assert(__LINE__);
    mBytes = other.mBytes;
}

std::uint8_t& KindCounter::operator()(int index) {
    if (index < 0 || index >= length()) playDataZ2assert(__LINE__);
    return mBytes[std::size_t(index)];
}

std::uint8_t KindCounter::operator()(int index) const {
    if (index < 0 || index >= length()) playDataZ2assert(__LINE__);
    return mBytes[std::size_t(index)];
}

bool KindCounter::allNonZero() const {
    for (std::uint8_t b : mBytes)
        if (b == 0) return false;
    return true;
}

int KindCounter::countCollected() const {
    int n = 0;
    for (std::uint8_t b : mBytes)
        if (b & PelletCropMemory::kCollected) n++;
    return n;
}

// Crop memories ---------------------------------------------------------------

PelletCropMemory::PelletCropMemory(int treasures, int items, int carcasses) {
    mTreasure.alloc(treasures);
    mItem.alloc(items);
    mCarcass.alloc(carcasses);
}

std::unique_ptr<PelletCropMemory> PelletCropMemory::clone() const { return std::make_unique<PelletCropMemory>(*this); }

void PelletCropMemory::copyFrom(const PelletCropMemory& other) {
    mTreasure.copyFrom(other.mTreasure);
    mItem.copyFrom(other.mItem);
    mCarcass.copyFrom(other.mCarcass);
}

void PelletCropMemory::clear() {
    mTreasure.clear();
    mItem.clear();
    mCarcass.clear();
}

int PelletCropMemory::countCollected() const { return mTreasure.countCollected() + mItem.countCollected(); }

KindCounter* PelletCropMemory::counterOf(int kind) {
    switch (kind) {
    case PelletKindTreasure: return &mTreasure;
    case PelletKindItem: return &mItem;
    case PelletKindCarcass: return &mCarcass;
    default: return nullptr;
    }
}

bool PelletFirstMemory::recordFirstCollection(int kind, int configIndex) {
    KindCounter* counter = counterOf(kind);
    if (!counter || ((*counter)(configIndex)&kCollected)) return false;
    (*counter)(configIndex) |= kCollected;
    return true;
}

void PelletFirstMemory::markCollected(int kind, int configIndex) {
    if (KindCounter* counter = counterOf(kind)) (*counter)(configIndex) |= kCollected;
}

void PelletFirstMemory::unmarkCollected(int kind, int configIndex) {
    if (KindCounter* counter = counterOf(kind)) (*counter)(configIndex) &= std::uint8_t(~kCollected);
}

// Equipment and cave position ---------------------------------------------------

bool KestorData::hasItem(int bit) const {
    if (bit < 0 || bit > 11) playDataZ2assert(__LINE__);
    return (bit < 8 ? mItem[1] >> bit : mItem[0] >> (bit - 8)) & 1;
}

void KestorData::setItem(int bit) {
    if (bit < 0 || bit > 11) playDataZ2assert(__LINE__);
    if (bit < 8)
        mItem[1] |= std::uint8_t(1 << bit);
    else
        mItem[0] |= std::uint8_t(1 << (bit - 8));
    // The two travel items open the later courses.
    if (bit == 10 || bit == 11) {
        const int course = bit - 9;
        if (playData().courseCount() <= course) playDataZ2assert(__LINE__);
        playData().openCourse(course);
    }
}

void CaveSaveData::reset() {
    mSquad.clear();
    mInCave = false;
    mTime = 0.0f;
    mCourseIndex = -1;
    mCaveId = ID32::NONE_CODE;
    mTimedEnemyAlive = true;
    mTimedEnemyTimer = 0.0f;
}

// The record ------------------------------------------------------------------

PlayData::PlayData() {
    takeShapeOfLoadedLists(gPlayDataState.shape);
    const PlayDataShape& shape = playDataShape();
    name = "playData";
    mDemoFlags = BitFlagArray(kDemoFlags, mDemoBytes);
    mFindItemDemoFlags = flagsOver(mFindItemDemoBytes, int(shape.items.size()));
    mTekiStatMgr.alloc(kTekiKinds);
    const std::size_t courses = shape.courses.size();
    mCourseFlags.assign(courses, 0);
    mCourseCounters.assign(courses, 0);
    mOldCourseCounters.assign(courses, 0);
    for (int list = 0; list < 2; list++) {
        mLimitBytes[list].resize(courses);
        for (std::size_t c = 0; c < courses; c++) {
            const PlayCourseShape& course = shape.courses[c];
            mLimitGens[list].push_back(
                flagsOver(mLimitBytes[list][c], list == 0 ? course.nonloopLimits : course.loopLimits));
        }
    }
    for (const PlayCourseShape& course : shape.courses) {
        mCaves.push_back(cavesOf(course));
        mOldCaves.push_back(cavesOf(course));
    }
    const int treasures = int(shape.treasures.size()), items = int(shape.items.size());
    mFirstMemory = std::make_unique<PelletFirstMemory>(treasures, items, shape.carcasses);
    mTodayMemory = std::make_unique<PelletCropMemory>(treasures, items, shape.carcasses);
    mCaveMemory = std::make_unique<PelletCropMemory>(treasures, items, shape.carcasses);
    mGeneratorCache = std::make_unique<GeneratorCache>(courseCount());
    reset();
}

PlayData::~PlayData() {
    PlayData* self = this;
    gPlayDataState.global.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void PlayData::createGlobal() {
    if (gPlayDataState.global.load(std::memory_order_acquire)) playDataZ2assert(__LINE__);
    gPlayDataState.global.store(new PlayData, std::memory_order_release);
}

bool PlayData::hasGlobal() { return gPlayDataState.global.load(std::memory_order_acquire) != nullptr; }

void PlayData::destroyGlobalForTest() { delete gPlayDataState.global.load(std::memory_order_acquire); }

namespace {

// The play data lives as long as the program, on the system heap, where the
// start-up job makes it. Asked for before that, it is still made there: on
// whatever heap is current (a section's), it would go with that heap and the
// story's progress with it.
void createOnTheSystemHeap() {
    QKRHeap* home = sys ? sys->systemHeap : nullptr;
    QKRHeap* was = home ? home->becomeCurrentHeap() : nullptr;
    PlayData::createGlobal();
    if (was) was->becomeCurrentHeap();
}

} // namespace

PlayData& playData() {
    if (!gPlayDataState.global.load(std::memory_order_acquire)) createOnTheSystemHeap();
    return *gPlayDataState.global.load(std::memory_order_acquire);
}

void PlayData::reset() {
    mAllOpen = 0;
    // A story's play clears the flag only as its main play state starts,
    // after the first course's generators have run: a new or loaded game
    // after a challenge or battle run would grow that course's ordinary
    // Zibbis first.
    mFieldZibbiFlag = 0;
    mDayEndScratch = 0;
    mKestorDown = 0;
    mKestorDownPos[0] = mKestorDownPos[1] = 0.0f;
    clearOnionAndMeetFlags();
    mClearFlags = 0;
    mShipFlags = 0;
    mDemoFlags.clearAll();
    mFindItemDemoFlags.clearAll();
    mTekiStatMgr.clear();
    mKestorData = KestorData{};
    mCaveSaveData.reset();
    mMailSaveData.reset();
    mZibbiContainer.clear();
    mFirstMemory->clear();
    mTodayMemory->clear();
    mCaveMemory->clear();
    mTreasureCount = 0;
    mDopeCount[0] = mDopeCount[1] = 0;
    mDopeFruit[0] = mDopeFruit[1] = 0;
    mPlayStart = pc_os_get_time();
    setAllCourses(false);
    std::fill(mCourseCounters.begin(), mCourseCounters.end(), std::uint8_t(0));
    std::fill(mOldCourseCounters.begin(), mOldCourseCounters.end(), std::uint8_t(0));
    clearCaves(mCaves);
    clearCaves(mOldCaves);
    for (auto& list : mLimitGens)
        for (BitFlagArray& flags : list) flags.clearAll();
    mMoney = 0;
    mRepayFlags = 0;
    mOldMoney = 0;
    for (int i = 0; i < 6; i++) mDayEndPrevious[i] = mDayEndCurrent[i] = 0;
    mGeneratorCache->clearAll();
    BirthMgr::clear();
    DeathMgr::clear();
}

void PlayData::setAllOpen(bool on, bool allDemosSeen) {
    mAllOpen = on;
    if (!on) return;
    // Outside the story (the challenge and battle runs, the developer boot)
    // the stages' ordinary Zibbi generators people the field.
    mFieldZibbiFlag = 1;
    setAllCourses(true);
    setAllOnionAndMeetFlags();
    mDemoFlags.setAll();
    mFindItemDemoFlags.setAll();
    mKestorData.setItem(10);
    if (courseCount() < 2) playDataZ2assert(__LINE__);
    openCourse(1);
    setAllCourses(true);
    if (!allDemosSeen)
        for (int bit : {50, 27, 28, 29, 30}) mDemoFlags.resetFlag(std::uint16_t(bit));
}

void PlayData::setAllOnionAndMeetFlags() {
    mOnionFound = 0x1F;
    mOnionBooted = 0x07;
    mMetColours = 0x1F;
    mSaved = 1;
}

void PlayData::clearOnionAndMeetFlags() { mOnionFound = mOnionBooted = mMetColours = 0; }

// Flags -----------------------------------------------------------------------

bool PlayData::hasContainer(int colour) const {
    if (colour < 0 || colour > 4) playDataZ2assert(__LINE__);
    return mOnionFound >> colour & 1;
}

void PlayData::setContainer(int colour) {
    if (colour < 0 || colour > 4) playDataZ2assert(__LINE__);
    mOnionFound |= std::uint8_t(1 << colour);
}

bool PlayData::hasBootContainer(int colour) const {
    if (colour == 3 || colour == 4) return false;
    if (colour < 0 || colour > 2) playDataZ2assert(__LINE__);
    return mOnionBooted >> colour & 1;
}

void PlayData::setBootContainer(int colour) {
    if (colour < 0 || colour > 2) playDataZ2assert(__LINE__);
    mOnionBooted |= std::uint8_t(1 << colour);
}

bool PlayData::hasMeetZibbi(int colour) const {
    if (colour < 0) playDataZ2assert(__LINE__);
    if (colour == 5) return true;
    if (colour > 5) return false;
    return mMetColours >> colour & 1;
}

void PlayData::setMeetZibbi(int colour) {
    if (colour < 0 || colour > 4) playDataZ2assert(__LINE__);
    mMetColours |= std::uint8_t(1 << colour);
}

// Position --------------------------------------------------------------------

void PlayData::setCurrentCourse(int course) {
    if (course != -1) checkCourse(course);
    mCaveSaveData.mCourseIndex = course;
}

const PlayCourseShape* PlayData::getCurrentCourseInfo() const {
    const int course = mCaveSaveData.mCourseIndex;
    if (course < 0 || course >= courseCount()) return nullptr;
    return &playDataShape().courses[std::size_t(course)];
}

void PlayData::setCurrentCave(std::uint32_t caveId, int floor) {
    mCaveSaveData.mCaveId = caveId;
    mCaveSaveData.mFloor = floor;
    mCaveSaveData.mInCave = true;
}

void PlayData::setCurrentFloor(int floor) {
    mCaveSaveData.mFloor = floor;
    mCaveSaveData.mInCave = true;
}

void PlayData::getCurrentCave(std::uint32_t* caveId, int* floor) const {
    *caveId = mCaveSaveData.mCaveId;
    *floor = mCaveSaveData.mFloor;
}

// Courses and caves -------------------------------------------------------------

void PlayData::checkCourse(int course) const {
    if (course < 0 || course >= courseCount()) playDataZ2assert(__LINE__);
}

int PlayData::caveIndex(int course, std::uint32_t caveId) const {
    const auto& caves = playDataShape().courses[std::size_t(course)].caves;
    for (std::size_t i = 0; i < caves.size(); i++)
        if (caves[i].id == caveId) return int(i);
    return -1;
}

void PlayData::openCourse(int course) {
    checkCourse(course);
    if (!courseOpen(course)) mCourseFlags[std::size_t(course)] = kCourseOpen;
}

bool PlayData::courseOpen(int course) const {
    checkCourse(course);
    return mCourseFlags[std::size_t(course)] & kCourseOpen;
}

bool PlayData::visitCourse(int course) {
    if (!courseOpen(course)) return false;
    std::uint8_t& flags = mCourseFlags[std::size_t(course)];
    const bool first = !(flags & kCourseVisited);
    flags |= kCourseVisited;
    return first;
}

bool PlayData::isCourseNewlyOpen(int course) const {
    return courseOpen(course) && !(mCourseFlags[std::size_t(course)] & kCourseVisited);
}

bool PlayData::takeCourseOpenNews(int course) {
    if (!courseOpen(course)) return false;
    std::uint8_t& flags = mCourseFlags[std::size_t(course)];
    if (flags & kCourseNewsTaken) return false;
    flags |= kCourseNewsTaken;
    return true;
}

void PlayData::setInitialGeneratorsDone(int course) {
    checkCourse(course);
    mCourseFlags[std::size_t(course)] |= kCourseInitialGenerators;
}

bool PlayData::initialGeneratorsDone(int course) const {
    checkCourse(course);
    return mCourseFlags[std::size_t(course)] & kCourseInitialGenerators;
}

// The visited bit cannot decide: the first course starts visited on a new
// file, and its first landing is what places its first-visit generators.
bool PlayData::takeInitialGenerators(int course) {
    if (!courseOpen(course)) return false;
    visitCourse(course);
    if (initialGeneratorsDone(course)) return false;
    setInitialGeneratorsDone(course);
    return true;
}

void PlayData::setAllCourses(bool open) {
    std::fill(mCourseFlags.begin(), mCourseFlags.end(), std::uint8_t(open ? kCourseOpen | kCourseVisited : 0));
    if (!mCourseFlags.empty()) mCourseFlags[0] = kCourseOpen | kCourseVisited;
}

int PlayData::getCourseCounter(int course) const {
    checkCourse(course);
    return mCourseCounters[std::size_t(course)];
}

void PlayData::incCourseCounter(int course) {
    checkCourse(course);
    mCourseCounters[std::size_t(course)]++;
}

int PlayData::getCourseCounterLimit(int course) const {
    checkCourse(course);
    return playDataShape().courses[std::size_t(course)].counterLimit;
}

namespace {
// The two cave-state questions stop on a cave the course does not have.
[[noreturn]] void noCaveInfo(int line, int course, std::uint32_t caveId) {
    const ID32 id(caveId);
    QUTException::panic(kPlayDataSource, line, "no cave info : course(%d):[%s]\n", course, id.getStr());
}
} // namespace

bool PlayData::isCaveFirstTime(int course, std::uint32_t caveId) {
    checkCourse(course);
    const int cave = caveIndex(course, caveId);
    if (cave < 0) noCaveInfo(__LINE__, course, caveId);
    return mCaves[std::size_t(course)][std::size_t(cave)].state == 0;
}

void PlayData::setCaveVisited(int course, std::uint32_t caveId) {
    checkCourse(course);
    const int cave = caveIndex(course, caveId);
    if (cave < 0) noCaveInfo(__LINE__, course, caveId);
    int& state = mCaves[std::size_t(course)][std::size_t(cave)].state;
    state = state == 0 ? 1 : 2;
}

int PlayData::incCaveZudarur(int course, std::uint32_t caveId) {
    if (course < 0 || course >= courseCount()) return 0;
    const int cave = caveIndex(course, caveId);
    if (cave < 0) return 0;
    mCaves[std::size_t(course)][std::size_t(cave)].treasures++;
    return playDataShape().courses[std::size_t(course)].caves[std::size_t(cave)].treasureMax;
}

namespace {
int zudarurNum(const std::vector<std::vector<CaveRecord>>& caves, int course, int cave) {
    if (course < 0 || course >= int(caves.size()))
        QUTException::panic(kPlayDataSource, __LINE__, "course index error:%d (getZudarurNum_*)\n", course);
    return cave < 0 ? -1 : caves[std::size_t(course)][std::size_t(cave)].treasures;
}
} // namespace

int PlayData::getZudarurNum_Cave(int course, std::uint32_t caveId) const {
    const bool known = course >= 0 && course < courseCount();
    return zudarurNum(mCaves, course, known ? caveIndex(course, caveId) : -1);
}

int PlayData::getZudarurMax_Cave(int course, std::uint32_t caveId) const {
    if (course < 0 || course >= courseCount()) return -1;
    const int cave = caveIndex(course, caveId);
    return cave < 0 ? -1 : playDataShape().courses[std::size_t(course)].caves[std::size_t(cave)].treasureMax;
}

void PlayData::saveWorldMapSnapshot() {
    mOldCourseCounters = mCourseCounters;
    mOldCaves = mCaves;
    mOldMoney = mMoney;
}

int PlayData::getOldCourseCounter(int course) const {
    checkCourse(course);
    return mOldCourseCounters[std::size_t(course)];
}

int PlayData::getOldZudarurNum_Cave(int course, std::uint32_t caveId) const {
    const bool known = course >= 0 && course < courseCount();
    return zudarurNum(mOldCaves, course, known ? caveIndex(course, caveId) : -1);
}

bool PlayData::isOldCaveFirstTime(int course, std::uint32_t caveId) {
    checkCourse(course);
    const int cave = caveIndex(course, caveId);
    if (cave < 0) noCaveInfo(__LINE__, course, caveId);
    return mOldCaves[std::size_t(course)][std::size_t(cave)].state == 0;
}

// Pellets ---------------------------------------------------------------------

bool PlayData::recordFirstCollection(int kind, int configIndex) {
    return mFirstMemory->recordFirstCollection(kind, configIndex);
}

void PlayData::markCollected(int kind, int configIndex) { mFirstMemory->markCollected(kind, configIndex); }
void PlayData::unmarkCollected(int kind, int configIndex) { mFirstMemory->unmarkCollected(kind, configIndex); }

void PlayData::countPelletToday(int kind, int configIndex, int money) {
    if (KindCounter* counter = mTodayMemory->counterOf(kind)) (*counter)(configIndex)++;
    if (kind == PelletKindTreasure || kind == PelletKindItem) markCollected(kind, configIndex);
    mMoney += money;
}

void PlayData::countPelletInCave(int kind, int configIndex) {
    if (KindCounter* counter = mCaveMemory->counterOf(kind)) (*counter)(configIndex)++;
}

bool PlayData::wasPelletCollected(int kind, int configIndex) {
    if (kind != PelletKindTreasure && kind != PelletKindItem)
        QUTException::panic(kPlayDataSource, __LINE__, "zudarur or item !");
    return (*mFirstMemory->counterOf(kind))(configIndex) != 0;
}

namespace {
// The first-collection byte of a treasure or item config by name; null for
// a name in neither list.
std::uint8_t* firstByteByName(PelletFirstMemory& memory, const char* configName) {
    const PlayDataShape& shape = playDataShape();
    if (int i = indexOfName(shape.treasures, configName); i >= 0) return &memory.mTreasure(i);
    if (int i = indexOfName(shape.items, configName); i >= 0) return &memory.mItem(i);
    return nullptr;
}
} // namespace

bool PlayData::isCollectedById(const char* configName) {
    const std::uint8_t* b = firstByteByName(*mFirstMemory, configName);
    return b && (*b & PelletCropMemory::kCollected);
}

bool PlayData::isNewInEncyclopedia(const char* configName) {
    const std::uint8_t* b = firstByteByName(*mFirstMemory, configName);
    return b && (*b & (PelletCropMemory::kCollected | PelletCropMemory::kShown)) == PelletCropMemory::kCollected;
}

bool PlayData::hasNewEncyclopediaEntry() const {
    for (const KindCounter* counter : {&mFirstMemory->mTreasure, &mFirstMemory->mItem})
        for (std::uint8_t b : counter->mBytes)
            if (b && !(b & PelletCropMemory::kShown)) return true;
    return false;
}

void PlayData::markEncyclopediaSeen() {
    for (KindCounter* counter : {&mFirstMemory->mTreasure, &mFirstMemory->mItem})
        for (std::uint8_t& b : counter->mBytes)
            if (b) b |= PelletCropMemory::kShown;
}

bool PlayData::isReadyForFinalEnding() const {
    return (mClearFlags & (kDebtRepaid | kFinalEnding)) == kDebtRepaid && mFirstMemory->mTreasure.allNonZero() &&
           mFirstMemory->mItem.allNonZero();
}

// Sprays ----------------------------------------------------------------------

namespace {
int checkedDopeKind(int kind) {
    if (kind < 0 || kind > 1) playDataZ2assert(__LINE__);
    return kind;
}
} // namespace

int PlayData::getDopeCount(int kind) const { return mDopeCount[checkedDopeKind(kind)]; }
void PlayData::setDopeCount(int kind, int count) { mDopeCount[checkedDopeKind(kind)] = count; }
void PlayData::addDope(int kind) { mDopeCount[checkedDopeKind(kind)]++; }

int PlayData::useDope(int kind) {
    std::int32_t& count = mDopeCount[checkedDopeKind(kind)];
    if (count <= 0) return 0;
    return --count;
}

int PlayData::getDopeFruitCount(int kind) const { return mDopeFruit[checkedDopeKind(kind)]; }

bool PlayData::addDopeFruit(int kind) {
    std::int32_t& berries = mDopeFruit[checkedDopeKind(kind)];
    if (++berries < Play::berriesPerSpray()) return false;
    mDopeCount[kind]++;
    berries = 0;
    return true;
}

// Money and repayment -----------------------------------------------------------

float PlayData::repayPercent() const { return float(mMoney) / Play::debt() * 100.0f; }

int PlayData::getRepayLevel() const {
    const int percent = int(repayPercent());
    if (percent < 10) return -1;
    return percent >= 100 ? 9 : percent / 10 - 1;
}

int PlayData::repayThresholdPercent(int level) { return level < 0 ? level : (level + 1) * 10; }

bool PlayData::isRepayEventPending() const {
    const int level = getRepayLevel();
    return level >= 0 && !(mRepayFlags >> level & 1);
}

void PlayData::markRepayLevels() {
    const int level = getRepayLevel();
    for (int n = 0; n <= level; n++) mRepayFlags |= std::uint16_t(1 << n);
}

void PlayData::upgradeShipOnceRepaid() {
    if (getRepayLevel() >= kLastRepayLevel) mShipFlags |= kShipGolden;
}

void PlayData::restoreShipFlags() {
    mShipFlags = 0;
    upgradeShipOnceRepaid();
    if (isCollectedById("wemsy")) mShipFlags |= kShipWemsyDelivered;
}

// Time and results ----------------------------------------------------------------

int PlayData::getPlayMinutes() const {
    const std::uint64_t now = pc_os_get_time();
    const std::uint64_t ticks = now > mPlayStart ? now - mPlayStart : 0;
    return int(ticks / (pc_os_bus_clock / 4) / 60);
}

void PlayData::computeDayEndResult() {
    BirthMgr::pushNegatives();
    BirthMgr::accountDay();
    GeneratorCache& cache = *mGeneratorCache;
    auto cached = [&](int colour) { return colour == -1 ? cache.getTotalSprouts() : cache.countSprouts(colour); };
    auto wild = [](int colour) {
        const int left = GameStat::getMapZibbis(colour) - GameStat::getGeneratedZibbis(colour);
        return left > 0 ? left : 0;
    };
    for (int c = 0; c < 5; c++) mDayEndCurrent[c] = cached(c) + wild(c) + mZibbiContainer.getColorSum(c);
    mDayEndCurrent[5] = cached(-1) + wild(-1) + mZibbiContainer.getTotalSum();
}

void PlayData::shiftDayEndResult() {
    for (int i = 0; i < 6; i++) mDayEndPrevious[i] = mDayEndCurrent[i];
}

int PlayData::getDayEndCurrent(int index) const {
    if (index < 0 || index > 5) playDataZ2assert(__LINE__);
    return mDayEndCurrent[index];
}

int PlayData::getDayEndPrevious(int index) const {
    if (index < 0 || index > 5) playDataZ2assert(__LINE__);
    return mDayEndPrevious[index];
}

} // namespace Game

// A running game system answers with its day clock; outside game sections the
// stand-in record answers for it.
bool game_save_values(GameSaveValues* out) {
    const Game::GameSystemClock& clock = Game::gameSystemClock();
    if (Game::gameSystem) {
        const Game::TimeMgr* timeMgr = Game::gameSystem->mTimeMgr;
        out->dayCount = timeMgr ? std::uint32_t(timeMgr->mDayCount) : 0;
    } else {
        if (!clock.exists) return false;
        out->dayCount = clock.dayCount;
    }
    const Game::PlayData& p = Game::playData();
    const Game::CaveSaveData& cave = p.mCaveSaveData;
    const Game::ZibbiContainer& squad = cave.mInCave ? cave.mSquad : p.mZibbiContainer;
    for (int i = 0; i < 5; i++) out->colorCounts[i] = std::uint32_t(squad.getColorSum(i));
    out->money = std::uint32_t(p.mMoney);
    out->treasures = std::uint32_t(p.mFirstMemory->countCollected());
    out->inCave = cave.mInCave;
    out->caveId = cave.mCaveId;
    out->floorIndex = std::uint32_t(cave.mFloor);
    out->sessionStart = p.mPlayStart;
    return true;
}

void game_play_data_write(Stream& stream) { Game::playData().write(stream); }

// A slot that does not read is left as it is on the card; the game starts
// from a new game's progress instead of a half-read one.
bool game_play_data_read(Stream& stream) {
    Game::PlayData& play = Game::playData();
    play.reset();
    if (play.read(stream)) return true;
    play.reset();
    return false;
}

void game_play_data_reset() { Game::playData().reset(); }
