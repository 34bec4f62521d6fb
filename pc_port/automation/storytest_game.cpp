// The story autopilot's side of the game: its questions answered from the
// game's objects, the cutscene log and the movie player, and its actions
// carried out on them.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <SDL.h>

#include "BootSection.h"
#include "CNode.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "gameFlow.h"
#include "hooks/automation.h"
#include "hooks/frontend.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/overlays.h"
#include "Game/hooks/vr_render.h"
#include "System.h"
#include "Z2QME/movieMessage.h"
#include "pc_port/vr_view/cutscene.h"
#include "qil/CardError.h"
#include "qil/FileSelect.h"
#include "qil/MemoryCard.h"
#include "storytest.h"
#include "test_boot.h"

namespace storytest {
namespace {

// Turns an opaque handle back into the game object it stands for. A cast from void* neither checks
// the type nor shifts to a base class, so the handle must hold the address at which a T begins,
// and the object must still be alive. Null passes through as null.
template <typename T>
T* object(Ref ref) {
    return static_cast<T*>(const_cast<void*>(ref));
}

// The view used for what captains, Zibbi and other creatures share, such as position, kill and
// stimulate. Captain-specific members go through object<Game::Navi> instead.
Game::Creature* creature(Ref ref) { return object<Game::Creature>(ref); }

// The running section as a story section, or null when there is no game system, no section, or a
// section of another kind. The dynamic cast does the telling apart, so callers need only the null
// test.
Game::SingleGameSection* storySection() {
    if (!Game::gameSystem || !Game::gameSystem->mSection) return nullptr;
    return dynamic_cast<Game::SingleGameSection*>(Game::gameSystem->mSection);
}

// A front-end flow's state id, -1 before its machine has a state (its own
// getters stop the program then).
template <typename Flow>
int flowStateId(const Flow& flow) {
    // The test on mCurrentState has to come first, since the id is read through it. The -1 is
    // passed on as an ordinary value, and the switches and filesOpening below handle it as a flow
    // that has not started.
    return flow.mCurrentState ? int(flow.mCurrentState->mId) : -1;
}

// The card dialogs on the way to a new file: the question whether to make
// the save file (its cursor read), the message that it is made, and the
// dialog sliding in or the card working, which take no key.
FrontView cardDialogView(const qil::CardError::TMgr& card) {
    using qil::Screen::TMemoryCard;
    // The dialog is read alongside the flow's state because the state alone does not tell whether
    // keys are taken: the flow can already be in its question state while the dialog is still
    // opening.
    const TMemoryCard& dialog = card.dialog;
    // Its opening counts down to 0; a busy message stands while the card works.
    const bool settled = dialog.openCount == 0 && !dialog.busy;
    switch (flowStateId(card)) {
    case qil::CardError::kQ03_DoYouCreateNewFile:
        // Both conditions must hold before the question is reported. With openCount at 5, for
        // instance, settled is false and the answer is Busy, so the caller waits instead of
        // pressing a key.
        if (dialog.state != TMemoryCard::kQuestion || !settled) return {FrontScreen::Busy};
        // The second value is true while the cursor stands on yes, which lets the caller move it
        // before confirming.
        return {FrontScreen::CardQuestion, dialog.answer == TMemoryCard::kYes};
    case qil::CardError::kW09_FinishCreateNewFile:
        return {dialog.state == TMemoryCard::kMessage && settled ? FrontScreen::CardMessage : FrontScreen::Busy};
    // The not yet started machine is listed with the waiting states. Left to the default it would
    // read as Other, a dialog off the expected way, instead of one still to come.
    case -1:
    case qil::CardError::kStandby:
    case qil::CardError::kEmptyScreen:
    case qil::CardError::kWN1_NowCreateNewFile: return {FrontScreen::Busy};
    // Card states outside the new file path end here, so that they are not mistaken for a wait
    // that will pass by itself.
    default: return {FrontScreen::Other};
    }
}

// The file screen's states before its plates take keys.
bool filesOpening(int state) {
    // The -1 comes from flowStateId and means the file machine has no state yet, which counts as
    // opening too.
    return state == -1 || state == qil::FS::kStandby || state == qil::FS::kOpenScene || state == qil::FS::kCheckData ||
           state == qil::FS::kDecideData;
}

// The file select's screen: a card dialog, the plates, or the New Game
// screen the flow waits on once an empty file was taken.
FrontView fileSelectView() {
    namespace fsel = qil::FileSelect;
    const fsel::TMgr* flow = fsel::TMgr::getInstance();
    if (!flow) return {FrontScreen::None};
    switch (flowStateId(*flow)) {
    case fsel::kCardError: return cardDialogView(flow->cardError);
    case fsel::kScreenFileSelect: {
        // The downcast rests on the case label: the state with this id is taken to be the file
        // select screen's own class. A new label sharing this branch would break that.
        const auto* screen = static_cast<const fsel::FSMState_ScreenFileSelect*>(flow->mCurrentState);
        // Asked before the plates, because the pending new game decides the screen whatever state
        // the file machine reports.
        if (screen->newGamePending) return {FrontScreen::NewGame};
        const int files = flowStateId(flow->files);
        if (files == qil::FS::kSelectData) return {FrontScreen::FilePlates};
        return {filesOpening(files) ? FrontScreen::Busy : FrontScreen::Other};
    }
    // Other states of the outer flow count as passing ones, unlike the default of the card dialog,
    // which reports Other.
    default: return {FrontScreen::Busy};
    }
}

// The challenge or battle section while the game system runs one.
Game::VsGameSection* versusSection() {
    // The mode is checked before the section is cast, and both ends of the range count: modes 1, 2
    // and 3 go on to the cast, while 0 and 4 give null. The cast can still give null if the
    // section is of another class.
    constexpr int kFirstVersusMode = 1;
    constexpr int kLastVersusMode = 3;
    if (!Game::gameSystem || !Game::gameSystem->mSection) return nullptr;
    const int mode = Game::gameSystem->mMode;
    if (mode < kFirstVersusMode || mode > kLastVersusMode) return nullptr;
    return dynamic_cast<Game::VsGameSection*>(Game::gameSystem->mSection);
}

// Where carried things are brought: the pod in a cave, the ship above ground. Either can be
// missing even when the manager exists, so the result must be tested.
Game::Onyon* carryOnion() {
    if (!Game::ItemOnyon::mgr) return nullptr;
    return Game::gameSystemInCave() ? Game::ItemOnyon::mgr->getPod() : Game::ItemOnyon::mgr->ship;
}

// Copies the Zibbi's values at this moment into a plain view. The copy does not follow later
// changes, while its id is the live object's address and can be used as a handle only as long as
// that object lives.
ZibbiView readZibbi(Game::Zibbi& z) {
    ZibbiView v;
    v.id = &z;
    const Vector3f at = z.getPosition();
    v.at = Vec{at.x, at.y, at.z};
    // The captain's address, comparable with the handles that captain and activeCaptain return;
    // null means the Zibbi has no captain set.
    v.leader = z.mCaptain;
    v.action = z.getCurrActionID();
    v.wild = z.isMarked();
    v.colour = z.mKind;
    v.state = int(z.getStateID());
    v.throwable = z.isThrowable();
    return v;
}

// A snapshot like readZibbi's. The carry numbers belong together: carrying is the present power,
// to be set against minCarriers and maxCarriers from the pellet's configuration.
PelletView readPellet(Game::Pellet& p) {
    PelletView v;
    v.id = &p;
    const Vector3f at = p.getPosition();
    v.at = Vec{at.x, at.y, at.z};
    // A std::string must not be built from a null pointer, so a pellet without a configuration
    // name gets an empty one.
    v.name = p.getConfigName() ? p.getConfigName() : "";
    v.kind = p.getKind();
    v.state = int(p.getStateID());
    // Held is derived from the capture matrix: a pellet with one set is fixed to something else,
    // and captureEnded is read separately from the dug out mark.
    v.held = p.captureMatrix != nullptr;
    v.captureEnded = p.mDugOut;
    v.minCarriers = p.getPelletConfigMin();
    v.maxCarriers = p.getPelletConfigMax();
    v.carrying = p.getTotalCarryPower();
    v.configIndex = p.getConfigIndex();
    return v;
}

// Walks the list of species managers and lets each one visit its living enemies. Without the
// general manager nothing is visited, so an empty result does not tell a missing manager from an
// empty field; enemyMgr() does.
template <typename F>
void eachLiveEnemy(F&& visit) {
    if (!Game::generalEnemyMgr) return;
    for (CNode* node = Game::generalEnemyMgr->mgrNodes.child; node; node = node->next)
        static_cast<Game::EnemyMgrNode*>(node)->mgr->visitAlive([&](Game::EnemyBase& e) {
            // The visitor's own result is dropped, so a caller cannot end the walk early.
            visit(e);
            return true; // every one of the species, not only its first
        });
}

// The type id is fetched first because the name lookup needs it. As with the other views, the id
// member is the live enemy and the rest are copies.
EnemyView readEnemy(Game::EnemyBase& e) {
    EnemyView v;
    v.id = &e;
    v.type = e.getEnemyTypeID();
    const char* name = Game::EnemyInfoFunc::getEnemyNameById(v.type, 0xFFFFFFFF);
    v.name = name ? name : "";
    const Vector3f at = e.getPosition();
    v.at = Vec{at.x, at.y, at.z};
    v.health = e.life;
    v.viewFlags = e.getLODInfo();
    v.soundCulled = e.isSoundCulled();
    v.state = e.getStateNumber();
    return v;
}

// Goes through the slots by index and skips those with no used item or a dead one. The loop keeps
// nothing but the index between steps and does not touch the sprout after the visit, so a visitor
// may kill the one it is given, as extinguishColour does.
template <typename F>
void eachLiveSprout(F&& visit) {
    Game::ItemZibbihead::Mgr* mgr = Game::ItemZibbihead::mgr;
    if (!mgr) return;
    for (int i = 0; i < Game::ItemZibbihead::Mgr::kCapacity; ++i)
        if (Game::ItemZibbihead::Item* s = mgr->getUsed(i); s && s->isAlive()) visit(*s);
}

// The story section's state object, but only while the state with id 3 is current. The id check is
// what justifies the static cast to GameState; in other states the function returns null.
Game::SingleGame::GameState* mainPlayState() {
    constexpr int kMainPlay = 3;
    Game::SingleGameSection* section = storySection();
    if (!section || !section->mCurrentState || int(section->mCurrentState->mId) != kMainPlay) return nullptr;
    return static_cast<Game::SingleGame::GameState*>(section->currState());
}

// Fills the fields shared by the item kinds. Open and barrel are passed in because each kind finds
// them differently: a geyser has no barrel, an entrance counts as open, and a hole is asked. Dead
// items are not left out but marked by alive.
ItemView itemView(Game::BaseItem& item, bool open, bool barrel) {
    const Vector3f p = item.getPosition();
    ItemView v;
    v.id = &item;
    v.at = Vec{p.x, p.y, p.z};
    v.alive = item.isAlive();
    v.open = open;
    v.barrel = barrel;
    return v;
}

// A cave's tag read as its four characters ("t_01").
std::string caveName(std::uint32_t tag) {
    std::string name;
    // Takes the highest byte first. For 0x745F3031 the shifts 24, 16, 8 and 0 give 0x74, 0x5F,
    // 0x30 and 0x31, which spell "t_01". The result is four characters long even if a byte is
    // zero.
    for (int shift = 24; shift >= 0; shift -= 8) name += char((tag >> shift) & 0xFF);
    return name;
}

// The return value tells whether the kind's manager exists, not whether items were found: true
// with nothing added means there are none. Items are appended, so the caller must pass an empty
// list if it wants this kind alone.
bool readItems(ItemKind kind, std::vector<ItemView>* out) {
    switch (kind) {
    case ItemKind::Geyser: {
        Game::ItemBigFountain::Mgr* mgr = Game::ItemBigFountain::mgr;
        if (!mgr) return false;
        // The manager is walked by its cursor, from getStart to getEnd by getNext, and a cursor
        // whose object is null is skipped.
        for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c))
            if (auto* g = static_cast<Game::ItemBigFountain::Item*>(mgr->getObject(c)))
                out->push_back(itemView(*g, g->isOpen(), false));
        return true;
    }
    case ItemKind::CaveEntrance:
        if (!Game::ItemCave::mgr) return false;
        for (Game::ItemCave::Item* cave : Game::ItemCave::mgr->items)
            if (cave) {
                // A linked object is what makes the entrance count as barred by a barrel; open
                // stays true either way, so a caller must look at both fields.
                out->push_back(itemView(*cave, true, cave->link != nullptr));
                // itemView does not know the cave's tag, so the name is added to the entry just
                // pushed. It has to follow the push, or back() would be another item's entry.
                out->back().name = caveName(cave->caveCode);
            }
        return true;
    case ItemKind::Hole:
        if (!Game::ItemHole::mgr) return false;
        for (Game::ItemHole::Item* hole : Game::ItemHole::mgr->items)
            if (hole) out->push_back(itemView(*hole, hole->isOpen(), hole->link != nullptr));
        return true;
    }
    // Reached for a kind without a case above, which is answered like a missing manager.
    return false;
}

// The spicy kind of the play data's berry and spray counts.
constexpr int kSpicy = 0;
// The hand index of a pluck no hand of the headset makes.
constexpr int kQuickPluck = -1;

// Holds no fields of its own: answers are read from the game's globals at each call, so nothing
// here goes stale when a section is torn down. Questions about a missing global give a neutral
// value such as false, 0, -1 or an empty list. Methods that act on a handle expect it to be valid,
// and got from a recent query.
class GameStory final : public StoryGame {
public:
    // The steady clock does not jump when the system time is changed, so differences of two
    // readings can serve for timeouts. Its zero point means nothing, and its readings must not be
    // mixed with those of playNowNs, which come from another clock.
    std::int64_t nowNs() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::int64_t playNowNs() override { return pc_os_play_nanos(); }
    // The line goes through "%s" so that a percent sign in it is printed and not taken as a
    // format.
    void print(const std::string& line) override { test_boot_log("%s", line.c_str()); }
    void capture(const std::string& name) override { bw_render_request_capture(name.c_str()); }

    std::string endedCutscenes() override { return bw_view_story().history; }
    std::string currentCutscene() override { return bw_view_story().scene; }
    int cutsceneStarts() override { return bw_view_story().starts; }
    // The time is kept in the shared cutscene record and not in this object, next to the scene,
    // history and start count read above. setCutsceneFirstSeen writes the same field.
    double cutsceneFirstSeen() override { return bw_view_story().autopilotTime; }
    void setCutsceneFirstSeen(double t) override { bw_view_story().autopilotTime = t; }

    // With no movie player the state is -1 but the flags are 0, so only the state tells a missing
    // player from one without flags.
    int movieState() override { return Game::moviePlayer ? Game::moviePlayer->mState : -1; }
    std::uint32_t movieFlags() override { return Game::moviePlayer ? Game::moviePlayer->mFlags : 0; }
    bool movieHasMessages() override { return Game::moviePlayer && Game::moviePlayer->messageControl; }
    bool textBoxOpen() override {
        // movieHasMessages runs first and proves both pointers, which makes the read of the
        // control's state valid. Changing the order would read through null when no message
        // control exists.
        return movieHasMessages() && Game::moviePlayer->messageControl->state != Z2QME::Movie::TControl::kHidden;
    }

    bool gameSystem() override { return Game::gameSystem != nullptr; }
    int systemFlags() override { return Game::gameSystem ? Game::gameSystem->mFlags : 0; }
    bool paused() override { return Game::gameSystem && Game::gameSystem->isPaused(); }
    bool inCave() override { return Game::gameSystemInCave(); }
    float frameSeconds() override { return sys ? sys->deltaTime : 0.0f; }
    // The mode is reported only while a section exists, so a mode number held by a system without
    // one is answered with -1.
    int gameMode() override { return Game::gameSystem && Game::gameSystem->mSection ? Game::gameSystem->mMode : -1; }
    // The current state's id in the story section, or -1 outside the story or before its first
    // state. In the challenge and battle sections versusState answers instead.
    int stateId() override {
        Game::SingleGameSection* section = storySection();
        return section && section->mCurrentState ? int(section->mCurrentState->mId) : -1;
    }
    bool courseKnown() override {
        return Game::gameSystem && Game::gameSystem->mSection &&
               Game::gameSystem->mSection->getCurrentCourseInfo() != nullptr;
    }
    int courseIndex() override {
        // courseKnown proves the system, the section and the course info in one go, so the next
        // line can follow all three pointers.
        if (!courseKnown()) return -1;
        return static_cast<Game::CourseInfo*>(Game::gameSystem->mSection->getCurrentCourseInfo())->courseIndex;
    }
    int floorIndex() override {
        return Game::gameSystem && Game::gameSystem->mSection ? Game::gameSystem->mSection->getCurrFloor() : -1;
    }
    int dayCount() override {
        return Game::gameSystem && Game::gameSystem->mTimeMgr ? Game::gameSystem->mTimeMgr->mDayCount : -1;
    }

    bool playData() override { return Game::PlayData::hasGlobal(); }
    // playData() has to be asked first here and in the methods below, since Game::playData() is
    // used as a reference and leaves no null to test.
    bool demoFlag(int flag) override { return playData() && Game::playData().isDemoFlag(flag); }
    bool courseOpen(int course) override { return playData() && Game::playData().courseOpen(course); }
    bool fourthAreaClosed() override { return storytest_fourth_area_closed(); }
    // The marks point into the play data's own byte arrays and are not copies. They show later
    // changes and must not be kept beyond the life of that memory. Without play data or a first
    // memory the default marks are returned.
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
    // Looks the captain up by the index stored in it, not by its place in the manager's list, and
    // gives null if no captain bears that index.
    Ref captain(int index) override {
        Game::NaviMgr* mgr = Game::naviMgr;
        if (!mgr) return nullptr;
        for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c))
            if (Game::Navi* navi = mgr->getObject(c); navi && navi->mIndex == index) return navi;
        return nullptr;
    }
    // The one captain question here that takes a null handle, so the result of activeCaptain can
    // be passed straight in; null gives -1.
    int captainIndex(Ref c) override { return c ? object<Game::Navi>(c)->mIndex : -1; }
    // Works for creature handles in general, not just captains, as it goes through Creature. The
    // handle must not be null.
    Vec position(Ref c) override {
        const Vector3f at = creature(c)->getPosition();
        return Vec{at.x, at.y, at.z};
    }
    void setPosition(Ref c, const Vec& at) override { creature(c)->setPosition(Vector3f(at.x, at.y, at.z), false); }
    void setFacing(Ref c, float angle) override { object<Game::Navi>(c)->faceDir = angle; }

    bool zibbiMgr() override { return Game::zibbiMgr != nullptr; }
    // Collects the living Zibbi into a list of its own, so a caller may kill or change them while
    // going through it without upsetting the manager's walk.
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
        // The Zibbi fills the argument in first and the pellet is set afterwards, so the action
        // starts with the pellet asked for whatever this step wrote there. A Zibbi without a brain
        // is left as it is.
        zibbi->initTransportArg(arg);
        arg.pellet = object<Game::Pellet>(pellet);
        if (zibbi->mBrain) zibbi->mBrain->start(kActionCarry, &arg);
    }

    std::vector<PelletView> livePellets() override {
        std::vector<PelletView> all;
        // The test stands before the iterator is made, so the pellets are walked only when their
        // manager exists.
        if (!Game::pelletMgr) return all;
        for (Game::PelletIterator it; !it.isDone(); it.next())
            if (Game::Pellet* p = *it; p && p->isAlive()) all.push_back(readPellet(*p));
        return all;
    }
    bool onion() override { return carryOnion() != nullptr; }
    // Without an onion the result is a default Vec, which looks like a real place; ask onion()
    // first to tell the two apart.
    Vec carryGoal() override {
        Game::Onyon* o = carryOnion();
        if (!o) return Vec{};
        const Vector3f at = o->getGoalPos();
        return Vec{at.x, at.y, at.z};
    }
    // On false *y is left untouched. plantSprout and birthRedIntoSquad rely on this: they put a
    // fallback height into y before the call and ignore the result.
    bool groundHeight(float x, float z, float* y) override {
        if (!Game::mapMgr) return false;
        const float height = Game::mapMgr->getMinY(Vector3f(x, 0.0f, z));
        // Where no triangle lies the map answers a height far out of the
        // world (far below on the surface, far above in a cave).
        constexpr float kNoGroundBelow = -100000.0f, kNoGroundAbove = 300000.0f;
        // The limits themselves count as no ground: -100000 is refused, while a height of -250 is
        // passed on.
        if (height <= kNoGroundBelow || height >= kNoGroundAbove) return false;
        *y = height;
        return true;
    }
    bool cameraChanging() override { return Game::cameraMgr && Game::CameraMgr::isCameraChanging(); }
    // The play cameras keep no change word of their own: the pair is
    // reported as missing.
    bool cameraWords(int* kestor, int* wemmet) override {
        *kestor = *wemmet = -1;
        return false;
    }
    bool cameraEndPending() override { return Game::cameraMgr && Game::cameraMgr->mChangeCallback; }

    bool systemObject() override { return sys != nullptr; }
    // False means there is no sound manager or no current scene; true with nothing added means a
    // scene without sequences. Entries are appended to the list, and the walk ends at the first
    // index for which getSeq gives null.
    bool soundScene(std::vector<MusicSeq>* out) override {
        if (!ZSGame::ZibSceneMgr::get()) return false;
        ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
        if (!scene) return false;
        for (std::uint32_t i = 0; ZSSystem::SeqBase* seq = scene->seqMgr.getSeq(i); ++i) {
            MusicSeq m;
            m.kind = seq->getSeqType();
            m.name = seq->name ? seq->name : "";
            QAISound* sound = seq->sound();
            m.sounding = sound != nullptr;
            // Silent is only said of a sequence that has a sound: a volume of 0.005 makes it so,
            // and for kind 1 so does not playing at any volume. Without a sound both sounding and
            // silent are false, so the two are not opposites.
            m.silent = sound && (sound->getVolume(0) < 0.01f || (m.kind == 1 && !seq->isPlaying()));
            out->push_back(m);
        }
        return true;
    }
    // The program ends as when its window is closed.
    void postQuit() override {
        // The event is zeroed and then queued; SDL copies it, so the local may go out of scope.
        // The call returns at once and the program ends later, when the event loop takes the event
        // up.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    bool headsetOn() override { return bw_play_vr_on(); }

    float captainHealth(Ref c) override { return object<Game::Navi>(c)->health; }
    int captainState(Ref c) override { return int(object<Game::Navi>(c)->getStateID()); }
    bool captainAlive(Ref c) override { return creature(c)->isAlive(); }
    void hurtCaptain(Ref c, float damage) override { object<Game::Navi>(c)->addDamage(damage, true); }
    void flickCaptain(Ref from, Ref to) override {
        // The first captain is the source of the blow and the second receives it, so swapping the
        // handles changes who is flicked.
        Game::InteractFlick flick(creature(from), 200.0f, 0.0f, -1000.0f);
        creature(to)->stimulate(flick);
    }

    // On false *at keeps its old value, whether the manager or just the onion of that colour is
    // missing.
    bool onionOfColour(int colour, Vec* at) override {
        Game::Onyon* o = Game::ItemOnyon::mgr ? Game::ItemOnyon::mgr->getOnyon(colour) : nullptr;
        if (!o) return false;
        const Vector3f p = o->getPosition();
        *at = Vec{p.x, p.y, p.z};
        return true;
    }
    bool shipExists() override { return Game::ItemOnyon::mgr && Game::ItemOnyon::mgr->ship; }
    Vec shipPosition() override {
        if (!shipExists()) return Vec{};
        const Vector3f p = Game::ItemOnyon::mgr->ship->getPosition();
        return Vec{p.x, p.y, p.z};
    }
    // The ship's drop point, as distinct from where it stands in shipPosition. Unlike carryGoal
    // this does not turn to the pod in a cave.
    Vec shipCarryGoal() override {
        if (!shipExists()) return Vec{};
        const Vector3f p = Game::ItemOnyon::mgr->ship->getGoalPos();
        return Vec{p.x, p.y, p.z};
    }

    int statePreset() override { return storytest_state_preset(); }
    bool presetApplied() override { return storytest_state_preset_applied(); }
    int money() override { return playData() ? Game::playData().mMoney : 0; }
    // A debt of -1 means the constants are not loaded, whereas money answers 0 without play data,
    // the same as an empty purse.
    int debtTotal() override { return Game::aiConstants ? Game::aiConstants->mDebt.value : -1; }

    bool enemyMgr() override { return Game::generalEnemyMgr != nullptr; }
    std::vector<EnemyView> liveEnemies() override {
        std::vector<EnemyView> all;
        eachLiveEnemy([&](Game::EnemyBase& e) { all.push_back(readEnemy(e)); });
        return all;
    }
    void damageEnemy(Ref e, float damage) override { object<Game::EnemyBase>(e)->addDamage(damage, 0.0f); }

    int sproutCount() override {
        // Tells a missing manager (-1) from a field without sprouts (0), which eachLiveSprout
        // alone would not show.
        if (!Game::ItemZibbihead::mgr) return -1;
        int n = 0;
        eachLiveSprout([&](Game::ItemZibbihead::Item&) { ++n; });
        return n;
    }
    std::vector<SproutView> liveSprouts() override {
        std::vector<SproutView> all;
        eachLiveSprout([&](Game::ItemZibbihead::Item& s) {
            const Vector3f p = s.getPosition();
            all.push_back(SproutView{&s, Vec{p.x, p.y, p.z}, s.colour, s.isPluckable()});
        });
        return all;
    }
    bool pluckNear(Ref c, const Vec& at) override {
        // The hand pulls the sprout it is given; the captain only says where
        // the hand is.
        Game::Navi* navi = object<Game::Navi>(c);
        // The search is centred on the given point, not on the captain, so the captain may stand
        // elsewhere. With no sprout found nothing is pulled and the result is false.
        Game::ItemZibbihead::Item* sprout = Game::Navi::findNearestSprout(at.x, at.y, at.z, 10.0f, nullptr);
        if (!sprout) return false;
        const Vector3f p = navi->getPosition();
        return Game::Navi::pluckByHand(sprout, kQuickPluck, p.x, p.z);
    }

    bool bagOfWeight(int weight, Vec* at) override {
        Game::ItemDownFloor::Mgr* mgr = Game::ItemDownFloor::mgr;
        if (!mgr) return false;
        for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c)) {
            auto* bag = static_cast<Game::ItemDownFloor::Item*>(mgr->getObject(c));
            // The weight must match exactly, and dead bags are passed over. If several bags need
            // the same weight, the first in the manager's order is taken.
            if (!bag || !bag->isAlive() || bag->weightNeeded != weight) continue;
            const Vector3f p = bag->getPosition();
            *at = Vec{p.x, p.y, p.z};
            return true;
        }
        return false;
    }
    bool birthRedIntoSquad(Ref c, const Vec& at) override {
        constexpr int kRed = 1;
        Game::ZibbiMgr* mgr = Game::zibbiMgr;
        // The birth can fail, or the manager can be missing; both give null here, and false is
        // returned before anything else is changed.
        Game::Zibbi* z = mgr ? mgr->birth() : nullptr;
        if (!z) return false;
        Game::ZibbiInitArg init;
        z->init(&init);
        z->changeShape(kRed);
        z->changeHappa(0);
        // Starts from the caller's height, so that the Zibbi is placed at at.y if groundHeight
        // finds no ground there, and on the ground otherwise.
        float y = at.y;
        groundHeight(at.x, at.z, &y);
        z->setPosition(Vector3f(at.x, y, at.z), false);
        Game::Navi* navi = object<Game::Navi>(c);
        // Joining the squad takes two steps: the captain is recorded in the Zibbi, and the
        // formation action is started with the same captain. The first alone would leave it with a
        // leader but no action to follow him.
        z->mCaptain = navi;
        ZibbiAI::ActFormationInitArg arg(navi, 0);
        if (z->mBrain) z->mBrain->start(kActionFormation, &arg);
        return true;
    }
    void throwAt(Ref c, Ref zibbi, const Vec& target) override {
        Game::Zibbi* z = object<Game::Zibbi>(zibbi);
        // The order matters: the Zibbi is put in the held state, thrown from it at the target, and
        // then set flying. Flying set earlier would make the throw start from a Zibbi that is not
        // held.
        z->changeState(Game::Zibbi::kStateHanged);
        object<Game::Navi>(c)->throwZibbi(z, Vector3f(target.x, target.y, target.z));
        z->changeState(Game::Zibbi::kStateFlying);
    }

    void setDayCount(int day) override {
        if (Game::gameSystem && Game::gameSystem->mTimeMgr) Game::gameSystem->mTimeMgr->mDayCount = day;
    }
    void clearDemoFlag(int flag) override {
        if (playData()) Game::playData().mDemoFlags.resetFlag(std::uint16_t(flag));
    }
    void setMoney(int amount) override {
        if (playData()) Game::playData().mMoney = amount;
    }
    bool debtRepaid() override {
        // Tests one bit of the clear flags, the same byte that clearFlags reads and setClearFlags
        // replaces.
        return playData() && (Game::playData().mClearFlags & Game::PlayData::kDebtRepaid) != 0;
    }
    void clearFindItemFlag(int item) override {
        if (playData()) Game::playData().mFindItemDemoFlags.resetFlag(std::uint16_t(item));
    }
    // The bits as the has-item test reads them: 0-7 in the low byte, 8-11 in
    // the high one.
    void clearUpgrade(int item) override {
        if (!playData()) return;
        Game::KestorData& k = Game::playData().mKestorData;
        // Item 3 clears bit 3 of mItem[1] with the mask 0xF7; item 9 clears bit 1 of mItem[0] with
        // 0xFD. The low byte is the second element, so the indices must not be swapped. The other
        // upgrades keep their bits.
        if (item < 8)
            k.mItem[1] &= std::uint8_t(~(1u << item));
        else
            k.mItem[0] &= std::uint8_t(~(1u << (item - 8)));
    }
    bool hasUpgrade(int item) override { return playData() && Game::playData().mKestorData.hasItem(item); }

    bool items(ItemKind kind, std::vector<ItemView>* out) override { return readItems(kind, out); }

    void clearMetColour(int colour) override {
        // One bit for each colour: colour 2 gives the mask 0xFB and leaves the others alone. The
        // colour must lie from 0 to 7 to fall within the byte.
        if (playData()) Game::playData().mMetColours &= std::uint8_t(~(1u << colour));
    }
    // Born past the Zibbi limit, as a pluck births: the tour's sprout must
    // not depend on how full the field already is.
    Ref plantSprout(int colour, float x, float z, Vec* at) override {
        Game::ItemZibbihead::Mgr* mgr = Game::ItemZibbihead::mgr;
        // The map is required here although groundHeight checks it as well: without it the sprout
        // would be planted at height 0.
        if (!mgr || !Game::mapMgr) return nullptr;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::ItemZibbihead::Item* sprout = mgr->birth();
        // Put back straight after the birth and before the null test, so that a failed birth does
        // not leave the limit lifted for later ones.
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        if (!sprout) return nullptr;
        constexpr bool kSproutsAtOnce = true;
        Game::ItemZibbihead::InitArg arg(colour, Vector3f(0.0f, 0.0f, 0.0f), kSproutsAtOnce, 0, -1.0f);
        sprout->init(&arg);
        // The sprout is initialised at the origin and moved once the ground is known. If there is
        // none at this spot the height stays 0, and *at tells the caller the place actually used.
        float y = 0.0f;
        groundHeight(x, z, &y);
        sprout->setPosition(Vector3f(x, y, z), false);
        *at = Vec{x, y, z};
        return sprout;
    }
    float facing(Ref c) override { return object<Game::Navi>(c)->faceDir; }
    // Gives the berry no position, so the caller has to place it, for which setPosition accepts
    // the returned handle. Null means that there is no pellet manager or that the birth failed.
    Ref birthBerry() override {
        if (!Game::pelletMgr) return nullptr;
        Game::PelletInitArg arg;
        arg.name = "fruit";
        arg.kind = Game::Pellet::KindFruit;
        arg.configIndex = 0;
        arg.flag = 1;
        return Game::pelletMgr->birth(&arg);
    }
    int berryCount() override { return playData() ? Game::playData().getDopeFruitCount(kSpicy) : 0; }
    void setBerryCount(int count) override {
        if (playData()) Game::playData().mDopeFruit[kSpicy] = count;
    }
    // The count the game's own berry check compares with.
    int berriesPerSpray() override { return Game::Play::berriesPerSpray(); }

    // Both values are written together, and only when true is returned.
    bool dayClock(float* endHour, float* daySeconds) override {
        Game::TimeMgr* clock = Game::gameSystem ? Game::gameSystem->mTimeMgr : nullptr;
        if (!clock) return false;
        *endHour = clock->mParms.mEndTime.value;
        *daySeconds = clock->mParms.mDaySeconds.value;
        return true;
    }
    void setClockHours(float hours) override {
        if (Game::gameSystem && Game::gameSystem->mTimeMgr) Game::gameSystem->mTimeMgr->setTime(hours);
    }
    int clearFlags() override { return playData() ? Game::playData().mClearFlags : 0; }
    void setClearFlags(int flags) override {
        // Replaces the whole byte, so flags that are to stay must be read with clearFlags and
        // passed back in. Bits above the eighth are lost: 0x1FF is stored as 0xFF.
        if (playData()) Game::playData().mClearFlags = std::uint8_t(flags);
    }

    // The flag alone could already name the title while a game is still running, so the game
    // system must be gone as well.
    bool atTitle() override { return !Game::gameSystem && GameFlow::sectionFlag == GameFlow::MainTitle; }
    // The flow's flag names the section to come, so the running one is
    // asked.
    bool atBoot() override {
        return sys && sys->gameFlow && dynamic_cast<BootSection*>(sys->gameFlow->getActiveSection()) != nullptr;
    }
    int titleScreenState() override { return fe_title_screen_state(); }
    int titleMenuRow() override { return fe_title_menu_row(); }
    void openChallengeMode() override {
        // The bit is added to the flags with an or, which keeps the others set and makes a second
        // call harmless.
        if (sys && sys->getCommonSaveData())
            sys->getCommonSaveData()->flags |= Game::GamePlayCommonData::kChallengeOpen;
    }
    int versusState() override {
        Game::VsGameSection* section = versusSection();
        return section && section->mCurrentState ? int(section->mCurrentState->mId) : -1;
    }
    float stageClock() override {
        // A missing versus section reads as 0, the same as a clock that has run out; versusState
        // tells them apart with -1.
        Game::VsGameSection* section = versusSection();
        return section ? section->timeLeft : 0.0f;
    }
    void setStageClock(float seconds) override {
        if (Game::VsGameSection* section = versusSection()) section->timeLeft = seconds;
    }
    FrontView frontScreen() override {
        // The captains overlay is asked first, since an open overlay is reported whatever the file
        // select behind it shows.
        if (overlay_captains_is_open()) return {FrontScreen::Captains};
        return fileSelectView();
    }

    int markCreaturesSeen() override {
        if (!playData()) return 0;
        Game::TekiStat::Mgr& stats = Game::playData().mTekiStatMgr;
        for (int kind = 0; kind < stats.mCount; ++kind) {
            Game::TekiStat::Info* info = stats.getTekiInfo(kind);
            if (!info) continue;
            info->flags |= Game::TekiStat::Info::kMet;
            // Raises 0 to 1 but leaves a count of 7 at 7, so real progress is not lost.
            info->defeated = std::max(info->defeated, 1);
        }
        // The number of kinds gone through, including those skipped for want of an entry.
        return stats.mCount;
    }

    // Removes a colour from the field, the ground and the stored counts. The result counts just
    // the Zibbi killed on the field, not sprouts or stored ones.
    int extinguishColour(int colour) override {
        int died = 0;
        // Runs over the snapshot that liveZibbis returns, so that the kills do not disturb a walk
        // through the manager.
        for (const ZibbiView& v : liveZibbis()) {
            if (v.colour != colour) continue;
            Game::ZibbiKillArg arg(1);
            creature(v.id)->kill(&arg);
            ++died;
        }
        eachLiveSprout([&](Game::ItemZibbihead::Item& s) {
            if (s.colour == colour) s.kill(nullptr);
        });
        constexpr int kHeadStages = 3;
        // getCount returns a reference, so the assignment empties the stored count itself, for
        // stages 0, 1 and 2 of this colour.
        for (int stage = 0; stage < kHeadStages; ++stage) Game::playData().mZibbiContainer.getCount(colour, stage) = 0;
        // The supply is asked for only when the main play state is running; in another state the
        // flag is not set.
        if (Game::SingleGame::GameState* play = mainPlayState()) play->mNeedSupply = true;
        return died;
    }
    // Reading the mark also clears it, so one ended supply is reported once. A second call gives
    // false until the record is marked again, and a caller must keep the answer if it needs it
    // twice.
    bool takeSupplyEnded() override {
        StoryRecord& story = bw_view_story();
        const bool ended = story.supplyEnded;
        story.supplyEnded = false;
        return ended;
    }
};

} // namespace

// The one instance is made at the first call and lives until the program ends, so the returned
// reference may be kept.
StoryGame& real_game() {
    static GameStory g;
    return g;
}

} // namespace storytest
