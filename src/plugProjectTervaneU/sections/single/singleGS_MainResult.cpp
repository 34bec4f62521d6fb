// The day's results: the list of what reached the ship, the results
// cutscene, the result screen with its mail, then the world map (or file
// select when the player quits there).
#include <vector>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/PelletList.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Game/hooks/modes.h"
#include "Screen/Game2DMgr.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Stream.h"
#include "singleGameStory.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::SingleGame {

namespace {

// Mails by the Brask total's band; the last band's three by the story bits.
struct MailBand {
    int below;
    int mail;
};
constexpr MailBand kMailBands[] = {{3000, 49}, {5000, 50}, {8000, 51}, {10000, 52}};

// The creature page's colours in its order, and the onion bit of each.
constexpr int kPageColours[5] = {1, 2, 0, 4, 3};

int countKinds(const KindCounter& counter) {
    int rows = 0;
    for (int i = 0; i < counter.length(); ++i) rows += counter(i) > 0;
    return rows;
}

} // namespace

// In the order the page needs: the population of the day before and now
// (before the shift makes them equal), today's deaths, the day folded into
// the game's deaths, and the onions found; the shift comes last.
void fillCreatureRecord(wn::Screen::DayEndCreatureRecord& record) {
    PlayData& data = playData();
    for (int slot = 0; slot < 5; ++slot) {
        record.previous[slot] = data.getDayEndPrevious(kPageColours[slot]);
        record.now[slot] = data.getDayEndCurrent(kPageColours[slot]);
    }
    record.previous[5] = data.getDayEndPrevious(5);
    record.now[5] = data.getDayEndCurrent(5);
    for (int cause = 0; cause < DeathMgr::kSlots; ++cause) record.deathsToday[cause] = DeathMgr::getToday(cause);
    DeathMgr::accountDay();
    for (int cause = 0; cause < DeathMgr::kSlots; ++cause) record.deathsGame[cause] = DeathMgr::getTotal(cause);
    record.onions = 0;
    for (int slot = 0; slot < 5; ++slot)
        if (data.hasContainer(kPageColours[slot])) record.onions |= std::uint8_t(1u << slot);
    data.shiftDayEndResult();
}

int resultMail(int money, uint8_t clearFlags) {
    for (const MailBand& band : kMailBands)
        if (money < band.below) return band.mail;
    if (clearFlags & PlayData::kFinalEnding) return 55;
    if (clearFlags & PlayData::kSecondCaptain) return 54;
    return 53;
}

void MainResultState::init(SingleGameSection* section, StateArg*) {
    if (gameSystem) gameSystem->mFlags |= GAMESYS_DAY_END_RESULTS;
    mSection = section;
    section->startFadeblack();
    PlayData& data = playData();
    if (PelletCropMemory* today = data.mTodayMemory.get()) {
        // The day's haul marks its kinds collected; the money came in as it
        // was delivered.
        const int32_t money = data.mMoney;
        section->addCaveHaulToPlayData(*today, false);
        data.mMoney = money;
    }
    mPhase = 0;
    mListed = 0;
    data.mKestorDown = 0;
    queueStateJob(section, &mLoadJob);
}

// The job lists the kinds of the day with their result pictures and
// empties the day's memory.
void MainResultState::loadJob() {
    PlayData& data = playData();
    PelletCropMemory* today = data.mTodayMemory.get();
    if (!today) return;
    mListed = countKinds(today->mItem) + countKinds(today->mTreasure);
    int carcasses = 0;
    for (int i = 0; i < today->mCarcass.length(); ++i) carcasses += today->mCarcass(i);
    if (carcasses > 0) ++mListed;
    // The screen's rows and their pictures, on the job's heap.
    mResultRows.make();
    mResultRows.addKinds(PelletList::kItem, today->mItem, nullptr);
    mResultRows.addKinds(PelletList::kTreasure, today->mTreasure, nullptr);
    mResultRows.addRemains(today->mCarcass, false);
    mScreenRows = screenRows(mResultRows.root);
    today->clear();
    if (Screen::game2DMgr) Screen::game2DMgr->setGamePad(&mController);
}

void MainResultState::exec(SingleGameSection* section) {
    switch (mPhase) {
    case 0:
        if (!stateJobDone(section)) break;
        mPhase = 2;
        playStoryMovie("s02_dayend_result", true, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        setSoftPause(false, "mr_load");
        mTickCount = 0;
        break;
    case 2:
        ++mTickCount;
        if (mTickCount > kCutsceneTicks || mController.getTrigger()) openScreen();
        break;
    case 3: {
        const int answer = Screen::game2DMgr ? Screen::game2DMgr->getDayEndResultState() : 0;
        if (answer == Screen::Game2DMgr::kDayEndQuit) {
            if (moviePlayer) moviePlayer->stop();
            leaveHeap(section);
            transit(section, SGS_File, nullptr);
            return;
        }
        break;
    }
    case 4:
        mTimer -= systemFrameTime();
        if (mTimer < 0.0f) {
            leaveHeap(section);
            transit(section, SGS_Select, nullptr);
            return;
        }
        break;
    default: break;
    }
    if (moviePlayer) moviePlayer->update(section->mControllers[0], nullptr);
    if (Screen::game2DMgr) Screen::game2DMgr->update();
}

void MainResultState::openScreen() {
    mPhase = 3;
    PlayData& data = playData();
    data.leaveCave();
    data.mSaved = 1;
    if (speedrun_wants_practice_point()) {
        std::vector<uint8_t> point(PlayData::kStreamSize, 0);
        RamStream out(point.data(), PlayData::kStreamSize);
        data.write(out);
        speedrun_save_practice_point(unsigned(Play::day()) + 1, point.data(), int(point.size()));
    }
    wn::Screen::DispDayEndResult record;
    const bool listed = int(mScreenRows.size()) == mListed;
    record.item.set(listed ? mScreenRows.data() : nullptr, mListed, mListed, data.mMoney,
                    (data.mClearFlags & PlayData::kDebtRepaid) ? 1 : 0);
    fillCreatureRecord(mCreatures);
    record.incP.record = &mCreatures;
    // The mail's icons load on the section's heap, which the world's
    // tear-down empties.
    record.mail.heap = QKRHeap::getCurrentHeap();
    record.mail.mails = &data.mMailSaveData;
    record.mail.category = resultMail(data.mMoney, data.mClearFlags);
    record.mail.day = int(Play::day());
    if (Screen::Game2DMgr* screens = Screen::game2DMgr) screens->openDayEndResult(record);
}

// The rows' copy is freed before the section's heap is cleared under it.
void MainResultState::leaveHeap(SingleGameSection* section) {
    releaseScreenRows(mScreenRows);
    if (section->mFloatHeap) section->clearHeap();
}

void MainResultState::onMovieDone(SingleGameSection*, MovieConfig*, uint32_t, uint32_t) {
    mPhase = 4;
    mTimer = 0.0f;
    if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) scene->resetSeqState();
}

void MainResultState::cleanup(SingleGameSection* section) {
    // The result screen keeps drawing its last page (and the save flow) until
    // the state closes it: left open, it would stand over the world map.
    if (Screen::game2DMgr) Screen::game2DMgr->resetSceneMgr();
    if (PelletCropMemory* today = playData().mTodayMemory.get()) today->clear();
    section->mExtraCaptureTexture = nullptr;
    mResultRows.reset(); // they go with the section's heap
    releaseScreenRows(mScreenRows);
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_DAY_END_RESULTS;
}

void MainResultState::draw(SingleGameSection* section, Graphics& g) {
    if (mPhase < 2) return;
    section->BaseGameSection::doDraw(g);
}

} // namespace Game::SingleGame
