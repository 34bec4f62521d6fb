// The file-select flow: between the title and story play. It checks the
// memory card, reads the three save headers, runs the card-error dialogs
// when the card is missing or unusable, shows the file-select screen
// through the file operations flow, hands a new game to the New Game
// screen, and gives its caller one result: a new game, the chosen file, or
// back to the title. The story's file state owns it.
#pragma once

#include <cstdint>

#include "Game/PlayData/MemoryCard.h"
#include "Game/StateMachine.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "qil/CardError.h"
#include "qil/FileOperations.h"

class QKRHeap;
class QUTGamePad;

namespace qil::FileSelect {

enum StateID : std::int32_t {
    kStandby = 0,
    kEmptyUpdate,
    kMountCheck,
    kGetPlayerHeader,
    kCardError,
    kScreenFileSelect,
    kStateCount
};

enum Result : std::int32_t { kNoResult = 0, kNewGame = 1, kContinue = 2, kBackToTitle = 3 };

// What a card status at the end of a request leads to; the card error
// flow's start code where it opens a dialog.
enum StartCode : std::int32_t {
    kStartNoCard = 0,
    kStartIoError = 1,
    kStartWrongDevice = 2,
    kStartWrongSector = 3,
    kStartBrokenCard = 4,
    kStartNoSpace = 5,
    kStartNoSaveFile = 6,
};
// The start code of a card status; -1 for a card that is ready (2 and 13),
// -2 for a status that cannot occur here.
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

// A short pause of two game ticks before the card check.
class FSMState_EmptyUpdate : public FSMState {
public:
    FSMState_EmptyUpdate() : FSMState(kEmptyUpdate, "EnptyUpdate") {}
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;

    std::uint32_t counter = 0;
};

// A card request, queued when the manager is idle and read when it is idle
// again.
class FSMState_CardRequest : public FSMState {
public:
    enum Step : std::uint32_t { kSend = 0, kWait = 1, kDispatch = 2 };
    using FSMState::FSMState;
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;
    virtual bool doCardRequest(TMgr* mgr) = 0;
    virtual void onCardReady(TMgr* mgr) = 0;

    std::uint32_t step = kSend;
    std::int32_t status = 0;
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

// The argument of the card error state: the flow's start code.
struct CardErrorArg : Game::StateArg {
    std::int32_t code = 0;
};

class FSMState_CardError : public FSMState {
public:
    FSMState_CardError() : FSMState(kCardError, "CardError") {}
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;
};

class FSMState_ScreenFileSelect : public FSMState {
public:
    FSMState_ScreenFileSelect() : FSMState(kScreenFileSelect, "ScreenFileSelect") {}
    void doInit(TMgr* mgr, Game::StateArg* arg) override;
    void doExec(TMgr* mgr) override;

    bool newGamePending = false;

private:
    void waitForNewGame(TMgr* mgr);
};

class FSMStateMachine : public Game::StateMachine<TMgr, StateID> {
public:
    ~FSMStateMachine() override;
    void init(TMgr* mgr) override;
    // Makes the state current without cleaning up the old one or recording
    // the previous id.
    void enter(TMgr* owner, StateID id, Game::StateArg* arg);
};

// Destroying the heap it was made in destroys it and clears the instance.
class TMgr : public QKRDisposer {
public:
    TMgr();
    ~TMgr() override;

    static TMgr* createInstance();
    static void deleteInstance();
    static TMgr* getInstance();
    // The disc watcher's calls while a disc error holds the flow.
    static void suspend();
    static void resume();

    // Loads the screen, the dialog and the card's header pictures onto the
    // heap and gives both flows the pad.
    void loadResource(QKRHeap* heap, QUTGamePad* pad);
    void start();
    void update();
    void draw();
    bool isFinish() const;
    std::int32_t getResult() const { return result; }
    void reset();
    std::int32_t getCurrentStateID() const;

    // For the states.
    void transit(StateID id, Game::StateArg* arg = nullptr) { machine.transit(this, id, arg); }
    void enter(StateID id) { machine.enter(this, id, nullptr); }
    void endWithResult(std::int32_t value);

    qil::FS::TMgr files;
    qil::CardError::TMgr cardError;
    Game::MemoryCard::PlayerInfoHeader headers[3];
    std::int32_t result = kNoResult;
    bool suspended = false;
    FSMStateMachine machine;
    Game::FSMState<TMgr, StateID>* mCurrentState = nullptr;

private:
    void requireState(int line) const;
};

} // namespace qil::FileSelect
