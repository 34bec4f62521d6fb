// The battle stage select's screen and scene (10041): the background, the
// list of stage rows with their pictures, the main layout with the stage
// picture frame, both players' handicap columns and counters, and the two
// pods that fly onto the picture, all drawn from the select's rules
// (Halvick/VsSelect.h) over the section's member. The member's result
// tells the section the choice.
#pragma once

#include <cstdint>

#include "Halvick/ScreenParts.h"
#include "Halvick/VsSelect.h"
#include "dr/ScreenCallBack.h"
#include "efx/T2DFrontEnd.h"
#include "efx/T2DBattleDive.h"

namespace Z2DScreen {
class Mgr_tuning;
}
class Q2DGrafContext;
class Q2DPane;
class Q2DPicture;
class QKRArchive;
class QUTTexture;
struct QUTImageHeader;

namespace Halvick {

// One player's handicap column as drawn: its creature icon is three
// layers (left, right and front) drawn once per slot, where the
// slot's place and drop put it, and clipped to the column's box, so that an
// icon out of the handicap sinks out of sight below it.
struct TVsSelectHandicapColumn {
    enum Layer : int { kLeft = 0, kRight = 1, kFront = 2, kLayers = 3 };
    // The layers' base positions: top right, top left and centre.
    static constexpr std::int32_t kBasePositions[kLayers] = {2, 0, 4};
    static constexpr float kClipSlots = 12.0f;
    static constexpr float kClipHeight = 50.0f;
    static constexpr float kFrontNudge = -0.5f;

    void bindPanes(Q2DPane* left, Q2DPane* right, Q2DPane* front);
    // The base positions again and the layers' offsets from the left one,
    // from their corners as the screen last placed them.
    void takeOffsets();
    void setAlpha(std::uint8_t alpha);
    // Every slot's icon in the orthographic port, inside the clip box.
    void draw(const VsHandicapColumn& column, float zoom, const Q2DGrafContext& port);
    // The clip box (x0, y0, x1, y1 in the 640 x 480 space): twelve slots
    // wide from half a slot left of the left layer's bottom-left corner,
    // and 50 up from it.
    void clipBox(float out[4]) const;

    Q2DPane* layers[kLayers] = {};
    float rightOffset[2] = {};
    float frontOffset[2] = {};
};

// The main layout. Its stage name ('Tbmenu11') keeps a message callback of
// its own and is moved under the course group ('Ncourse'); the panes drawn
// from the last portrait ('Pbwe1') to the name are clipped to the stage
// picture frame, whose rectangle the select gives `frameClip` each frame.
class TVsSelectScreen final : public TScreenBase {
public:
    using TScreenBase::TScreenBase;

    TCallbackScissor frameClip;
    TCallbackScissor clipRestore;
    Q2DPane* stageName = nullptr;

protected:
    void bindMessages() override;
};

// The stage rows' layout: its callbacks run, it plays no animations.
class TVsSelectListScreen final : public TListScreen {
public:
    using TListScreen::TListScreen;
    void update() override;
};

// The two-page rules window, sliding in from 800 units above.
class TVsSelectExplanationWindow final : public TSelectExplanationWindow {
public:
    static constexpr int kAnims = 12;
    static constexpr float kSlideFromY = -800.0f;
    explicit TVsSelectExplanationWindow(QKRArchive* archive_) : TSelectExplanationWindow(archive_, kAnims) {}
    void create(const char* layoutName, std::uint32_t flags) override;
};

// The rules window's panes and the rule icons of the slot-texture screen
// (never drawn itself): each page shows six rules, a line's message in the
// line and its shadow, the rule's icon centred on the line's icon pane.
struct TVsSelectRules {
    static constexpr int kLines = 6;
    static constexpr int kRules = 12;
    void bind(Z2DScreen::Mgr* window, Z2DScreen::Mgr* slots);
    // The page's six rules in the lines.
    void setPageTexts(int page);
    // The page group slid by the flip, the arrows pulsing at rest.
    void place(const VsSelectLogic& logic, float pulse);
    void drawIcons(Graphics& gfx, int page);

    Q2DPane* pageGroup = nullptr;
    float pageBaseX = 0.0f, pageBaseY = 0.0f;
    Q2DPane* arrows[2] = {};
    Q2DPane* lines[kLines] = {};
    Q2DPane* shadows[kLines] = {};
    Q2DPane* iconSpots[kLines] = {};
    Q2DPane* icons[kRules] = {};
    int shownPage = -1;
};

// A win counter: its digits on the right and left panes, a single win on
// the centre one, which pops when the last battle's win is counted up.
class TVsSelectCBWinNum final : public ::dr::Screen::CallBack_CounterDay {
public:
    static constexpr std::uint16_t kPlaces = 4;
    explicit TVsSelectCBWinNum(QKRArchive* archive);
    // A count-up pending pops the centre digit as the new value comes in
    // (the rise bounces the digits, the bounce being on).
    void update() override;

    bool countUpPending = false;
    ::dr::Screen::ScaleMgr popper;
};

// The heat haze over the decided stage's picture: the picture warped by
// the haze texture and blended by the frame's destination alpha, so that it
// shows only where the pods' silhouettes wrote that alpha.
class TVsSelectIndPane final : public TIndPane {
public:
    static constexpr float kWidth = 336.0f;
    static constexpr float kHeight = 240.0f;
    static constexpr const char* kPictureName = "otegaru.bti";
    static constexpr const char* kHazeName = "AK_kagerouRR.bti";
    TVsSelectIndPane();

protected:
    void setBlend() override;
};

// The decided dive's picture, made in the frame's top-left 336 x 240 before
// anything else is drawn: the stage picture, the landed pods' silhouettes
// written into the area's alpha, the haze drawn through them, and the area
// copied into the haze pane's capture texture, which the cursor's row shows.
struct TVsSelectDive {
    static constexpr std::uint32_t kPictureFlags = 0x20000;
    static constexpr const char* kSilhouetteName = "navi_l.bti";
    // The haze pane, the dive picture over its picture, the silhouette.
    void create();
    // The decided stage's picture in the haze and the dive picture.
    void decide(const QUTImageHeader* stagePicture);
    // The haze wobbles with the dive's frame counter.
    void wobble(float diveFrames);
    void compose(Graphics& gfx, const VsPod (&pods)[2]);
    const QUTImageHeader* captureImage() const;

    TVsSelectIndPane* haze = nullptr;
    Q2DPicture* picture = nullptr;
    QUTTexture* silhouette = nullptr;

private:
    void drawPicture();
    void clearAlpha();
    void writeSilhouettes(const VsPod (&pods)[2]);
};

class TVsSelect final : public TTestBase {
public:
    static constexpr std::uint32_t kMainFlags = 0x1020000;
    static constexpr std::uint32_t kPlainFlags = 0x20000;
    static constexpr int kRows = 5;
    static constexpr int kCursorRow = 2;
    static constexpr const char* kTextureArchive = "res_vsSelectTexture.szs";

    TVsSelect();

    VsSelectLogic logic;
    // The screens with their animations, and their layouts below, which the
    // dive zooms.
    TVsSelectScreen* main = nullptr;
    TVsSelectListScreen* list = nullptr;
    TScreenBase* back = nullptr;
    TScreenBase* fire = nullptr;
    TScreenBase* podBases[2] = {};
    TVsSelectExplanationWindow* rulesWindow = nullptr;
    Z2DScreen::Mgr_tuning* mainScreen = nullptr;
    Z2DScreen::Mgr_tuning* listScreen = nullptr;
    Z2DScreen::Mgr_tuning* backScreen = nullptr;
    // Drawn over everything at half strength.
    Z2DScreen::Mgr_tuning* fireScreen = nullptr;
    Z2DScreen::Mgr_tuning* podScreens[2] = {};
    // The stage pictures' and portraits' archive, mounted as the screen is
    // made unless it was given one.
    QKRArchive* textures = nullptr;
    // The rule icons' layout from the texture archive, and the rules' panes.
    Z2DScreen::Mgr_tuning* slotScreen = nullptr;
    TVsSelectRules rules;
    ::dr::Screen::WaveValue rulesPulse;
    // The window's state the rules were last brought to.
    int shownRulesState = SlideWindow::kHidden;
    // The scroll icon, whose loop tells where the list ends.
    ::dr::Screen::IconAnimCtrl scrollIcon;
    int shownListEnd = -1;
    // The buttons' texts, always opaque, and the decoration that fades in a
    // dive.
    static constexpr int kButtonTexts = 3;
    Q2DPane* buttonTexts[kButtonTexts] = {};
    Q2DPane* decoration = nullptr;
    // Each row's text and frame.
    Q2DPane* rowTexts[kRows] = {};
    Q2DPane* rowFrames[kRows] = {};
    std::uint8_t cursorTextAlpha = 0;
    // The sparkle on the last winner's new win, which fades after 100
    // frames or with a dive, and each pod's dive burst, started once as it
    // lands (the flag cleared while no dive is decided).
    efx2d::T2DCountKira winSparkle;
    efx2d::T2DBattleDive diveBursts[2];
    bool diveBurstStarted[2] = {};
    // One picture per list entry, by the entry's stage number.
    const QUTImageHeader* stagePictures[kMaxVsStages] = {};
    Q2DPicture* rowPictures[kRows] = {};
    Q2DPicture* framePicture = nullptr;
    // The spot light over the picture, which follows the zoom, and the
    // list's frame, whose rectangle as last drawn clips the list.
    Q2DPane* spotLight = nullptr;
    Q2DPane* listFrame = nullptr;
    float listClip[4] = {0.0f, 0.0f, 640.0f, 480.0f};
    // Each player's icon layers, drawn once per slot of the column, and the
    // pod pane its screen moves.
    TVsSelectHandicapColumn handicapColumns[2];
    Q2DPane* pods[2] = {};
    // Each pod's landing light, drawn where it has landed (hidden in its
    // layout otherwise).
    Q2DPane* landingLights[2] = {};
    // Each captain's five faces and the six panes that show the one of the
    // score, and the face each shows now (-1 none yet).
    static constexpr int kPortraitPanes = 6;
    const QUTImageHeader* faces[2][5] = {};
    Q2DPicture* portraitPanes[2][kPortraitPanes] = {};
    int shownFaces[2] = {-1, -1};
    // Each player's two-digit creature counter and the count it shows
    // (five creatures a handicap step).
    std::uint32_t shownCreatures[2] = {};
    // Each player's win counter and the wins it shows.
    TVsSelectCBWinNum* winCounters[2] = {};
    std::uint32_t shownWins[2] = {};
    // The cursor the rows were last filled for (-1 none yet).
    int drawnCursor = -1;
    // The scene's quit question and the darkening under its window.
    TQuitQuestion quit;
    std::uint8_t darkening = 0;
    // The dive's picture with the haze, and the dive state it was last
    // brought up to (its decision shown once).
    TVsSelectDive dive;
    VsDiveState shownDive = VsDiveState::Selecting;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

private:
    void takeMember(const ::dr::Screen::DispMemberBase* scenes);
    void loadScreens(QKRArchive* archive);
    void loadRules(QKRArchive* archive);
    void loadTexts();
    void makeScrollIcon(QKRArchive* archive);
    void followRules();
    void followListEnd();
    void placeTexts();
    void takeFrameClip();
    void sparkleWin();
    void startDiveBursts();
    void updateScreens();
    void mountTextures();
    void loadStagePictures(QKRArchive* archive);
    void loadPanes();
    void makeCounters(QKRArchive* archive);
    void loadPortraits();
    void refreshPortraits();
    void refreshWins();
    void applyZoom();
    void stepDarkening();
    void refreshRows();
    void askQuit();
    void drawColumns(Graphics& gfx);
    void drawPods(Graphics& gfx);
    void drawLandingLights(Graphics& gfx);
    void followDive();
    void turnPortraits();
    void takeListClip();
};

class TVsSelectScene final : public TSelectScene<TVsSelect> {
public:
    static constexpr int kSceneType = 10041;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override { return ::Screen::tag("VSSELECT"); }
    const char* getArchiveName() override { return "res_vsSelect.szs"; }
};

} // namespace Halvick
