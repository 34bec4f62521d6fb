// The game's one save dialog. Whoever saves (the ship's save question, the
// results, the options screen) takes the single instance, sets its pad, the
// save kind and its three flags, starts it and polls `isFinish`, then reads
// the result. The flow asks in the save window, checks the card, reads the
// three headers, writes under the saving message, confirms, and hands card
// trouble to the card-error flow in its saving mode. A speedrun or a test
// boot that forbids saving ends it at once (result 2).
#pragma once

#include <cstdint>

#include "Game/PlayData/MemoryCard.h"
#include "Game/StateMachine.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "qil/CardError.h"
#include "qil/SaveMenu.h"

class QKRHeap;
class QUTGamePad;

namespace qil::Save {

enum StateID : std::int32_t {
    kStandby = 0,
    kDoYouSave,
    kDoYouContinue,
    kMountCheck,
    kGetPlayerHeader,
    kCheckBeforeSave,
    kNowSave,
    kAfterSave,
    kCardError,
    kStateCount
};

enum Result : std::int32_t {
    kSaved = 0,
    kBackedOut = 1,      // B at the save question
    kNotSavedPlayOn = 2, // No with the no-continue flag, Yes to going on, or saving unavailable
    kNotSavedStop = 3,   // No to going on
    kCardTrouble = 4,    // the card-error flow gave up, the back-to-question flag clear
};

enum SaveKind : std::int32_t { kGame = 0, kOptionsOnly = 1 };

// How NowSave writes the player data: 1 plainly (no valid save on the card),
// 0 after comparing the save's identity value.
enum WriteMode : std::uint8_t { kCheckedWrite = 0, kPlainWrite = 1 };

// The card-error flow's start code of a card status met by a request; -1
// for a ready card (2 and 13), -2 for a status that cannot occur.
std::int32_t startCodeOf(std::uint32_t status);

class TMgr;

class FSMState : public Game::FSMState<TMgr, StateID> {
public:
    FSMState(StateID id, const char* name_) : Game::FSMState<TMgr, StateID>(id), name(name_) {}
    void init(TMgr* mgr, Game::StateArg* arg) override { doInit(mgr, arg); }
    void exec(TMgr* mgr) override { doExec(mgr); }
    virtual void doInit(TMgr*, Game::StateArg*) {}
    virtual void doExec(TMgr*) {}

    const char* name;
};

class FSMState_DoYouSave : public FSMState {
public:
    FSMState_DoYouSave() : FSMState(kDoYouSave, "DoYouSave") {}
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;

    std::int32_t closingWith = -1; // the result once the window has closed
};

class FSMState_DoYouContinue : public FSMState {
public:
    FSMState_DoYouContinue() : FSMState(kDoYouContinue, "DoYouContinue") {}
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;

    std::int32_t closingWith = -1;
};

// A card request, queued when the manager is idle and read when it is idle
// again; a ready card goes on, anything else opens the card-error flow.
class FSMState_CardRequest : public FSMState {
public:
    enum Step : std::uint32_t { kSend = 0, kWait = 1, kDispatch = 2 };
    using FSMState::FSMState;
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;
    virtual bool doCardRequest(TMgr* mgr) = 0;
    virtual void onCardReady(TMgr* mgr) = 0;

    std::int32_t status = 0;
    std::uint32_t step = kSend;
};

class FSMState_MountCheck : public FSMState_CardRequest {
public:
    FSMState_MountCheck() : FSMState_CardRequest(kMountCheck, "MountCheck") {}
    bool doCardRequest(TMgr* mgr) override;
    void onCardReady(TMgr* mgr) override;
};

class FSMState_GetPlayerHeader : public FSMState_CardRequest {
public:
    FSMState_GetPlayerHeader() : FSMState_CardRequest(kGetPlayerHeader, "GetPlayerHeader") {}
    bool doCardRequest(TMgr* mgr) override;
    void onCardReady(TMgr* mgr) override;
};

class FSMState_CheckBeforeSave : public FSMState_CardRequest {
public:
    FSMState_CheckBeforeSave() : FSMState_CardRequest(kCheckBeforeSave, "CheckBeforeSave") {}
    bool doCardRequest(TMgr* mgr) override;
    void onCardReady(TMgr* mgr) override;
};

struct NowSaveArg : Game::StateArg {
    std::uint8_t writeMode = kCheckedWrite;
};

class FSMState_NowSave : public FSMState {
public:
    enum Step : std::uint32_t { kWritePlayer = 0, kReadPlayer = 1, kWriteOptions = 2, kReadOptions = 3, kShown = 4 };
    FSMState_NowSave() : FSMState(kNowSave, "NowSave") {}
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;

    std::uint32_t step = kWritePlayer;
    std::int32_t status = 0;
    std::uint8_t writeMode = kCheckedWrite;
};

class FSMState_AfterSave : public FSMState {
public:
    FSMState_AfterSave() : FSMState(kAfterSave, "AfterSave") {}
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;

    bool closing = false;
};

struct CardErrorArg : Game::StateArg {
    std::int32_t code = 0;
};

class FSMState_CardError : public FSMState {
public:
    FSMState_CardError() : FSMState(kCardError, "CardError") {}
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;
};

class FSMStateMachine : public Game::StateMachine<TMgr, StateID> {
public:
    ~FSMStateMachine() override;
    void init(TMgr* mgr) override;
    // Makes the state current without cleaning up the old one.
    void enter(TMgr* owner, StateID id, Game::StateArg* arg);
};

// Destroying the heap it was made in destroys it and clears the instance.
class TMgr : public QKRDisposer {
public:
    TMgr();
    ~TMgr() override;

    static TMgr* createInstance();
    static TMgr* getInstance();
    static void deleteInstance();
    // The disc watcher's calls while a disc error holds the flow.
    static void suspend();
    static void resume();

    // Loads the window's and the dialog's archives onto the heap.
    void loadResource(QKRHeap* heap);
    // The pad of the flow, its window and its card dialog.
    void setController(QUTGamePad* pad_);
    void start();
    void update();
    void draw();
    bool isFinish() const;
    std::int32_t getStateID() const;
    std::int32_t getResult() const { return result; }
    void reset();

    // For the states.
    void transit(StateID id, Game::StateArg* arg = nullptr) { machine.transit(this, id, arg); }
    void endWithResult(std::int32_t value);
    // The window closes; once it has, the flow ends with the value.
    void closeThenEnd(std::int32_t& closingWith, std::int32_t value);
    void goCardError(std::int32_t code);
    // A half second after the message opened, A closes it; at the end of
    // the display count it closes by itself.
    void closeMessageWhenDue();

    Screen::TSaveMenu window;
    CardError::TMgr cardError;
    std::uint32_t displayCount = 0;
    std::uint32_t displayTotal = 0;
    QUTGamePad* pad = nullptr;
    Game::MemoryCard::PlayerInfoHeader headers[3];
    std::int32_t saveKind = kGame;
    std::int32_t result = kSaved;
    bool noContinue = false;
    bool skipQuestion = false;
    bool backToQuestion = true;
    bool suspended = false;
    FSMStateMachine machine;
    Game::FSMState<TMgr, StateID>* mCurrentState = nullptr;

private:
    void requireState(int line) const;
    // Whether saving is off for this run; the flow then ends with 2.
    bool savingUnavailable();
    void begin();
};

} // namespace qil::Save
