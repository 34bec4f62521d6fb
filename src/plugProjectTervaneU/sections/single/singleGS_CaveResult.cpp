// The end of a cave expedition: what came out is banked, the cave world
// goes, the list of treasures (with what the captains lost) shows on the
// cave result screen, and the surface course loads with the same cause.
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/GameSystem.h"
#include "Game/Pellets/PelletList.h"
#include "Game/ResultTexMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Game/hooks/modes.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "Screen/Game2DMgr.h"
#include "singleGameStory.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::SingleGame {

namespace {

constexpr const char* kSingleGS_CaveResultSourceFile = "plugProjectTervaneU/singleGS_CaveResult";
constexpr int kCaveResultScene = 9;
constexpr uint32_t kCaptureFormat = 4; // 16-bit RGB 5-6-5

// The rows of one list: kinds brought out or lost.
int listRows(const KindCounter& brought, const KindCounter& lost) {
    int rows = 0;
    for (int i = 0; i < brought.length(); ++i) {
        const int lostCount = i < lost.length() ? lost(i) : 0;
        rows += brought(i) > 0 || lostCount > 0;
    }
    return rows;
}

void addInto(KindCounter& into, const KindCounter& from) {
    for (int i = 0; i < from.length() && i < into.length(); ++i) into(i) = uint8_t(into(i) + from(i));
}

} // namespace

void CaveResultState::init(SingleGameSection* section, StateArg* arg) {
    speedrun_split_cave(section->mCaveId);
    setSoftPause(true, "caver-init");
    if (Screen::game2DMgr) Screen::game2DMgr->setGamePad(&mController);
    mSection = section;
    if (!arg) QUTException::panic(kSingleGS_CaveResultSourceFile, __LINE__, "Z2Assert");
    mCause = static_cast<CaveResultArg*>(arg)->cause;
    if (PelletCropMemory* cave = playData().mCaveMemory.get()) section->addCaveHaulToPlayData(*cave, true);
    mListedAny = false;
    mRows = 0;
    mComplete = false;
    mPhase = 0;
    if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) scene->resetSeqState();
}

void CaveResultState::exec(SingleGameSection* section) {
    switch (mPhase) {
    case 0:
        if (section->mFloatHeap) section->clearHeap();
        mHeap.take(section->heap);
        mPhase = 1;
        queueStateJob(section, &mLoadJob);
        return;
    case 1:
        if (stateJobDone(section)) openScreen();
        return;
    case 2:
        mTimer -= systemFrameTime();
        if (mTimer < 0.0f) mPhase = 3;
        break;
    default:
        if (Screen::game2DMgr && Screen::game2DMgr->getCaveResultState() == Screen::Game2DMgr::kResultClosed) {
            restoreDayClock();
            LoadArg next = makeLoadArg(0, 1, 0, uint16_t(mCause));
            transit(section, SGS_Load, &next);
            return;
        }
        break;
    }
    if (Screen::game2DMgr) Screen::game2DMgr->update();
}

// On the state's heap: the section's capture of the whole frame, the list
// with its result pictures, and the result's sound scene.
void CaveResultState::loadJob() {
    QKRHeap* previous = QKRHeap::getCurrentHeap();
    if (mHeap.heap) mHeap.heap->becomeCurrentHeap();
    if (const pc_render_mode* mode = System::getRenderMode())
        mSection->mExtraCaptureTexture = new QUTTexture(mode->fb_width, mode->efb_height, kCaptureFormat);
    if (previous) previous->becomeCurrentHeap();
    buildList();
    ZSGame::ZibSceneMgr::createScene(kCaveResultScene).startMainSeq();
}

void CaveResultState::buildList() {
    mListedAny = false;
    PlayData& data = playData();
    PelletCropMemory* cave = data.mCaveMemory.get();
    if (!cave || !mSection) return;
    SingleGameSection& section = *mSection;
    // A lost expedition leaves its carcasses behind.
    if (section.mCaveHaulFlag) cave->mCarcass.clear();
    const std::unique_ptr<PelletCropMemory> brought = cave->clone();
    if (PelletCropMemory* today = data.mTodayMemory.get()) {
        addInto(today->mTreasure, cave->mTreasure);
        addInto(today->mItem, cave->mItem);
        addInto(today->mCarcass, cave->mCarcass);
    }
    cave->clear();
    mRows =
        listRows(brought->mItem, section.mCaveItemCounts) + listRows(brought->mTreasure, section.mCaveZudarurCounts);
    int carcasses = 0;
    for (int i = 0; i < brought->mCarcass.length(); ++i) carcasses += brought->mCarcass(i);
    if (carcasses > 0) ++mRows;
    mListedAny = mRows > 0;
    buildRows(*brought, section);
    section.clearCaveCounters();
}

// The screen's rows and their pictures, on the scratch heap.
void CaveResultState::buildRows(const PelletCropMemory& brought, const SingleGameSection& section) {
    QKRHeap* previous = QKRHeap::getCurrentHeap();
    if (mHeap.heap) mHeap.heap->becomeCurrentHeap();
    mResultRows.make();
    mResultRows.addKinds(PelletList::kItem, brought.mItem, &section.mCaveItemCounts);
    mResultRows.addKinds(PelletList::kTreasure, brought.mTreasure, &section.mCaveZudarurCounts);
    mResultRows.addRemains(brought.mCarcass, section.mCaveHaulFlag);
    mScreenRows = screenRows(mResultRows.root);
    if (previous) previous->becomeCurrentHeap();
}

void CaveResultState::openScreen() {
    mPhase = 2;
    mTimer = 1.0f;
    mSection->startFadeout(1.0f);
    PlayData& data = playData();
    data.leaveCave();
    data.mSaved = 2;
    data.mCaveSaveData.mCaveId = 0;
    data.mCaveSaveData.mFloor = 0;
    if (!mSection->mCurrentCourse) QUTException::panic(kSingleGS_CaveResultSourceFile, __LINE__, "Z2Assert");
    const int course = mSection->courseIndex();
    const bool known = course < data.courseCount();
    const int got = known ? data.getZudarurNum_Cave(course, mSection->mCaveId) : 0;
    const int max = known ? data.getZudarurMax_Cave(course, mSection->mCaveId) : 0;
    mComplete = mListedAny && got >= max;
    wn::Screen::DispCaveResult record;
    // Without the pellet lists (the tools) the kinds are counted but not
    // listed: the screen then shows no rows.
    record.rows = mRows;
    record.rowList = int(mScreenRows.size()) == mRows ? mScreenRows.data() : nullptr;
    record.deaths = DeathMgr::getCave(DeathMgr::TotalSlot);
    record.collected = got;
    record.collectable = max;
    record.money = data.mMoney;
    record.debtRepaid = (data.mClearFlags & PlayData::kDebtRepaid) ? 1 : 0;
    record.complete = mComplete ? 1 : 0;
    record.summarise();
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens || !screens->openCaveResult(record))
        QUTException::panic(kSingleGS_CaveResultSourceFile, __LINE__, "cannot open caveresult\n");
}

// The scene and the capture were made on the state's heap: they go before
// it does.
void CaveResultState::cleanup(SingleGameSection* section) {
    ZSGame::ZibSceneMgr::deleteScene();
    if (PelletCropMemory* cave = playData().mCaveMemory.get()) cave->clear();
    delete section->mExtraCaptureTexture;
    section->mExtraCaptureTexture = nullptr;
    mResultRows.reset(); // they go with the scratch heap
    releaseScreenRows(mScreenRows);
    mHeap.giveBack();
}

void CaveResultState::draw(SingleGameSection*, Graphics& g) {
    if (mPhase >= 2 && Screen::game2DMgr) Screen::game2DMgr->drawScreen(g);
}

} // namespace Game::SingleGame
