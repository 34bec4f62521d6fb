// The vertical list engine of the high-score list, the battle stage select
// and the encyclopedia (unit scrollList): a short ring of row panes over a
// longer list of entries. While a direction is held the rows slide by a
// pixel offset; each time they have moved a row's height the ring turns,
// the row that left at one edge goes to the other and shows the next entry.
// The list wraps: after the last entry comes the first.
#pragma once

#include <cstdint>

#include "Halvick/ScreenBase.h"

class Q2DPane;

namespace Halvick {

// Which way the list moves: forward brings the next entries in from the
// bottom, backward the previous ones from the top.
enum class ScrollWay : std::uint8_t { Forward, Backward };

// The list's motion: its speed grows while a direction is held and decays
// (or snaps to the next row) once it is let go.
struct TScrollMotion {
    enum Direction : int { kIdle = 0, kForward = 1, kBackward = 2 };

    float maxSpeed = 8.0f;
    float decay = 0.9f;
    float accelerate = 1.1f;
    float snap = 1.5f;
    float startSpeed = 2.0f;

    float offset = 0.0f;    // pixels of the 640 x 480 space
    float rowHeight = 0.0f; // the distance of the first two rows
    float speed = 0.0f;     // pixels a frame
    int direction = kIdle;
    bool held = false;          // a move was asked this frame
    float lastDirection = 0.0f; // -1 forward, +1 backward
    float overflow = 0.0f;

    // One frame of motion asked for; true when it started a motion.
    bool moveBackward() { return move(kBackward, 1.0f); }
    bool moveForward() { return move(kForward, -1.0f); }
    // One frame of a motion under way toward a row `distance` pixels off:
    // once let go it slows down (or snaps on when near), then it moves;
    // true when it passed the row (the offset held there, the excess kept).
    bool advance(float distance);
    // After the ring turned: held on, the excess carries into the next row
    // without a pause; the motion stops.
    void land();

private:
    bool move(Direction way, float sign);
};

// One row of the ring.
struct TScrollRow {
    int index = 0;           // the entry it shows
    Q2DPane* pane = nullptr; // its vertical translation is its y
    Q2DPane* label = nullptr;
    float baseY = 0.0f; // where it rests at no offset
    int kind = 0;       // 0 a plain row; others the encyclopedia's headers
};

class TScrollList : public TTestBase {
public:
    // The column of the encyclopedia's grid the cursor stands on, shared by
    // every list; each list's construction resets it.
    static int cursorColumn;

    // The encyclopedia's cells are grouped by entry into categories, each
    // ending below its bound; a cell's category is the place of the first
    // bound above its entry (the last category past every bound).
    static constexpr int kCategoryCount = 25;
    static const int kCategoryEnds[kCategoryCount];
    static int categoryOf(int entry);
    // A cell's frame at this frame's pop `s`: a cell set off its row's other
    // cells (a large entry's picture or spacer) spans three cells and two
    // rows, a plain one its own size.
    struct CellScale {
        float x, y;
    };
    static CellScale cellFrameScale(float cellOffset, float s);
    // How far a row's middle cell sits off its other cells, by the row's
    // kind: none on a plain row, a trace on a large entry's spacer (so that
    // it still counts as set off), 20 units toward the spacer on the
    // picture row above it, 20 the other way on the one below it.
    static float cellOffsetOf(int kind);

    explicit TScrollList(const char* objName);

    // Filled by the derived list.
    virtual bool isItemOpen(int) { return true; }
    virtual void setupRows() = 0;
    virtual void updateDetail() = 0;
    virtual int getItemCount() = 0;
    virtual std::uint64_t getItemMessage(int index) = 0;
    // The entry after (or before) the index, wrapping at the list's ends.
    virtual int stepIndex(int index, ScrollWay way);
    virtual void onRowIndexChanged(int, int, ScrollWay) {}
    virtual void listHook1() {}
    virtual void listHook2() {}
    // Every row, every frame, moving or not.
    virtual void onRowMoved(int) {}
    virtual void rotate(ScrollWay way);
    virtual void onRowRefilled(int, int) {}

    // One frame of motion for the whole list; true when a row boundary was
    // crossed and the ring turned.
    bool updateMotion();
    // The ring turned once in the motion's direction, the motion stopped.
    void finishMotion();
    // How far the ring moves before it turns: a row's height, more over
    // header rows.
    float stepDistance(ScrollWay way) const { return motion->rowHeight * stepRows(way); }
    // The same in row heights.
    float stepRows(ScrollWay way) const;
    void setRowIndex(int row, int index) { rows[row].index = index; }
    int getRowIndex(int row) const { return rows[row].index; }
    int getRowSelectedIndex(int row) const { return rows[row].index; }

    std::int16_t rowCount = 0;
    TScrollRow* rows = nullptr;
    int top = 0;
    int bottom = 0;
    int cursor = 0;
    int step = 1;
    // Off: the cursor row turns with the ring (the highlight stays at its
    // place on the screen); on: it is the row found inside the window.
    bool fixedCursor = false;
    float topLimit = 0.0f;
    float bottomLimit = 0.0f;
    float windowLow = 0.0f;
    float windowHigh = 0.0f;
    bool built = false;
    TScrollMotion* motion = nullptr;

protected:
    // Every row at its base y plus the offset; told to the list (its
    // `onRowMoved`) or not.
    enum class RowNotice : std::uint8_t { Tell, Quiet };
    void placeRows(RowNotice notice);
    int wrapRow(int row) const { return (row % rowCount + rowCount) % rowCount; }
    // One turn of the ring: the top row moved below the bottom one (or the
    // bottom above the top) and refilled with the next (previous) entry.
    void turnForward();
    void turnBackward();

private:
    void findCursorRow();
};

} // namespace Halvick
