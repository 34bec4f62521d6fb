// The file operations flow: choosing, checking, copying and deleting files
// on the file-select screen. Card commands are queued only while the card
// manager is idle and their status is read on a later frame.
#include "qil/FileOperations.h"

#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "ZSM/WorkItem.h"
#include "pc_port/host/pc_pad.h"
#include "qil/CardAccess.h"

namespace qil::FS {

namespace {

constexpr const char* kQilFileOperationsSource = "qilFileOperations";
constexpr float kStickThreshold = 0.5f;
constexpr float kCursorFirstDelay = 1.0f;
constexpr float kCursorRepeat = 1.0f;

constexpr std::uint32_t kSeDecide = 6144;
constexpr std::uint32_t kSeCancel = 6145;
constexpr std::uint32_t kSeCursor = 6146;
constexpr std::uint32_t kSeCardError = 6157;

// Card statuses this flow reads.
constexpr std::int32_t kCardNone = 0;
constexpr std::int32_t kCardReady = 2;
constexpr std::int32_t kCardDataBroken = 13;

[[noreturn]] void wrongCase(int line) { QUTException::panic(kQilFileOperationsSource, line, "Z2Assert"); }

std::uint32_t pressed(const TMgr* mgr) { return mgr->pad ? mgr->pad->getTrigger() : 0; }
std::uint32_t held(const TMgr* mgr) { return mgr->pad ? mgr->pad->getButton() : 0; }
float stickX(const TMgr* mgr) { return mgr->pad ? mgr->pad->getMainStick().x : 0.0f; }
float stickY(const TMgr* mgr) { return mgr->pad ? mgr->pad->getMainStick().y : 0.0f; }

void countDown(std::uint32_t& count) {
    if (count != 0 && isGameTick()) --count;
}

// The two other slots, left and right, of the slot being copied.
struct Candidates {
    int left, right;
};
Candidates candidatesOf(int selected) {
    switch (selected) {
    case 0: return {1, 2};
    case 1: return {0, 2};
    case 2: return {0, 1};
    default: wrongCase(__LINE__);
    }
}

} // namespace

// ---- opening and choosing ----

void FSMState00a_OpenScene::doInit(TMgr* mgr) {
    mgr->screen.open(nullptr);
    mgr->selected = 0;
    mgr->result = kNoResult;
}

void FSMState00a_OpenScene::doExec(TMgr* mgr) {
    if (mgr->screen.isWaiting()) transit(mgr, kSelectData, nullptr);
}

void FSMState00_SelectData::doInit(TMgr* mgr) {
    auto& screen = mgr->screen;
    screen.selectFile(mgr->selected);
    screen.showDataWindow(mgr->selected);
    screen.showMessage(kChooseFile);
    if (!mgr->isNewSlot(mgr->selected)) screen.showButtons();
    refreshPending = false;
    inputDelay = Screen::framesOf(TMgr::kInputDelaySeconds);
}

void FSMState00_SelectData::moveCursor(TMgr* mgr, int from) {
    auto& screen = mgr->screen;
    screen.leaveFile(from);
    screen.hideDataWindow();
    screen.selectFile(mgr->selected);
    if (mgr->isNewSlot(mgr->selected)) {
        screen.hideButtons();
    } else {
        screen.showButtons();
    }
    refreshPending = true;
    ZSM::playSystemSe(kSeCursor);
}

void FSMState00_SelectData::readButtons(TMgr* mgr) {
    const std::uint32_t buttons = pressed(mgr);
    const bool fileOps = !mgr->isNewSlot(mgr->selected);
    if (buttons & PC_PAD_A) {
        transit(mgr, kCheckData, nullptr);
        ZSM::playSystemSe(kSeDecide);
    } else if ((buttons & PC_PAD_Y) && fileOps) {
        transit(mgr, kWhichDataDoYouCopyTo, nullptr);
        mgr->screen.hideDataWindow();
        ZSM::playSystemSe(kSeDecide);
    } else if ((buttons & PC_PAD_X) && fileOps) {
        transit(mgr, kDoYouDelete, nullptr);
        ZSM::playSystemSe(kSeDecide);
    } else if (buttons & PC_PAD_B) {
        mgr->screen.close(nullptr);
        ZSM::playSystemSe(kSeCancel);
    }
}

void FSMState00_SelectData::doExec(TMgr* mgr) {
    if (mgr->screen.isWaiting()) {
        countDown(inputDelay);
        const int before = mgr->selected;
        mgr->slotCursor.update();
        if (mgr->selected != before) moveCursor(mgr, before);
        if (refreshPending && mgr->screen.isDataWindowAnimDone()) {
            refreshPending = false;
            mgr->screen.showDataWindow(mgr->selected);
        }
        if (inputDelay == 0) readButtons(mgr);
    }
    if (mgr->mCurrentState == this && mgr->screen.isFinish()) mgr->endWithResult(kBackedOut);
}

// ---- checking and deciding the chosen file ----

void FSMState00b_CheckData::doInit(TMgr* mgr) {
    auto& screen = mgr->screen;
    screen.endMessage();
    screen.hideButtons();
    screen.leaveFile(mgr->selected);
    screen.decideEffect(mgr->selected);
    step = 0;
    cardResult = 0;
}

void FSMState00b_CheckData::doExec(TMgr* mgr) {
    switch (step) {
    case 0:
        if (cardsIdle() && cardManager()->loadPlayer(mgr->selected)) step = 1;
        return;
    case 1: {
        const std::optional<std::uint32_t> outcome = idleCardStatus();
        if (!outcome) return;
        cardResult = static_cast<std::int32_t>(*outcome);
        step = 2;
        return;
    }
    default:
        if (!mgr->screen.isMessageClosed() || !mgr->screen.isFileLeaveDone(mgr->selected)) return;
        if (cardResult == kCardReady) {
            transit(mgr, kDecideData, nullptr);
        } else {
            mgr->screen.selectFile(mgr->selected);
            transit(mgr, kDataBroken, nullptr);
        }
    }
}

void FSMState00c_DecideData::doInit(TMgr* mgr) {
    mgr->screen.decideFile(mgr->selected);
    mgr->screen.hideDataWindowDecided();
}

void FSMState00c_DecideData::doExec(TMgr* mgr) {
    auto& screen = mgr->screen;
    if (screen.isWaiting() && screen.isFileDecideDone(mgr->selected)) screen.close(nullptr);
    if (screen.isFinish()) mgr->endWithResult(mgr->isNewSlot(mgr->selected) ? kEmptyFile : kExistingFile);
}

// ---- questions ----

void FSMState_SelectYesNo::doInit(TMgr* mgr) {
    yes = false;
    setupQuestion(mgr);
    mgr->screen.showMessage(message);
    mgr->screen.hideButtons();
    mgr->screen.setYesNo(yes);
    answered = handled = false;
}

void FSMState_SelectYesNo::doExec(TMgr* mgr) {
    if (!answered) {
        const std::uint32_t down = held(mgr);
        if (!yes && ((down & PC_PAD_UP) || stickY(mgr) > kStickThreshold)) {
            yes = true;
            mgr->screen.setYesNo(true);
            ZSM::playSystemSe(kSeCursor);
        } else if (yes && ((down & PC_PAD_DOWN) || stickY(mgr) < -kStickThreshold)) {
            yes = false;
            mgr->screen.setYesNo(false);
            ZSM::playSystemSe(kSeCursor);
        }
        const std::uint32_t buttons = pressed(mgr);
        if (buttons & PC_PAD_A) {
            answered = true;
            ZSM::playSystemSe(kSeDecide);
        } else if (buttons & PC_PAD_B) {
            yes = false;
            answered = true;
            ZSM::playSystemSe(kSeCancel);
        }
    }
    if (answered && !handled) {
        handled = true;
        onAnswered(mgr);
        mgr->screen.endMessage();
    }
    if (answered && handled && mgr->screen.isMessageClosed()) transit(mgr, yes ? afterYes : afterNo, nullptr);
}

void FSMState01_DataBroken::setupQuestion(TMgr* mgr) {
    mgr->screen.markBroken(mgr->selected);
    mgr->screen.showDataWindow(mgr->selected);
}

void FSMState03_DoYouDelete::onAnswered(TMgr* mgr) { mgr->screen.hideDataWindow(); }

void FSMState07_DoYouOverwrite::onAnswered(TMgr* mgr) {
    mgr->screen.stopCursorEffects();
    mgr->screen.hideDataWindow();
}

// ---- the copy target ----

void FSMState04_WhichDataDoYouCopyTo::doInit(TMgr* mgr) {
    const Candidates c = candidatesOf(mgr->selected);
    mgr->screen.setupCopyCursors(c.left, c.right);
    mgr->screen.showMessage(kCopyWhere);
    mgr->screen.hideButtons();
    mgr->copyTarget = c.left;
    phase = kChoosing;
    cancelled = false;
    refreshPending = true;
}

void FSMState04_WhichDataDoYouCopyTo::choose(TMgr* mgr) {
    const Candidates c = candidatesOf(mgr->selected);
    const int before = mgr->copyTarget;
    const std::uint32_t down = held(mgr);
    if ((down & PC_PAD_RIGHT) || stickX(mgr) > kStickThreshold) {
        mgr->screen.setCursorRight();
        mgr->copyTarget = c.right;
    } else if ((down & PC_PAD_LEFT) || stickX(mgr) < -kStickThreshold) {
        mgr->screen.setCursorLeft();
        mgr->copyTarget = c.left;
    }
    if (mgr->copyTarget != before) {
        mgr->screen.hideDataWindow();
        refreshPending = true;
        ZSM::playSystemSe(kSeCursor);
    }
    if (refreshPending && mgr->screen.isDataWindowAnimDone()) {
        refreshPending = false;
        mgr->screen.showDataWindow(mgr->copyTarget);
    }
    const std::uint32_t buttons = pressed(mgr);
    if (buttons & PC_PAD_A) {
        mgr->screen.endMessage();
        phase = kLeaving;
        cancelled = false;
        ZSM::playSystemSe(kSeDecide);
    } else if (buttons & PC_PAD_B) {
        mgr->screen.endMessage();
        mgr->screen.stopCursorEffects();
        phase = kLeaving;
        cancelled = true;
        mgr->screen.hideDataWindow();
        ZSM::playSystemSe(kSeCancel);
    }
}

void FSMState04_WhichDataDoYouCopyTo::doExec(TMgr* mgr) {
    if (phase == kChoosing) {
        choose(mgr);
        return;
    }
    // An empty target is asked about too.
    if (mgr->screen.isMessageClosed()) transit(mgr, cancelled ? kSelectData : kDoYouOverwrite, nullptr);
}

// ---- card tasks ----

void FSMState_CardTask::init(TMgr* mgr, Game::StateArg*) {
    doInit(mgr);
    mgr->cardTaskCount = mgr->cardTaskTotal = Screen::framesOf(TMgr::kCardTaskSeconds);
    step = kRequest;
    cardResult = 0;
    mgr->removalCheck = false;
}

void FSMState_CardTask::exec(TMgr* mgr) {
    if (cardGone()) {
        cardResult = kCardNone;
        step = kClosing;
        mgr->screen.endMessage();
    }
    switch (step) {
    case kRequest:
        if (cardsIdle() && doCardRequest(mgr)) step = kWait;
        return;
    case kWait: {
        const std::optional<std::uint32_t> outcome = idleCardStatus();
        if (!outcome) return;
        cardResult = static_cast<std::int32_t>(*outcome);
        step = kHold;
        return;
    }
    case kHold:
        if (mgr->cardTaskCount != 0) return;
        mgr->screen.endMessage();
        step = kClosing;
        onTaskMinimumTime(mgr);
        return;
    default:
        if (mgr->screen.isMessageClosed()) onClosed(mgr);
    }
}

void FSMState_CardTask::onClosed(TMgr* mgr) {
    if (cardResult == kCardReady) {
        mgr->removalCheck = true;
        onTaskSuccess(mgr);
        return;
    }
    ZSM::playSystemSe(kSeCardError);
    mgr->removalCheck = cardResult != kCardNone;
    transit(mgr, cardResult == kCardDataBroken ? kDataBroken : failed, nullptr);
}

void FSMState02_NowDelete::doInit(TMgr* mgr) {
    mgr->screen.showMessage(kDeleting);
    mgr->screen.startDeleteEffect(mgr->selected);
}
void FSMState02_NowDelete::cleanup(TMgr* mgr) { mgr->screen.stopDeleteEffect(); }
bool FSMState02_NowDelete::doCardRequest(TMgr* mgr) { return cardManager()->commandDeletePlayer(mgr->selected); }
void FSMState02_NowDelete::onTaskSuccess(TMgr* mgr) {
    mgr->screen.finishDelete(mgr->selected);
    transit(mgr, kFinishDelete, nullptr);
}
void FSMState02_NowDelete::onTaskMinimumTime(TMgr* mgr) { mgr->screen.stopDeleteEffect(); }

void FSMState09_NowCopy::doInit(TMgr* mgr) {
    mgr->screen.showMessage(kCopying);
    mgr->screen.startCopyEffect(mgr->selected, mgr->copyTarget);
}
void FSMState09_NowCopy::cleanup(TMgr* mgr) { mgr->screen.stopCopyEffect(); }
bool FSMState09_NowCopy::doCardRequest(TMgr* mgr) { return cardManager()->copyPlayer(mgr->selected, mgr->copyTarget); }
void FSMState09_NowCopy::onTaskSuccess(TMgr* mgr) {
    mgr->screen.finishCopy(mgr->selected, mgr->copyTarget);
    transit(mgr, kFinishCopy, nullptr);
}
void FSMState09_NowCopy::onTaskMinimumTime(TMgr* mgr) { mgr->screen.stopCopyEffect(); }

// ---- timed messages ----

void FSMState_Warning::doInit(TMgr* mgr) {
    mgr->screen.showMessage(message);
    shown = true;
    ended = false;
    countdown = countdownTotal = Screen::framesOf(TMgr::kWarningSeconds);
}

void FSMState_Warning::doExec(TMgr* mgr) {
    if (!ended) {
        countDown(countdown);
        if (countdown == 0) {
            mgr->screen.endMessage();
            ended = true;
        }
        return;
    }
    if (!mgr->screen.isMessageClosed()) return;
    if (!failure) {
        transit(mgr, kSelectData, nullptr);
        return;
    }
    // The card is there but the task failed, or the card went.
    mgr->endWithResult(mgr->removalCheck ? kCardFailed : kNoCard);
}

// ---- the machine ----

FSMStateMachine::~FSMStateMachine() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSMStateMachine::init(TMgr*) {
    create(kStateCount);
    registerState(new FSMState(kStandby, "Standby"));
    registerState(new FSMState00a_OpenScene);
    registerState(new FSMState00b_CheckData);
    registerState(new FSMState00c_DecideData);
    registerState(new FSMState00_SelectData);
    registerState(new FSMState01_DataBroken);
    registerState(new FSMState02_NowDelete);
    registerState(new FSMState03_DoYouDelete);
    registerState(new FSMState04_WhichDataDoYouCopyTo);
    registerState(new FSMState_Warning(kFailToDelete, "FailToDelete", kDeleteFailed, true));
    registerState(new FSMState_Warning(kFinishDelete, "FinishDelete", kDeleteFinished, false));
    registerState(new FSMState07_DoYouOverwrite);
    registerState(new FSMState_Warning(kFailToCopy, "FailToCopy", kCopyFailed, true));
    registerState(new FSMState09_NowCopy);
    registerState(new FSMState_Warning(kFinishCopy, "FinishCopy", kCopyFinished, false));
}

// ---- the flow ----

TMgr::TMgr() {
    machine.init(this);
    machine.start(this, kStandby, nullptr);
    selected = 0;
}

void TMgr::requireState(int line) const {
    if (!mCurrentState) wrongCase(line);
}

void TMgr::setController(QUTGamePad* pad_) {
    pad = pad_;
    slotCursor.init(pad, 0, 2, &selected, ECursorCounter::kRightIncreases, kCursorFirstDelay, kCursorRepeat);
}

void TMgr::setPlayerHeaders(const Game::MemoryCard::PlayerInfoHeader* headers) {
    for (int i = 0; i < Screen::FileSelect::kSlots; ++i)
        screen.setSummary(i, Screen::FileSelect::summaryOf(headers[i]));
}

bool TMgr::isNewSlot(int slot) const { return screen.summary(slot).isNew; }

void TMgr::start() {
    removalCheck = true;
    transit(kOpenScene);
}

void TMgr::update() {
    requireState(__LINE__);
    mCurrentState->exec(this);
    if (mCurrentState->mId == kStandby) return;
    cardManager()->watchCard();
    checkCardRemoved();
    screen.update();
    countDown(cardTaskCount);
}

void TMgr::draw() {
    requireState(__LINE__);
    if (mCurrentState->mId != kStandby) screen.draw();
}

bool TMgr::isFinish() const {
    requireState(__LINE__);
    return mCurrentState->mId == kStandby;
}

void TMgr::reset() {
    screen.dismiss();
    transit(kStandby);
}

std::int32_t TMgr::getCurrentStateID() const {
    requireState(__LINE__);
    return mCurrentState->mId;
}

void TMgr::endWithResult(std::int32_t value) {
    result = value;
    transit(kStandby);
    screen.dismiss();
}

bool TMgr::checkCardRemoved() {
    if (!removalCheck || mCurrentState->mId == kStandby || !cardGone()) return false;
    endWithResult(kNoCard);
    return true;
}

} // namespace qil::FS
