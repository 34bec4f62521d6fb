// Defined in src/plugProjectTervaneU/playdata.
// The story progress of one save: open courses, what each cave yielded, the
// onions found and colours met, equipment, money and repayment, sprays, the
// pellets ever collected, cutscene flags, where the player stands and the
// numbers of the day's end. One global record, reset for a new game, filled
// from a save slot and written back into it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BitFlagArray.h"
#include "CNode.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GeneratorCache.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "MailSaveData.h"

class Stream;

namespace Game {

class SaveReader;

// Pellet kinds the play data tells apart (the pellet managers' numbers).
enum PelletKind { PelletKindCarcass = 1, PelletKindTreasure = 3, PelletKindItem = 4 };

// What the play data is sized by: the course list and the pellet lists. A
// play data made after the start-up loaded them takes it from them; tests set
// it themselves.
struct PlayCaveShape {
    std::uint32_t id = 0; // cave id code
    int treasureMax = 0;
};
struct PlayCourseShape {
    std::string name;
    std::vector<PlayCaveShape> caves;
    int counterLimit = 0;
    int nonloopLimits = 0; // bits of the generation-limit arrays
    int loopLimits = 0;
};
struct PlayDataShape {
    std::vector<PlayCourseShape> courses;
    std::vector<std::string> treasures; // config names by index
    std::vector<std::string> items;
    int carcasses = 0;
};
PlayDataShape& playDataShape();

// Outside game sections (no game system, no AI constants): the presence of a
// game system and the values the play data, the counters and the statistics
// would read of it (see docs/stand-ins.md).
struct GameSystemClock {
    bool exists = true;
    std::uint32_t dayCount = 0; // 0-based day
    bool inCave = false;
    std::uint32_t flags = 0; // 0x10 while the day-end state runs
    int gameMode = 0;        // 0 story
    int dopeCount = 2;       // berries per spray
    float debt = 10000.0f;
};
GameSystemClock& gameSystemClock();

// The running game as the play data reads it: the game system, its day clock
// and the AI constants while they exist, the record above otherwise.
namespace Play {
bool inCave();
std::uint32_t flagWord();
int gameMode();
std::uint32_t day();
void setDay(std::uint32_t day);
int berriesPerSpray();
float debt();
} // namespace Play

class KindCounter {
public:
    void alloc(int length);
    void clear();
    void copyFrom(const KindCounter& other);
    std::uint8_t& operator()(int index);
    std::uint8_t operator()(int index) const;
    bool allNonZero() const;
    // Bytes with value 2 set.
    int countCollected() const;
    int length() const { return int(mBytes.size()); }

    void write(Stream& stream) const;
    void read(SaveReader& reader);

    std::vector<std::uint8_t> mBytes;
    bool mAllocated = false;
};

class PelletCropMemory {
public:
    // First-collection bits.
    static constexpr std::uint8_t kCollected = 2;
    static constexpr std::uint8_t kShown = 4;

    PelletCropMemory(int treasures, int items, int carcasses);
    PelletCropMemory(const PelletCropMemory&) = default;
    PelletCropMemory& operator=(const PelletCropMemory&) = delete;
    virtual ~PelletCropMemory() = default;

    virtual void read(SaveReader& reader);
    virtual void write(Stream& stream) const;

    std::unique_ptr<PelletCropMemory> clone() const;
    void copyFrom(const PelletCropMemory& other);
    void clear();
    // Treasure and item bytes with value 2 set.
    int countCollected() const;
    // The counter of a pellet kind; null for other kinds.
    KindCounter* counterOf(int kind);

    KindCounter mTreasure;
    KindCounter mItem;
    KindCounter mCarcass;
};

class PelletFirstMemory : public PelletCropMemory {
public:
    using PelletCropMemory::PelletCropMemory;

    virtual bool recordFirstCollection(int kind, int configIndex);
    virtual void markCollected(int kind, int configIndex);
    virtual void unmarkCollected(int kind, int configIndex);
};

// The captain's equipment word (item bits 0-11) and a second byte pair.
struct KestorData {
    bool hasItem(int bit) const;
    // Bits 10 and 11 open courses 1 and 2 of the global play data.
    void setItem(int bit);

    std::uint8_t mItem[2] = {}; // high byte first
    std::uint8_t mOther[2] = {};
};

struct CaveSaveData {
    void reset();

    bool mInCave = false;
    int mCourseIndex = -1;
    std::uint32_t mCaveId = 0;
    ZibbiContainer mSquad;
    float mTime = 0.0f;
    bool mTimedEnemyAlive = true;
    float mTimedEnemyTimer = 0.0f;
    int mFloor = 0;
    std::uint8_t mActivePlayer = 0;
    // Both captains' health, kept from floor to floor of a cave.
    float mNaviHealth[2] = {};
};

struct CaveRecord {
    std::uint8_t treasures = 0;
    int state = 0; // 0 never entered, 1 entered once, 2 entered again
};

class PlayData : public CNode {
public:
    static constexpr int kStreamSize = 49024;
    static constexpr int kDemoFlags = 57;
    static constexpr int kTekiKinds = 102;
    // Clear flags.
    static constexpr std::uint8_t kDebtRepaid = 1;
    static constexpr std::uint8_t kFinalEnding = 2;
    static constexpr std::uint8_t kSecondCaptain = 4;
    // Course flags.
    static constexpr std::uint8_t kCourseOpen = 1;
    static constexpr std::uint8_t kCourseVisited = 2;
    static constexpr std::uint8_t kCourseInitialGenerators = 4;
    // The world map has announced the course as opened; apart from the
    // visited bit, which the course's first-visit generators take.
    static constexpr std::uint8_t kCourseNewsTaken = 8;

    // Sized from playDataShape().
    PlayData();
    ~PlayData() override;
    PlayData(const PlayData&) = delete;
    PlayData& operator=(const PlayData&) = delete;

    // Makes the global instance on the current heap; a second one stops the
    // program. The start-up loader runs it with the system heap current; the
    // global is published with release order.
    static void createGlobal();
    static bool hasGlobal();
    // Test-only: drops the global (the next playData() makes a new one).
    static void destroyGlobalForTest();

    void reset();
    void setAllOpen(bool on, bool allDemosSeen);
    // A test boot's new game: every area open, every Onion found and every
    // story flag set, but the five cutscenes a test still wants to see
    // unless `keepFlags`.
    void setupDebugStart(bool on, bool keepFlags) { setAllOpen(on, keepFlags); }
    void setAllOnionAndMeetFlags();
    void clearOnionAndMeetFlags();

    bool hasContainer(int colour) const;
    void setContainer(int colour);
    bool hasBootContainer(int colour) const;
    void setBootContainer(int colour);
    bool hasMeetZibbi(int colour) const;
    void setMeetZibbi(int colour);
    void setDemoFlag(int bit) { mDemoFlags.setFlag(std::uint16_t(bit)); }
    bool isDemoFlag(int bit) const { return mDemoFlags.isFlag(std::uint16_t(bit)); }
    void setFindItemDemoFlag(int bit) { mFindItemDemoFlags.setFlag(std::uint16_t(bit)); }
    bool isFindItemDemoFlag(int bit) const { return mFindItemDemoFlags.isFlag(std::uint16_t(bit)); }

    void setCurrentCourse(int course);
    int getCurrentCourse() const { return mCaveSaveData.mCourseIndex; }
    const PlayCourseShape* getCurrentCourseInfo() const;
    void setCurrentCave(std::uint32_t caveId, int floor);
    void setCurrentFloor(int floor);
    void leaveCave() { mCaveSaveData.mInCave = false; }
    void getCurrentCave(std::uint32_t* caveId, int* floor) const;

    int courseCount() const { return int(mCourseFlags.size()); }
    void openCourse(int course);
    bool courseOpen(int course) const;
    bool visitCourse(int course);
    bool isCourseNewlyOpen(int course) const;
    // True once for an open course: the world map shows it as new.
    bool takeCourseOpenNews(int course);
    void setInitialGeneratorsDone(int course);
    bool initialGeneratorsDone(int course) const;
    // A landing on an open course: marks it visited and answers true once,
    // while its first-visit generators are not yet placed.
    bool takeInitialGenerators(int course);
    void setAllCourses(bool open);
    int getCourseCounter(int course) const;
    void incCourseCounter(int course);
    int getCourseCounterLimit(int course) const;
    bool isCaveFirstTime(int course, std::uint32_t caveId);
    void setCaveVisited(int course, std::uint32_t caveId);
    int incCaveZudarur(int course, std::uint32_t caveId);
    int getZudarurNum_Cave(int course, std::uint32_t caveId) const;
    int getZudarurMax_Cave(int course, std::uint32_t caveId) const;
    void saveWorldMapSnapshot();
    int getOldCourseCounter(int course) const;
    int getOldZudarurNum_Cave(int course, std::uint32_t caveId) const;
    int getOldMoney() const { return mOldMoney; }
    bool isOldCaveFirstTime(int course, std::uint32_t caveId);

    // The pellet is given by its kind and config index; its money by value.
    bool recordFirstCollection(int kind, int configIndex);
    void markCollected(int kind, int configIndex);
    void unmarkCollected(int kind, int configIndex);
    void countPelletToday(int kind, int configIndex, int money);
    void countPelletInCave(int kind, int configIndex);
    bool wasPelletCollected(int kind, int configIndex);
    bool isCollectedById(const char* configName);
    bool isNewInEncyclopedia(const char* configName);
    bool hasNewEncyclopediaEntry() const;
    void markEncyclopediaSeen();
    bool isReadyForFinalEnding() const;
    // The captain-model flag the captains' models and the ship's menu read:
    // once the debt is repaid the second captain's default model changes.
    bool secondCaptainModelFlag() const { return (mClearFlags & kDebtRepaid) != 0; }

    int getDopeCount(int kind) const;
    void setDopeCount(int kind, int count);
    void addDope(int kind);
    bool hasDope(int kind) const { return getDopeCount(kind) > 0; }
    int useDope(int kind);
    int getDopeFruitCount(int kind) const;
    bool addDopeFruit(int kind);

    int getRepayLevel() const;
    static int repayThresholdPercent(int level);
    bool isRepayEventPending() const;
    void markRepayLevels();
    // The level of the whole debt paid.
    static constexpr int kLastRepayLevel = 9;
    // The ship the whole debt paid for is upgraded: it turns golden.
    void upgradeShipOnceRepaid();

    int getPlayMinutes() const;
    void computeDayEndResult();
    void shiftDayEndResult();
    // The mail history gets the mail (or the final result's marker, -2) at
    // its front; the oldest entry goes.
    void pushMailHistory(int mail) { mMailSaveData.pushHistory(std::uint8_t(mail)); }
    int getDayEndCurrent(int index) const;
    int getDayEndPrevious(int index) const;

    void write(Stream& stream);
    // False, with one log line, for a stream that does not fit the loaded
    // lists or ends early; the record is then partly filled (reset it).
    bool read(Stream& stream);
    // The ship's flags as the kept progress tells them: golden once the whole
    // debt is paid, the wemsy bit once the treasure "wemsy" was collected.
    void restoreShipFlags();

    std::uint8_t mAllOpen = 0;
    std::uint8_t mSaved = 0;
    std::uint64_t mDayEndScratch = 0;
    std::uint8_t mKestorDown = 0;
    float mKestorDownPos[2] = {};
    std::uint8_t mOnionFound = 0;
    std::uint8_t mOnionBooted = 0;
    std::uint8_t mMetColours = 0;
    // Set when a course is opened outside the story (and by the developer
    // boot), cleared when the story's main play starts: ordinary Zibbi
    // generators make Zibbis only while it is set.
    std::uint8_t mFieldZibbiFlag = 0;
    std::uint8_t mClearFlags = 0;
    // The ship's flags: bit 0 the golden ship, bit 2 the wemsy delivered
    // (the second captain's rescue). The save stream has no byte for them:
    // a read tells them again from what it keeps (`restoreShipFlags`).
    static constexpr std::uint8_t kShipGolden = 1;
    static constexpr std::uint8_t kShipWemsyDelivered = 4;
    std::uint8_t mShipFlags = 0;
    std::uint8_t mDemoBytes[kDemoFlags / 8 + 1] = {};
    BitFlagArray mDemoFlags;
    std::vector<std::uint8_t> mFindItemDemoBytes;
    BitFlagArray mFindItemDemoFlags;
    TekiStat::Mgr mTekiStatMgr;
    KestorData mKestorData;
    KestorData* getKestorData() { return &mKestorData; }
    CaveSaveData mCaveSaveData;
    MailSaveData mMailSaveData;
    ZibbiContainer mZibbiContainer;
    std::unique_ptr<PelletFirstMemory> mFirstMemory;
    std::unique_ptr<PelletCropMemory> mTodayMemory;
    std::unique_ptr<PelletCropMemory> mCaveMemory;
    std::int32_t mTreasureCount = 0;
    std::int32_t mDopeCount[2] = {};
    std::int32_t mDopeFruit[2] = {};
    std::uint64_t mPlayStart = 0;
    std::vector<std::uint8_t> mCourseFlags;
    std::vector<std::uint8_t> mCourseCounters;
    std::vector<std::vector<CaveRecord>> mCaves;
    // Per course: used-up generators of the "nonloops" and "loops" lists.
    std::vector<std::vector<std::uint8_t>> mLimitBytes[2];
    std::vector<BitFlagArray> mLimitGens[2];
    std::int32_t mMoney = 0;
    std::int32_t mCaveMoney = 0;
    std::uint16_t mRepayFlags = 0;
    std::vector<std::uint8_t> mOldCourseCounters;
    std::vector<std::vector<CaveRecord>> mOldCaves;
    std::int32_t mOldMoney = 0;
    std::int32_t mDayEndPrevious[6] = {};
    std::int32_t mDayEndCurrent[6] = {};
    std::unique_ptr<GeneratorCache> mGeneratorCache;
    // Set when a cave's first floor (floor 0) has been built.
    bool mCaveFirstFloor = false;

private:
    void checkCourse(int course) const;
    int caveIndex(int course, std::uint32_t caveId) const;
    float repayPercent() const;
};

// The global play data, sized by playDataShape(). Asked for before the
// start-up loader made it (a test, a tool), it is made on the system heap, or
// on the current heap without a system.
PlayData& playData();

} // namespace Game
