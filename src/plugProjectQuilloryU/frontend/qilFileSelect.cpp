// The file-select flow: the card check, the headers, the card-error dialogs,
// the file-select screen and the New Game hand-off, one state each.
#include "qil/FileSelect.h"

#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "qil/2DCallBack.h"
#include "qil/CardAccess.h"
#include "qil/hooks/modes.h"
#include "qil/hooks/settings.h"

namespace qil::FileSelect {

namespace {

constexpr const char* kQilFileSelectSource = "qilFileSelect";
constexpr std::uint32_t kPauseTicks = 2;
constexpr int kNewGameSlot = 0;
constexpr int kNewGameOpen = -1;
constexpr int kNewGameBackedOut = 0;
constexpr int kNewGamePermadeath = 2;

TMgr* gInstance = nullptr;

[[noreturn]] void wrongCase(int line) { QUTException::panic(kQilFileSelectSource, line, "Z2Assert"); }

} // namespace

std::int32_t startCodeOf(std::uint32_t status) {
    switch (status) {
    case 2:
    case 13: return -1;
    case 0: return kStartNoCard;
    case 5: return kStartIoError;
    case 6: return kStartWrongDevice;
    case 7: return kStartWrongSector;
    case 3:
    case 4: return kStartBrokenCard;
    case 8:
    case 9: return kStartNoSpace;
    case 1: return kStartNoSaveFile;
    default: return -2;
    }
}

// ---- states ----

void FSMState_EmptyUpdate::doInit(TMgr*, Game::StateArg*) { counter = kPauseTicks; }

void FSMState_EmptyUpdate::doExec(TMgr* mgr) {
    if (counter != 0 && isGameTick()) --counter;
    if (counter == 0) transit(mgr, kMountCheck, nullptr);
}

void FSMState_CardRequest::doInit(TMgr*, Game::StateArg*) {
    step = kSend;
    status = 0;
}

void FSMState_CardRequest::doExec(TMgr* mgr) {
    switch (step) {
    case kSend:
        if (cardsIdle() && doCardRequest(mgr)) step = kWait;
        return;
    case kWait: {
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
    if (status == 14) {
        if (mId == kMountCheck)
            QUTException::panic(kQilFileSelectSource, __LINE__, "※ロードでシリアルエラーはありえない\n");
        wrongCase(__LINE__);
    }
    if (code < 0) QUTException::panic(kQilFileSelectSource, __LINE__, "※メモリーカードエラー:想定外のケースです\n");
    CardErrorArg arg;
    arg.code = code;
    transit(mgr, kCardError, &arg);
}

bool FSMState_MountCheck::doCardRequest(TMgr*) { return cardManager()->checkCard(); }
void FSMState_MountCheck::onCardReady(TMgr* mgr) { transit(mgr, kGetPlayerHeader, nullptr); }

bool FSMState_GetPlayerHeader::doCardRequest(TMgr* mgr) { return cardManager()->getPlayerHeaders(mgr->headers); }
void FSMState_GetPlayerHeader::onCardReady(TMgr* mgr) { transit(mgr, kScreenFileSelect, nullptr); }

void FSMState_CardError::doInit(TMgr* mgr, Game::StateArg* arg) {
    if (!arg) wrongCase(__LINE__);
    mgr->cardError.start(static_cast<std::uint32_t>(static_cast<CardErrorArg*>(arg)->code));
}

void FSMState_CardError::doExec(TMgr* mgr) {
    if (!mgr->cardError.isEnd()) return;
    const std::int32_t end = mgr->cardError.getEnd();
    switch (end) {
    case CardError::kPlayWithoutSaving:
        cardManager()->initNewGame(kNewGameSlot);
        mgr->endWithResult(kNewGame);
        return;
    case CardError::kCheckAgain:
        mgr->result = kNoResult;
        mgr->enter(kEmptyUpdate);
        return;
    default:
        QUTException::panic(kQilFileSelectSource, __LINE__, "※　mgr->mCardErrorMgr->getEnd=%d ってありえない！\n", end);
    }
}

void FSMState_ScreenFileSelect::doInit(TMgr* mgr, Game::StateArg*) {
    newGamePending = false;
    mgr->files.setPlayerHeaders(mgr->headers);
    mgr->files.start();
    mgr->cardError.reset();
}

void FSMState_ScreenFileSelect::waitForNewGame(TMgr* mgr) {
    const int answer = overlay_newgame_result();
    if (answer == kNewGameOpen) return;
    newGamePending = false;
    if (answer == kNewGameBackedOut) {
        transit(mgr, kScreenFileSelect, nullptr);
        return;
    }
    rules_request_next_run(answer == kNewGamePermadeath, overlay_newgame_hard());
    mgr->endWithResult(kNewGame);
}

void FSMState_ScreenFileSelect::doExec(TMgr* mgr) {
    if (newGamePending) {
        waitForNewGame(mgr);
        return;
    }
    if (!mgr->files.isFinish()) return;
    switch (mgr->files.getResult()) {
    case FS::kNoCard:
    case FS::kCardFailed: transit(mgr, kMountCheck, nullptr); return;
    case FS::kExistingFile: mgr->endWithResult(kContinue); return;
    case FS::kEmptyFile:
        overlay_newgame_open();
        newGamePending = true;
        return;
    case FS::kBackedOut: mgr->endWithResult(kBackToTitle); return;
    default: return;
    }
}

// ---- the machine ----

FSMStateMachine::~FSMStateMachine() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSMStateMachine::init(TMgr*) {
    create(kStateCount);
    registerState(new FSMState(kStandby, "Standby"));
    registerState(new FSMState_EmptyUpdate);
    registerState(new FSMState_MountCheck);
    registerState(new FSMState_GetPlayerHeader);
    registerState(new FSMState_CardError);
    registerState(new FSMState_ScreenFileSelect);
}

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
    machine.enter(this, kStandby, nullptr);
}

TMgr::~TMgr() {
    if (gInstance == this) gInstance = nullptr;
}

TMgr* TMgr::createInstance() {
    if (!gInstance) gInstance = new TMgr;
    return gInstance;
}

void TMgr::deleteInstance() {
    delete gInstance;
    gInstance = nullptr;
}

TMgr* TMgr::getInstance() { return gInstance; }

void TMgr::suspend() {
    TMgr* mgr = gInstance;
    if (!mgr || (mgr->mCurrentState->mId == kStandby && !mgr->suspended)) return;
    mgr->suspended = true;
    mgr->enter(kStandby);
    mgr->cardError.reset();
    mgr->files.reset();
}

void TMgr::resume() {
    TMgr* mgr = gInstance;
    if (!mgr || !mgr->suspended) return;
    mgr->result = kNoResult;
    mgr->enter(kEmptyUpdate);
    mgr->suspended = false;
}

void TMgr::loadResource(QKRHeap* heap, QUTGamePad* pad) {
    files.screen.loadResource(heap);
    cardError.dialog.loadResource(heap);
    cardManager()->loadHeaderResources(heap);
    files.setController(pad);
    cardError.dialog.pad = pad;
}

void TMgr::requireState(int line) const {
    if (!mCurrentState) wrongCase(line);
}

void TMgr::start() {
    result = kNoResult;
    enter(kEmptyUpdate);
}

void TMgr::update() {
    requireState(__LINE__);
    mCurrentState->exec(this);
    if (mCurrentState->mId == kStandby) return;
    cardManager()->watchCard();
    cardError.update();
    files.update();
}

void TMgr::draw() {
    requireState(__LINE__);
    if (mCurrentState->mId == kStandby) return;
    files.draw();
    cardError.draw();
}

bool TMgr::isFinish() const {
    requireState(__LINE__);
    return mCurrentState->mId == kStandby && !suspended;
}

void TMgr::reset() {
    enter(kStandby);
    cardError.reset();
    files.reset();
}

std::int32_t TMgr::getCurrentStateID() const {
    requireState(__LINE__);
    return mCurrentState->mId;
}

void TMgr::endWithResult(std::int32_t value) {
    result = value;
    transit(kStandby);
    files.reset();
    cardError.reset();
}

} // namespace qil::FileSelect
