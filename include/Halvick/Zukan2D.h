// The encyclopedia's two books, treasures and creatures: which entries are
// listed and where the cursor is, the name and counters of the selected
// entry, the model frame with its cover, zoom and dwell timer, the
// description window with its two pages, the quit confirmation, and the
// requests the 3D viewer reads each frame (show this entry's model, or
// leave). The books answer from the play data through `ZukanRecords`.
#pragma once

#include <cstdint>
#include <vector>

#include "Color4.h"
#include "Halvick/ScrollList.h"
#include "Halvick/ZukanWindow.h"

namespace Halvick {

// A message id by number: the number's digits (units, tens, hundreds) are
// added to the base tag's characters where each place's tag differs from the
// base ('0100_00' with the places '0101_00', '0110_00', '0200_00' gives
// '0123_00' for 23). The screens' tag table (Halvick/ScreenBase.h) finds a
// tag by index in a list; this one builds it from the number's digits.
struct TTagNumber {
    std::uint64_t base = 0;
    std::uint64_t places[3] = {0, 0, 0};
    int placeCount = 0;

    std::uint64_t getTag(int number) const;
};

// The system sounds of the books.
namespace ZukanSe {
inline constexpr std::uint32_t kMove = 0x1802;
inline constexpr std::uint32_t kBump = 0x1807;
inline constexpr std::uint32_t kZoom = 0x180F;
inline constexpr std::uint32_t kWindowClose = 0x1811;
inline constexpr std::uint32_t kScroll = 0x1075;
inline constexpr std::uint32_t kPage1 = 0x1836;
inline constexpr std::uint32_t kCreaturePage2 = 0x1837;
inline constexpr std::uint32_t kTreasurePage2 = 0x1838;
inline constexpr std::uint32_t kPuffs = 0x187F;
} // namespace ZukanSe

// What the books read of play. The game's reads the play data and the pellet
// lists; without records every entry counts as found and nothing is new.
class ZukanRecords {
public:
    struct Creature {
        bool met = false;
        bool viewed = false;
        int defeated = 0;
        int zibbisLost = 0;
    };

    virtual ~ZukanRecords() = default;
    virtual bool debtRepaid() = 0;
    virtual bool secondCaptainRescued() = 0;
    // Treasures and items by dictionary number (0 to count - 1).
    virtual int treasureCount() = 0;
    virtual bool treasureGot(int number) = 0;
    virtual bool treasureNew(int number) = 0;
    // The place among the treasures, else the treasure count plus the place
    // among the items: what picks the messages, icon and model.
    virtual int dictionaryIndex(int number) = 0;
    virtual int treasureMoney(int number) = 0;
    // The carriers the pellet needs ("min").
    virtual int treasureCarriers(int number) = 0;
    // Creatures by enemy type id.
    virtual Creature creature(int enemyType) = 0;
    virtual int carcassMoney(int enemyType) = 0;
};

class TZukanBase;

// A book's ring of row panes: the scroll list's ring over the book's rows
// of three and its large entries' pairs of rows. A large entry takes two
// neighbouring rows that both hold it, the picture row and the spacer; a
// pair cut by the ring's edge keeps its picture. The cursor row turns with
// the ring, as many rows as the step crossed (two off a pair), so that the
// cursor always rests on the first row of the entry it came to.
class TZukanRing final : public TScrollList {
public:
    TZukanRing(TZukanBase& book_, int rows_, int cursorRow_);
    TZukanRing(const TZukanRing&) = delete;
    TZukanRing& operator=(const TZukanRing&) = delete;

    // The screens' pane of a row, resting where the layout put it.
    void bindPane(int row, Q2DPane* pane);
    // Every row back at its rest, the cursor row on the list's first row
    // and the rows below and above it filled from there (a list that does
    // not scroll leaves the rows past its ends empty).
    void lay();
    // One step of the list at once, the rows where the slide would have
    // left them.
    void jump(ScrollWay way);
    // The ring row `offset` rows below the cursor row (above: negative),
    // and the `fromTop`-th row from the ring's top.
    int rowFromCursor(int offset) const { return wrapRow(cursor + offset); }
    int rowFromTop(int fromTop) const { return wrapRow(top + fromTop); }
    // The other row of the large entry `row` shows (-1: none in the ring).
    int partnerOf(int row) const;
    // The cursor row's rest off the cursor's place, in row heights: half a
    // row up on a pair's upper row, half down on its lower row.
    float cursorRest() const;
    // The layout's cursor row: where the cursor rests on the screen.
    int cursorPlace() const { return place; }
    float cursorPlaceY() const { return restY[std::size_t(place)]; }

    bool isItemOpen(int index) override;
    void setupRows() override {}
    void updateDetail() override {}
    int getItemCount() override;
    std::uint64_t getItemMessage(int index) override;
    // The entering row's entry, from the edge row it enters next to.
    int stepIndex(int index, ScrollWay way) override;
    void onRowIndexChanged(int row, int index, ScrollWay way) override;
    void rotate(ScrollWay way) override;

private:
    struct Entering {
        int index;
        int kind;
    };
    Entering entering(int edge, ScrollWay way);
    void keepEdgePicture(int edge, ScrollWay way);
    bool scrolls() const;

    TZukanBase& book;
    std::vector<TScrollRow> ringRows;
    std::vector<float> restY;
    int place;
    int enteringKind = 0;
};

class TZukanBase {
public:
    enum Request : std::int32_t { kRequestNone = 0, kRequestModel = 1, kRequestLeave = 2, kRequestLeft = 3 };
    enum class ListMode : std::int32_t { kFull = 0, kCompact = 1 };
    // Row kinds: three cells, and the two rows of a large entry (a spacer and
    // the picture row below or above it).
    enum RowKind : std::int32_t { kRowCells = 0, kRowSpacer = 1, kRowPictureAbove = 2, kRowPictureBelow = 3 };

    // Pad bits as the books read them.
    static constexpr std::uint32_t kButtonA = 0x100;
    static constexpr std::uint32_t kButtonB = 0x200;
    static constexpr std::uint32_t kButtonX = 0x400;
    static constexpr std::uint32_t kButtonY = 0x800;
    static constexpr std::uint32_t kButtonL = 0x40;
    static constexpr std::uint32_t kButtonR = 0x20;
    static constexpr std::uint32_t kStickUp = 0x08000000;
    static constexpr std::uint32_t kStickDown = 0x04000000;
    static constexpr std::uint32_t kStickRight = 0x02000000;
    static constexpr std::uint32_t kStickLeft = 0x01000000;

    // The first request comes 61 frames after opening, later ones after 11
    // frames resting on a found entry.
    static constexpr int kFirstDwell = -50;
    static constexpr int kDwellFrames = 10;
    static constexpr std::uint8_t kDimStep = 20;
    static constexpr std::uint8_t kDimTop = 200;
    static constexpr int kCounterLimit = 9999;

    // A pad's frame as the book reads it.
    struct Pad {
        std::uint32_t held = 0;
        std::uint32_t pressed = 0;
        float stickY = 0.0f;
    };
    // A counter of the selected entry: its value and whether it shows.
    struct Counter {
        int value = 0;
        bool shown = false;
        int bounces = 0;
    };

    // `rows`: the list layout's rows (a compact list longer than one screen
    // of them, less a row, is tall).
    TZukanBase(ZukanRecords* records_, int rows_, int cursorRow_)
        : records(records_), rows(rows_), ring(*this, rows_, cursorRow_) {}
    virtual ~TZukanBase() = default;
    TZukanBase(const TZukanBase&) = delete;
    TZukanBase& operator=(const TZukanBase&) = delete;

    // What a book supplies.
    virtual int getItemCount() = 0;
    virtual bool isItemOpen(int position) = 0;
    virtual bool isEntryNew(int position) = 0;
    virtual int getEntryId(int position) = 0;
    virtual std::uint64_t getItemMessage(int position) = 0;
    virtual std::uint64_t getPage1Message(int position) = 0;
    virtual std::uint64_t getPage2Message(int position) = 0;
    virtual bool hasPage2() = 0;
    virtual void showPage1Look() = 0;
    virtual void showPage2Look() = 0;
    virtual void updateInfo() = 0;
    virtual bool canMoveRight() = 0;
    // The first list index of the row after (down) or before the row that
    // starts at `index`.
    virtual int stepIndex(int index, bool down);
    // Whether the list index is a large entry (two rows, middle column).
    virtual bool isLargeIndex(int) { return false; }
    // How many row heights the list slides before the cursor reaches the
    // next (down) or previous entry's row: one between rows of three, one
    // and a half onto or off the two rows of a large entry, two between two
    // large entries (the cursor rests at the middle of a pair).
    float slideRows(bool down) const { return ring.stepRows(down ? ScrollWay::Forward : ScrollWay::Backward); }
    // Where the cursor row rests off the cursor's place, in row heights:
    // half a row up on a large entry come to from above, so that its two
    // rows sit across the cursor's place.
    float rowShift() const { return ring.cursorRest(); }
    // True while a completion show takes the frame (treasures).
    virtual bool runCompletionShow(const Pad&) { return false; }
    virtual bool isShowRunning() const { return false; }
    // The treasure categories' shades under the cells: whether the book
    // shades them, how many categories are shaded, and of a list position's
    // category its number, its shade (0 or 1; -1 unshaded) and whether it is
    // complete.
    virtual bool isShading() const { return false; }
    virtual int shadedCategories() const { return 0; }
    virtual int categoryAt(int) const { return -1; }
    virtual int shadeAt(int) const { return -1; }
    virtual bool isCompleteAt(int) const { return false; }

    // Queries the 2D manager forwards for the 3D viewer.
    int getRequest(int& identifier) const {
        identifier = requestedId;
        return request;
    }
    int getSelectedId();
    void restartModel();
    void setModelReady() { dwellDone = true; }
    bool isBusy() const { return isShowRunning() || zoomed; }
    bool isWindowOpen() const { return !window.isClosed(); }
    bool isQuitWindowOpen() const { return quitWindowOpen; }
    // The main stick icon turns while the stick moves the list: neither
    // zoomed nor the window open, and more than a row of entries.
    bool stickIconRuns() const { return !zoomed && window.isClosed() && !(isCompact() && listedCount() < 4); }

    // Life cycle: the start entry once the book has its list; opened when
    // the fade-in ends; closed when the fade-out ends.
    void startAt(int cursorEntry);
    void onOpened() { opened = true; }
    void onClosed();
    // One active frame.
    void frame(const Pad& pad);
    // The quit window's answer: 1 leave.
    void answerQuit(int answer);

    // The list index under the cursor and the entry it holds (-1: an empty
    // cell).
    int selectedIndex() const;
    int selectedPosition() const;
    int listedCount() const { return mode == ListMode::kCompact ? int(listed.size()) : getCount(); }
    bool isTall() const { return tall; }
    bool isCompact() const { return mode == ListMode::kCompact; }
    // The entry of a list index: its position (compact: the listed entry).
    int entryOf(int index) const;

    ZukanRecords* records;
    int rows;
    // The list's rows: the ring turns as the list slides, the row that left
    // at one edge showing the next entry at the other.
    TZukanRing ring;
    ListMode mode = ListMode::kFull;
    std::vector<int> listed;
    bool tall = true;
    // The list index of the cursor row's first cell (0 on an empty row).
    int rowIndex = 0;
    int column = 0;
    // The list slides a row at a time while the stick is held; the ring
    // turns once it has slid its step (the screens tell it the row height;
    // without them a move is done in its frame).
    TScrollMotion listMotion;
    bool isListMoving() const { return listMotion.direction != TScrollMotion::kIdle; }
    bool opened = false;
    bool selectedFound = false;
    int lastSelected = -1;
    int dwell = kFirstDwell;
    bool dwellDone = false;
    bool refresh = false;
    std::int32_t request = kRequestNone;
    int requestedId = -1;
    float cover = 1.0f;
    bool forcedCover = false;
    float zoom = 1.0f;
    bool zoomed = false;
    std::uint8_t bump = 0;
    // The main stick icon's loop in a tall compact list, a state of the
    // icon's control (`dr::Screen::IconAnimCtrl`): its first stretch on the
    // first row, its second on the last, the whole between (0: never set).
    int stickLoop = 0;
    // The cursor frame's breathing: its phase (radians) and the share of
    // the cell's frame its corners sit at.
    float breathPhase = 0.0f;
    float breathScale = 0.85f;
    bool page2 = false;
    std::uint8_t dimAlpha = 0;
    bool quitWindowOpen = false;
    int quitAnswer = 0;
    bool nameRefresh = false;
    float nameAlpha = 0.0f;
    std::uint64_t shownName = 0;
    // What the screens are drawn at this frame (alphas 0 to 255): the model
    // frame's cover and the model, the window's scroll arrows and hints,
    // the two button hints and the name.
    struct DrawAlphas {
        std::uint8_t cover = 255;
        std::uint8_t model = 0;
        std::uint8_t windowArrows = 0;
        std::uint8_t hintPage1 = 0;
        std::uint8_t hintPage2 = 0;
        std::uint8_t name = 0;
    };
    DrawAlphas alphas;
    float hint2Alpha = 0.0f;
    float hint0Alpha = 0.0f;
    Counter value;
    Counter counts[2];
    Counter number;
    // How often the selected cell was asked to pop (on every move of the
    // cursor, the list's or the column's).
    int cellPops = 0;
    // How often the zoom has come up to its full size (once each time, not
    // again while it stays there): the model frame pops each time.
    int modelPops = 0;
    int* cursorEntry = nullptr;
    bool endRequested = false;
    TZukanWindow window;

protected:
    int getCount() const { return const_cast<TZukanBase*>(this)->getItemCount(); }
    void updateDetail();
    void openPage1();
    void openPage2();
    void takeInput(const Pad& pad);
    void stepStick(const Pad& pad);
    void stepBump();
    void stepDwell();
    void stepZoom(float factor);
    void stepCover(float factor);
    void stepDim();
    void stepName(float factor);
    void stepAlphas(float factor);
    // A book's own step of the hints after the shared one (treasures: the
    // completion show's hint).
    virtual void stepShowHint(float) {}
    void endZoom();
    void listHook1();
    void listHook2();
    int cursorRowIndex() const;
    // The cursor row's entry after the ring turned.
    void takeCursorRow(ScrollWay way);
    void stepListMotion();
    void bumpAtEnd();
    void scrollText(const Pad& pad);

    bool moved = false;
};

// The treasure book: every treasure and item by dictionary number.
class TItemZukan : public TZukanBase {
public:
    static constexpr int kCategories = TScrollList::kCategoryCount;
    static constexpr int kLargeWeight = 128;
    static constexpr int kLargeWeightShown = 1000;

    // Compact (only found entries) until the debt is repaid; `armShow` when
    // the book was entered without a cursor entry.
    TItemZukan(ZukanRecords* records_, bool armShow);

    int getItemCount() override;
    bool isItemOpen(int position) override;
    bool isEntryNew(int position) override;
    int getEntryId(int position) override;
    std::uint64_t getItemMessage(int position) override;
    std::uint64_t getPage1Message(int position) override;
    std::uint64_t getPage2Message(int position) override;
    // The second page tells of the whole category: it opens once the
    // category is complete (during a show, once the window stands open).
    bool hasPage2() override;
    void showPage1Look() override;
    void showPage2Look() override;
    void updateInfo() override;
    bool canMoveRight() override;
    bool runCompletionShow(const Pad& pad) override;
    bool isShowRunning() const override { return show.running; }
    bool isShading() const override { return true; }
    int shadedCategories() const override { return shadedCount; }
    int categoryAt(int position) const override { return position < 0 ? -1 : categoryOf(position); }
    int shadeAt(int position) const override { return position < 0 ? -1 : shade[categoryOf(position)]; }
    bool isCompleteAt(int position) const override { return position >= 0 && complete[categoryOf(position)] != 0; }

    static int categoryOf(int number) { return TScrollList::categoryOf(number); }
    static std::uint64_t categoryMessage(int category);
    static int shownWeight(int stored) { return stored == kLargeWeight ? kLargeWeightShown : stored; }

    // The completion show's states: waiting for a category, running the list
    // to its last entry, the window standing, the puffs after it closed.
    enum ShowState : std::int32_t { kShowNext = 0, kShowRunTo = 1, kShowWindow = 3, kShowPuffs = 4 };
    struct Show {
        bool running = false;
        std::int32_t state = kShowNext;
        int category = -1;
        int target = -1;
        int frames = 0;
        int puffs = 0;
        // The hints' alpha during the show (0 to 1).
        float hint = 0.0f;
    };

    int complete[kCategories] = {};
    int showFlags[kCategories] = {};
    int shade[kCategories] = {};
    int shadedCount = 0;
    Show show;
    int captainIndex = 1;
    Counter& weight = counts[0];
    TTagNumber nameTags, page1Tags, page2Tags, categoryTags;

protected:
    void stepShowHint(float factor) override;

private:
    void computeCategories(bool armShow);
    bool nextShowCategory();
    void stepShow(const Pad& pad);
};

// The creature book: 81 creatures and plants; the last 12 take two rows.
class TEnemyZukan : public TZukanBase {
public:
    static constexpr int kEntries = 81;
    static constexpr int kFirstLarge = 69;
    static const int kEnemyTypes[kEntries];
    // Which counters stay blank for a found creature.
    enum Blank : std::uint8_t { kBlankValue = 1, kBlankLost = 2, kBlankDefeated = 4 };

    TEnemyZukan(ZukanRecords* records_);

    int getItemCount() override { return kEntries; }
    bool isItemOpen(int position) override;
    bool isEntryNew(int position) override;
    int getEntryId(int position) override { return typeAt(position); }
    std::uint64_t getItemMessage(int position) override { return nameTags.getTag(position + 1); }
    std::uint64_t getPage1Message(int position) override { return page1Tags.getTag(position + 1); }
    std::uint64_t getPage2Message(int position) override { return page2Tags.getTag(position + 1); }
    bool hasPage2() override { return secondPage; }
    void showPage1Look() override;
    void showPage2Look() override;
    void updateInfo() override;
    bool canMoveRight() override;
    int stepIndex(int index, bool down) override;
    bool isLargeIndex(int index) override;

    static int typeAt(int position);
    static bool isLarge(int position) { return position >= kFirstLarge && position < kEntries; }
    static std::uint8_t blanksOf(int position);

    bool secondPage = false;
    int firstLargeListed = -1;
    Counter& zibbisLost = counts[0];
    Counter& defeated = counts[1];
    TTagNumber nameTags, page1Tags, page2Tags;
};

} // namespace Halvick
