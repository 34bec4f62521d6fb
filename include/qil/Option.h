// The options: the screen that shows rumble, sound mode, music and effect
// volume, deflicker and the save row and reports each change as an event,
// and the flow the title's options row starts: it reads the options from
// the card, applies every change at once, saves through the save flow (or
// closes without a card), and on backing out asks whether to leave and can
// restore the values the screen opened with.
#pragma once

#include <cstdint>

#include "Game/StateMachine.h"
#include "pc_port/gx/gx.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"

// Splits the options into a plain value record, a screen that edits it, and a state machine that
// drives the screen. The manager owns the screen and the machine by value; states receive it as a
// pointer in doInit and doExec, reach the shared screen, pad and save dialog through its public
// fields, and move on through transit. The screen's public event and current fields carry the
// player's changes to the flow. Resources come first: a screen needs its archive before it can be
// opened, and it must be waiting before it can be closed.
class QKRHeap;
class QUTGamePad;

namespace Game {
class CommonSaveData;
}

namespace qil::Save {
class TMgr;
}

namespace qil::Screen {

// The values the screen edits; the flow applies them.
struct TOptionData {
    enum SoundMode : std::int32_t { kMono = 0, kStereo = 1, kSurround = 2 };
    // Equals TOption::kSegments, so a volume step matches one gauge segment; changing one constant
    // alone breaks that match.
    static constexpr std::int32_t kVolumeSteps = 10;

    // The record holds plain values, so editing it leaves the save data untouched until apply
    // writes them back.
    void load(const Game::CommonSaveData& data);
    void apply(Game::CommonSaveData& data) const;

    bool fri = true;
    bool rumble = true;
    std::int32_t soundMode = kMono;
    std::int32_t bgmVolume = kVolumeSteps;
    std::int32_t seVolume = kVolumeSteps;
    bool deflicker = true;
};

class TOption : public TScreenBase {
public:
    // From kRumble on, a row's change event is the row plus one: kMusic is 3 and kMusicChanged is
    // 4, kSaveRow is 6 and kSaveDecided is 7. Inserting a row shifts this pairing and the size of
    // groups and windows.
    enum Row : std::int32_t { kFri = 0, kRumble, kSoundMode, kMusic, kEffects, kDeflicker, kSaveRow, kRows };
    enum Event : std::int32_t {
        kNothing = 0,
        kRumbleChanged = 2,
        kSoundModeChanged = 3,
        kMusicChanged = 4,
        kEffectsChanged = 5,
        kDeflickerChanged = 6,
        kSaveDecided = 7,
        kCancelled = 9,
    };
    // The three sound choices follow TOptionData::SoundMode in order, so kMonoChoice plus the mode
    // gives the choice: kSurround is 2, and 2 + 2 is kSurroundChoice, 4. The values also size
    // choiceTexts, choicePictures and choicePops.
    enum Choice : int {
        kRumbleOn = 0,
        kRumbleOff,
        kMonoChoice,
        kStereoChoice,
        kSurroundChoice,
        kDeflickerOn,
        kDeflickerOff,
        kChoices
    };
    // In and out are numbered the other way round in TSaveMenu::FadeMode, so a raw 1 or 2 must not
    // be carried between the two screens.
    enum FadeMode : std::uint32_t { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };
    static constexpr int kSegments = 10;

    // Mounts the language's "option_us.szs" (a missing archive stops the
    // program) and builds the screen from it.
    void loadResource();
    void setController(QUTGamePad* pad);

    // Runs through setArchive, which accepts the first archive only, so panes looked up here are
    // not looked up again for a later archive.
    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    void doClose(ArgClose* arg) override;
    void doEnterWait() override;
    bool doUpdateOpening() override;
    bool doUpdateWaiting() override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TOption"; }

    // The fade's alpha of this frame.
    std::uint8_t fadeAlpha() const;
    // How many of a gauge's segments are lit.
    int litSegments(bool music) const;

    QUTGamePad* controller = nullptr;
    bool inputOn = true;
    ECursorCounter musicCursor;
    ECursorCounter effectCursor;
    ECursorCounter modeCursor;
    ECursorCounter rowCursor;
    std::int32_t event = kNothing;
    TOptionData current;
    // A separate copy by value, so edits to current cannot alter the values kept for restoring.
    TOptionData onEntry;
    GXColor fadeColour = {0, 0, 0, 255};
    std::uint8_t fadeTop = 255;
    std::uint32_t fadeMode = kFadeNone;
    std::uint32_t fadeCount = 0;
    // Starts at zero, so dividing fadeCount by it has no meaning until a fade has been given a
    // length.
    std::uint32_t fadeTotal = 0;
    // Starts at kRumble, which is 1, not at the first enumerator kFri.
    std::int32_t row = kRumble;
    std::int32_t previousRow = kRumble;
    Z2DScreen::Mgr_tuning* screen = nullptr;

    Q2DPane* choiceTexts[kChoices] = {};
    Q2DPane* choicePictures[kChoices] = {};
    Q2DPane* musicSegments[kSegments] = {};
    Q2DPane* musicCompanions[kSegments] = {};
    Q2DPane* effectSegments[kSegments] = {};
    Q2DPane* effectCompanions[kSegments] = {};
    Q2DPane* groups[kRows] = {};
    Q2DPane* windows[kRows] = {};
    Q2DPane* cursorWindow = nullptr;
    Q2DPane* deflickerPanel = nullptr;
    Q2DPane* deflickerTexts[2] = {};
    Q2DPane* saveButton = nullptr;
    Q2DPane* windowGroup = nullptr;

    E2DCallBack_BlinkFontColor::Colours selectedLook;
    E2DCallBack_BlinkFontColor::Colours unselectedLook;
    E2DCallBack_AnmBase openAnim;
    E2DCallBack_CalcAnimation animStep;
    E2DCallBack_BlinkFontColor choiceBlink;
    E2DCallBack_BlinkAlpha segmentBlink;
    E2DCallBack_BlinkAlpha saveBlink;
    E2DCallBack_Purupuru choicePops[kChoices];
    // Twenty nodes, enough for the ten segments and ten companions of one gauge.
    E2DCallBack_Purupuru musicPops[kSegments * 2];
    E2DCallBack_Purupuru effectPops[kSegments * 2];
    E2DCallBack_WindowCursor rowWindow;

private:
    void findPanes();
    void bindCallbacks(QKRArchive* archive);
    void refreshPanes();
    void refreshBlinkTargets();
    void moveRow();
    void readRow();
    // The value and both choices are parameters, so the same code can serve any two-way row, such
    // as rumble with choices 0 and 1 or deflicker with 5 and 6.
    bool readOnOff(bool& value, Choice onChoice, Choice offChoice);
    void readVolume(ECursorCounter& cursor, bool music, std::int32_t changed);
    void updateDeflickerPanel();
    void copyPopScales();
    void pop(E2DCallBack_Purupuru& node, float amplitude);
    int chosenText(std::int32_t ofRow) const;
};

} // namespace qil::Screen

namespace qil::Option {

enum StateID : std::int32_t {
    kStandby = 0,
    kLoadOption,
    kScreenOpen,
    kScreenWait,
    kScreenClose,
    kSaveMgr,
    kWaitCloseForNoCard,
    kWorldMapInfoWindow,
    kStateCount
};

// Declared early because the state base class takes it as a template argument, while the manager
// itself needs the finished machine type as a member.
class TMgr;

class FSMState : public Game::FSMState<TMgr, StateID> {
public:
    FSMState(StateID id, const char* name_) : Game::FSMState<TMgr, StateID>(id), name(name_) {}
    // Drops the state argument, so anything one state must tell the next has to travel through the
    // manager's fields.
    void init(TMgr* mgr, Game::StateArg*) override { doInit(mgr); }
    void exec(TMgr* mgr) override { doExec(mgr); }
    virtual void doInit(TMgr*) {}
    virtual void doExec(TMgr*) {}

    // Only the pointer is kept, so the text must outlive the state; the string literals passed
    // below do.
    const char* name;
};

class FSMState_LoadOption : public FSMState {
public:
    FSMState_LoadOption() : FSMState(kLoadOption, "LoadOption") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    // The initialiser runs at construction only; entering the same state object again finds the
    // last value unless doInit sets it.
    std::uint32_t step = 0;
};

class FSMState_ScreenOpen : public FSMState {
public:
    FSMState_ScreenOpen() : FSMState(kScreenOpen, "ScreenOpen") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

class FSMState_ScreenWait : public FSMState {
public:
    FSMState_ScreenWait() : FSMState(kScreenWait, "ScreenWait") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

class FSMState_ScreenClose : public FSMState {
public:
    FSMState_ScreenClose() : FSMState(kScreenClose, "ScreenClose") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

class FSMState_SaveMgr : public FSMState {
public:
    FSMState_SaveMgr() : FSMState(kSaveMgr, "SaveMgr") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

class FSMState_WaitCloseForNoCard : public FSMState {
public:
    FSMState_WaitCloseForNoCard() : FSMState(kWaitCloseForNoCard, "WaitCloseForNoCard") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;

    std::uint32_t count = 0;
    std::uint32_t total = 0;
};

class FSMState_WorldMapInfoWindow : public FSMState {
public:
    FSMState_WorldMapInfoWindow() : FSMState(kWorldMapInfoWindow, "WorldMapInfoWindow") {}
    void doInit(TMgr* mgr) override;
    void doExec(TMgr* mgr) override;
};

class FSMStateMachine : public Game::StateMachine<TMgr, StateID> {
public:
    ~FSMStateMachine() override;
    void init(TMgr* mgr) override;
    void enter(TMgr* owner, StateID id);
};

class TMgr {
public:
    TMgr();

    void loadResource();
    void setController(QUTGamePad* pad);
    void start();
    void update();
    void draw();
    bool isFinish() const;
    std::int32_t getStateID() const;
    // Set in the update in which the screen starts closing.
    bool isClosingThisFrame() const { return closing; }

    // For the states.
    void transit(StateID id) { machine.transit(this, id, nullptr); }
    // The common save data the screen shows and changes.
    Game::CommonSaveData& common() const;

    Screen::TOption screen;
    // The dialog is a single instance that dies with the heap it was made in, so this pointer must
    // not be used after that heap is gone.
    Save::TMgr* saveFlow = nullptr;
    // The screen and the save dialog hold pad pointers of their own, so assigning this field alone
    // does not change theirs.
    QUTGamePad* controller = nullptr;
    bool closing = false;
    // Declared after the screen, so it is destroyed first and the screen still exists while the
    // machine's destructor runs.
    FSMStateMachine machine;
    Game::FSMState<TMgr, StateID>* mCurrentState = nullptr;

private:
    void requireState(int line) const;
};

} // namespace qil::Option
