// The memory-card error flow: one table row per state (its message in each
// mode, whether it watches for a pulled card, where it leads), four kinds of
// state that read it, and the card requests polled frame by frame.
#include "qil/CardError.h"

#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QUtility/QUTException.h"
#include "ResetManager.h"
#include "System.h"
#include "dr/ScreenUtil.h"
#include "qil/CardAccess.h"

namespace qil::CardError {

namespace {

constexpr const char* kQilCardErrorSource = "qilCardError";
// The format and create-file messages stay up at least this long.
constexpr float kMinimumBusySeconds = 3.0f;

constexpr Outcome goTo(StateID id) { return {Outcome::kGoTo, id}; }
// The value of an outcome is a state id or an end code, depending on its kind, so it must be read
// only after the kind.
constexpr Outcome end(EndCode code) { return {Outcome::kEnd, code}; }
constexpr Outcome kToSystemMenu = {Outcome::kSystemMenu, 0};
// Marks a mode in which the state is not meant to be reached, while kNothing below marks a pair
// that the state's kind does not read. Both have the same content, and following either panics.
constexpr Outcome kNever = {Outcome::kWrongMode, 0};
constexpr Outcome kNothing = {Outcome::kWrongMode, 0};

using B = StateRow::Base;

// In each pair the first item is for kBeforePlay and the second for saving. The first outcome pair
// applies when the dialog closes, or on Yes for a question; the second applies on No, or, for
// W00_NoCard, when a card turns up. A message of -1 means none exists in that mode. For example,
// Yes to Q01 opens the system menu before play, but leads to Q05 while saving.
constexpr StateRow kRows[kStateCount] = {
    {kStandby, "Standby", B::kPlain, {-1, -1}, false, {kNothing, kNothing}, {kNothing, kNothing}},
    {kEmptyScreen, "EmptyScreen", B::kPlain, {-1, -1}, false, {kNothing, kNothing}, {kNothing, kNothing}},
    {kW00_NoCard,
     "W00_NoCard",
     B::kNoCard,
     {1, 20},
     false,
     {goTo(kQ04_DoYouStartGameWithoutSave), end(kGiveUpSave)},
     {end(kCheckAgain), end(kRetrySave)}},
    {kW01_IOError,
     "W01_IOError",
     B::kWarning,
     {2, 21},
     true,
     {goTo(kQ04_DoYouStartGameWithoutSave), end(kGiveUpSave)},
     {kNothing, kNothing}},
    {kW02_WrongDevice,
     "W02_WrongDevice",
     B::kWarning,
     {3, 22},
     true,
     {goTo(kQ04_DoYouStartGameWithoutSave), end(kGiveUpSave)},
     {kNothing, kNothing}},
    {kW03_WrongSector,
     "W03_WrongSector",
     B::kWarning,
     {4, 23},
     true,
     {goTo(kQ04_DoYouStartGameWithoutSave), end(kGiveUpSave)},
     {kNothing, kNothing}},
    {kW04_OverCapacity,
     "W04_OverCapacity",
     B::kWarning,
     {6, 25},
     true,
     {goTo(kW05_InitCardOnIPL), goTo(kW05_InitCardOnIPL)},
     {kNothing, kNothing}},
    {kW05_InitCardOnIPL,
     "W05_InitCardOnIPL",
     B::kWarning,
     {7, 26},
     true,
     {goTo(kQ01_DoYouOpenIPL), goTo(kQ01_DoYouOpenIPL)},
     {kNothing, kNothing}},
    {kW06_CardNotUsable,
     "W06_CardNotUsable",
     B::kWarning,
     {12, 31},
     true,
     {goTo(kQ04_DoYouStartGameWithoutSave), end(kGiveUpSave)},
     {kNothing, kNothing}},
    {kW07_NoFileForSave,
     "W07_NoFileForSave",
     B::kWarning,
     {16, 35},
     true,
     {goTo(kQ04_DoYouStartGameWithoutSave), end(kGiveUpSave)},
     {kNothing, kNothing}},
    {kW08_FinishFormat,
     "W08_FinishFormat",
     B::kWarning,
     {9, 28},
     true,
     {end(kCheckAgain), end(kRetrySave)},
     {kNothing, kNothing}},
    {kW09_FinishCreateNewFile,
     "W09_FinishCreateNewFile",
     B::kWarning,
     {19, 38},
     true,
     {end(kCheckAgain), end(kRetrySave)},
     {kNothing, kNothing}},
    {kW10_SerialNoError,
     "W10_SerialNoError",
     B::kWarning,
     {-1, 39},
     true,
     {kNever, end(kGiveUpSave)},
     {kNothing, kNothing}},
    {kWF0_FailToFormat_NoCard,
     "WF0_FailToFormat_NoCard",
     B::kWarning,
     {8, 27},
     false,
     {end(kCheckAgain), end(kRetrySave)},
     {kNothing, kNothing}},
    {kWF1_FailToFormat_IOError,
     "WF1_FailToFormat_IOError",
     B::kWarning,
     {8, 27},
     true,
     {end(kCheckAgain), end(kRetrySave)},
     {kNothing, kNothing}},
    {kWF2_FailToCreateNewFile_NoCard,
     "WF2_FailToCreateNewFile_NoCard",
     B::kWarning,
     {17, 37},
     false,
     {end(kCheckAgain), end(kRetrySave)},
     {kNothing, kNothing}},
    {kWF3_FailToCreateNewFile_IOError,
     "WF3_FailToCreateNewFile_IOError",
     B::kWarning,
     {17, 37},
     true,
     {end(kCheckAgain), end(kRetrySave)},
     {kNothing, kNothing}},
    {kWF4_FailToSave_NoCard,
     "WF4_FailToSave_NoCard",
     B::kWarning,
     {-1, 43},
     false,
     {kNever, end(kRetrySave)},
     {kNothing, kNothing}},
    {kWF5_FailToSave_IOError,
     "WF5_FailToSave_IOError",
     B::kWarning,
     {-1, 43},
     true,
     {kNever, end(kRetrySave)},
     {kNothing, kNothing}},
    {kQ00_DataBrokenAndDoYouFormat,
     "Q00_DataBrokenAndDoYouFormat",
     B::kQuestion,
     {5, 24},
     true,
     {goTo(kQ02_DoYouFormat), goTo(kQ02_DoYouFormat)},
     {goTo(kW06_CardNotUsable), goTo(kW06_CardNotUsable)}},
    {kQ01_DoYouOpenIPL,
     "FSMState_Q01_DoYouOpenIPL",
     B::kQuestion,
     {13, 33},
     true,
     {kToSystemMenu, goTo(kQ05_GameCantSave)},
     {goTo(kQ04_DoYouStartGameWithoutSave), end(kGiveUpSave)}},
    {kQ02_DoYouFormat,
     "Q02_DoYouFormat",
     B::kQuestion,
     {11, 30},
     true,
     {goTo(kWN0_NowFormat), goTo(kWN0_NowFormat)},
     {goTo(kW06_CardNotUsable), goTo(kW06_CardNotUsable)}},
    {kQ03_DoYouCreateNewFile,
     "Q03_DoYouCreateNewFile",
     B::kQuestion,
     {15, 34},
     true,
     {goTo(kWN1_NowCreateNewFile), goTo(kWN1_NowCreateNewFile)},
     {goTo(kW07_NoFileForSave), goTo(kW07_NoFileForSave)}},
    {kQ04_DoYouStartGameWithoutSave,
     "Q04_DoYouStartGameWithoutSave",
     B::kQuestion,
     {14, -1},
     false,
     {end(kPlayWithoutSaving), kNever},
     {end(kCheckAgain), kNever}},
    {kQ05_GameCantSave,
     "Q05_GameCantSave",
     B::kQuestion,
     {-1, 32},
     false,
     {kNever, kToSystemMenu},
     {kNever, end(kGiveUpSave)}},
    {kWN0_NowFormat, "WN0_NowFormat", B::kCardRequest, {10, 29}, false, {kNothing, kNothing}, {kNothing, kNothing}},
    {kWN1_NowCreateNewFile,
     "WN1_NowCreateNewFile",
     B::kCardRequest,
     {18, 36},
     false,
     {kNothing, kNothing},
     {kNothing, kNothing}},
};

// The first state and mode of each start code.
struct StartRow {
    std::uint32_t mode;
    StateID first;
};
// Indexed by the code given to start, so the order of the rows matters: 0 to 6 are before play and
// 7 to 16 while saving. Code 8, for instance, opens W01_IOError in saving mode.
constexpr StartRow kStarts[17] = {
    {kBeforePlay, kW00_NoCard},
    {kBeforePlay, kW01_IOError},
    {kBeforePlay, kW02_WrongDevice},
    {kBeforePlay, kW03_WrongSector},
    {kBeforePlay, kQ00_DataBrokenAndDoYouFormat},
    {kBeforePlay, kW04_OverCapacity},
    {kBeforePlay, kQ03_DoYouCreateNewFile},
    {kSaving, kW00_NoCard},
    {kSaving, kW01_IOError},
    {kSaving, kW02_WrongDevice},
    {kSaving, kW03_WrongSector},
    {kSaving, kQ00_DataBrokenAndDoYouFormat},
    {kSaving, kW04_OverCapacity},
    {kSaving, kQ03_DoYouCreateNewFile},
    {kSaving, kW10_SerialNoError},
    {kSaving, kWF4_FailToSave_NoCard},
    {kSaving, kWF5_FailToSave_IOError},
};

// Card statuses as the game's card manager reports them.
enum CardStatus : std::uint32_t {
    // The values must match the manager's numbers. 10, 12 and 13 have no name here and would end
    // in the panic of onClosed.
    kNoCard = 0,
    kNoSaveFile = 1,
    kReady = 2,
    kBrokenCard = 3,
    kEncodingMismatch = 4,
    kIoError = 5,
    kWrongDevice = 6,
    kWrongSector = 7,
    kNoFreeSpace = 8,
    kNoFreeEntry = 9,
    kBusy = 11,
    kAnotherCard = 14,
};

// Takes the line as a parameter so that the panic names the place of the failed check and not this
// helper.
[[noreturn]] void wrongCase(int line) { QUTException::panic(kQilCardErrorSource, line, "Z2Assert"); }

} // namespace

// ---- table states ----

FSMState_Row::FSMState_Row(const StateRow& row_) : FSMState(row_.id, row_.name), row(row_) {}

void FSMState_Row::openMessage(TMgr* mgr) const {
    const std::int8_t number = row.message[mgr->mode];
    // Checked before the cast, which would turn -1 into a huge message number.
    if (number < 0) wrongCase(__LINE__);
    mgr->dialog.startMessage(static_cast<std::uint32_t>(number));
}

void FSMState_Row::follow(TMgr* mgr, const Outcome& before, const Outcome& saving) const {
    // Any mode other than kBeforePlay counts as saving.
    const Outcome& outcome = mgr->mode == kBeforePlay ? before : saving;
    switch (outcome.kind) {
    case Outcome::kGoTo: mgr->transit(static_cast<StateID>(outcome.value)); return;
    case Outcome::kEnd: mgr->goEnd(outcome.value); return;
    // The state stays with its dialog closed and asks again each frame
    // until the reset takes the game down. The reset manager is asked
    // directly (as the system's request does), so that the flow does not
    // bring the whole system object into every program that links it.
    case Outcome::kSystemMenu:
        if (sys && sys->resetManager) sys->resetManager->request(true);
        return;
    case Outcome::kWrongMode: wrongCase(__LINE__);
    }
}

void FSMState_Warning::doInit(TMgr* mgr) {
    // Clears the minimum time that a card request may have left; a warning can be closed as soon
    // as the player wants.
    mgr->minCount = mgr->minTotal = 0;
    watch = false;
    mgr->dialog.closable = true;
    openMessage(mgr);
    // Taken from the row, since the states that report a missing card must not watch for one:
    // WF0_FailToFormat_NoCard would otherwise be replaced by W00_NoCard before it could be read.
    watch = row.watches;
}

void FSMState_Warning::doExec(TMgr* mgr) {
    // Must come first and return: watchNoCard has already changed the state, and following the row
    // as well would make a second transition in the same frame.
    if (watch && mgr->watchNoCard()) return;
    if (mgr->dialog.isClosed()) follow(mgr, row.onClose[0], row.onClose[1]);
}

void FSMState_Question::doInit(TMgr* mgr) {
    watch = false;
    mgr->dialog.closable = true;
    openMessage(mgr);
    watch = row.watches;
}

void FSMState_Question::doExec(TMgr* mgr) {
    if (watch && mgr->watchNoCard()) return;
    // The answer is read only once the dialog has closed, so the choice is final by then.
    if (!mgr->dialog.isClosed()) return;
    if (mgr->dialog.answer == Screen::TMemoryCard::kYes) {
        follow(mgr, row.onClose[0], row.onClose[1]);
    } else {
        // Every answer other than kYes is treated as No.
        follow(mgr, row.onNo[0], row.onNo[1]);
    }
}

void FSMState_NoCard::doInit(TMgr* mgr) {
    cardCame = false;
    openMessage(mgr);
}

void FSMState_NoCard::doExec(TMgr* mgr) {
    // Any status but kNoCard counts as a card coming in, even a busy or broken one; the checks
    // that follow the end code sort that out.
    if (currentCardStatus() != kNoCard) {
        mgr->dialog.close();
        // Stays set while the dialog closes, so pulling the card again in those frames does not
        // change where the state leads.
        cardCame = true;
    }
    if (!mgr->dialog.isClosed()) return;
    if (cardCame) {
        // The row's "no" pair is used here for the arrived card: check again before play, retry
        // the save while saving. Closing the message by hand takes the other pair.
        follow(mgr, row.onNo[0], row.onNo[1]);
    } else {
        follow(mgr, row.onClose[0], row.onClose[1]);
    }
}

// ---- card requests ----

void FSMState_CardRequest::doInit(TMgr* mgr) {
    // The player cannot dismiss the message while the card is being written.
    mgr->dialog.closable = false;
    // The request is not sent here but from doExec, once the cards are idle.
    step = kSend;
    // Turns seconds into ticks: at a frame time of 1/60 second the three seconds are about 180.
    // The flow's update counts them down.
    mgr->minCount = mgr->minTotal = static_cast<std::uint32_t>(kMinimumBusySeconds / dr::Screen::frameTime());
    openMessage(mgr);
}

bool FSMState_CardRequest::doCardRequest() const {
    // Two rows use this class, so any id other than kWN0_NowFormat means creating the save file.
    return row.id == kWN0_NowFormat ? cardManager()->format() : cardManager()->createSaveFile();
}

void FSMState_CardRequest::doExec(TMgr* mgr) {
    // Closing the dialog does not leave the state by itself, since the step must still reach
    // kShow. Once it has, a card pulled now replaces the result, so a format that had succeeded
    // ends in the no-card failure.
    if (cardsIdle() && currentCardStatus() == kNoCard) {
        cardStatus = kNoCard;
        mgr->dialog.close();
    }
    // Waits for earlier requests to drain, because a refused request panics. The result is first
    // asked for on the next frame, as the wait is the other branch.
    if (step == kSend && cardsIdle()) {
        if (!doCardRequest()) wrongCase(__LINE__);
        step = kWait;
    } else if (step == kWait) {
        // Empty while the request is queued or running. Status 0 is a result too, which is why the
        // optional is tested and not the number.
        if (const std::optional<std::uint32_t> outcome = idleCardStatus()) {
            cardStatus = static_cast<std::int32_t>(*outcome);
            step = kShow;
        }
    }
    if (step != kShow) return;
    // A result that comes early still waits for the minimum time, so the message can be read. The
    // close is repeated per frame until the dialog reports that it has closed.
    if (mgr->minCount == 0) mgr->dialog.close();
    if (mgr->dialog.isClosed()) {
        // Undoes the lock from doInit before the next state opens its message in the same dialog.
        mgr->dialog.closable = true;
        onClosed(mgr);
    }
}

// What the finished command's card status leads to.
void FSMState_CardRequest::onClosed(TMgr* mgr) const {
    // The same status leads to different messages by request: kReady gives W08 after a format and
    // W09 after creating a file.
    const bool formatting = row.id == kWN0_NowFormat;
    switch (cardStatus) {
    case kReady: mgr->transit(formatting ? kW08_FinishFormat : kW09_FinishCreateNewFile); return;
    case kNoCard: mgr->transit(formatting ? kWF0_FailToFormat_NoCard : kWF2_FailToCreateNewFile_NoCard); return;
    case kIoError: mgr->transit(formatting ? kWF1_FailToFormat_IOError : kWF3_FailToCreateNewFile_IOError); return;
    case kWrongDevice: mgr->transit(kW02_WrongDevice); return;
    case kWrongSector: mgr->transit(kW03_WrongSector); return;
    case kBrokenCard:
    case kEncodingMismatch: mgr->transit(kQ00_DataBrokenAndDoYouFormat); return;
    case kNoFreeSpace:
    case kNoFreeEntry: mgr->transit(kW04_OverCapacity); return;
    // The usual path after a format that leaves a card without a save file: the player is asked
    // whether to create one, and Yes starts the other request.
    case kNoSaveFile: mgr->transit(kQ03_DoYouCreateNewFile); return;
    case kAnotherCard:
        // W10 has neither a message nor an outcome before play, so reaching it in that mode would
        // only panic later.
        if (mgr->mode != kSaving) wrongCase(__LINE__);
        mgr->transit(kW10_SerialNoError);
        return;
    default: wrongCase(__LINE__);
    }
}

// ---- the machine ----

FSMStateMachine::~FSMStateMachine() {
    // The machine owns the states that init allocates, so a registered state must not be deleted
    // elsewhere.
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSMStateMachine::init(TMgr*) {
    // Makes room for the states before any is registered; the table must not hold more than
    // kStateCount rows.
    create(kStateCount);
    for (const StateRow& row : kRows) {
        switch (row.base) {
        // Plain states have no message and no logic of their own; the flow just rests in them.
        case StateRow::kPlain: registerState(new FSMState(row.id, row.name)); break;
        case StateRow::kWarning: registerState(new FSMState_Warning(row)); break;
        case StateRow::kQuestion: registerState(new FSMState_Question(row)); break;
        case StateRow::kNoCard: registerState(new FSMState_NoCard(row)); break;
        case StateRow::kCardRequest: registerState(new FSMState_CardRequest(row)); break;
        }
    }
}

// ---- the flow ----

TMgr::TMgr() {
    // The states must be registered before the machine can start in one of them.
    machine.init(this);
    machine.start(this, kStandby, nullptr);
}

void TMgr::requireState(int line) const {
    // Takes the caller's line so that the panic points at the public method that was called
    // without a state.
    if (!mCurrentState) wrongCase(line);
}

void TMgr::start(std::uint32_t code) {
    if (code >= sizeof kStarts / sizeof kStarts[0]) wrongCase(__LINE__);
    // Drops the end code of the previous run, so a caller cannot mistake it for the new one.
    endCode = kRunning;
    // Set before the machine starts, because the first state picks its message by mode when it
    // opens.
    mode = kStarts[code].mode;
    machine.start(this, kStarts[code].first, nullptr);
}

void TMgr::update() {
    requireState(__LINE__);
    mCurrentState->exec(this);
    // Tested after exec, which may have changed the state. In standby the dialog gets no update.
    if (mCurrentState->mId == kStandby) return;
    dialog.update();
    // Counts game ticks and not calls, so the minimum time of a card request does not depend on
    // how often the display updates.
    if (minCount != 0 && isGameTick()) --minCount;
}

void TMgr::draw() {
    requireState(__LINE__);
    if (mCurrentState->mId != kStandby) dialog.draw();
}

bool TMgr::isEnd() const {
    requireState(__LINE__);
    // Both resting states count as the end: kEmptyScreen after a run has set its end code, and
    // kStandby when nothing was started or after a reset.
    return mCurrentState->mId == kStandby || mCurrentState->mId == kEmptyScreen;
}

std::int32_t TMgr::getStateID() const {
    requireState(__LINE__);
    return mCurrentState->mId;
}

void TMgr::reset() {
    machine.start(this, kStandby, nullptr);
    // Hidden at once instead of closed, since in standby the dialog is no longer updated. The end
    // code is left as it was.
    dialog.hide();
}

void TMgr::goEnd(std::int32_t code) {
    endCode = code;
    // The flow stays in kEmptyScreen until the next start or reset, so the owner can poll isEnd
    // and then read the code.
    transit(kEmptyScreen);
}

bool TMgr::watchNoCard() {
    // While a request is queued or running the status is not settled, so it is not taken as a
    // pulled card.
    if (!cardsIdle() || currentCardStatus() != kNoCard) return false;
    transit(kW00_NoCard);
    // True tells the calling state that it is no longer current and must do nothing more this
    // frame.
    return true;
}

} // namespace qil::CardError
