// The memory-card error flow: the dialogs that explain a card problem and
// walk the player through its remedies (insert a card, format a damaged one,
// create the save file, free space in the system menu, or go on without
// saving). The file select starts it before play (mode 0), the save flow
// while saving (mode 1); the caller polls `isEnd` and reads `getEnd`. It
// never waits: card work is queued on the card manager and polled.
#pragma once

#include <cstdint>

#include "Game/StateMachine.h"
#include "qil/MemoryCard.h"

namespace qil::CardError {

enum StateID : std::int32_t {
    kStandby = 0,
    kEmptyScreen,
    kW00_NoCard,
    kW01_IOError,
    kW02_WrongDevice,
    kW03_WrongSector,
    kW04_OverCapacity,
    kW05_InitCardOnIPL,
    kW06_CardNotUsable,
    kW07_NoFileForSave,
    kW08_FinishFormat,
    kW09_FinishCreateNewFile,
    kW10_SerialNoError,
    kWF0_FailToFormat_NoCard,
    kWF1_FailToFormat_IOError,
    kWF2_FailToCreateNewFile_NoCard,
    kWF3_FailToCreateNewFile_IOError,
    kWF4_FailToSave_NoCard,
    kWF5_FailToSave_IOError,
    kQ00_DataBrokenAndDoYouFormat,
    kQ01_DoYouOpenIPL,
    kQ02_DoYouFormat,
    kQ03_DoYouCreateNewFile,
    kQ04_DoYouStartGameWithoutSave,
    kQ05_GameCantSave,
    kWN0_NowFormat,
    kWN1_NowCreateNewFile,
    kStateCount
};

enum Mode : std::uint32_t { kBeforePlay = 0, kSaving = 1 };

// What the caller learns when the flow ends.
enum EndCode : std::int32_t {
    kRunning = 0,
    kPlayWithoutSaving = 1, // before play
    kCheckAgain = 2,        // before play
    kGiveUpSave = 3,        // saving
    kRetrySave = 4,         // saving
};

// Where a state leads: another state, an end code, the system menu, or
// nowhere (the mode never reaches it there).
struct Outcome {
    enum Kind : std::uint8_t { kWrongMode = 0, kGoTo, kEnd, kSystemMenu };
    Kind kind;
    std::int32_t value;
};

class TMgr;
struct StateRow;

class FSMState : public Game::FSMState<TMgr, StateID> {
public:
    FSMState(StateID id, const char* name_) : Game::FSMState<TMgr, StateID>(id), name(name_) {}
    void init(TMgr* mgr, Game::StateArg*) override { doInit(mgr); }
    void exec(TMgr* mgr) override { doExec(mgr); }
    virtual void doInit(TMgr*) {}
    virtual void doExec(TMgr*) {}

    const char* name;
};

// A state described by its row of the flow's table.
class FSMState_Row : public FSMState {
public:
    explicit FSMState_Row(const StateRow& row_);

protected:
    void openMessage(TMgr* mgr) const;
    void follow(TMgr* mgr, const Outcome& before, const Outcome& saving) const;

    const StateRow& row;
};

class FSMState_Warning : public FSMState_Row {
public:
    using FSMState_Row::FSMState_Row;
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    bool watch = false;
};

class FSMState_Question : public FSMState_Row {
public:
    using FSMState_Row::FSMState_Row;
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    bool watch = false;
};

class FSMState_NoCard : public FSMState_Row {
public:
    using FSMState_Row::FSMState_Row;
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    bool cardCame = false;
};

class FSMState_CardRequest : public FSMState_Row {
public:
    enum Step : std::uint32_t { kSend = 0, kWait = 1, kShow = 2 };
    using FSMState_Row::FSMState_Row;
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    std::uint32_t step = kSend;
    std::int32_t cardStatus = 0;

private:
    bool doCardRequest() const;
    void onClosed(TMgr* mgr) const;
};

class FSMStateMachine : public Game::StateMachine<TMgr, StateID> {
public:
    ~FSMStateMachine() override;
    void init(TMgr* mgr) override;
};

class TMgr {
public:
    TMgr();

    // A code above 16 stops the program.
    void start(std::uint32_t code);
    void update();
    void draw();
    bool isEnd() const;
    std::int32_t getEnd() const { return endCode; }
    std::int32_t getStateID() const;
    void reset();

    // For the states.
    void transit(StateID id) { machine.transit(this, id, nullptr); }
    void goEnd(std::int32_t code);
    // Switches to the no-card message when the card has gone.
    bool watchNoCard();

    Screen::TMemoryCard dialog;
    std::uint32_t minCount = 0;
    std::uint32_t minTotal = 0;
    std::int32_t endCode = kRunning;
    std::uint32_t mode = kBeforePlay;
    FSMStateMachine machine;
    Game::FSMState<TMgr, StateID>* mCurrentState = nullptr;

private:
    void requireState(int line) const;
};

// A state's message, what it watches and where it leads in each mode.
struct StateRow {
    enum Base : std::uint8_t { kPlain, kWarning, kQuestion, kNoCard, kCardRequest };
    StateID id;
    const char* name;
    Base base;
    std::int8_t message[2]; // before play, saving; -1 never shown
    bool watches;
    Outcome onClose[2]; // a warning closed, the no-card message closed, a question's Yes
    Outcome onNo[2];    // a question's No; a card that came while no card was in
};

} // namespace qil::CardError
