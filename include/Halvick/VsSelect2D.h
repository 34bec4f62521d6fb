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

namespace Z2DScreen {
class Mgr_tuning;
}
class Q2DPane;
class Q2DPicture;
class QKRArchive;
class QUTTexture;
struct QUTImageHeader;

namespace Halvick {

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
    Z2DScreen::Mgr_tuning* mainScreen = nullptr;
    Z2DScreen::Mgr_tuning* listScreen = nullptr;
    Z2DScreen::Mgr_tuning* backScreen = nullptr;
    // Drawn over everything at half strength.
    Z2DScreen::Mgr_tuning* fireScreen = nullptr;
    Z2DScreen::Mgr_tuning* podScreens[2] = {};
    // The stage pictures' and portraits' archive, mounted as the screen is
    // made unless it was given one.
    QKRArchive* textures = nullptr;
    // One picture per list entry, by the entry's stage number.
    const QUTImageHeader* stagePictures[kMaxVsStages] = {};
    Q2DPicture* rowPictures[kRows] = {};
    Q2DPicture* framePicture = nullptr;
    // The spot light over the picture, which follows the zoom, and the
    // list's frame, whose rectangle as last drawn clips the list.
    Q2DPane* spotLight = nullptr;
    Q2DPane* listFrame = nullptr;
    float listClip[4] = {0.0f, 0.0f, 640.0f, 480.0f};
    // Each player's icon, drawn once per slot of the column, and the pod
    // pane its screen moves.
    Q2DPane* handicapIcons[2] = {};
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
