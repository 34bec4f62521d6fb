// The extras: the menu of six movies and the card-reader link (locked
// entries greyed, the cursor skipping them), the card-reader's connect
// screen and game choice, and the flow the title's extras row starts: it
// hands a chosen movie to the title section and comes back to its entry, and
// runs the card-reader offer, which finds no handheld on this system.
#pragma once

#include <cstdint>

#include "Game/StateMachine.h"
#include "pc_port/gx/gx.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"

class QKRArchive;
class QUTGamePad;

namespace Halvick {
class TCallbackScrollMsg;
}

namespace qil::Screen {

// The three unlock flags the flow reads from the common play data.
class ArgOpenOmake : public ArgOpen {
public:
    // The three flags start false, so an argument that nobody fills in carries no unlock.
    const char* argName() const override { return "ArgOpenOmake"; }

    bool first = false;
    bool second = false;
    bool third = false;
};

// The front end's black fade over a whole screen.
struct TScreenFade {
    // kNone is zero, so a fade that was never started is in neither direction.
    enum Mode : std::uint32_t { kNone = 0, kIn = 1, kOut = 2 };
    void start(std::uint32_t mode_);
    void countDown();
    std::uint8_t alpha() const;
    void draw() const;

    GXColor colour = {0, 0, 0, 255};
    // The alpha that goes with the black of colour; 255 is fully opaque, the largest value the
    // byte holds.
    std::uint8_t top = 255;
    std::uint32_t mode = kNone;
    // Unsigned, so taking one from 0 would wrap to 4294967295 instead of going negative; the count
    // has to stop at 0.
    std::uint32_t count = 0;
    std::uint32_t total = 0;
};

class TOmake : public TScreenBase {
public:
    // A finer state the menu keeps beside the opening, waiting and closing hooks of its base,
    // because the screen stays in use while the connect screen or a movie takes over. The values
    // are the menu's own: kChoosing is also the name of a step in FSMState_SelectGame.
    enum SubState : std::int32_t {
        kChoosing = 0,
        kHiddenBehindConnect = 1,
        kLeaving = 2,
        kComingBack = 3,
        kFadedForMovie = 4,
        kFadingForMovie = 5,
        kFadingBack = 6,
    };
    // Sizes the per-entry arrays below; a new entry needs a value in each of them.
    static constexpr int kEntries = 7;
    // The last index, kEntries - 1: entries 0 to 5 are the movies and 6 is the card-reader link. A
    // movie added at the end would have to move this number too.
    static constexpr int kCardReaderEntry = 6;

    void setController(QUTGamePad* pad);
    void showPanes();
    void hidePanes();
    void fadeBackIn();
    void returnFromConnect();
    // The entry must be 0 to 6; the array is read without a range check.
    bool isLocked(int entry) const { return locked[entry]; }

    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    void doClose(ArgClose* arg) override;
    void doEnterWait() override;
    bool doUpdateOpening() override;
    bool doUpdateWaiting() override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TOmake"; }

    std::int32_t subState = kChoosing;
    ECursorCounter cursor;
    // Also what TMgr::getSelectedEntry hands out, so it uses the same 0 to 6 numbering as the
    // arrays below.
    std::int32_t selected = 0;
    QUTGamePad* controller = nullptr;
    TScreenFade fade;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* frame = nullptr;
    Q2DPane* title = nullptr;
    Q2DPane* buttons[2] = {}; // 'Nabtn', 'Nbbtn'
    // These four arrays, and blinks, messageIds and locked further down, run in parallel: index 6
    // in each belongs to the card-reader link.
    Q2DPane* groups[kEntries] = {};
    Q2DPane* windows[kEntries] = {};
    Q2DPane* texts[kEntries] = {};
    Q2DPane* shadows[kEntries] = {};
    E2DCallBack_AnmBase openAnim;
    E2DCallBack_AnmBase leaveAnim;
    E2DCallBack_CalcAnimation animStep;
    E2DCallBack_WindowCursor cursorWindow;
    E2DCallBack_BlinkFontColor blinks[kEntries];
    std::uint64_t messageIds[kEntries] = {};
    bool locked[kEntries] = {};
    E2DCallBack_BlinkFontColor::Colours selectedColours;
    E2DCallBack_BlinkFontColor::Colours entryColours;
    E2DCallBack_BlinkFontColor::Colours lockedColours;

private:
    // Turns the three flags of the argument into the seven locks that isLocked reads.
    void lockEntries(const ArgOpenOmake& arg);
    void moveCursor();
    void startBlink(int entry);
    void setTopAlpha(float ratio);
};

class TOmakeCardTs : public TScreenBase {
public:
    enum SubState : std::int32_t { kReading = 0, kHelpShown = 1, kHelpClosing = 2, kHelpOpening = 3 };
    enum Result : std::uint8_t { kWentOn = 0, kBackedOut = 1 };

    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    void doClose(ArgClose* arg) override;
    void doEnterWait() override;
    bool doUpdateOpening() override;
    bool doUpdateWaiting() override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TOmakeCardTs"; }

    QUTGamePad* controller = nullptr;
    // Starts as kWentOn, which is 0, so the value alone does not show that the player has
    // answered; it means something only once the screen has been left.
    std::uint8_t result = kWentOn;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* arrows[2] = {}; // 'yaji01' more above, 'yaji02' more below
    E2DCallBack_AnmBase openAnim;
    E2DCallBack_AnmBase loopAnim;
    E2DCallBack_AnmBase closeAnim;
    E2DCallBack_AnmBase helpAnim;
    E2DCallBack_AnmBase colourLoop;
    E2DCallBack_CalcAnimation animStep;
    // Made with the layout in the screen's heap, and gone with it.
    Halvick::TCallbackScrollMsg* message = nullptr;
    std::int32_t subState = kReading;

private:
    void fadeArrows();
};

class TOmakeGame : public TScreenBase {
public:
    // These numbers differ from the steps of FSMState_SelectGame: kSending is 1 here and 2 there,
    // so a step must not be passed to setMessage as a kind.
    enum MessageKind : std::int32_t { kDescription = 0, kSending = 1, kSent = 2, kFailed = 3, kNoHandheld = 4 };
    static constexpr int kGames = 3;

    void setController(QUTGamePad* pad);
    // True only while input is off and the screen is not closing. Without the second test a screen
    // that closes with its input off would read as a decided game.
    bool isDecided() const { return !inputOn && !isClosing(); }
    void resume();
    void setMessage(std::int32_t kind);

    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    void doClose(ArgClose* arg) override;
    bool doUpdateOpening() override;
    bool doUpdateWaiting() override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TOmakeGame"; }

    bool inputOn = true;
    QUTGamePad* controller = nullptr;
    ECursorCounter cursor;
    std::int32_t gameIndex = 0;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* groups[kGames] = {};
    Q2DPane* windows[kGames] = {};
    Q2DPane* titles[kGames] = {};
    Q2DPane* titleShadows[kGames] = {};
    Q2DPane* pictures[kGames] = {};
    Q2DPane* messageText = nullptr;
    Q2DPane* messageShadow = nullptr;
    E2DCallBack_AnmBase openAnim;
    E2DCallBack_AnmBase closeAnim;
    E2DCallBack_AnmBase pictureAnim;
    E2DCallBack_CalcAnimation animStep;
    E2DCallBack_BlinkFontColor blinks[kGames];
    E2DCallBack_WindowCursor cursorWindow;
    bool pictureShown = false;

private:
    void showPicture();
};

} // namespace qil::Screen

namespace qil::Omake {

// kStateCount follows from the order and is 5 here; a new state goes before it, or the count
// leaves that state out.
enum StateID : std::int32_t { kStandby = 0, kOmakeScreen, kCardTsScreen, kSelectGame, kMovie, kStateCount };

// Declared ahead because the states and the machine name it as a template argument, while TMgr
// itself holds the machine by value and so has to be defined after them.
class TMgr;

// Adapts the generic state to this flow: init and exec pass the manager on to doInit and doExec,
// which do nothing unless overridden. A new state overrides the do methods and gets the manager
// with each call, so it need not keep a pointer to it.
class FSMState : public Game::FSMState<TMgr, StateID> {
public:
    FSMState(StateID id, const char* name_) : Game::FSMState<TMgr, StateID>(id), name(name_) {}
    // The state argument is dropped here; anything a state needs on entry has to be reached
    // through the manager.
    void init(TMgr* mgr, Game::StateArg*) override { doInit(mgr); }
    void exec(TMgr* mgr) override { doExec(mgr); }
    virtual void doInit(TMgr*) {}
    virtual void doExec(TMgr*) {}

    // Only the pointer is kept, so the text must outlive the state; the string literals passed
    // below do.
    const char* name;
};

class FSMState_OmakeScreen : public FSMState {
public:
    FSMState_OmakeScreen() : FSMState(kOmakeScreen, "FSMState_OmakeScreen") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

class FSMState_CardTsScreen : public FSMState {
public:
    FSMState_CardTsScreen() : FSMState(kCardTsScreen, "FSMState_CardTsScreen") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

class FSMState_SelectGame : public FSMState {
public:
    // Steps within the one kSelectGame state; moving between them is not a transition of the
    // machine.
    enum Step : std::uint32_t { kChoosing = 0, kProbing = 1, kSending = 2, kFailureShown = 3, kSuccessShown = 4 };
    FSMState_SelectGame() : FSMState(kSelectGame, "FSMState_SelectGame") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    std::uint32_t step = kChoosing;
    std::uint32_t count = 0;
    std::uint32_t total = 0;

private:
    void fail(TMgr* mgr, std::int32_t kind);
    void backToChoice(TMgr* mgr);
    bool countDown();
};

class FSMStateMachine : public Game::StateMachine<TMgr, StateID> {
public:
    ~FSMStateMachine() override;
    void init(TMgr* mgr) override;
    void enter(TMgr* owner, StateID id);
};

// Holds the three screens and the machine by value, so they live exactly as long as the manager,
// and the states work on them through its public members.
class TMgr {
public:
    TMgr();

    // The card-reader manager, once, and its transfer thread.
    void setupCardTessel();
    void loadResource();
    void setController(QUTGamePad* pad);
    void start();
    void update();
    void draw();
    bool isFinish() const;
    bool isMovie() const;
    void endMovie();
    // Does not check that a movie was chosen: 6 is the card-reader link, and a menu that has not
    // been used yet gives its initial 0. Ask isMovie first.
    std::int32_t getSelectedEntry() const { return menu.selected; }
    std::int32_t getStateID() const;
    bool isClosingThisFrame() const { return closing; }

    // Passes no argument, which fits FSMState::init, since that would ignore one.
    void transit(StateID id) { machine.transit(this, id, nullptr); }

    // Reads the three unlock flags as the menu opens (the title section's
    // hook reads them from the common play data; none: all locked).
    void (*unlocks)(Screen::ArgOpenOmake& arg) = nullptr;
    // The menu, connect and games screens each have a pad pointer of their own, so a changed pad
    // has to reach all of them; TOmakeCardTs declares no setter and has its field written
    // directly.
    QUTGamePad* controller = nullptr;
    Screen::TOmake menu;
    Screen::TOmakeCardTs connect;
    Screen::TOmakeGame games;
    bool closing = false;
    FSMStateMachine machine;
    // Starts null, so nothing may be called through it before a state has been made current.
    Game::FSMState<TMgr, StateID>* mCurrentState = nullptr;

private:
    void requireState() const;
};

} // namespace qil::Omake
