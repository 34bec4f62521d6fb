// The books' ring of row panes: which entry and kind of row enters at an
// edge as the ring turns, and how a large entry keeps its pair of rows.
#include <cmath>

#include "Halvick/Zukan2D.h"
#include "QSystem/Q2D/Q2DPane.h"

namespace Halvick {

namespace {

bool isPairKind(int kind) { return kind != TZukanBase::kRowCells; }
bool isPictureKind(int kind) { return kind == TZukanBase::kRowPictureAbove || kind == TZukanBase::kRowPictureBelow; }

} // namespace

TZukanRing::TZukanRing(TZukanBase& book_, int rows_, int cursorRow_)
    : TScrollList("zukanList"),
      book(book_),
      ringRows(std::size_t(rows_)),
      restY(std::size_t(rows_), 0.0f),
      place(cursorRow_) {
    rowCount = std::int16_t(rows_);
    rows = ringRows.data();
    motion = &book.listMotion;
    bottom = rowCount - 1;
    cursor = place;
    built = true;
}

void TZukanRing::bindPane(int row, Q2DPane* pane) {
    rows[row].pane = pane;
    restY[std::size_t(row)] = pane->getTranslateY();
}

bool TZukanRing::isItemOpen(int index) { return book.isItemOpen(book.entryOf(index)); }
int TZukanRing::getItemCount() { return book.listedCount(); }
std::uint64_t TZukanRing::getItemMessage(int index) { return book.getItemMessage(book.entryOf(index)); }

// A compact list that fits on one screen stops at its ends: the rows past
// them stay empty.
bool TZukanRing::scrolls() const { return !(book.isCompact() && !book.isTall()); }

int TZukanRing::partnerOf(int row) const {
    if (!isPairKind(rows[row].kind) || rows[row].index < 0) return -1;
    const int at = wrapRow(row - top);
    for (const int near : {at - 1, at + 1}) {
        if (near < 0 || near >= rowCount) continue;
        const TScrollRow& other = rows[rowFromTop(near)];
        if (isPairKind(other.kind) && other.index == rows[row].index) return rowFromTop(near);
    }
    return -1;
}

float TZukanRing::cursorRest() const {
    const int partner = partnerOf(cursor);
    if (partner < 0) return 0.0f;
    return partner == wrapRow(cursor + 1) ? -0.5f : 0.5f;
}

// Next to a pair's lone row the other row of the pair enters (the picture
// turned to face its spacer); else the next entry, a large one with its
// picture row first going down, its spacer first going up.
TZukanRing::Entering TZukanRing::entering(int edge, ScrollWay way) {
    const bool down = way == ScrollWay::Forward;
    TScrollRow& at = rows[edge];
    if (at.index < 0) return {-1, TZukanBase::kRowCells};
    if (isPairKind(at.kind) && partnerOf(edge) < 0) {
        if (!isPictureKind(at.kind))
            return {at.index, down ? TZukanBase::kRowPictureBelow : TZukanBase::kRowPictureAbove};
        at.kind = down ? TZukanBase::kRowPictureAbove : TZukanBase::kRowPictureBelow;
        return {at.index, TZukanBase::kRowSpacer};
    }
    const int ahead = book.stepIndex(at.index, down);
    if (!scrolls() && (down ? ahead <= at.index : ahead >= at.index)) return {-1, TZukanBase::kRowCells};
    if (!book.isLargeIndex(ahead)) return {ahead, TZukanBase::kRowCells};
    return {ahead, down ? TZukanBase::kRowPictureAbove : TZukanBase::kRowSpacer};
}

int TZukanRing::stepIndex(int index, ScrollWay way) {
    const int edge = way == ScrollWay::Forward ? bottom : top;
    if (getItemCount() == 0 || rows[edge].index != index) {
        enteringKind = TZukanBase::kRowCells;
        return -1;
    }
    const Entering enters = entering(edge, way);
    enteringKind = enters.kind;
    return enters.index;
}

void TZukanRing::onRowIndexChanged(int row, int, ScrollWay) { rows[row].kind = enteringKind; }

// A spacer the ring's edge parted from its picture becomes the picture,
// facing the spacer beyond the edge.
void TZukanRing::keepEdgePicture(int edge, ScrollWay way) {
    TScrollRow& at = rows[edge];
    if (at.kind != TZukanBase::kRowSpacer || partnerOf(edge) >= 0) return;
    at.kind = way == ScrollWay::Forward ? TZukanBase::kRowPictureBelow : TZukanBase::kRowPictureAbove;
}

// The ring turns once per row the cursor passes: twice off a pair whose
// other row lies ahead.
void TZukanRing::rotate(ScrollWay way) {
    const bool down = way == ScrollWay::Forward;
    const int partner = partnerOf(cursor);
    const int turns = partner >= 0 && partner == wrapRow(cursor + (down ? 1 : -1)) ? 2 : 1;
    for (TScrollRow& row : ringRows) row.baseY = row.pane ? row.pane->getTranslateY() : row.baseY + motion->offset;
    for (int i = 0; i < turns; ++i) {
        if (down) {
            turnForward();
            keepEdgePicture(top, way);
        } else {
            turnBackward();
            keepEdgePicture(bottom, way);
        }
    }
}

void TZukanRing::lay() {
    top = 0;
    bottom = rowCount - 1;
    cursor = place;
    motion->offset = 0.0f;
    motion->direction = TScrollMotion::kIdle;
    for (int r = 0; r < rowCount; ++r) {
        rows[r].baseY = restY[std::size_t(r)];
        rows[r].index = -1;
        rows[r].kind = TZukanBase::kRowCells;
    }
    if (getItemCount() > 0) {
        rows[cursor].index = 0;
        rows[cursor].kind = book.isLargeIndex(0) ? TZukanBase::kRowPictureAbove : TZukanBase::kRowCells;
    }
    // (each row enters next to the one laid before it, as if the ring had
    // turned it there)
    for (int r = cursor + 1; r < rowCount; ++r) {
        bottom = r - 1;
        const Entering enters = entering(r - 1, ScrollWay::Forward);
        rows[r].index = enters.index;
        rows[r].kind = enters.kind;
    }
    bottom = rowCount - 1;
    for (int r = cursor - 1; r >= 0; --r) {
        top = r + 1;
        const Entering enters = entering(r + 1, ScrollWay::Backward);
        rows[r].index = enters.index;
        rows[r].kind = enters.kind;
    }
    top = 0;
    keepEdgePicture(top, ScrollWay::Forward);
    placeRows(RowNotice::Quiet);
}

void TZukanRing::jump(ScrollWay way) {
    const float distance = stepDistance(way);
    motion->offset = way == ScrollWay::Forward ? -distance : distance;
    placeRows(RowNotice::Quiet);
    rotate(way);
    motion->offset = 0.0f;
    placeRows(RowNotice::Quiet);
}

} // namespace Halvick
