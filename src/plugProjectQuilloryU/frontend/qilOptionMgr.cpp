// The options flow: the options read from the card, the screen, a change
// applied at once, the save through the save flow or the close without a
// card, and the question on backing out, one state each.
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/MemoryCard.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "Screen/DispMembers.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "hooks/game2d.h"
#include "qil/CardAccess.h"
#include "qil/Option.h"
#include "qil/Save.h"

namespace qil::Option {

namespace {

constexpr const char* kQilOptionMgrSource = "qilOptionMgr";
constexpr std::uint32_t kSeNoCardClose = 0x180C;
constexpr float kNoCardSeconds = 1.0f;
constexpr std::uint32_t kNoCard = 0;

// The question on backing out: leave (second row) or keep editing.
constexpr const char* kLeaveText = "4710_00";
constexpr const char* kStayText = "6017_00";
constexpr std::uint8_t kQuestionBackdrop = 180;
constexpr std::uint8_t kStartOnSecondRow = 1;
enum WindowAnswer : int { kFirstRow = 0, kSecondRow = 1, kNotCurrent = 2, kNotFinished = 3 };

// A command queued or running, or the worker in a card call.
bool cardsWorking() { return !cardsIdle(); }

// A card is there, or the manager is still working out whether one is.
bool cardMayBeThere() { return cardsWorking() || cardManager()->getCardStatus() != kNoCard; }

} // namespace

// ---- states ----

void FSMState_LoadOption::doInit(TMgr*) { step = 0; }

// With a card the options are read from it first; the read fills the common
// save data or leaves it at its defaults.
void FSMState_LoadOption::doExec(TMgr* mgr) {
    if (cardsWorking()) return;
    if (step == 0) {
        if (cardManager()->getCardStatus() == kNoCard) {
            transit(mgr, kScreenOpen, nullptr);
            return;
        }
        if (!cardManager()->loadOptions())
            QUTException::panic(kQilOptionMgrSource, __LINE__, "fail to memory card Request even if finish task\n");
        step = 1;
        return;
    }
    transit(mgr, kScreenOpen, nullptr);
}

void FSMState_ScreenOpen::doInit(TMgr* mgr) {
    mgr->screen.current.load(mgr->common());
    mgr->screen.onEntry.load(mgr->common());
    mgr->screen.open(nullptr);
}

void FSMState_ScreenOpen::doExec(TMgr* mgr) {
    if (mgr->screen.isWaiting()) transit(mgr, kScreenWait, nullptr);
}

void FSMState_ScreenWait::doInit(TMgr* mgr) { mgr->screen.inputOn = true; }

void FSMState_ScreenWait::doExec(TMgr* mgr) {
    Screen::TOption& screen = mgr->screen;
    switch (screen.event) {
    case Screen::TOption::kRumbleChanged:
    case Screen::TOption::kSoundModeChanged:
    case Screen::TOption::kMusicChanged:
    case Screen::TOption::kEffectsChanged:
    case Screen::TOption::kDeflickerChanged: screen.current.apply(mgr->common()); return;
    case Screen::TOption::kSaveDecided:
        screen.current.apply(mgr->common());
        screen.inputOn = false;
        transit(mgr, cardMayBeThere() ? kSaveMgr : kWaitCloseForNoCard, nullptr);
        return;
    case Screen::TOption::kCancelled:
        screen.inputOn = false;
        transit(mgr, kWorldMapInfoWindow, nullptr);
        return;
    default: return;
    }
}

void FSMState_ScreenClose::doInit(TMgr* mgr) {
    mgr->closing = true;
    mgr->screen.close(nullptr);
}

void FSMState_ScreenClose::doExec(TMgr* mgr) {
    if (!mgr->screen.isFinish()) return;
    transit(mgr, kStandby, nullptr);
    mgr->screen.dismiss();
    mgr->saveFlow->reset();
    game2d_reset();
}

void FSMState_SaveMgr::doInit(TMgr* mgr) {
    mgr->screen.inputOn = false;
    mgr->saveFlow->start();
}

// A save that ends in card trouble returns to the screen with the values
// still applied.
void FSMState_SaveMgr::doExec(TMgr* mgr) {
    if (!mgr->saveFlow->isFinish()) return;
    switch (mgr->saveFlow->getResult()) {
    case Save::kSaved:
    case Save::kNotSavedPlayOn: transit(mgr, kScreenClose, nullptr); return;
    default: transit(mgr, kScreenWait, nullptr); return;
    }
}

void FSMState_WaitCloseForNoCard::doInit(TMgr*) { count = total = Screen::framesOf(kNoCardSeconds); }

void FSMState_WaitCloseForNoCard::doExec(TMgr* mgr) {
    if (count > 0) {
        if (isGameTick()) --count;
        if (count > 0) return;
    }
    ZSM::playSystemSe(kSeNoCardClose);
    transit(mgr, kScreenClose, nullptr);
}

void FSMState_WorldMapInfoWindow::doInit(TMgr*) {
    game2d_reset();
    dr::Screen::DispMemberWorldMapInfoWin0 question;
    question.result = 0;
    question.textYes = ::Screen::tag(kLeaveText);
    question.textNo = ::Screen::tag(kStayText);
    question.bgAlpha = kQuestionBackdrop;
    question.startRow = kStartOnSecondRow;
    game2d_open_world_map_info_win0(question);
}

// Leaving undoes every change the screen applied.
void FSMState_WorldMapInfoWindow::doExec(TMgr* mgr) {
    switch (game2d_check_world_map_info_win0()) {
    case kSecondRow:
        mgr->screen.onEntry.apply(mgr->common());
        transit(mgr, kScreenClose, nullptr);
        return;
    case kFirstRow: transit(mgr, kScreenWait, nullptr); return;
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
    registerState(new FSMState_LoadOption);
    registerState(new FSMState_ScreenOpen);
    registerState(new FSMState_ScreenWait);
    registerState(new FSMState_ScreenClose);
    registerState(new FSMState_SaveMgr);
    registerState(new FSMState_WaitCloseForNoCard);
    registerState(new FSMState_WorldMapInfoWindow);
}

void FSMStateMachine::enter(TMgr* owner, StateID id) {
    const int index = indexOf(id);
    if (index < 0) QUTException::panic(kQilOptionMgrSource, __LINE__, "Z2Assert");
    owner->mCurrentState = mStates[index];
    owner->mCurrentState->init(owner, nullptr);
}

// ---- the flow ----

// An options save checks the card at once, writes the options block alone,
// and ends a card problem with 4 instead of asking again.
TMgr::TMgr() {
    machine.init(this);
    machine.enter(this, kStandby);
    saveFlow = Save::TMgr::createInstance();
    saveFlow->saveKind = Save::kOptionsOnly;
    saveFlow->noContinue = true;
    saveFlow->skipQuestion = true;
    saveFlow->backToQuestion = false;
}

void TMgr::loadResource() {
    screen.loadResource();
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    saveFlow->loadResource(heap);
    cardManager()->loadHeaderResources(heap);
}

void TMgr::setController(QUTGamePad* pad) {
    controller = pad;
    screen.setController(pad);
    saveFlow->setController(pad);
}

Game::CommonSaveData& TMgr::common() const {
    Game::CommonSaveData* data = sys ? sys->getCommonSaveData() : nullptr;
    if (!data) QUTException::panic(kQilOptionMgrSource, __LINE__, "Z2Assert");
    return *data;
}

void TMgr::requireState(int) const {
    if (!mCurrentState) QUTException::panic(kQilOptionMgrSource, 430, "Z2Assert");
}

void TMgr::start() { transit(kLoadOption); }

void TMgr::update() {
    closing = false;
    requireState(__LINE__);
    mCurrentState->exec(this);
    if (mCurrentState->mId != kStandby) {
        cardManager()->watchCard();
        screen.update();
        saveFlow->update();
    }
    game2d_update();
}

void TMgr::draw() {
    requireState(__LINE__);
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (mCurrentState->mId != kStandby) {
        screen.draw();
        if (graphics) graphics->perspGraph.setPort();
        saveFlow->draw();
    }
    if (graphics) game2d_draw_screen(*graphics);
}

bool TMgr::isFinish() const {
    requireState(__LINE__);
    return mCurrentState->mId == kStandby;
}

std::int32_t TMgr::getStateID() const {
    requireState(__LINE__);
    return mCurrentState->mId;
}

} // namespace qil::Option
