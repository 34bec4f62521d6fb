// The file-select screen: three file plates, the data window of the file
// under the cursor, the message window with its optional yes/no choice, the
// copy and delete buttons and the plates' effects. It decides nothing: the
// file operations flow (qil/FileOperations.h) opens and closes it and calls
// its presentation operations; the screen keeps the three file summaries it
// draws.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DPicture.h"
#include "Vector3.h"
#include "efx/T2DFrontEnd.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"

class Graphics;
class Q2DPane;
class Q2DTextBox;
class QKRArchive;
class QKRHeap;
class QPAResourceManager;
struct QUTImageHeader;

namespace dr::Screen {
class CallBack_CounterRV;
class CallBack_CounterDay;
} // namespace dr::Screen

namespace Game::MemoryCard {
struct PlayerInfoHeader;
}

namespace Z2DScreen {
class Mgr;
class Mgr_tuning;
} // namespace Z2DScreen

namespace qil::Screen::FileSelect {

inline constexpr int kSlots = 3;

// One save file as the plates and the data window show it.
struct FileSummary {
    bool broken = false;
    bool isNew = false;
    std::int32_t day = 77777;
    std::int32_t creatures[5] = {666, 666, 666, 666, 666}; // colours 0 to 4
    std::int32_t money = 88888;
    std::int32_t treasures = 88;
    std::uint32_t caveId = 0;
    std::int32_t caveFloor = 666;
    std::int32_t hours = 11;
    std::int32_t minutes = 11;

    // A file with data: neither broken nor new.
    bool hasData() const { return !broken && !isNew; }
};

// The summary of one header (its creature counts arrive in the order of
// colours 1, 0, 2, 4, 3).
FileSummary summaryOf(const Game::MemoryCard::PlayerInfoHeader& header);

struct Tint {
    std::uint8_t r, g, b, a;
    bool operator==(const Tint&) const = default;
};
// The plate's colour by the file's creatures: black for a broken or new
// file; colour 1 reddens, 2 greens, 0 blues, 4 brightens and 3 darkens.
Tint plateTint(const FileSummary& summary);

// The rules badge's text for a slot's rule flags (0x10 Permadeath, 0x20
// Hard, 0x100 read undamaged) and the randomizer switch; null when the slot
// shows no badge.
const char* rulesBadgeText(std::uint32_t slotFlags, bool randomizer);

// The plate's picture by the file's state: broken, new or with data.
const char* plateIconName(const FileSummary& summary);

// The rules badge on a plate frame: a picture that reads its slot's rules
// each time it is drawn, names them in its text box (when the game font
// allows one) and is not drawn at all when there is nothing to name.
class TRulesBadge : public Q2DPicture {
public:
    static constexpr float kWidth = 150.0f;
    static constexpr float kHeight = 40.0f;

    TRulesBadge(int slot_, const QUTImageHeader* image);
    using Q2DPicture::drawSelf;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    // Reads the slot's rules: the text box's text and visibility; whether
    // the picture is drawn.
    bool refresh();

    int slot;
    Q2DTextBox* text = nullptr;
};

// The message ids of a message number (0..10): the message, and for a
// question its yes and no texts (0 for a statement).
struct MessageIds {
    std::uint64_t message;
    std::uint64_t yes;
    std::uint64_t no;
    bool isQuestion() const { return yes != 0; }
};
MessageIds messageIds(std::uint32_t number);

// An animation of a pane over one range of the screen's transform file.
struct PaneAnim {
    E2DCallBack_AnmBase anim;
    bool bound = false;
};

// What a plate frame plays: select, release, decide.
struct PlateAnims {
    PaneAnim select;
    PaneAnim release;
    PaneAnim decide;
};

// The copy-target cursor: a sparkle sliding between two anchor panes.
struct SlideCursor {
    void step(float frameTime);
    void follow();

    efx2d::T2DCursor effect{&position};
    Vector2f position{0.0f, 0.0f};
    Q2DPane* leftAnchor = nullptr;
    Q2DPane* rightAnchor = nullptr;
    float blend = 0.0f; // 0 at the left anchor, 1 at the right
    bool towardsRight = false;
};

class TMainScreen : public TScreenBase {
public:
    enum Presenting : std::uint32_t { kYesNoShown = 1, kButtonsShown = 2, kMessageShown = 4, kDataWindowShown = 8 };
    enum Fade : std::uint32_t { kNoFade = 0, kFadeIn = 1, kFadeOut = 2 };
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kMessageFadeSeconds = 0.2f;

    TMainScreen();
    ~TMainScreen() override;
    TMainScreen(const TMainScreen&) = delete;
    TMainScreen& operator=(const TMainScreen&) = delete;

    // Mounts the language's "file_select.szs" on the heap (a missing archive
    // stops the program) and builds the screen from it.
    void loadResource(QKRHeap* heap);

    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    void doClose(ArgClose* arg) override;
    void doDismiss() override;
    void doEnterWait() override;
    bool doUpdateOpening() override;
    bool doUpdateWaiting() override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TFileSelect"; }

    void setSummary(int slot, const FileSummary& summary);
    const FileSummary& summary(int slot) const;

    void showMessage(std::uint32_t number);
    void endMessage();
    bool isMessageClosed() const;
    void setYesNo(bool yes);
    void showButtons();
    void hideButtons();
    void showDataWindow(int slot);
    void hideDataWindow();
    void hideDataWindowDecided();
    bool isDataWindowAnimDone() const;
    void selectFile(int slot);
    void leaveFile(int slot);
    void decideFile(int slot);
    bool isFileDecideDone(int slot) const;
    bool isFileLeaveDone(int slot) const;
    // The copy-target cursors between the two candidate plates, at the left.
    void setupCopyCursors(int leftSlot, int rightSlot);
    void setCursorLeft();
    void setCursorRight();
    void startDeleteEffect(int slot);
    void startCopyEffect(int from, int to);
    void stopCopyEffect();
    void stopDeleteEffect();
    void stopCursorEffects();
    void finishDelete(int slot);
    void finishCopy(int from, int to);
    void markBroken(int slot);
    void decideEffect(int slot);

    std::uint32_t presenting = 0;
    std::uint32_t messageNumber = 0;
    bool yesChosen = false;
    int dataWindowFile = 0;
    bool effectRunning = false;
    std::uint32_t fadeMode = kNoFade;
    std::uint32_t fadeCount = 0;
    std::uint32_t fadeTotal = 0;
    std::uint32_t highlightCount = 0;
    std::uint32_t highlightTotal = 0;
    std::uint32_t messageCount = 0;
    std::uint32_t messageTotal = 0;
    bool badges = true;
    TRulesBadge* badge[kSlots] = {};

    // What the data window's counters read.
    struct DataValues {
        std::uint32_t money = 0;
        std::uint32_t treasures = 0;
        std::uint32_t treasureTotal = 201;
        std::uint32_t hours = 0;
        std::uint32_t minutes = 0;
        std::uint32_t caveId = 0;
        std::uint32_t caveFloor = 0;
    };
    DataValues dataValues;
    struct DataCounters {
        dr::Screen::CallBack_CounterRV* money = nullptr;
        dr::Screen::CallBack_CounterRV* treasures = nullptr;
        dr::Screen::CallBack_CounterRV* treasureTotal = nullptr;
        dr::Screen::CallBack_CounterDay* caveFloor = nullptr;
        dr::Screen::CallBack_CounterRV* hours = nullptr;
        dr::Screen::CallBack_CounterRV* minutes = nullptr;
    };
    DataCounters counters;
    QPAResourceManager* effects = nullptr;

    Z2DScreen::Mgr_tuning* main = nullptr;
    Z2DScreen::Mgr* newWindow = nullptr;
    Z2DScreen::Mgr* dataWindow = nullptr;

private:
    struct Plate {
        Q2DPane* frame = nullptr;
        Q2DPane* select[2] = {}; // the plate's selection pane and its shadow twin
        Q2DPane* effectPane[2] = {};
        Q2DPane* icon[2] = {};
        Q2DPane* leftPos = nullptr;
        Q2DPane* rightPos = nullptr;
        Q2DPane* creature[2] = {}; // the creature pictures; null where the layout has none
        dr::Screen::CallBack_CounterDay* day[2] = {};
        std::uint32_t dayShown = 0;
        PlateAnims anims;
        PaneAnim effectLoop[2];
        efx2d::TForever effect{6};
        efx2d::TForever effectShadow{7};
        efx2d::TForever& effectOf(int twin) { return twin == 0 ? effect : effectShadow; }
    };

    void findPanes();
    void bindAnimations(QKRArchive* archive);
    void bindAnim(PaneAnim& target, Q2DPane* pane, QKRArchive* archive, std::int32_t start, std::int32_t end,
                  const char* file = nullptr); // the screen's transform file by default
    void addBadges(QKRArchive* archive);
    void loadIcons(QKRArchive* archive);
    void makeDayCounters(QKRArchive* archive);
    void makeDataCounters(QKRArchive* archive);
    void loadEffects();
    void startLoops();
    void followAnchor(Z2DScreen::Mgr* window);
    void useSceneSlot();
    void keepPlateEffects();
    void drawLayouts(Graphics& graphics);
    void drawFade(Graphics& graphics);
    void setTexts(std::uint64_t message, std::uint64_t yes, std::uint64_t no);
    void refreshPlates();
    void refreshPlate(int slot);
    void dimCreaturePictures();
    void tintPlate(int slot, const Tint& tint);
    void showYesNo();
    void hideYesNo();
    void fillDataWindow(int slot);
    void fillNewWindow(int slot, std::uint64_t text);
    void stepFades();
    void createPlateEffects();
    void killEffects();
    Vector2f plateCentre(int slot, int twin) const;
    static int checkedSlot(int slot, int line);

    FileSummary summaries[kSlots];
    Plate plates[kSlots];
    Q2DPane* yesNo[2] = {};          // "N_y", "N_n"
    Q2DPane* answerTexts[4] = {};    // "T_y", "Ts_y", "T_n", "Ts_n"
    Q2DPane* buttonGroups[2] = {};   // "Ngrpbt0", "Ngrpbt1"
    Q2DPane* messageTexts[2] = {};   // "Tmsg", "Tmsgs"
    Q2DPane* messageGroup = nullptr; // "NmainMG"
    Q2DPane* dataAnchor = nullptr;   // "Ndataw"
    Q2DPane* newText[2] = {};        // "Tnewd", "Tnewds"
    Q2DPane* newFileNumbers[kSlots] = {};
    Q2DPane* dataFileNumbers[kSlots] = {};
    Q2DPane* caveName = nullptr;      // "Tananame"
    Q2DPane* caveMark = nullptr;      // "Panac"
    Q2DPane* treasureSlash = nullptr; // "Ptrsla"
    PaneAnim opening;
    PaneAnim colour;
    static constexpr int kScreenLoops = 4;
    PaneAnim screenLoops[kScreenLoops];
    static constexpr int kIcons = 3; // broken, new, with data
    const QUTImageHeader* icons[kIcons] = {};
    PaneAnim buttonsShow[2];
    PaneAnim buttonsHide[2];
    PaneAnim yesNoShow[2];
    PaneAnim yesNoHide[2];
    PaneAnim messageAnim;
    PaneAnim dataShow;
    PaneAnim dataHide;
    PaneAnim dataDecide;
    E2DCallBack_CalcAnimation animStep;
    E2DCallBack_BlinkFontColor pulses[2]; // yes, no
    SlideCursor cursors[2];
    efx2d::FileSelect::T2DFilecopy copyStreak{0};
    efx2d::FileSelect::T2DFilecopyM copyStreakShadow{1};
    efx2d::TForever deleting{10};
    efx2d::TForever deletingShadow{11};
};

} // namespace qil::Screen::FileSelect
