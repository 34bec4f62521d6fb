// The pages of the pause menu. The story's menu is a ring of pages, each a
// scene of its own with one object: it slides in from one side, shows two
// arrows naming its neighbours, on L or R leaves one way while the
// neighbour page comes in from the other, closes on B or Start and reports
// its result through its scene's finish state. The two-player modes pause
// into a single page with continue and quit, which has no ring.
#pragma once

#include <cstdint>

#include "Screen/ObjBase.h"
#include "Screen/SceneArg.h"
#include "dr/HudSupport.h"
#include "dr/ScreenUtil.h"

class Graphics;
class Q2DPane;
class QKRArchive;

namespace Z2DScreen {
class Mgr;
class Mgr_tuning;
} // namespace Z2DScreen

namespace dr::Screen {
class AnimGroup;
class AnimText_Screen;
class CallBack_CounterRV;
class DispMemberSMenuAll;
class DispMemberSMenuPause;
class DispMemberSMenuPauseDoukutu;
class DispMemberSMenuPauseVS;
class DispMemberSMenuItem;
class DispMemberSMenuCont;
class DispMemberSMenuMap;
class DispMemberWorldMapInfoWin0;
class DispMemberWorldMapInfoWin1;
class MapCounter;
} // namespace dr::Screen

class Q2DPicture;
class Q2DTextBox;
class QUTTexture;
class QUTGamePad;

class Q2DScreen;

namespace dr::newScreen {

// How a page of the ring is started by its neighbour: which page it is and
// the side it comes in from.
class StartSceneArgSMenu final : public ::Screen::StartSceneArgTemplate<StartSceneArgSMenu> {
public:
    StartSceneArgSMenu(int sceneType_, bool fromRight_) : sceneType(sceneType_), fromRight(fromRight_) {}
    int getSceneType() const override { return sceneType; }

    std::int32_t sceneType;
    bool fromRight;
};

// Values every page shares, fixed at start-up.
struct SMenuTuning {
    float animSpeed = 1.0f;
    float slideSeconds = 0.3f;
    float arrowPulseSpeed = 0.1f;
    // The controls page joins the ring (off as shipped).
    bool controlsPage = false;
};
extern SMenuTuning sMenuTuning;

// The pad's buttons the pages read (newly pressed).
namespace smenu_button {
inline constexpr std::uint32_t kR = 0x20;
inline constexpr std::uint32_t kL = 0x40;
inline constexpr std::uint32_t kA = 0x100;
inline constexpr std::uint32_t kB = 0x200;
inline constexpr std::uint32_t kStart = 0x1000;
inline constexpr std::uint32_t kUp = 0x8000008;
inline constexpr std::uint32_t kDown = 0x4000004;
} // namespace smenu_button

// The ring's neighbour of a story page; the controls page only with its
// switch on, the cave pause page in place of the pause page in a cave.
enum class RingSide : std::uint8_t { Left, Right };
int ringNeighbour(int page, RingSide side, bool inCave);

class ObjSMenuBase : public ::Screen::ObjBase {
public:
    enum SlideMode : std::int32_t { kInFromRight = 0, kInFromLeft = 1, kOutLeft = 2, kOutRight = 3, kSettled = 4 };
    enum PendingAction : std::int32_t { kNoAction = 0, kClose = 1, kGoLeft = 2, kGoRight = 3 };
    // The finish states every page reports: another page follows, or the
    // menu closed back to play.
    static constexpr int kNextPage = 1;
    static constexpr int kClosed = 2;
    static constexpr float kSlideDistance = 800.0f;
    static constexpr float kScreenInset = -15.2f;
    static constexpr std::uint32_t kPageLoadFlags = 0x1040000;
    static constexpr std::uint8_t kArrowsOpaque = 255;

    explicit ObjSMenuBase(const char* name_) : ::Screen::ObjBase(name_) {}

    std::int32_t slideMode = kSettled;
    std::int32_t pendingAction = kNoAction;
    float pageOffset = 0.0f;
    float slideTime = 0.0f;
    bool actionLatched = false;
    bool confirmLocked = false;
    Q2DPane* effectPane = nullptr;
    std::uint32_t leftButton = smenu_button::kL;
    std::uint32_t rightButton = smenu_button::kR;
    Z2DScreen::Mgr_tuning* arrowScreen = nullptr;
    Q2DPane* arrowLeft = nullptr;
    Q2DPane* arrowRight = nullptr;
    Q2DPane* arrowTextLeft = nullptr;
    Q2DPane* arrowTextRight = nullptr;
    bool arrowsShown = false;
    Vector2<float> arrowLeftBase{0.0f, 0.0f};
    Vector2<float> arrowRightBase{0.0f, 0.0f};
    std::uint8_t arrowAlpha = 0;
    ::dr::Screen::WaveValue arrowPulse{0.0f, 0.1f, 0.7f, 0.3f};
    Q2DPane* effectPane1 = nullptr;
    Q2DPane* effectPane2 = nullptr;
    Z2DScreen::Mgr_tuning* pageScreen = nullptr;
    Q2DPane* sizePane = nullptr;

    virtual void setSlideInFromRight() { slideMode = kInFromRight; }
    virtual void setSlideInFromLeft() { slideMode = kInFromLeft; }
    virtual void setSettled() { slideMode = kSettled; }
    virtual void setSlideOutLeft();
    virtual void setSlideOutRight();
    virtual void slideHook() {}
    virtual void onClose() {}
    virtual void goRight() {}
    virtual void goLeft() {}
    virtual bool updateSlideIn();
    virtual bool updateSlideOut();
    virtual void updateLayout() {}

    // The finish state the owner scene reports.
    void setFinishState(int code);
    void returnToBackupScene();
    void goToScene(int sceneType, bool fromRight);
    void setupArrows(QKRArchive* archive, Z2DScreen::Mgr_tuning* screen);
    void setArrowTexts(const char* left, const char* right);
    void showArrows() { arrowsShown = true; }
    void hideArrows() { arrowsShown = false; }
    void setSizeScale(float x, float y);
    void updateArrows();
    void drawArrows(Graphics& gfx);
    // The page screen (when it exists) in the 2D context.
    void drawPageScreen(Graphics& gfx);
    bool startPage(const ::Screen::StartSceneArg* arg);
    bool checkPageInput();
    // The page screen at the slide's offset, updated.
    void placePageScreen();

    // The scene's menu-set record, or null when its member is another.
    ::dr::Screen::DispMemberSMenuAll* menuRecord();
    // The page's own record inside the scene's member; without one, the
    // record of a menu-set record made with the test values.
    ::dr::Screen::DispMemberBase* pageRecord(std::uint32_t ownerTag, std::uint64_t memberTag);
    std::uint32_t pressedButtons();
    bool inCave();

protected:
    bool doFadeIn() override;
    void doFadeInDone() override;
    void doActiveDone() override;
    bool doFadeOut() override;
    void doFadeOutDone() override;
    // The slide-out that follows the page's pending action.
    void slideOutForAction();
    // After the slide-out: a close goes back to the scene before the menu, a
    // move to the next page in the ring; false when no move was pending.
    bool finishPageMove();

private:
    float slideShare() const;
};

// The menu-set record with the values a page shows when its scene's member
// does not carry its record.
::dr::Screen::DispMemberSMenuAll* makeTestMenuRecord();

// The surface pause page: money with its debt mark; continue, end the day,
// or the third row, the last two asked again in a yes/no window.
class ObjSMenuPause : public ObjSMenuBase {
public:
    enum Window : std::int32_t { kMain = 1, kConfirm1 = 3, kConfirm2 = 4 };
    enum Finish : std::int32_t { kContinue = 2, kEndDay = 3, kThirdRow = 4 };
    static constexpr int kTexts = 9;
    static constexpr float kArmSeconds = 1.0f;
    static constexpr float kCursorDelay = 0.2f;
    static constexpr float kWindowCursorDelay = 0.5f;
    static constexpr std::int32_t kDebtLine = 9999;

    explicit ObjSMenuPause(const char* name_ = "SMenuPause screen") : ObjSMenuBase(name_) {}

    ::dr::Screen::DispMemberSMenuPause* member = nullptr;
    std::int32_t mainRow = 0;
    std::int32_t confirmRow1 = 1;
    std::int32_t confirmRow2 = 1;
    std::int32_t window = kMain;
    ::dr::Screen::CursorMenu* mainCursor = nullptr;
    ::dr::Screen::CursorMenu* confirmCursor1 = nullptr;
    ::dr::Screen::CursorMenu* confirmCursor2 = nullptr;
    ::dr::Screen::AnimText_Screen* texts[kTexts] = {};
    ::dr::Screen::AnimGroup* anims = nullptr;
    struct Arming {
        bool armed = false;
        float armTime = 0.0f;
    };
    Arming mainArm, confirmArm1, confirmArm2;
    std::uint32_t moneyShown = 0;

    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doActiveDone() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;
    void setSettled() override;
    void onClose() override;
    void goRight() override;
    void goLeft() override;
    void updateLayout() override;

private:
    struct ConfirmWindow;
    ConfirmWindow windowOf(std::int32_t which);
    void mainHighlight();
    void windowHighlight(const ConfirmWindow& w);
    bool mainStep();
    bool windowStep(std::int32_t which);
    void openWindow(std::int32_t which);
    void backToMain(const ConfirmWindow& w);
    void stopCursors();
};

// The pause page in a cave: the cave's money, the total with the player's,
// the debt mark; continue or give up the cave, the latter asked again.
class ObjSMenuPauseDoukutu : public ObjSMenuBase {
public:
    enum Window : std::int32_t { kMain = 1, kConfirm = 6 };
    enum Finish : std::int32_t { kContinue = 5, kGiveUp = 6 };
    static constexpr float kArmSeconds = 1.0f;
    static constexpr float kWarningDelay = 0.5f;
    static constexpr float kWindowCursorDelay = 0.5f;

    explicit ObjSMenuPauseDoukutu(const char* name_ = "SMenuPauseDoukutu screen") : ObjSMenuBase(name_) {}

    ::dr::Screen::DispMemberSMenuPauseDoukutu* member = nullptr;
    std::int32_t window = kMain;
    std::int32_t mainRow = 0;
    std::int32_t confirmRow = 1;
    ::dr::Screen::CursorMenu* mainCursor = nullptr;
    ::dr::Screen::CursorMenu* confirmCursor = nullptr;
    Q2DPane* menuPane = nullptr;
    // 'h_00', 'h_01' (rows), 'h_03' (question), 'h_04', 'h_05' (answers).
    ::dr::Screen::AnimText_Screen* texts[5] = {};
    ::dr::Screen::AnimGroup* anims = nullptr;
    std::int32_t total = 0;
    ObjSMenuPause::Arming mainArm, confirmArm;
    float warningTime = 0.0f;
    std::uint32_t caveMoneyShown = 0;
    std::uint32_t totalShown = 0;

    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doActiveDone() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;
    void onClose() override;
    void goRight() override;
    void goLeft() override;
    void updateLayout() override;

private:
    void mainHighlight();
    void confirmHighlight();
    bool mainStep();
    bool confirmStep();
    void openConfirm();
    void backToMain();
    void stopCursors();
};

// The two-player modes' pause: continue or quit, no ring; also the base of
// the world map's yes/no windows, whose answers are its own operations.
class ObjSMenuPauseVS : public ObjSMenuBase {
public:
    enum Finish : std::int32_t { kContinue = 2, kQuit = 7 };
    static constexpr float kArmSeconds = 0.8f;
    static constexpr std::uint32_t kWindowLoadFlags = 0x1100000;

    explicit ObjSMenuPauseVS(const char* name_ = "SMenuPauseVS screen") : ObjSMenuBase(name_) {}

    ::dr::Screen::DispMemberSMenuPauseVS* member = nullptr;
    std::int32_t row = 0;
    ::dr::Screen::CursorMenu* menuCursor = nullptr;
    ::dr::Screen::AnimText_Screen* textYes = nullptr;
    ::dr::Screen::AnimText_Screen* textNo = nullptr;
    bool armed = false;
    float armTime = 0.0f;
    bool modeTwo = false;

    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    void doFadeInDone() override;
    bool doUpdate() override;
    void doActiveDone() override;
    bool doFadeOut() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;
    void setSlideInFromLeft() override {}
    void setSlideOutLeft() override { slideMode = kOutLeft; }
    void setSlideOutRight() override {}
    void onClose() override;
    void updateLayout() override;

    virtual void onCancel();
    virtual void onChooseRow0();
    virtual void onChooseRow1();
    virtual int getResult();

protected:
    // The window's layout with its pendulums; the given rows hidden.
    void loadWindow(QKRArchive* archive, const char* hidden1, const char* hidden2);
    // Row 0 blinks while the cursor is on it, row 1 likewise.
    void rowHighlight();
    bool menuStep();
};

// The ship's twelve power-up items, each with its name or greyed out with a
// placeholder, and the two spray windows with their counts; nothing to
// choose, only the ring.
class ObjSMenuItem : public ObjSMenuBase {
public:
    static constexpr int kSlots = 12;
    static constexpr std::uint8_t kPaleIconAlpha = 160;
    static constexpr std::uint8_t kPlaceholderAlpha = 128;

    explicit ObjSMenuItem(const char* name_ = "SMenuItem screen") : ObjSMenuBase(name_) {}

    ::dr::Screen::DispMemberSMenuItem* member = nullptr;
    Z2DScreen::Mgr* sprayScreen = nullptr;
    ::dr::Screen::AnimGroup* anims = nullptr;
    ::dr::Screen::AnimGroup* sprayAnims = nullptr;
    Q2DPane* sprayPane0 = nullptr;
    Q2DPane* sprayPane1 = nullptr;
    Q2DPane* sprayScreenPane0 = nullptr;
    Q2DPane* sprayScreenPane1 = nullptr;
    Q2DScreen* iconScreen = nullptr;
    // The counts as the digit counters read them: up, up sub, down, down sub.
    std::uint32_t countsShown[4] = {};

    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;
    void goRight() override;
    void goLeft() override;
    void updateLayout() override;

private:
    void mountIcons();
    void placeSprayWindows();
    void showSlots();
    void refreshCounts();
};

// A picture of the controller with its animations, in the ring only with
// its switch on.
class ObjSMenuCont : public ObjSMenuBase {
public:
    explicit ObjSMenuCont(const char* name_ = "SMenuCont screen") : ObjSMenuBase(name_) {}

    ::dr::Screen::DispMemberSMenuCont* member = nullptr;
    ::dr::Screen::AnimGroup* anims = nullptr;

    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;
    void goRight() override;
    void goLeft() override;
    void updateLayout() override;
};

// The map page, the page the menu opens on: the area's map (or the cave
// floor's generated one) in a window, an icon for every radar point, both
// captains' markers with their facing, a compass, cave names and the colour
// counts; scrolled with the stick, zoomed with the second stick and turned
// so that the camera's view points up.
class ObjSMenuMap : public ObjSMenuBase {
public:
    static constexpr int kIconCells = 700;
    static constexpr int kCaveNames = 5;
    static constexpr int kRadarTypes = 22;
    static constexpr float kMinZoom = 0.5f;
    static constexpr float kMaxZoom = 8.0f;
    static constexpr float kStartZoom = 1.8f;
    static constexpr float kSurfaceScrollSpeed = 5.5f;
    static constexpr float kCaveScrollSpeed = 2.0f;

    explicit ObjSMenuMap(const char* name_ = "SMenuMap screen") : ObjSMenuBase(name_) {}

    ::dr::Screen::DispMemberSMenuMap* member = nullptr;
    ::dr::Screen::MapCounter* counterScreen = nullptr;
    ::dr::Screen::AnimGroup* anims = nullptr;
    Q2DPicture* mapWindow = nullptr;
    Z2DScreen::Mgr_tuning* iconScreen = nullptr;
    QUTTexture* caveMap = nullptr;
    Q2DPane* iconRoot = nullptr;
    Q2DPicture* mapPicture = nullptr;
    Q2DPane** icons = nullptr;
    Q2DPane* kestoIcon = nullptr;
    int kestoNavi = -1;
    Q2DPane* wemmuIcon = nullptr;
    int wemmuNavi = -1;
    Vector2<float> scroll{0.0f, 0.0f};
    float zoom = kStartZoom;
    float rotation = 0.0f;
    Vector2<float> windowToTexture{1.0f, 1.0f};
    Vector2<float> textureSize{0.0f, 0.0f};
    Vector2<float> windowSize{0.0f, 0.0f};
    Vector2<float> centre{0.0f, 0.0f};
    QUTGamePad* pad = nullptr;
    std::int32_t iconCount = 0;
    bool reloadCaveMap = false;
    Z2DScreen::Mgr_tuning* overlayScreen = nullptr;
    Q2DPane* compassPane = nullptr;
    Q2DPane* overlayCompass = nullptr;
    Q2DPane* kestoDirIcon = nullptr;
    Q2DPane* wemmuDirIcon = nullptr;
    float startZoom = kStartZoom;
    std::uint8_t caveNameAlpha = 255;
    Q2DTextBox* caveNames[kCaveNames] = {};
    std::int32_t caveNameCount = 0;
    // A cave name past the fifth was skipped (logged once).
    bool caveNamesSkipped = false;
    bool debugLogged = false;

    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doEnd(const ::Screen::EndSceneArg*) override { return true; }
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;
    void goRight() override;
    void goLeft() override;
    void updateLayout() override;

    // Where a world point (x, z) lies on the map's texture.
    Vector2<float> mapPosition(float x, float z) const;
    bool inCaveMap() const;
    // One radar point's icon, marker or nothing; false once the cells are
    // full.
    bool placeRadarPoint(std::int32_t type, float x, float z, std::int32_t value);

private:
    void buildMap(QKRArchive* archive);
    void takeMapTexture(QKRArchive* archive);
    void startPosition();
    void placeCaptainMarker(int index, const Vector2<float>& at);
    void addCaveName(Q2DPane* icon, std::int32_t value);
    void cleanUpTemplates();
    void setTitle();
    void showColourPanes();
    void scrollStep();
    void zoomStep();
    void updateMap();
    void drawWindowMask(Graphics& gfx);
    void logDebugOnce();
};

// The world map's two yes/no windows on the two-player pause window: the
// first with its caller's texts and starting row, the second with a fixed
// question; each answers through its scene's finish state.
class ObjWorldMapInfoWindow0 : public ObjSMenuPauseVS {
public:
    explicit ObjWorldMapInfoWindow0(const char* name_ = "WorldMapInfoWindow0 screen") : ObjSMenuPauseVS(name_) {}

    ::dr::Screen::DispMemberWorldMapInfoWin0* member = nullptr;
    std::uint8_t startRow = 0;

    bool doStart(const ::Screen::StartSceneArg* arg) override;
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    void doFadeOutDone() override;
    void onClose() override {}
    void onCancel() override;
    void onChooseRow0() override;
    void onChooseRow1() override;
    int getResult() override;
};

class ObjWorldMapInfoWindow1 : public ObjSMenuPauseVS {
public:
    explicit ObjWorldMapInfoWindow1(const char* name_ = "WorldMapInfoWindow1 screen") : ObjSMenuPauseVS(name_) {}

    ::dr::Screen::DispMemberWorldMapInfoWin1* member = nullptr;
    ::dr::Screen::AnimText_Screen* textQuestion = nullptr;

    bool doStart(const ::Screen::StartSceneArg* arg) override;
    void doCreate(QKRArchive* archive) override;
    void doFadeOutDone() override;
    void onClose() override {}
    void onCancel() override;
    void onChooseRow0() override;
    void onChooseRow1() override;
    int getResult() override;
};

} // namespace dr::newScreen
