// The extras flow: the menu, a movie handed to the title section, the
// card-reader's connect screen and game choice with its transfer, one state
// each.
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenUtil.h"
#include "pc_port/host/pc_pad.h"
#include "qil/CardTessel.h"
#include "qil/Omake.h"

namespace qil::Omake {

namespace {

constexpr const char* kQilOmakeMgrSource = "qilOmakeMgr";
constexpr const char* kArchiveName = "omake.szs";
constexpr float kSendingSeconds = 3.0f;
constexpr float kShownSeconds = 5.0f;
// The failure message may be cut short while more than this is left.
constexpr std::uint32_t kShortenAbove = 2;
constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCancel = 0x1801;
constexpr std::uint32_t kSeSent = 0x180C;
constexpr std::uint32_t kSeFailed = 0x180D;
constexpr std::uint32_t kSeBusy = 0x100B;
constexpr int kTaskSlots = 64;
constexpr int kTaskPriority = 18;
constexpr std::uint32_t kTaskStack = 0x4000;

// Panics when the reader does not exist yet, so setupCardTessel has to run before loadResource and
// before the flow leaves standby.
CardTessel::TMgr& cardReader() {
    CardTessel::TMgr* mgr = CardTessel::TMgr::getInstance();
    if (!mgr) QUTException::panic(kQilOmakeMgrSource, __LINE__, "Z2Assert");
    return *mgr;
}

} // namespace

// ---- states ----

void FSMState_OmakeScreen::doInit(TMgr* mgr) {
    // The menu is opened only when coming from standby. On the way back from the connect screen or
    // a movie it is still open, and its subState tells which of the two returns to play. Without
    // an unlocks callback the argument keeps its default flags.
    if (mgr->machine.mPreviousID == kStandby) {
        Screen::ArgOpenOmake arg;
        if (mgr->unlocks) mgr->unlocks(arg);
        mgr->menu.open(&arg);
        return;
    }
    if (mgr->menu.subState == Screen::TOmake::kHiddenBehindConnect)
        mgr->menu.returnFromConnect();
    else
        mgr->menu.fadeBackIn();
}

// The menu reports its wishes through subState. Both return methods called by doInit change that
// value; otherwise this check would send the flow straight back to where it came from.
void FSMState_OmakeScreen::doExec(TMgr* mgr) {
    if (mgr->menu.isFinish()) {
        transit(mgr, kStandby, nullptr);
        return;
    }
    if (mgr->menu.subState == Screen::TOmake::kHiddenBehindConnect)
        transit(mgr, kCardTsScreen, nullptr);
    else if (mgr->menu.subState == Screen::TOmake::kFadedForMovie)
        transit(mgr, kMovie, nullptr);
}

void FSMState_CardTsScreen::doInit(TMgr* mgr) { mgr->connect.open(nullptr); }

void FSMState_CardTsScreen::doExec(TMgr* mgr) {
    if (!mgr->connect.isFinish()) return;
    // Any result other than kBackedOut leads on to the game choice.
    transit(mgr, mgr->connect.result == Screen::TOmakeCardTs::kBackedOut ? kOmakeScreen : kSelectGame, nullptr);
}

void FSMState_SelectGame::doInit(TMgr* mgr) {
    mgr->games.open(nullptr);
    step = kChoosing;
    count = total = 0;
}

// The count falls only on game ticks, so updates between ticks do not shorten a message. A count
// that is already zero gives true at once.
bool FSMState_SelectGame::countDown() {
    if (count > 0 && isGameTick()) --count;
    return count == 0;
}

void FSMState_SelectGame::fail(TMgr* mgr, std::int32_t kind) {
    ZSM::playSystemSe(kSeFailed);
    mgr->games.setMessage(kind);
    count = total = Screen::framesOf(kShownSeconds);
    step = kFailureShown;
}

void FSMState_SelectGame::backToChoice(TMgr* mgr) {
    mgr->games.setMessage(Screen::TOmakeGame::kDescription);
    mgr->games.resume();
    step = kChoosing;
}

// Runs the transfer one step per update and never waits: the reader is asked for work, and later
// updates look at isIdle before reading its result. The path is choosing, probing, sending, then a
// success or failure message and back to choosing.
void FSMState_SelectGame::doExec(TMgr* mgr) {
    CardTessel::TMgr& reader = cardReader();
    switch (step) {
    case kChoosing:
        if (mgr->games.isDecided()) {
            reader.probe();
            step = kProbing;
        } else if (mgr->games.isFinish()) {
            transit(mgr, kCardTsScreen, nullptr);
        }
        return;
    case kProbing:
        if (!reader.isIdle()) return;
        // The result is read only when the reader is idle again. Without a handheld nothing is
        // sent and the failure message follows directly.
        if (reader.result.load() != CardTessel::TMgr::kFound) {
            fail(mgr, Screen::TOmakeGame::kNoHandheld);
            return;
        }
        reader.send(mgr->games.gameIndex);
        mgr->games.setMessage(Screen::TOmakeGame::kSending);
        count = total = Screen::framesOf(kSendingSeconds);
        ZSM::playSystemSe(kSeDecide);
        step = kSending;
        return;
    case kSending: {
        // The countdown runs before the idle test so that it passes alongside the transfer. The
        // sending message therefore stays for at least 3 seconds: a transfer of 1 second still
        // shows it for 3, one of 5 seconds for 5.
        const bool shownLongEnough = countDown();
        ZSM::playSystemSe(kSeBusy);
        if (!reader.isIdle() || !shownLongEnough) return;
        switch (reader.result.load()) {
        case CardTessel::TMgr::kNoHandheld: fail(mgr, Screen::TOmakeGame::kNoHandheld); return;
        case CardTessel::TMgr::kFailed: fail(mgr, Screen::TOmakeGame::kFailed); return;
        case CardTessel::TMgr::kFound:
            ZSM::playSystemSe(kSeSent);
            mgr->games.setMessage(Screen::TOmakeGame::kSent);
            count = total = Screen::framesOf(kShownSeconds);
            step = kSuccessShown;
            return;
        default: return;
        }
    }
    case kFailureShown:
        // B cuts a longer wait down to a single tick. With 2 or fewer ticks left the press is
        // ignored, as the message is about to end anyway. The success message has no such
        // shortcut.
        if (count > kShortenAbove && mgr->controller && (mgr->controller->getTrigger() & PC_PAD_B)) {
            ZSM::playSystemSe(kSeCancel);
            count = total = 1;
        }
        if (countDown()) backToChoice(mgr);
        return;
    case kSuccessShown:
        if (countDown()) backToChoice(mgr);
        return;
    default: return;
    }
}

// ---- the machine ----

FSMStateMachine::~FSMStateMachine() {
    // The machine owns the states that init created with new.
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

// The table is created before the states are registered. Standby and movie need no class of their
// own, because they are left from outside, through start and endMovie.
void FSMStateMachine::init(TMgr*) {
    create(kStateCount);
    registerState(new FSMState(kStandby, "Standby"));
    registerState(new FSMState_OmakeScreen);
    registerState(new FSMState_CardTsScreen);
    registerState(new FSMState_SelectGame);
    registerState(new FSMState(kMovie, "Movie状態"));
}

// Enters a state directly, without a transition, for the constructor, where no earlier state
// exists. An unregistered id panics, so init must come first.
void FSMStateMachine::enter(TMgr* owner, StateID id) {
    const int index = indexOf(id);
    if (index < 0) QUTException::panic(kQilOmakeMgrSource, __LINE__, "Z2Assert");
    owner->mCurrentState = mStates[index];
    owner->mCurrentState->init(owner, nullptr);
}

// ---- the flow ----

TMgr::TMgr() {
    machine.init(this);
    machine.enter(this, kStandby);
}

// The manager and its thread live as long as the program.
void TMgr::setupCardTessel() {
    // A second call returns here, so one reader and one task are set up. The sync objects are
    // prepared before the task is given the reader to work on.
    if (CardTessel::TMgr::getInstance()) return;
    CardTessel::TMgr* reader = CardTessel::TMgr::createInstance();
    reader->initSync();
    QKRTask* task = QKRTask::create(kTaskSlots, kTaskPriority, kTaskStack, QKRHeap::getCurrentHeap());
    if (task) task->request(CardTessel::TMgr::taskEntry, reader, nullptr);
}

void TMgr::loadResource() {
    char path[128];
    dr::Screen::makeLanguageResName(path, sizeof path, kArchiveName);
    QKRArchive* archive = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!archive) QUTException::panicMissingFile(kQilOmakeMgrSource, 271, path, "Z2Assert");
    {
        QUTException::ReadingGameFile reading(path);
        // The three screens share one mounted archive.
        menu.setArchive(archive);
        connect.setArchive(archive);
        games.setArchive(archive);
    }
    cardReader().loadData(QKRHeap::getCurrentHeap());
}

void TMgr::setController(QUTGamePad* pad) {
    controller = pad;
    menu.setController(pad);
    connect.controller = pad;
    games.setController(pad);
}

void TMgr::requireState() const {
    if (!mCurrentState) QUTException::panic(kQilOmakeMgrSource, 460, "Z2Assert");
}

void TMgr::start() { transit(kOmakeScreen); }

// Only one update reports closing as true: the one in which the menu goes from not closing to
// closing. The flag is cleared at the start and the earlier condition is taken before the state
// runs.
void TMgr::update() {
    closing = false;
    requireState();
    const bool wasClosing = menu.isClosing();
    mCurrentState->exec(this);
    // The id is read after exec, so a state change made there already decides whether the screens
    // are updated. In standby and during a movie the screens and the reader rest.
    const std::int32_t id = mCurrentState->mId;
    if (id != kStandby && id != kMovie) {
        menu.update();
        connect.update();
        games.update();
        cardReader().update();
    }
    if (!wasClosing && menu.isClosing()) closing = true;
}

void TMgr::draw() {
    requireState();
    const std::int32_t id = mCurrentState->mId;
    if (id == kStandby || id == kMovie) return;
    // The order sets the layers: the connect screen is drawn over the menu, and the game screen
    // over both.
    menu.draw();
    connect.draw();
    games.draw();
}

// Standby is both the first and the last state, so this is also true before start has been called.
bool TMgr::isFinish() const {
    requireState();
    return mCurrentState->mId == kStandby;
}

bool TMgr::isMovie() const {
    requireState();
    return mCurrentState->mId == kMovie;
}

// Outside the movie state this call does nothing. Otherwise the menu state is entered again and
// fades the picture back in.
void TMgr::endMovie() {
    requireState();
    if (mCurrentState->mId == kMovie) transit(kOmakeScreen);
}

std::int32_t TMgr::getStateID() const {
    requireState();
    return mCurrentState->mId;
}

} // namespace qil::Omake
