// The screens a book draws: the background, the list with its rows of cells
// (icon and frame), the new marks, the cursor frame, the main screen with
// the name, hints and the model frame showing the viewer's texture, the
// effect screen over the model while it loads, the description window, the
// arrows and the veils. Each frame the panes take the book's state; the
// book itself keeps every rule of the list and the cursor.
#pragma once

#include <cstdint>

#include "Halvick/ZukanWindow.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "efx/T2DFrontEnd.h"

class Graphics;
class QKRArchive;
class QUTTexture;
class Q2DPane;
class Q2DPicture;

namespace wn::Screen {
class wnUtilColorAnm;
}

namespace Halvick {

class TZukanBase;
class TItemZukan;

class TScaleUpCounter;

// A counter of the numbers screen: the pane it is bound to, its example
// digits and its places.
struct ZukanCounterPanes {
    const char* bound;
    const char* examples[3]; // the ones, the tens, the last place
    std::uint16_t places;
    std::uint16_t leastWidth;
};

// The layout files of one book and the rows of its list in ring order; the
// numbers screen's counters in the book's order (value, then its two
// counts) and the digit panes the counters' copies stand in for.
struct ZukanLayouts {
    const char* background;
    const char* list;
    const char* main;
    const char* effect;
    const char* numbers; // null: the book has none
    const char* arrows;
    const char* const* rows;
    int rowCount;
    const ZukanCounterPanes* counters;
    int counterCount;
    const char* const* laidDigits;
    int laidDigitCount;
    // The menu text given a message callback (null: none).
    const char* menuText = nullptr;
    // The main screen's animations (its moves, its colours) and the effect
    // screen's (its pictures' drift).
    const char* mainAnims[2] = {nullptr, nullptr};
    const char* effectAnim = nullptr;
    // The window's stick hint.
    const char* windowHint = nullptr;
};

// The layouts of the two books.
extern const ZukanLayouts kItemZukanLayouts;
extern const ZukanLayouts kEnemyZukanLayouts;

// Where an entry's picture comes from: the treasure or the creature icons
// of the viewer's member, by the entry's identifier.
class ZukanIcons {
public:
    virtual ~ZukanIcons() = default;
    virtual QUTTexture* iconOf(int entryId) = 0;
};

class TZukanScreens {
public:
    static constexpr int kMaxRows = 14;
    static constexpr int kCells = 3;
    // The completion show's puffs: a row of five from the hint's left edge,
    // 30 apart, two of its heights above it.
    static constexpr int kShowPuffs = 5;
    static constexpr float kPuffSpacing = 30.0f;
    static constexpr float kPuffLift = 2.0f;
    // A cell's pop as the cursor comes to it: a fifth of the scale more at
    // its top, at the pop's speed of 30, over 0.6 s.
    static constexpr float kCellPopAmplitude = 0.2f;
    static constexpr float kCellPopSpeed = 30.0f;
    static constexpr float kCellPopDecay = 0.6f;
    // The model frame's pop as the zoom reaches its full size: chosen as
    // the cells' pop (a fifth more at its top, speed 30, over 0.6 s, at
    // once), so that the frame lands with the same bounce a player has just
    // seen on the cell it shows.
    static constexpr float kModelPopAmplitude = kCellPopAmplitude;
    static constexpr float kModelPopSpeed = kCellPopSpeed;
    static constexpr float kModelPopDecay = kCellPopDecay;
    // The arrows pulse between 0.3 and 1 of full alpha; while the quit
    // window stands they pulse down to 0.35 and stay at its 89.
    static constexpr float kArrowPulseRest = 0.35f;
    static constexpr std::uint8_t kArrowQuitAlpha = 89;
    // The cursor frame moves this far right per column.
    static constexpr float kColumnStep = 62.0f;
    // The new mark sits this far above its cell's frame (a large entry's
    // higher, over its picture row's middle frame).
    static constexpr float kNewMarkLift = -12.5f;
    static constexpr float kLargeNewMarkLift = -30.0f;
    // A large entry's picture: its icon twice a cell's (its frame's place
    // and size are the list's, `TScrollList::cellOffsetOf` and
    // `cellFrameScale`).
    static constexpr float kLargeIconScale = 2.0f;
    // The value and two counts of the selected entry, then its number.
    static constexpr int kCounters = 3;
    static constexpr int kNumberCounter = kCounters;

    struct Cell {
        Q2DPane* icon = nullptr;
        Q2DPane* frame = nullptr;
        int entry = -1; // the list position shown, -1 empty
        // The entry's category as the row took it (-1: empty, or a book
        // without categories).
        int category = -1;
        // The number of an entry not found yet, shown in place of its
        // picture (null: a list made without its archive's digits).
        TScaleUpCounter* number = nullptr;
        std::uint32_t numberValue = 0;
        // The category's shade under the icon (null: a book without shades).
        Q2DPicture* gradient = nullptr;
        // The frame's pop as the cursor comes to the cell.
        dr::Screen::ScaleMgr pop;
    };
    // A row pane of the book's ring and what it shows.
    struct Row {
        Q2DPane* pane = nullptr;
        int index = -1; // the list index of its first cell, -1 empty
        // Three cells, or one of a large entry's two rows: the spacer that
        // shows nothing and the picture row above or below it
        // (`TZukanBase::RowKind`).
        int kind = 0;
        Cell cells[kCells];

        bool isLarge() const { return kind != 0; }
        bool isPicture() const { return kind == 2 || kind == 3; }
        // How far the middle cell's frame sits off the row's other frames:
        // a picture row's toward its spacer, a spacer's a trace (so that it
        // counts as a large entry's row).
        float cellOffset() const;
    };

    TZukanScreens() = default;
    TZukanScreens(const TZukanScreens&) = delete;
    TZukanScreens& operator=(const TZukanScreens&) = delete;
    ~TZukanScreens();

    // Loads the layouts from the scene's archive and binds the panes (the
    // program stops on a missing one); the window's text goes to the book's
    // window, laid out by `text` (null: a control of its own). `model`: the
    // viewer's texture of the shown model.
    void create(QKRArchive* archive, const ZukanLayouts& layouts, TZukanBase& book, QUTTexture* model,
                ZukanIcons* icons, Z2QME::IllustratedBook::TControl* text = nullptr);
    // The panes take the book's state of this frame.
    void update(TZukanBase& book);
    // `fadeAlpha`: the book's fade, 255 fully in.
    void draw(Graphics& gfx, TZukanBase& book, std::uint8_t fadeAlpha);

    // Each row shows its ring row's list index and kind: the entries of its
    // cells and its middle cell's place.
    void showRing(TZukanBase& book);
    // The row `offset` rows below the cursor row in the book's ring (above:
    // negative).
    const Row& rowFromCursor(const TZukanBase& book, int offset) const;

    Row rows[kMaxRows];
    int rowCount = 0;
    float listClip[4] = {0.0f, 0.0f, 640.0f, 480.0f};
    std::uint8_t quitVeil = 0;
    // The scene's quit window is up and may still be answered.
    bool quitRising = false;

    Z2DScreen::Mgr* background = nullptr;
    Z2DScreen::Mgr* list = nullptr;
    Z2DScreen::Mgr* main = nullptr;
    Z2DScreen::Mgr* effect = nullptr;
    Z2DScreen::Mgr* numbers = nullptr;
    Z2DScreen::Mgr* arrows = nullptr;
    Z2DScreen::Mgr* newIcon = nullptr;
    Z2DScreen::Mgr* windowScreen = nullptr;

    Q2DPane* cursorFrame = nullptr;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    Q2DPane* corners[4] = {};
    // Where the layout sets each corner off its frame corner.
    float cornerOffsets[4][2] = {};
    Q2DPane* newMark = nullptr;
    Q2DPane* modelSmall = nullptr;
    Q2DPane* zoomBackdrop = nullptr;
    Q2DPane* modelBackdrop = nullptr;
    Q2DPane* name = nullptr;
    // The second name pane (a layout may leave it out) and the message
    // drawn on the first.
    Q2DPane* secondName = nullptr;
    dr::Screen::CallBack_Message* nameText = nullptr;
    // The new marks' colour pulse; the mark takes its colour and alpha.
    wn::Screen::wnUtilColorAnm* newMarkColour = nullptr;
    Q2DPane* hints[3] = {}; // 'Nbtn0', 'Nbtn2', 'Nbtn3'
    // The completion show: its hints 'Pzbtn3' and 'Pzbtn2' (a layout may
    // lack them), the menu text drawn again at their alpha, and the complete
    // marks' pulse.
    Q2DPane* showHints[2] = {};
    Q2DPane* menuText = nullptr;
    dr::Screen::CallBack_Message* menuTextMessage = nullptr;
    wn::Screen::wnUtilColorAnm* completeColour = nullptr;
    // The stick icons: the main screen's, turning while the stick moves the
    // list (in a tall compact list on the loop of the cursor's row), and
    // the window's, always turning.
    dr::Screen::IconAnimCtrl stickIcon;
    int stickLoopShown = 0;
    dr::Screen::CallBack_Picture* windowStickIcon = nullptr;
    float smallRect[4] = {};
    float largeRect[4] = {};
    ZukanIcons* icons = nullptr;
    // The layouts' own animations; the window's play in the window.
    dr::Screen::AnimScreen mainAnims[2];
    int mainAnimCount = 0;
    dr::Screen::AnimScreen effectAnim;
    bool effectAnimated = false;
    // The completion show's puffs, and how many of the book's were played.
    efx2d::T2DChangesmoke smoke;
    int puffsPlayed = 0;
    // The book's cell pops the screens have started.
    int cellPopsShown = 0;
    // The model frame's pop at full zoom ('Pmodel_s' and 'Pwinback' take
    // its scale about their middles) and the book's pops it has started.
    dr::Screen::ScaleMgr modelPop;
    int modelPopsShown = 0;
    // The arrow screen's pulse, whether it still runs under the quit
    // window, and the alpha it gave this frame.
    dr::Screen::WaveValue arrowPulse{.phase = 0.0f, .speed = 0.1f, .amplitude = 0.7f, .base = 0.3f};
    bool arrowPulseRunning = true;
    std::uint8_t arrowAlpha = 255;
    // What the window shows of its scroll: its arrows 'mg_yaji', 'Pbtn_cu1',
    // its stick hint and its small stick icon 'ota3ds'.
    Q2DPane* windowScrollPanes[4] = {};
    // The numbers screen's counters (null without the screen or the
    // book's counter), the values they watch and the book's bounce counts
    // they last played.
    TScaleUpCounter* counters[kCounters + 1] = {};
    std::uint32_t counterValues[kCounters + 1] = {};
    int counterBounces[kCounters + 1] = {};

private:
    void bindNumbers(QKRArchive* archive, const ZukanLayouts& layouts);
    void showCounters(TZukanBase& book);
    void bindNewMark();
    void showName(TZukanBase& book);
    void colourNewMark();
    void bindList(const ZukanLayouts& layouts, QKRArchive* archive, TZukanBase& book);
    void bindMain(QUTTexture* model);
    void takeListClip();
    void takeCornerOffsets(int cursorPlace);
    void bindShades(QKRArchive* archive, TZukanBase& book);
    void bindStickIcons(QKRArchive* archive);
    void turnStickIcon(TZukanBase& book);
    void showShades(TZukanBase& book);
    void showCells(TZukanBase& book);
    void placeCursor(TZukanBase& book);
    void placeModel(TZukanBase& book);
    float popModel(TZukanBase& book);
    void setRowEntries(TZukanBase& book, Row& row, int index, int kind);
    void placeMiddleCell(Row& row);
    void bindAnims(QKRArchive* archive, const ZukanLayouts& layouts);
    void updateScreens();
    void playPuffs(TZukanBase& book);
    void popCells(TZukanBase& book);
    void bindWindowScrollPanes(const ZukanLayouts& layouts);
    void pulseArrows(TZukanBase& book);
    void showWindowScroll(TZukanBase& book);
    void drawNameAgain(Graphics& gfx, std::uint8_t alpha);
    void stepQuitVeil();
    void drawNewMarks(Graphics& gfx, TZukanBase& book);
    void drawWindowLayer(Graphics& gfx, TZukanBase& book);
    void drawShowExtras(Graphics& gfx, TItemZukan& book);
    void drawCompleteMarks(Graphics& gfx, TItemZukan& book);
    bool inShowCategory(TItemZukan& book, const Cell& cell) const;
    void bindMenuText(const ZukanLayouts& layouts);
};

} // namespace Halvick
