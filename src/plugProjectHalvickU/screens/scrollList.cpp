#include "Halvick/ScrollList.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"

namespace Halvick {

namespace {
const char* const kScrollListSource = "scrollList";
// Below this share of a row's height a let-go list snaps on to the next
// row; above it, it slows down towards it.
constexpr float kSnapShare = 0.7f;
// The fixed cursor's window is widened by this much when no row is inside.
constexpr float kWindowMargin = 20.0f;
constexpr float kTopRefillRows = 1.25f;
// A large entry's frame: three cells wide, two rows tall.
constexpr TScrollList::CellScale kLargeFrameScale = {3.0f, 2.0f};
// The middle cell's offset by row kind (plain, spacer, picture above its
// spacer, picture below it).
constexpr float kCellOffsets[] = {0.0f, 0.01f, 20.0f, -20.0f};
} // namespace

int TScrollList::cursorColumn = 0;

const int TScrollList::kCategoryEnds[kCategoryCount] = {7,   16,  22,  27,  42,  51,  57,  63,  71,  79,  86,  94, 103,
                                                        109, 120, 126, 146, 156, 160, 166, 168, 176, 183, 196, 201};

int TScrollList::categoryOf(int entry) {
    const int* end = std::upper_bound(std::begin(kCategoryEnds), std::end(kCategoryEnds), entry);
    return end == std::end(kCategoryEnds) ? kCategoryCount - 1 : int(end - std::begin(kCategoryEnds));
}

float TScrollList::cellOffsetOf(int kind) {
    return kind > 0 && kind < int(std::size(kCellOffsets)) ? kCellOffsets[kind] : 0.0f;
}

TScrollList::CellScale TScrollList::cellFrameScale(float cellOffset, float s) {
    if (cellOffset != 0.0f) return {s * kLargeFrameScale.x, s * kLargeFrameScale.y};
    return {s, s};
}

bool TScrollMotion::move(Direction way, float sign) {
    float base = speed;
    const bool started = direction == kIdle;
    if (started) {
        // Going on the way it last went keeps its speed; turning round
        // starts again slowly.
        base = lastDirection != sign ? startSpeed : speed;
        lastDirection = sign;
        direction = way;
    }
    held = true;
    speed = std::min(maxSpeed, base * accelerate);
    return started;
}

bool TScrollMotion::advance(float distance) {
    if (speed > startSpeed && !held) speed *= std::fabs(offset) < kSnapShare * rowHeight ? snap : decay;
    if (direction == kForward) {
        offset -= speed;
        if (offset >= -distance) return false;
        overflow = offset + distance;
        offset = -distance;
        return true;
    }
    offset += speed;
    if (offset <= distance) return false;
    overflow = offset - distance;
    offset = distance;
    return true;
}

void TScrollMotion::land() {
    offset = held ? overflow : 0.0f;
    direction = kIdle;
}

TScrollList::TScrollList(const char* objName) : TTestBase(objName) { cursorColumn = 0; }

int TScrollList::stepIndex(int index, ScrollWay way) {
    const int count = getItemCount();
    if (way == ScrollWay::Forward) {
        const int ahead = index + step;
        return ahead >= count ? 0 : ahead;
    }
    const int previous = index - step;
    return previous < 0 ? count - step : previous;
}

void TScrollList::placeRows(RowNotice notice) {
    for (int i = 0; i < rowCount; ++i) {
        TScrollRow& row = rows[i];
        if (row.pane) row.pane->move(row.pane->getTranslateX(), row.baseY + motion->offset);
        if (notice == RowNotice::Tell) onRowMoved(i);
    }
}

float TScrollList::stepRows(ScrollWay way) const {
    const int toward = way == ScrollWay::Forward ? 1 : -1;
    const TScrollRow& at = rows[cursor];
    float factor = at.kind == 0 ? 1.0f : 1.5f;
    const TScrollRow& beyond = rows[wrapRow(cursor + toward)];
    if (beyond.kind != 0) {
        factor += 0.5f;
        // A header showing the cursor's own entry: the row after it counts.
        if (beyond.index == at.index) {
            factor -= 0.5f;
            if (rows[wrapRow(cursor + 2 * toward)].kind != 0) factor += 0.5f;
        }
    }
    return factor;
}

bool TScrollList::updateMotion() {
    TScrollMotion& m = *motion;
    if (m.direction == TScrollMotion::kIdle) {
        m.speed = m.startSpeed;
        m.overflow = 0.0f;
        placeRows(RowNotice::Tell);
        // A row left off its rest eases back.
        m.offset *= 0.5f;
        placeRows(RowNotice::Quiet);
        m.held = false;
        return false;
    }
    const ScrollWay way = m.direction == TScrollMotion::kForward ? ScrollWay::Forward : ScrollWay::Backward;
    const bool crossed = m.advance(stepDistance(way));
    placeRows(RowNotice::Tell);
    if (crossed) {
        rotate(way);
        m.land();
        placeRows(RowNotice::Quiet);
    }
    m.held = false;
    return crossed;
}

void TScrollList::finishMotion() {
    rotate(motion->direction == TScrollMotion::kForward ? ScrollWay::Forward : ScrollWay::Backward);
    motion->offset = 0.0f;
    motion->direction = TScrollMotion::kIdle;
}

void TScrollList::findCursorRow() {
    for (const float margin : {0.0f, kWindowMargin}) {
        for (int i = 0; i < rowCount; ++i) {
            const float y = rows[i].baseY;
            if (y > windowLow - margin && y < windowHigh + margin) {
                cursor = i;
                return;
            }
        }
    }
    QUTException::panic(kScrollListSource, __LINE__, "Z2Assert");
}

void TScrollList::turnForward() {
    const int moved = top;
    TScrollRow& row = rows[moved];
    row.baseY = rows[bottom].baseY + motion->rowHeight;
    const int index = stepIndex(rows[bottom].index, ScrollWay::Forward);
    setRowIndex(moved, index);
    onRowIndexChanged(moved, index, ScrollWay::Forward);
    onRowRefilled(moved, index);
    bottom = moved;
    top = wrapRow(top + 1);
    if (!fixedCursor) cursor = wrapRow(cursor + 1);
}

void TScrollList::turnBackward() {
    const int moved = bottom;
    TScrollRow& row = rows[moved];
    row.baseY = rows[top].baseY - motion->rowHeight;
    const int index = stepIndex(rows[top].index, ScrollWay::Backward);
    setRowIndex(moved, index);
    onRowIndexChanged(moved, index, ScrollWay::Backward);
    onRowRefilled(moved, index);
    top = moved;
    bottom = wrapRow(bottom - 1);
    if (!fixedCursor) cursor = wrapRow(cursor - 1);
}

void TScrollList::rotate(ScrollWay way) {
    if (rowCount < 1) {
        if (fixedCursor) QUTException::panic(kScrollListSource, __LINE__, "Z2Assert");
        return;
    }
    // (a row without a pane stands where its pane would: at its rest plus
    // the offset)
    for (TScrollRow& row : std::span(rows, std::size_t(rowCount)))
        row.baseY = row.pane ? row.pane->getTranslateY() : row.baseY + motion->offset;
    if (fixedCursor) findCursorRow();
    // With the fixed cursor the ring turns on until the rows fill the
    // list's limits again (a header row takes more room); at most once
    // round.
    for (int turns = 0; turns < rowCount; ++turns) {
        if (way == ScrollWay::Forward) {
            turnForward();
            if (!fixedCursor || rows[bottom].baseY >= bottomLimit) break;
        } else {
            turnBackward();
            if (!fixedCursor || topLimit >= rows[top].baseY - kTopRefillRows * motion->rowHeight) break;
        }
    }
}

} // namespace Halvick
