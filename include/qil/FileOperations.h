// The file operations flow: the sequence of the file-select screen. It
// opens the screen, lets the player choose, copy and delete files, asks the
// questions, runs the card tasks with their progress messages, and ends with
// one result for the file-select flow. The screen (qil/FileSelectScreen.h)
// decides how things look; this flow decides what comes next.
#pragma once

#include <cstdint>

#include "Game/StateMachine.h"
#include "qil/2DCallBack.h"
#include "qil/FileSelectScreen.h"

class QUTGamePad;

namespace Game::MemoryCard {
struct PlayerInfoHeader;
}

namespace qil::FS {

enum StateID : std::int32_t {
    kStandby = 0,
    kOpenScene,
    kCheckData,
    kDecideData,
    kSelectData,
    kDataBroken,
    kNowDelete,
    kDoYouDelete,
    kWhichDataDoYouCopyTo,
    kFailToDelete,
    kFinishDelete,
    kDoYouOverwrite,
    kFailToCopy,
    kNowCopy,
    kFinishCopy,
    kStateCount
};

enum Result : std::int32_t {
    kNoResult = 0,
    kNoCard = 1,       // a card task or the removal check found no card
    kCardFailed = 2,   // a card task failed with the card present
    kExistingFile = 3, // a file with data was chosen
    kEmptyFile = 4,    // an empty file was chosen
    kBackedOut = 5,
};

// The screen's message numbers the states show.
enum Message : std::uint32_t {
    kChooseFile = 0,
    kBrokenDelete = 1,
    kDeleting = 2,
    kDeleteQuestion = 3,
    kCopyWhere = 4,
    kDeleteFailed = 5,
    kDeleteFinished = 6,
    kOverwriteQuestion = 7,
    kCopyFailed = 8,
    kCopying = 9,
    kCopyFinished = 10,
};

class TMgr;

class FSMState : public Game::FSMState<TMgr, StateID> {
public:
    FSMState(StateID id, const char* name_) : Game::FSMState<TMgr, StateID>(id), name(name_) {}
    void init(TMgr* mgr, Game::StateArg*) override { doInit(mgr); }
    void exec(TMgr* mgr) override { doExec(mgr); }
    virtual void doInit(TMgr*) {}
    virtual void doExec(TMgr*) {}

    const char* name;
};

class FSMState00a_OpenScene : public FSMState {
public:
    FSMState00a_OpenScene() : FSMState(kOpenScene, "OpenScene") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

class FSMState00_SelectData : public FSMState {
public:
    FSMState00_SelectData() : FSMState(kSelectData, "SelectData") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    std::uint32_t inputDelay = 0;
    bool refreshPending = false;

private:
    void moveCursor(TMgr* mgr, int from);
    void readButtons(TMgr* mgr);
};

class FSMState00b_CheckData : public FSMState {
public:
    FSMState00b_CheckData() : FSMState(kCheckData, "CheckData") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    std::uint32_t step = 0;
    std::int32_t cardResult = 0;
};

class FSMState00c_DecideData : public FSMState {
public:
    FSMState00c_DecideData() : FSMState(kDecideData, "DecideData") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

// A question: the message, the yes/no choice (opening on no), and where
// each answer leads once the message has closed.
class FSMState_SelectYesNo : public FSMState {
public:
    FSMState_SelectYesNo(StateID id, const char* name_, std::uint32_t message_, StateID afterYes_, StateID afterNo_)
        : FSMState(id, name_), message(message_), afterYes(afterYes_), afterNo(afterNo_) {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
    virtual void setupQuestion(TMgr*) {}
    virtual void onAnswered(TMgr*) {}

    bool yes = false;
    std::uint32_t message;
    StateID afterYes;
    StateID afterNo;
    bool answered = false;
    bool handled = false;
};

class FSMState01_DataBroken : public FSMState_SelectYesNo {
public:
    FSMState01_DataBroken() : FSMState_SelectYesNo(kDataBroken, "DataBroken", kBrokenDelete, kNowDelete, kSelectData) {}
    void setupQuestion(TMgr* mgr) override;
};

class FSMState03_DoYouDelete : public FSMState_SelectYesNo {
public:
    FSMState03_DoYouDelete()
        : FSMState_SelectYesNo(kDoYouDelete, "DoYouDelete", kDeleteQuestion, kNowDelete, kSelectData) {}
    void onAnswered(TMgr* mgr) override;
};

class FSMState07_DoYouOverwrite : public FSMState_SelectYesNo {
public:
    FSMState07_DoYouOverwrite()
        : FSMState_SelectYesNo(kDoYouOverwrite, "DoYouOverwrite", kOverwriteQuestion, kNowCopy, kSelectData) {}
    void onAnswered(TMgr* mgr) override;
};

class FSMState04_WhichDataDoYouCopyTo : public FSMState {
public:
    enum Phase : std::uint32_t { kChoosing = 0, kLeaving = 1 };
    FSMState04_WhichDataDoYouCopyTo() : FSMState(kWhichDataDoYouCopyTo, "WhichDataDoYouCopyTo") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    std::uint32_t phase = kChoosing;
    bool cancelled = false;
    bool refreshPending = false;

private:
    void choose(TMgr* mgr);
};

// A card command behind a progress message that stays up at least 3 s.
class FSMState_CardTask : public FSMState {
public:
    enum Step : std::uint32_t { kRequest = 0, kWait = 1, kHold = 2, kClosing = 3 };
    FSMState_CardTask(StateID id, const char* name_, StateID failed_) : FSMState(id, name_), failed(failed_) {}
    void init(TMgr* mgr, Game::StateArg*) override;
    void exec(TMgr* mgr) override;
    virtual bool doCardRequest(TMgr*) = 0;
    virtual void onTaskSuccess(TMgr*) = 0;
    virtual void onTaskMinimumTime(TMgr*) = 0;

    std::int32_t cardResult = 0;
    std::uint32_t step = kRequest;
    StateID failed;

private:
    void onClosed(TMgr* mgr);
};

class FSMState02_NowDelete : public FSMState_CardTask {
public:
    FSMState02_NowDelete() : FSMState_CardTask(kNowDelete, "NowDelete", kFailToDelete) {}
    void doInit(TMgr* mgr) override;
    void cleanup(TMgr* mgr) override;
    bool doCardRequest(TMgr* mgr) override;
    void onTaskSuccess(TMgr* mgr) override;
    void onTaskMinimumTime(TMgr* mgr) override;
};

class FSMState09_NowCopy : public FSMState_CardTask {
public:
    FSMState09_NowCopy() : FSMState_CardTask(kNowCopy, "NowCopy", kFailToCopy) {}
    void doInit(TMgr* mgr) override;
    void cleanup(TMgr* mgr) override;
    bool doCardRequest(TMgr* mgr) override;
    void onTaskSuccess(TMgr* mgr) override;
    void onTaskMinimumTime(TMgr* mgr) override;
};

// A message shown for 3 s; a finish returns to the choice, a failure ends
// the flow.
class FSMState_Warning : public FSMState {
public:
    FSMState_Warning(StateID id, const char* name_, std::uint32_t message_, bool failure_)
        : FSMState(id, name_), message(message_), failure(failure_) {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    bool shown = false;
    bool ended = false;
    std::uint32_t countdown = 0;
    std::uint32_t countdownTotal = 0;
    std::uint32_t message;
    bool failure;
};

class FSMStateMachine : public Game::StateMachine<TMgr, StateID> {
public:
    ~FSMStateMachine() override;
    void init(TMgr* mgr) override;
};

class TMgr {
public:
    static constexpr float kCardTaskSeconds = 3.0f;
    static constexpr float kInputDelaySeconds = 0.5f;
    static constexpr float kWarningSeconds = 3.0f;

    TMgr();

    void setController(QUTGamePad* pad_);
    void setPlayerHeaders(const Game::MemoryCard::PlayerInfoHeader* headers);
    void start();
    void update();
    void draw();
    bool isFinish() const;
    void reset();
    std::int32_t getResult() const { return result; }
    std::int32_t getCurrentStateID() const;

    // For the states.
    void transit(StateID id) { machine.transit(this, id, nullptr); }
    void endWithResult(std::int32_t value);
    bool checkCardRemoved();
    bool isNewSlot(int slot) const;

    qil::Screen::FileSelect::TMainScreen screen;
    bool removalCheck = false;
    std::uint32_t cardTaskCount = 0;
    std::uint32_t cardTaskTotal = 0;
    QUTGamePad* pad = nullptr;
    ECursorCounter slotCursor;
    std::int32_t selected = 0;
    std::int32_t copyTarget = 0;
    std::int32_t result = kNoResult;
    FSMStateMachine machine;
    Game::FSMState<TMgr, StateID>* mCurrentState = nullptr;

private:
    void requireState(int line) const;
};

} // namespace qil::FS
