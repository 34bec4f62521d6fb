// The two movie states: the opening of a new game, then its first morning;
// and the ending with its staff roll, final result, final message and the
// closing movie before the world map.
#include "Game/Sections/SingleGameMovieState.h"

#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/Highscore.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Game/PlayData/gameStages.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "THPPlayer.h"

namespace Game::SingleGame {

constinit MovieStatePair movieStatePair;

namespace {

constexpr const char* kSingleGS_MovieSourceFile = "plugProjectTervaneU/singleGS_Movie";
// The movie table's rows the story plays.
constexpr int kOpening = 0;
constexpr int kClosing = 1;
constexpr int kEnding = 2;
constexpr int kCompleteEnding = 3;
constexpr int kStaffRoll = 4;
// The ending's music fades as the closing movie follows the final message.
constexpr uint32_t kFinalMessageMusicFade = 30;

// The game's movie player in its own heap inside the current one.
class ThpStoryMovie : public StoryMovie {
public:
    ThpStoryMovie() { mPlayer.createHeap(nullptr); }
    void load(int index) override { mPlayer.load(index); }
    bool isLoaded() override { return mPlayer.isLoaded(); }
    bool play() override { return mPlayer.play(); }
    bool isEnd() override { return mPlayer.isEnd(); }
    void stop() override { mPlayer.close(); }
    void update() override { mPlayer.update(); }
    void draw(Graphics& g) override { mPlayer.draw(g); }

private:
    THPPlayer mPlayer;
};

StoryMovie* makeThpMovie() { return new ThpStoryMovie; }

// A movie that has started ended (or the player was asked to skip it).
bool started(StoryMovie* player, bool& waiting) {
    if (!waiting) return true;
    if (player->isLoaded() && player->play()) waiting = false;
    return false;
}

void clearCavePosition(PlayData& data) {
    data.mCaveSaveData.mCaveId = 0;
    data.mCaveSaveData.mFloor = 0;
}

} // namespace

StoryMovieFactory storyMovieFactory = makeThpMovie;

// ---- the opening ----

void MovieState::init(SingleGameSection* section, StateArg* arg) {
    if (!arg) QUTException::panic(kSingleGS_MovieSourceFile, __LINE__, "Z2Assert");
    mKind = static_cast<MovieArg*>(arg)->kind;
    mPlaying = false;
    if (!mHeap.take(section->heap)) return;
    mPlayer = storyMovieFactory();
    mPlayer->load(kOpening);
}

void MovieState::exec(SingleGameSection* section) {
    if (!mHeap || !mPlayer) return;
    mPlayer->update();
    if (!mPlaying) {
        if (mPlayer->isLoaded() && mPlayer->play()) mPlaying = true;
        return;
    }
    if (!(mController.getTrigger() & kStartButton) && !mPlayer->isEnd()) return;
    section->startFadeout(4.0f);
    section->mCurrentCourse = stageCourse(0);
    LoadArg next = makeLoadArg(0, 1, 0, 5);
    transit(section, SGS_Load, &next);
}

void MovieState::cleanup(SingleGameSection*) {
    delete mPlayer;
    mPlayer = nullptr;
    mHeap.giveBack();
}

void MovieState::draw(SingleGameSection*, Graphics& g) {
    if (mHeap && mPlayer) mPlayer->draw(g);
}

// ---- the ending ----

void EndingState::init(SingleGameSection* section, StateArg* arg) {
    mPhase = 0;
    mSection = section;
    mFlags = arg ? static_cast<EndingArg*>(arg)->kind : 0;
    mWaitingStart = false;
    if (Screen::game2DMgr) Screen::game2DMgr->setGamePad(&mController);
    PlayData& data = playData();
    if (!(mFlags & kEndingPlayed)) {
        if (PelletCropMemory* today = data.mTodayMemory.get()) {
            const int32_t money = data.mMoney;
            section->addCaveHaulToPlayData(*today, false);
            data.mMoney = money;
            today->clear();
        }
        data.shiftDayEndResult();
    }
    data.mKestorDown = 0;
}

// The ending's music waits in its scene (made before the job) for the
// screens that start it.
void EndingState::loadJob() { onLoadJob(); }

void EndingState::playMovie(int index, uint8_t next) {
    mPlayer->load(index);
    mWaitingStart = true;
    mPhase = next;
}

bool EndingState::movieEnded() {
    if (!mPlayer->isEnd()) return false;
    mPlayer->stop();
    return true;
}

namespace {
// Statistic k of the final result shows the section's value of this index:
// the days, the losses' total before the losses by cause, the births' total
// before the births by colour, then the play time.
constexpr int kFinalResultOrder[wn::Screen::FinalResultImageSet::kCount] = {0, 8,  1,  2,  3, 4,  5,  6,
                                                                            7, 14, 10, 11, 9, 13, 12, 15};

// The ending's values entered into its record tables, each statistic with
// its value, the tables' three best after the entry and the rank it took.
void enterFinalScores(bool complete, wn::Screen::FinalResultImageSet& set) {
    GamePlayCommonData* common = sys ? sys->getCommonSaveData() : nullptr;
    if (!common) return;
    int values[GamePlayCommonData::kEndingTables];
    int ranks[GamePlayCommonData::kEndingTables];
    common->enterEndingRecords(complete, int(Play::day()) + 1, values, ranks);
    for (int k = 0; k < wn::Screen::FinalResultImageSet::kCount; ++k) {
        const int index = kFinalResultOrder[k];
        Lowscore table = complete ? common->getEndingTableB(index) : common->getEndingTableA(index);
        wn::Screen::FinalResultImage& image = set.images[k];
        image.value = values[index];
        for (int rank = 0; rank < 3; ++rank) image.best[rank] = table.getScore(rank);
        image.newRank = ranks[index];
    }
}
} // namespace

// The final result and message open over whatever the ending showed.
void EndingState::openFinalResult(Screen::Game2DMgr* screens, bool complete) {
    if (!screens) return;
    enterFinalScores(complete, mFinalImages);
    screens->makeFinalResultImages(mFinalImages);
    wn::Screen::DispFinalResult record;
    record.images = &mFinalImages;
    record.complete = complete ? 1 : 0;
    screens->setGamePad(&mController);
    screens->openFinalResult(record);
}

// The result's music starts with its screen (or with the final message of
// an ending saved afterwards), after the movies' own sound; which part of it
// the screen asks for is not told, so it plays from its start.
void EndingState::startResultMusic() { ZSGame::currentSceneOrStop().startMainSeq(); }

void EndingState::openFinalMessage(Screen::Game2DMgr* screens) {
    if (screens) screens->openFinalMessage(dr::Screen::DispMemberFinalMessage{});
}

void EndingState::exec(SingleGameSection* section) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (screens) screens->update();
    if (mPhase > 10 || (mPhase > 0 && !mHeap)) return;
    PlayData& data = playData();
    if (mPhase == 3 || mPhase == 4 || mPhase == 7 || mPhase == 8) {
        mPlayer->update();
        if (!started(mPlayer, mWaitingStart)) return;
    }
    switch (mPhase) {
    case 0:
        if (!(mFlags & kEndingPlayed) && section->mFloatHeap) section->clearHeap();
        // The music's scene is made on the section's heap, which lets the
        // state's end free it; the state's own heap would refuse.
        ZSGame::ZibSceneMgr::createScene((mFlags & kEndingComplete) ? ZSGame::ZibSceneMgr::kCompleteEnding
                                                                    : ZSGame::ZibSceneMgr::kFinalEnding);
        if (!mHeap.take(section->heap)) return;
        mPlayer = storyMovieFactory();
        queueStateJob(section, &mLoadJob);
        mPhase = 1;
        return;
    case 1:
        if (!stateJobDone(section)) return;
        if (mFlags & kEndingPlayed) {
            openFinalMessage(screens);
            startResultMusic();
            mPhase = 6;
        } else {
            mPhase = 2;
        }
        return;
    case 2:
        if (mFlags & kEndingComplete)
            playMovie(kCompleteEnding, 8);
        else
            playMovie(kEnding, 3);
        return;
    case 3:
        if (movieEnded()) playMovie(kStaffRoll, 4);
        return;
    case 4:
        if (!movieEnded()) return;
        openFinalResult(screens, false);
        startResultMusic();
        if (data.courseCount() > 3 && data.courseOpen(2)) data.openCourse(3);
        data.mClearFlags |= PlayData::kDebtRepaid;
        data.mSaved = 4;
        clearCavePosition(data);
        mPhase = 5;
        return;
    case 5:
        if (screens && screens->getFinalResultState() == Screen::Game2DMgr::kResultClosed) {
            openFinalMessage(screens);
            mPhase = 6;
        }
        return;
    case 6: {
        const int answer = screens ? screens->getFinalMessageState() : 0;
        if (answer == Screen::Game2DMgr::kFinalMessageGoOn) {
            ZSGame::currentSceneOrStop().stopAllSeq(kFinalMessageMusicFade);
            playMovie(kClosing, 7);
        } else if (answer == Screen::Game2DMgr::kFinalMessageQuit) {
            mPhase = 11;
            section->requestExit();
        }
        return;
    }
    case 7:
        if (movieEnded()) transit(section, SGS_Select, nullptr);
        return;
    case 8:
        if (!movieEnded()) return;
        openFinalResult(screens, true);
        startResultMusic();
        data.mClearFlags |= PlayData::kFinalEnding;
        data.mSaved = 1;
        clearCavePosition(data);
        mPhase = 10;
        return;
    case 10:
        if (screens && screens->getFinalResultState() == Screen::Game2DMgr::kResultClosed)
            transit(section, SGS_Select, nullptr);
        return;
    default: return;
    }
}

void EndingState::cleanup(SingleGameSection*) {
    ZSGame::ZibSceneMgr::deleteScene();
    if (mPlayer) mPlayer->stop();
    delete mPlayer;
    mPlayer = nullptr;
    // The final result's picture panels live on the state's heap; its scene,
    // closed but not yet ended, would otherwise be drawn once more over the
    // world map from freed panels.
    if (Screen::game2DMgr) Screen::game2DMgr->resetSceneMgr();
    mHeap.giveBack();
}

void EndingState::draw(SingleGameSection*, Graphics& g) {
    if (!mHeap) return;
    if (mPlayer) mPlayer->draw(g);
    if (Screen::game2DMgr) Screen::game2DMgr->drawScreen(g);
}

} // namespace Game::SingleGame
