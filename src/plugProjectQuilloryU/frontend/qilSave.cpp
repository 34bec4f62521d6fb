// The save flow: the save and continue questions, the card check, the
// headers, the check before saving, the write under the saving message,
// the saved message and the card-error dialogs, one state each.
#include "qil/Save.h"

#include "Game/hooks/modes.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "dr/ScreenUtil.h"
#include "FrameLoopServices.h"
#include "pc_port/host/pc_pad.h"
#include "qil/2DCallBack.h"
#include "qil/CardAccess.h"

namespace qil::Save {

namespace {

// Runs a save as a state machine that the owner starts, updates and draws each frame until it is
// back in standby with a result. The usual path is question, card check, headers, an identity
// check if the card holds a valid save, the write, and the saved message. Card requests are
// asynchronous: a state waits for the card manager to be idle, sends its request, and reads the
// status on a later frame. A failure leads to the card-error state, which retries from the card
// check, returns to the question or ends the flow. The states share the window, the error dialog,
// the headers and the message countdown through the manager.
constexpr const char* kQilSaveSource = "qilSaveMgr";
// The current file of the common save data: any slot above 2.
constexpr int kCurrentFile = 3;
constexpr float kMessageSeconds = 1.0f;
// A message may be closed with A once this much of its display is left.
constexpr float kClosableBelow = 0.5f;
// Marks that no result has been chosen yet, so it must differ from each result value that
// closeThenEnd can be given.
constexpr std::int32_t kNoClosing = -1;

// The card-error flow's saving-mode codes for a failed write.
constexpr std::int32_t kStartSerialError = 14;
constexpr std::int32_t kStartSaveNoCard = 15;
constexpr std::int32_t kStartSaveIoError = 16;

// The same status numbers as in startCodeOf, where 2 also means that the flow may go on.
constexpr std::uint32_t kStatusReady = 2;
constexpr std::uint32_t kStatusSerial = 14;
constexpr std::uint32_t kStatusNoCard = 0;

// The one shared flow. suspend and resume act on it and do nothing while it is null.
TMgr* gInstance = nullptr;

[[noreturn]] void wrongCase(int line) { QUTException::panic(kQilSaveSource, line, "Z2Assert"); }

bool emptyOrBroken(const Game::MemoryCard::PlayerInfoHeader& header) {
    return Game::MemoryCard::Mgr::isBroken(header) || Game::MemoryCard::Mgr::isNew(header);
}

} // namespace

// Turns a card status into the code the card-error flow starts with. -1 means go on, and -2 marks
// a status with no dialog, on which the caller panics. Several statuses can share a dialog: 3 and
// 4 both give 11, while 5 gives 8.
std::int32_t startCodeOf(std::uint32_t status) {
    switch (status) {
    case 2:
    case 13: return -1;
    case 0: return 7;
    case 5: return 8;
    case 6: return 9;
    case 7: return 10;
    case 3:
    case 4: return 11;
    case 8:
    case 9: return 12;
    case 1: return 13;
    case 14: return kStartSerialError;
    default: return -2;
    }
}

// ---- the questions ----

void FSMState_DoYouSave::doInit(TMgr* mgr, Game::StateArg*) {
    closingWith = kNoClosing;
    mgr->window.open(nullptr);
    mgr->window.openWindow(Screen::TSaveMenu::kSaveQuestion);
}

void FSMState_DoYouSave::doExec(TMgr* mgr) {
    // Closing the menu takes several frames. Once an answer has been taken, its result is kept in
    // closingWith and later frames come straight here, so the answer is not evaluated twice.
    if (closingWith != kNoClosing) {
        mgr->closeThenEnd(closingWith, closingWith);
        return;
    }
    if (!mgr->window.isWindowFinish()) return;
    switch (mgr->window.answer) {
    case Screen::TSaveMenu::kUpper: transit(mgr, kMountCheck, nullptr); return;
    case Screen::TSaveMenu::kLower:
        // With noContinue set, declining to save ends the flow at once, with the same result as
        // declining and then choosing to play on.
        if (mgr->noContinue) {
            mgr->closeThenEnd(closingWith, kNotSavedPlayOn);
            return;
        }
        transit(mgr, kDoYouContinue, nullptr);
        return;
    default: mgr->closeThenEnd(closingWith, kBackedOut); return;
    }
}

// Unlike the save question, this does not open the menu first: it follows that question, whose
// menu is still open.
void FSMState_DoYouContinue::doInit(TMgr* mgr, Game::StateArg*) {
    closingWith = kNoClosing;
    mgr->window.openWindow(Screen::TSaveMenu::kContinueQuestion);
}

void FSMState_DoYouContinue::doExec(TMgr* mgr) {
    if (closingWith != kNoClosing) {
        mgr->closeThenEnd(closingWith, closingWith);
        return;
    }
    if (!mgr->window.isWindowFinish()) return;
    switch (mgr->window.answer) {
    case Screen::TSaveMenu::kUpper: mgr->closeThenEnd(closingWith, kNotSavedPlayOn); return;
    case Screen::TSaveMenu::kLower: mgr->closeThenEnd(closingWith, kNotSavedStop); return;
    default: transit(mgr, kDoYouSave, nullptr); return;
    }
}

// ---- the card requests ----

void FSMState_CardRequest::doInit(TMgr*, Game::StateArg*) {
    step = kSend;
    status = 0;
}

void FSMState_CardRequest::doExec(TMgr* mgr) {
    switch (step) {
    case kSend:
        // A request that is refused leaves the step at kSend, so it is tried again on the next
        // frame.
        if (cardsIdle() && doCardRequest(mgr)) step = kWait;
        return;
    case kWait: {
        // Empty until the card manager has finished, so the status of an unfinished request is not
        // used.
        const std::optional<std::uint32_t> outcome = idleCardStatus();
        if (!outcome) return;
        status = static_cast<std::int32_t>(*outcome);
        step = kDispatch;
        return;
    }
    default: break;
    }
    const std::int32_t code = startCodeOf(static_cast<std::uint32_t>(status));
    if (code == -1) {
        onCardReady(mgr);
        return;
    }
    // A save's identity is only compared by a write or the check before it.
    if (code < 0 || (code == kStartSerialError && mId == kGetPlayerHeader)) wrongCase(__LINE__);
    mgr->goCardError(code);
}

bool FSMState_MountCheck::doCardRequest(TMgr*) { return cardManager()->checkCard(); }
void FSMState_MountCheck::onCardReady(TMgr* mgr) { transit(mgr, kGetPlayerHeader, nullptr); }

bool FSMState_GetPlayerHeader::doCardRequest(TMgr* mgr) { return cardManager()->getPlayerHeaders(mgr->headers); }

// A card without any valid save is written without comparing identities.
void FSMState_GetPlayerHeader::onCardReady(TMgr* mgr) {
    // One valid header is enough to require the identity check; broken and new ones do not count.
    bool anyValid = false;
    for (const Game::MemoryCard::PlayerInfoHeader& header : mgr->headers) anyValid = anyValid || !emptyOrBroken(header);
    if (anyValid) {
        transit(mgr, kCheckBeforeSave, nullptr);
        return;
    }
    // The argument lives on this stack frame. FSMState_NowSave copies the mode in its doInit and
    // keeps no pointer to it.
    NowSaveArg arg;
    arg.writeMode = kPlainWrite;
    transit(mgr, kNowSave, &arg);
}

bool FSMState_CheckBeforeSave::doCardRequest(TMgr*) { return cardManager()->checkCardSerial(); }

// Reached when the identities agree. A mismatch arrives as status 14, which the base class sends
// to the card-error state.
void FSMState_CheckBeforeSave::onCardReady(TMgr* mgr) {
    NowSaveArg arg;
    arg.writeMode = kCheckedWrite;
    transit(mgr, kNowSave, &arg);
}

// ---- the write ----

void FSMState_NowSave::doInit(TMgr* mgr, Game::StateArg* arg) {
    if (!arg) wrongCase(__LINE__);
    writeMode = static_cast<NowSaveArg*>(arg)->writeMode;
    status = 0;
    // The menu may not be open yet, since with skipQuestion the flow gets here without showing a
    // question.
    mgr->window.open(nullptr);
    step = mgr->saveKind == kOptionsOnly ? kWriteOptions : kWritePlayer;
    mgr->window.openWindow(Screen::TSaveMenu::kSaving);
    mgr->displayCount = mgr->displayTotal = Screen::framesOf(kMessageSeconds);
    // A retry from the card-error state passes through kMountCheck without clearing the dialog, so
    // it is cleared here.
    mgr->cardError.reset();
}

void FSMState_NowSave::doExec(TMgr* mgr) {
    // Tested on each frame before the step, so a card pulled out during the write or the message
    // goes to the error dialog without waiting for a status.
    if (cardGone()) {
        mgr->goCardError(kStartSaveNoCard);
        return;
    }
    switch (step) {
    case kWritePlayer: {
        if (!cardsIdle()) return;
        Game::MemoryCard::Mgr* cards = cardManager();
        const bool queued =
            writeMode == kPlainWrite ? cards->savePlayer(kCurrentFile) : cards->saveCurrentPlayer(kCurrentFile);
        // The manager was idle just above, so a refusal is treated as a program error. An options
        // write that is refused is instead tried again on the next frame.
        if (!queued) wrongCase(__LINE__);
        step = kReadPlayer;
        return;
    }
    // Waits for the player write. If it failed, the options write is skipped and the failed status
    // is kept for the dispatch at the end. kOptionsOnly does not pass through here, because it
    // starts at kWriteOptions.
    case kReadPlayer: {
        const std::optional<std::uint32_t> outcome = idleCardStatus();
        if (!outcome) return;
        status = static_cast<std::int32_t>(*outcome);
        // A game save writes the player data alone, any other kind the
        // options block alone.
        step = status != kStatusReady || mgr->saveKind == kGame ? kShown : kWriteOptions;
        return;
    }
    case kWriteOptions:
        if (cardsIdle() && cardManager()->saveOptions()) step = kReadOptions;
        return;
    case kReadOptions: {
        const std::optional<std::uint32_t> outcome = idleCardStatus();
        if (!outcome) return;
        status = static_cast<std::int32_t>(*outcome);
        step = kShown;
        return;
    }
    default: break;
    }
    // The message can close only from this point on, after the writing is done. Its countdown has
    // been running meanwhile, so a write longer than the display time closes it at once.
    mgr->closeMessageWhenDue();
    if (!mgr->window.isWindowFinish()) return;
    const auto shown = static_cast<std::uint32_t>(status);
    if (shown == kStatusReady) {
        transit(mgr, kAfterSave, nullptr);
        return;
    }
    // Less detailed than startCodeOf: here status 14 gives 14, 0 gives 15, and any other failure
    // gives 16. Status 5, which is 8 before a write, is 16 after one.
    mgr->goCardError(shown == kStatusSerial   ? kStartSerialError
                     : shown == kStatusNoCard ? kStartSaveNoCard
                                              : kStartSaveIoError);
}

void FSMState_AfterSave::doInit(TMgr* mgr, Game::StateArg*) {
    closing = false;
    mgr->window.openWindow(Screen::TSaveMenu::kSaved);
    mgr->displayCount = mgr->displayTotal = Screen::framesOf(kMessageSeconds);
}

void FSMState_AfterSave::doExec(TMgr* mgr) {
    // There are two phases: first the message closes, then the whole menu. The flag keeps the
    // second phase from asking about the message again.
    if (!closing) {
        mgr->closeMessageWhenDue();
        if (!mgr->window.isWindowFinish()) return;
        closing = true;
    }
    // closeThenEnd needs a variable to record the result in. The closing flag already remembers
    // the phase, so a local is enough.
    std::int32_t closingWith = kNoClosing;
    mgr->closeThenEnd(closingWith, kSaved);
}

// ---- card trouble ----

void FSMState_CardError::doInit(TMgr* mgr, Game::StateArg* arg) {
    if (!arg) wrongCase(__LINE__);
    mgr->cardError.start(static_cast<std::uint32_t>(static_cast<CardErrorArg*>(arg)->code));
    // Takes down the saving message or question so that the error dialog does not share the screen
    // with it.
    mgr->window.resetWindow();
}

void FSMState_CardError::doExec(TMgr* mgr) {
    if (!mgr->cardError.isEnd()) return;
    switch (mgr->cardError.getEnd()) {
    case CardError::kGiveUpSave:
        // Without a question to return to, giving up ends the flow with kCardTrouble and leaves
        // the next step to the owner.
        if (!mgr->backToQuestion) {
            mgr->endWithResult(kCardTrouble);
            return;
        }
        transit(mgr, kDoYouSave, nullptr);
        mgr->cardError.reset();
        return;
    case CardError::kRetrySave: transit(mgr, kMountCheck, nullptr); return;
    default: QUTException::panic(kQilSaveSource, __LINE__, "想定外です。ありえねー");
    }
}

// ---- the machine ----

FSMStateMachine::~FSMStateMachine() {
    // The machine owns the states that init creates with new.
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

// create must come first to make room for the states. A state has to be registered here before
// enter can find it by its id.
void FSMStateMachine::init(TMgr*) {
    create(kStateCount);
    registerState(new FSMState(kStandby, "Standby"));
    registerState(new FSMState_DoYouSave);
    registerState(new FSMState_DoYouContinue);
    registerState(new FSMState_MountCheck);
    registerState(new FSMState_GetPlayerHeader);
    registerState(new FSMState_CheckBeforeSave);
    registerState(new FSMState_NowSave);
    registerState(new FSMState_AfterSave);
    registerState(new FSMState_CardError);
}

// Sets the state directly, which also works when there is no current state yet, as in the
// constructor. An id that is not registered panics.
void FSMStateMachine::enter(TMgr* owner, StateID id, Game::StateArg* arg) {
    const int index = indexOf(id);
    if (index < 0) wrongCase(__LINE__);
    owner->mCurrentState = mStates[index];
    owner->mCurrentState->init(owner, arg);
}

// ---- the flow ----

TMgr::TMgr() {
    Game::MemoryCard::Mgr::clearHeaders(headers);
    machine.init(this);
    // Standby is entered during construction so that requireState holds from the first call on.
    machine.enter(this, kStandby, nullptr);
}

TMgr::~TMgr() {
    // Clears the shared pointer when the instance is destroyed by some other route than
    // deleteInstance, so that createInstance can make a new one.
    if (gInstance == this) gInstance = nullptr;
}

TMgr* TMgr::createInstance() {
    if (!gInstance) gInstance = new TMgr;
    return gInstance;
}

TMgr* TMgr::getInstance() { return gInstance; }

void TMgr::deleteInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// Drops a running flow to standby and closes its windows. An idle flow is left alone. While
// suspended is set, isFinish stays false, so the owner does not mistake the standby for a finished
// save.
void TMgr::suspend() {
    TMgr* mgr = gInstance;
    if (!mgr) return;
    mgr->requireState(__LINE__);
    if (mgr->mCurrentState->mId == kStandby && !mgr->suspended) return;
    mgr->suspended = true;
    mgr->machine.enter(mgr, kStandby, nullptr);
    mgr->cardError.reset();
    mgr->window.dismiss();
}

void TMgr::resume() {
    TMgr* mgr = gInstance;
    if (!mgr || !mgr->suspended) return;
    // The flow starts again from its first state; the step that was interrupted is not picked up.
    mgr->start();
    mgr->suspended = false;
}

void TMgr::loadResource(QKRHeap* heap) {
    window.loadResource(heap);
    cardError.dialog.loadResource(heap);
}

void TMgr::setController(QUTGamePad* pad_) {
    pad = pad_;
    window.pad = pad_;
    cardError.dialog.pad = pad_;
}

void TMgr::requireState(int line) const {
    if (!mCurrentState) wrongCase(line);
}

bool TMgr::savingUnavailable() { return speedrun_active() || automationCalls().testBootForbidsSaving(); }

void TMgr::start() {
    if (savingUnavailable()) {
        // The flow finishes immediately with a result that lets the owner carry on, and no card
        // request is made.
        result = kNotSavedPlayOn;
        transit(kStandby);
        window.dismiss();
        cardError.reset();
        return;
    }
    transit(skipQuestion ? kMountCheck : kDoYouSave);
    // Runs the first state in the same frame instead of waiting for the owner's next update.
    update();
}

void TMgr::update() {
    requireState(__LINE__);
    mCurrentState->exec(this);
    // The state may have just ended the flow and dismissed the window, in which case there is
    // nothing left to update.
    if (mCurrentState->mId == kStandby) return;
    cardManager()->watchCard();
    cardError.update();
    window.update();
    // The message countdown is kept here for both message states, in game ticks. It stops at 0,
    // which closeMessageWhenDue takes as due.
    if (displayCount != 0 && isGameTick()) --displayCount;
}

void TMgr::draw() {
    requireState(__LINE__);
    if (mCurrentState->mId == kStandby) return;
    window.draw();
    cardError.draw();
}

bool TMgr::isFinish() const {
    requireState(__LINE__);
    return mCurrentState->mId == kStandby && !suspended;
}

std::int32_t TMgr::getStateID() const {
    requireState(__LINE__);
    return mCurrentState->mId;
}

// Stops the flow from any state. The last result is left unchanged, unlike in endWithResult.
void TMgr::reset() {
    machine.enter(this, kStandby, nullptr);
    cardError.reset();
    window.dismiss();
}

void TMgr::endWithResult(std::int32_t value) {
    result = value;
    transit(kStandby);
    window.dismiss();
    cardError.reset();
}

// Called once a frame until the menu is gone. The first call records the result in the state's
// closingWith, the close is requested when the menu is waiting, and the flow ends on the call that
// finds it finished.
void TMgr::closeThenEnd(std::int32_t& closingWith, std::int32_t value) {
    closingWith = value;
    if (window.isWaiting()) window.close(nullptr);
    if (window.isFinish()) endWithResult(value);
}

void TMgr::goCardError(std::int32_t code) {
    CardErrorArg arg;
    arg.code = code;
    transit(kCardError, &arg);
}

void TMgr::closeMessageWhenDue() {
    // At 30 frames a second, 14 frames left is 0.47 seconds, so A is accepted; 20 frames left is
    // 0.67 seconds and A is ignored.
    const bool late = static_cast<float>(displayCount) * dr::Screen::frameTime() < kClosableBelow;
    if (late && pad && (pad->getTrigger() & PC_PAD_A)) window.closeWindow();
    // When the time has run out the message closes without a button, and also when no pad is set.
    if (displayCount == 0) window.closeWindow();
}

} // namespace qil::Save
