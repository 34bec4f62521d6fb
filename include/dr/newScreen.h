// The HUD and menu scenes 10000-10027: thin scenes that name their archive
// and display member, create their screen objects, set the background fill,
// decide which scenes may replace them and report their finish state. Each
// scene is described by one row of the scene table; the few with hooks of
// their own are classes of their own.
#pragma once

#include <cstdint>

#include "Screen/ObjBase.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"

namespace dr::newScreen {

// The scene identifiers of this family.
enum SceneId : int {
    kGround = 10000,
    kCave = 10001,
    kVs = 10002,
    kFloor = 10003,
    kContenaFirst = 10004,
    kContenaLast = 10008,
    kUfoMenu = 10009,
    kSMenuPause = 10010,
    kSMenuPauseDoukutu = 10011,
    kSMenuItem = 10012,
    kSMenuMap = 10013,
    kCourseName = 10014,
    kAnaDemo = 10015,
    kKanketuMenu = 10016,
    kCaveMore = 10017,
    kKantei = 10018,
    kSpecialItem = 10019,
    kChallenge2P = 10020,
    kSave = 10021,
    kFinalMsg = 10022,
    kChallenge1P = 10023,
    kSMenuPauseVS = 10024,
    kWorldMapInfoWindow0 = 10025,
    kWorldMapInfoWindow1 = 10026,
    kSMenuCont = 10027,
};

// How the objects that stand in for a scene's screens end their scene until
// the screens come: a HUD runs on; a window or notice answers as the
// player's cancel would and ends; a question or menu answers so and, a frame
// later (so that the game reads the answer), returns to the scene below; a
// pause page closes as B would; the appraisal and the special item answer
// and run on until the game closes them.
// The ready / go notice answers that the "go" came and then returns to the
// HUD below it (or leads to the last-floor notice when its member asks); the
// last-floor notice returns to the HUD a frame after it started. A page of
// the day-end result before the last turns to the next page with the record
// they share, as the player's A would.
enum class StandInEnd : std::uint8_t { RunsOn, Cancels, CancelsBack, ClosesPage, Answers, ReadyGo, Back, NextPage };

// What a scene makes for each of its objects: the HUD objects built so far
// and a stand-in for every other. The tests of the framework and the facade,
// which script their scenes frame by frame, have every object made as the
// stand-in it was (one setting for the program; null puts the default back).
using ObjMaker = ::Screen::ObjBase* (*)(const char* objName, StandInEnd end);
::Screen::ObjBase* makeSceneObj(const char* objName, StandInEnd end);
::Screen::ObjBase* makeStandInObj(const char* objName, StandInEnd end);
void setObjMaker(ObjMaker maker);

// Writes the answer the player's cancel gives into a member the stand-ins
// know (a question's No, a container's cancel, the ship menu closed, the
// appraisal done, the final message's No, a window's cancel row, a result
// screen or the high-score list closed, the day-end result's mail read and
// play going on); other members are left as they are.
void writeCancelAnswer(::dr::Screen::DispMemberBase& member);

// Which scenes may replace a scene (when the request is not immediate).
struct SceneAccepts {
    enum class Rule : std::uint8_t { Any, Only, AllBut } rule = Rule::Any;
    const int* ids = nullptr;
    int count = 0;
    bool allows(int sceneType) const;
};

struct SceneRow {
    int id;
    std::uint64_t member;
    const char* archive;
    bool keepsBackup;
    bool drawsDuringCutscene;
    // Its objects' names, in creation order (null-terminated list).
    const char* const* objects;
    // Only this object is started with the scene (null: all).
    const char* startsOnly;
    // The background alpha set once the objects exist; -1 leaves it.
    int bgAlpha;
    SceneAccepts accepts;
    // Returning to the scene below does not push this scene again.
    bool backupDropsKeep;
    StandInEnd standIn;
    // The owner tag of the scene's member.
    std::uint32_t owner = ::Screen::ownerTag("DRM");
    // The identifier the scene reports when it is not its own (0: its own).
    int reportsAs = 0;
};

// The table's row of a scene identifier; null outside 10000-10027 and for
// those without a scene.
const SceneRow* findSceneRow(int id);

class TableScene : public ::Screen::SceneBase {
public:
    explicit TableScene(const SceneRow& row_) : row(row_) {}

    int getSceneType() override { return row.reportsAs ? row.reportsAs : row.id; }
    std::uint32_t getOwnerID() override { return row.owner; }
    std::uint64_t getMemberID() override { return row.member; }
    bool usesBackupSceneInfo() override { return row.keepsBackup; }
    bool drawsDuringCutscene() override { return row.drawsDuringCutscene; }
    const char* getArchiveName() override { return row.archive; }
    void doCreateObjects(QKRArchive* archive) override;
    // Scenes without an archive make their objects once the load is done.
    void doAfterLoad(Resource::MgrCommand* command) override;
    bool doAllowSetScene(const ::Screen::SetSceneArg& arg) override;
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    void doAdjustBackupScene(::Screen::SetSceneArg& arg) override;

    const SceneRow& row;

protected:
    void createObjects(QKRArchive* archive);
};

// The pause pages 10010-10013 and 10027: the page objects set the finish
// state (1 until then).
class SceneSMenuBase : public TableScene {
public:
    using TableScene::TableScene;
    int doFinishState() override { return finishState; }

    std::int32_t finishState = 1;
};

// The three cave questions share one archive and differ in their member.
class AnaDemo final : public TableScene {
public:
    // Stops the program for an identifier that is not a cave question.
    explicit AnaDemo(int id);
    int getSceneType() override { return sceneType; }
    // One question window (dr/AnaDemo.h) over the fill.
    void doCreateObjects(QKRArchive* archive) override;

    std::int32_t sceneType;
};

// The containers 10004-10008: every one made reports 10004 (a ship
// container reports its own once its member says which).
class Contena final : public TableScene {
public:
    explicit Contena(const SceneRow& row_) : TableScene(row_) {}
    int getSceneType() override { return sceneType; }
    void doCreateObjects(QKRArchive* archive) override;

    std::int32_t sceneType = kContenaFirst;
};

// The banners without an archive of their own: once the load is done each
// mounts the archive its member names (the floor's by the language, the
// course's by the course) and makes its object with it.
class Floor final : public TableScene {
public:
    explicit Floor(const SceneRow& row_) : TableScene(row_) {}
    void doAfterLoad(Resource::MgrCommand* command) override;
};

class CourseName final : public TableScene {
public:
    explicit CourseName(const SceneRow& row_) : TableScene(row_) {}
    void doAfterLoad(Resource::MgrCommand* command) override;
};

// The pause menu's map page: once its archive is loaded it mounts the map
// picture of the area its member names.
class SMenuMap final : public SceneSMenuBase {
public:
    explicit SMenuMap(const SceneRow& row_) : SceneSMenuBase(row_) {}
    void doAfterLoad(Resource::MgrCommand* command) override;

    QKRArchive* mapPicture = nullptr;
};

// The save question has no archive of its own: once the load is done it
// loads the save headers' resources and makes its object.
class Save final : public TableScene {
public:
    explicit Save(const SceneRow& row_) : TableScene(row_) {}
    void doAfterLoad(Resource::MgrCommand* command) override;
};

// The final message reports its member's answer (0 until answered).
class FinalMsg final : public TableScene {
public:
    explicit FinalMsg(const SceneRow& row_) : TableScene(row_) {}
    int doFinishState() override;
};

// The world map's windows report their member's row and draw over the fill
// their member asks for.
class WorldMapInfoWindow final : public TableScene {
public:
    explicit WorldMapInfoWindow(const SceneRow& row_) : TableScene(row_) {}
    void doCreateObjects(QKRArchive* archive) override;
    int doFinishState() override;
};

// The surface HUD: it drives the day-end count-down and the hurry-up
// warning from the day clock, and fades the music out before the warning
// and back in after it.
class Ground final : public TableScene {
public:
    explicit Ground(const SceneRow& row_) : TableScene(row_) {}
    void doActiveFrame() override;

    std::uint8_t countDownStarted = 0;
    std::uint8_t hurryUpStarted = 0;
    std::uint8_t fadeOutDone = 0;
    std::uint8_t fadeInDone = 0;
    std::uint8_t countDownFadeDone = 0;

private:
    void startObjNamed(const char* objName);
    void runCountDown(float ratio, float countDownPoint, bool sound);
    void runHurryUp(float ratio, float warningPoint, float fadeSpan, bool sound);
};

// The challenge HUDs: once the time left comes within the end count-down's
// length they start their end-count objects (again after the time went
// back up).
class ChallengeBase final : public TableScene {
public:
    explicit ChallengeBase(const SceneRow& row_) : TableScene(row_) {}
    void doActiveFrame() override;

    std::uint8_t counting = 0;
};

// The length of the end count-down in seconds; the count-down objects read
// the same value.
extern int countDownLength;

// The start argument of the challenge HUDs, carrying the HUD's first value.
template <int SceneType>
class SArgChallenge final : public ::Screen::StartSceneArgTemplate<SArgChallenge<SceneType>> {
public:
    int getSceneType() const override { return SceneType; }
    float value = 1.5f;
};
using SArgChallenge2P = SArgChallenge<kChallenge2P>;
using SArgChallenge1P = SArgChallenge<kChallenge1P>;

// The hurry-up jingle plays once a day, however often the surface HUD is
// made again; the story's main state clears it when it starts.
extern bool hurryUpJinglePlayed;

// A new scene of the family in the current heap; null for an identifier
// the family does not make.
::Screen::SceneBase* createScene(int id);

// The object that stands in for a screen of the family: it shows its name
// (the framework's default draw) and ends its scene as the row says.
class StandInObj final : public ::Screen::ObjBase {
public:
    StandInObj(const char* name_, StandInEnd end_);
    bool doStart(const ::Screen::StartSceneArg*) override {
        ++starts;
        return true;
    }
    bool doUpdate() override;

    StandInEnd end;
    int starts = 0;
    // A notice's jingle, stopped while a cutscene plays over it.
    bool jingleOn = true;
    // Active frames so far.
    int updates = 0;

private:
    bool readyGoFrame(::Screen::SceneBase& scene);
    bool turnPage(::Screen::SceneBase& scene);
};

} // namespace dr::newScreen
