/*
 * Runs the cursor, the text window, the quit question and the fades of a collection book whose
 * entries stand three to a row, and the treasure book with its show for completed categories. A
 * frame() first runs the show, or else the dwell count and the pad, then turns the ring of rows,
 * updates the window, refreshes the details of a new selection and steps the fades. The selection
 * is rowIndex plus column, which selectedPosition() turns into a position in the records, or -1 on
 * an empty cell. The steps speak through shared fields: moved asks for updateDetail(), which
 * renews selectedFound, and request carries the wish for a model or for leaving. startAt() lays
 * the ring and places the cursor that the frames then move.
 */
#include "Halvick/Zukan2D.h"

#include <algorithm>
#include <cmath>

#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "sysMath.h"
#include "zukan2DLocal.h"

namespace Halvick {

namespace {

// The test comes before the subtraction because an unsigned byte below the step would wrap round
// to a bright value instead of stopping at 0.
std::uint8_t dimDown(std::uint8_t alpha) {
    return alpha <= TZukanBase::kDimStep ? 0 : std::uint8_t(alpha - TZukanBase::kDimStep);
}

// The sum is made as an int and capped before it is narrowed, so it cannot wrap past 255.
std::uint8_t dimUp(std::uint8_t alpha) {
    return std::uint8_t(std::min<int>(alpha + TZukanBase::kDimStep, TZukanBase::kDimTop));
}

} // namespace

using ::Screen::tag;

// Places run from the ones upward, and each adds its digit times the distance between its tag and
// the base. With base 0100_00 and places 0101_00, 0110_00 and 0200_00, the number 123 adds three
// ones, two tens and one hundred and gives 0223_00. Number 0 gives the base itself.
std::uint64_t TTagNumber::getTag(int number) const {
    std::uint64_t id = base;
    int rest = number;
    for (int i = 0; i < placeCount; ++i) {
        const std::uint64_t step = places[i] - base;
        // The last place takes all that is left, not one digit, so it may count past 9.
        const int digit = i + 1 < placeCount ? rest % 10 : rest;
        id += step * std::uint64_t(digit);
        rest /= 10;
    }
    return id;
}

// ---- the shared book -------------------------------------------------------

int TZukanBase::stepIndex(int index, bool down) {
    // Both ends wrap: with 10 entries, down from index 9 gives 0, and up from 0 gives the last
    // row's start. Callers detect the wrap by a result that is not above the index they passed.
    const int count = listedCount();
    if (down) return index + 3 >= count ? 0 : index + 3;
    return index - 3 < 0 ? lastRowStart(count) : index - 3;
}

// An index counts cells of the list shown, a position counts entries of the records. A compact
// list maps one to the other through listed; in a full list they are equal. Indexes outside the
// list give -1, so callers may pass an empty cell.
int TZukanBase::entryOf(int index) const {
    if (index < 0) return -1;
    if (mode == ListMode::kCompact) return index < int(listed.size()) ? listed[std::size_t(index)] : -1;
    return index < getCount() ? index : -1;
}

// A row of three ends before a compact list's first large entry: a column
// past it holds nothing.
int TZukanBase::selectedIndex() const {
    auto* self = const_cast<TZukanBase*>(this);
    if (self->isLargeIndex(rowIndex)) return rowIndex;
    const int index = rowIndex + column;
    return self->isLargeIndex(index) ? -1 : index;
}

// The result is -1 on an empty cell and must be tested before it is used as a position.
int TZukanBase::selectedPosition() const { return entryOf(selectedIndex()); }

// An entry not yet open gives -1 just as an empty cell does.
int TZukanBase::getSelectedId() {
    const int position = selectedPosition();
    return position >= 0 && isItemOpen(position) ? getEntryId(position) : -1;
}

// The refresh flag waits for the next stepDwell(), which turns it into a model request; while a
// completion show runs that step is skipped, so the request comes after the show.
void TZukanBase::restartModel() {
    dwell = 0;
    dwellDone = false;
    refresh = true;
}

// Clearing opened makes takeInput() force the cover and stops frame() from writing the remembered
// entry. The request moves on to left only if leaving had been asked for.
void TZukanBase::onClosed() {
    opened = false;
    if (request == kRequestLeave) request = kRequestLeft;
}

// The answer is only stored here; the next frame() acts on 1 and then clears it, so other answers
// just close the question.
void TZukanBase::answerQuit(int answer) {
    quitAnswer = answer;
    quitWindowOpen = false;
}

// The start entry: the remembered one (a list position, looked up among the
// listed entries of a compact list), else the first new entry, else the
// first; the ring is laid from the list's first row and turns forward a
// row at a time until the cursor row holds it.
void TZukanBase::startAt(int entry) {
    // The guard on entry keeps a missing remembered entry (-1) from matching an empty cell. In a
    // list without large entries, index 7 takes two turns, through rows 0 and 3 to row 6, and ends
    // in column 1.
    const int count = listedCount();
    int index = -1;
    for (int i = 0; entry >= 0 && i < count; ++i)
        if (entryOf(i) == entry) index = i;
    for (int i = 0; index < 0 && i < count; ++i)
        if (isEntryNew(entryOf(i))) index = i;
    if (index < 0) index = 0;
    ring.lay();
    rowIndex = cursorRowIndex();
    column = 0;
    for (int turns = 0; turns < count; ++turns) {
        // (a row of three ends before a compact list's first large entry)
        const bool inRow = !isLargeIndex(index) && index >= rowIndex && index < rowIndex + 3;
        if (isLargeIndex(rowIndex) ? rowIndex == index : inRow) break;
        // A next row that is not further on means the list would wrap, so the last row ends the
        // search.
        if (stepIndex(rowIndex, true) <= rowIndex) break;
        ring.jump(ScrollWay::Forward);
        rowIndex = cursorRowIndex();
    }
    // A large entry has its row to itself, and the column is set to 1 for it here as in
    // takeCursorRow().
    if (isLargeIndex(rowIndex)) {
        column = 1;
    } else {
        column = index - rowIndex;
        if (column < 0 || column >= 3) QUTException::panic(kZukanSource, __LINE__, "Z2Assert");
    }
    // Recording the selection now keeps the first stepDwell() from taking the start entry for a
    // move and restarting its count.
    lastSelected = selectedPosition();
    updateDetail();
    const int position = selectedPosition();
    // An empty list selects -1, so the window is given the text of position 0 instead.
    window.setMessage(getPage1Message(std::max(position, 0)));
}

// The ring's answer is held at 0 or above, so the row arithmetic elsewhere needs no test for a
// negative row.
int TZukanBase::cursorRowIndex() const { return std::max(ring.getRowIndex(ring.cursor), 0); }

// Must run after each change of rowIndex or column, since selectedFound, the counters and the name
// all follow from it. Inside frame() that is done by setting moved.
void TZukanBase::updateDetail() {
    // Restarting the bump count holds back the end-of-list sound for a while after a move, as
    // bumpAtEnd() waits for 0.
    bump = 1;
    nameRefresh = true;
    const int position = selectedPosition();
    // Entries are numbered from 1 on the screen; an empty cell would read 0, so its number is
    // hidden.
    number.value = position + 1;
    number.shown = position >= 0;
    updateInfo();
    for (Counter* counter : {&value, &counts[0], &counts[1], &number}) ++counter->bounces;
    if (isCompact() && tall) {
        const int row = rowIndex / 3;
        stickLoop = row == 0 ? kStickLoopFirstRow : row == listedCount() / 3 ? kStickLoopLastRow : kStickLoopBetween;
    }
}

// Clears just the flag and sounds once; stepZoom() then eases the scale back to 1 over the
// following frames.
void TZukanBase::endZoom() {
    if (zoomed) playSe(ZukanSe::kZoom);
    zoomed = false;
}

// Acts as a toggle: a closed window opens on page 1, an open one closes. If page 2 was showing,
// the close is marked for reopening and listHook1() brings up page 1 once the window has shut. A
// window already closing ignores the call.
void TZukanBase::openPage1() {
    endZoom();
    if (window.isClosed()) {
        if (!selectedFound) return;
        page2 = false;
        window.setMessage(getPage1Message(selectedPosition()));
        dimAlpha = 0;
        window.open();
        showPage1Look();
    } else if (window.state != TZukanWindow::kClosing) {
        playSe(ZukanSe::kWindowClose);
        window.close();
        if (page2) window.reopenPending = true;
    }
}

// Mirrors openPage1(), but does nothing at all, not even close the window, when the entry is not
// found or has no second page.
void TZukanBase::openPage2() {
    if (!selectedFound || !hasPage2()) return;
    endZoom();
    if (window.isClosed()) {
        page2 = true;
        window.setMessage(getPage2Message(selectedPosition()));
        dimAlpha = 0;
        window.open();
        showPage2Look();
    } else if (window.state != TZukanWindow::kClosing) {
        playSe(ZukanSe::kWindowClose);
        window.close();
        if (!page2) window.reopenPending = true;
    }
}

// While a flip is pending, page2 still names the page that was closed, so the other one is opened.
// The flag is cleared first because the open calls may return early, and the flip must not then be
// tried again each frame.
void TZukanBase::listHook1() {
    if (!window.isClosed() || !window.reopenPending) return;
    window.reopenPending = false;
    if (page2)
        openPage1();
    else
        openPage2();
}

// The request is a pulse: it falls back to none here at each step, and the later steps of the same
// frame may raise it again. frame() skips this call once leaving is requested, which would
// otherwise be wiped.
void TZukanBase::stepDwell() {
    request = kRequestNone;
    if (refresh) {
        request = kRequestModel;
        dwellDone = false;
        refresh = false;
        endZoom();
        dwell = 0;
        return;
    }
    const int position = selectedPosition();
    if (selectedFound && position == lastSelected) {
        // After the cursor has rested for more than kDwellFrames the request repeats each frame
        // until dwellDone is set.
        if (!dwellDone && ++dwell > kDwellFrames) request = kRequestModel;
        return;
    }
    // Reached on a new selection and also on every frame spent on an unfound entry, so such an
    // entry never gathers dwell time.
    dwellDone = false;
    lastSelected = position;
    endZoom();
    dwell = 0;
}

// The model's pop is counted just on the frame that reaches the top, which wasFull tells from the
// frames held there. On the way out the power of factor makes two half-length frames shrink the
// zoom as much as one whole frame.
void TZukanBase::stepZoom(float factor) {
    if (zoomed) {
        const bool wasFull = zoom >= kZoomTop;
        zoom = std::min(zoom * kZoomIn, kZoomTop);
        if (!wasFull && zoom >= kZoomTop) ++modelPops;
    } else
        zoom = std::max(zoom * std::pow(kZoomOut, factor), 1.0f);
}

void TZukanBase::bumpAtEnd() {
    if (bump != 0) return;
    playSe(ZukanSe::kBump);
    bump = 1;
}

// Called after the ring has turned. The column is kept between rows of three, and since a large
// entry sets it to 1, stepping back from one lands on the middle cell of the row before.
void TZukanBase::takeCursorRow(ScrollWay way) {
    const int previous = rowIndex;
    const bool fromLarge = isLargeIndex(previous);
    rowIndex = cursorRowIndex();
    // Past the last large entry the list starts again at its first entry.
    if (fromLarge && way == ScrollWay::Forward && rowIndex < previous) column = 0;
    if (isLargeIndex(rowIndex)) column = 1;
    moved = true;
}

// A frame of the list's slide: once it has gone its step the ring turns
// and the cursor row holds the next (or previous) entry; at rest a row
// left off its place eases back.
void TZukanBase::stepListMotion() {
    const ScrollWay way = listMotion.direction == TScrollMotion::kForward ? ScrollWay::Forward : ScrollWay::Backward;
    if (ring.updateMotion()) takeCursorRow(way);
}

// A compact list that is not tall stops at both ends with a bump; the others wrap round. Up and
// down act while held, so the list keeps running; left and right need a fresh press and stay
// within the row.
void TZukanBase::stepStick(const Pad& pad) {
    const bool fixed = isCompact() && !tall;
    if (pad.held & kStickUp) {
        if (fixed && rowIndex == 0)
            bumpAtEnd();
        else
            listMotion.moveBackward();
    } else if (pad.held & kStickDown) {
        // A next row at or before the current one means the step would wrap, so this is the last
        // row.
        const int next = stepIndex(rowIndex, true);
        if (fixed && next <= rowIndex)
            bumpAtEnd();
        else
            listMotion.moveForward();
    } else if ((pad.pressed & kStickRight) && !isLargeIndex(rowIndex)) {
        if (canMoveRight() && column < 2) {
            ++column;
            moved = true;
        }
    } else if ((pad.pressed & kStickLeft) && !isLargeIndex(rowIndex)) {
        if (column > 0) {
            --column;
            moved = true;
        }
    }
}

// Stick travel inside plus or minus kStickScroll counts as rest. Sound and icon nudge need the
// text to lie strictly between its ends, so pushing against an end stays silent.
void TZukanBase::scrollText(const Pad& pad) {
    float direction = 0.0f;
    if (pad.stickY >= kStickScroll) direction = 1.0f;
    if (pad.stickY <= -kStickScroll) direction = -1.0f;
    window.scroll(direction);
    const float ratio = window.getScrollRatio();
    const bool moving_ = direction != 0.0f && ratio > 0.0f && ratio < 1.0f;
    if (moving_) playSe(ZukanSe::kScroll);
    window.nudgeIcon(moving_ ? direction : 0.0f);
}

// One action at most is taken per frame, in this order of rank: the list's stick, the buttons, the
// text's stick.
void TZukanBase::takeInput(const Pad& pad) {
    if (!opened) {
        forcedCover = true;
        return;
    }
    // Once leaving is requested or the quit question is up the pad is ignored; answerQuit() is
    // what frees it again.
    if (request >= kRequestLeave || quitWindowOpen) return;
    forcedCover = false;
    const bool stickFree = !zoomed && window.isClosed();
    const std::uint32_t sticks = kStickUp | kStickDown;
    if (stickFree && ((pad.held & sticks) || (pad.pressed & (kStickLeft | kStickRight)))) {
        stepStick(pad);
        return;
    }
    // Buttons wait until the list has come to rest, so a window cannot open on an entry that is
    // sliding away.
    if (isListMoving()) return;
    if (pad.pressed & kButtonX) {
        request = kRequestModel;
        openPage1();
    } else if (pad.pressed & kButtonY) {
        request = kRequestModel;
        openPage2();
    } else if (pad.pressed & (kButtonL | kButtonR)) {
        // Unlike A and B, these close the window without marking a reopen, so page 2 does not fall
        // back to page 1.
        if (zoomed) endZoom();
        if (!window.isClosed() && window.state != TZukanWindow::kClosing) {
            playSe(ZukanSe::kWindowClose);
            window.close();
        }
    } else if (pad.pressed & kButtonB) {
        // With page 2 up this goes back to page 1, with page 1 up it closes the window; the quit
        // question comes only from a closed window.
        if (!window.isClosed())
            openPage1();
        else {
            dimAlpha = 0;
            quitWindowOpen = true;
        }
    } else if (pad.pressed & kButtonA) {
        request = kRequestModel;
        if (!window.isClosed()) {
            openPage1();
        } else if (cover < 0.5f && !zoomed) {
            // Zooming waits until the cover is below half, when the model shows more than the
            // cover does.
            playSe(ZukanSe::kZoom);
            zoomed = true;
        }
    } else if (!window.isClosed()) {
        scrollText(pad);
    }
}

// The cover rises in even steps until dwellDone, then shrinks by a ratio. A ratio alone would
// approach 0 without settling there, hence the snap. The forced cover comes last so that it
// overrides both.
void TZukanBase::stepCover(float factor) {
    if (!dwellDone) {
        cover = std::min(cover + kCoverRise * factor, 1.0f);
    } else {
        cover *= std::pow(kCoverFall, factor);
        if (cover < kCoverSnap) cover = 0.0f;
    }
    if (forcedCover) cover = 1.0f;
}

// A closing window already counts as falling, so the dimming lifts together with the close.
void TZukanBase::stepDim() {
    const bool rising = quitWindowOpen || window.state == TZukanWindow::kOpening || window.state == TZukanWindow::kOpen;
    dimAlpha = rising ? dimUp(dimAlpha) : dimDown(dimAlpha);
}

void TZukanBase::stepName(float factor) {
    const bool falling = nameRefresh || !selectedFound;
    nameAlpha = std::clamp(nameAlpha + (falling ? -kFadeStep : kFadeStep) * factor, 0.0f, 1.0f);
    // The name is swapped only when fully faded out, so the old text is never seen changing. On an
    // unfound entry the alpha goes on falling and the new name stays hidden.
    if (nameAlpha <= 0.0f && nameRefresh) {
        const int position = selectedPosition();
        shownName = position >= 0 ? getItemMessage(position) : 0;
        nameRefresh = false;
    }
}

// The hints show while the entry is found (the second page's while it has
// one); the cover hides the model; the window's arrows fade out over the
// last fifth of the text.
void TZukanBase::stepAlphas(float factor) {
    const float step = kFadeStep * factor;
    const bool busyShow = isShowRunning();
    hint2Alpha = std::clamp(hint2Alpha + (selectedFound ? step : -step), 0.0f, 1.0f);
    hint0Alpha = std::clamp(hint0Alpha + (selectedFound && hasPage2() ? step : -step), 0.0f, 1.0f);
    // Zeroing the stored values, not just the bytes, makes the page hint and the name fade in from
    // nothing after the show.
    if (busyShow) hint2Alpha = nameAlpha = 0.0f;
    const auto byte = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    alphas.cover = byte(cover);
    alphas.model = byte(1.0f - cover);
    // With a tenth of the text left the factor is 0.5 and the byte 127; from a fifth upward it
    // stays full.
    alphas.windowArrows = window.isClosed() ? 0 : byte(std::min(1.0f, 5.0f * window.getScrollRest()));
    alphas.hintPage1 = byte(hint2Alpha);
    alphas.hintPage2 = byte(hint0Alpha);
    alphas.name = byte(nameAlpha);
}

// Zero means at rest. A started count runs from 1 to kBumpWrap and back to 0, and until then
// bumpAtEnd() stays silent.
void TZukanBase::stepBump() {
    if (bump == 0) return;
    bump = bump >= kBumpWrap ? 0 : std::uint8_t(bump + 1);
}

// The cursor frame breathes round its cell; in a compact list the cursor
// never rests on an empty cell: it goes back to the last entry's column.
void TZukanBase::listHook2() {
    breathPhase += kBreathSpeed;
    if (breathPhase >= kTwoPi) breathPhase -= kTwoPi;
    breathScale = kBreathRest + kBreathDepth * std::sin(breathPhase);
    if (!isCompact() || listed.empty() || isLargeIndex(rowIndex) || selectedPosition() >= 0) return;
    const int count = listedCount();
    // The last row of three ends at the first large entry, or at the list's end if there is none.
    // With end at 8 the row holds indexes 6 and 7, and 8 % 3 - 1 gives column 1.
    int end = count;
    for (int i = 0; i < count && end == count; ++i)
        if (isLargeIndex(i)) end = i;
    column = std::max(end % 3 - 1, 0);
    playSe(ZukanSe::kMove);
    moved = true;
}

// The order matters: the window updates after the input, so a flip waiting for its close is picked
// up by listHook1() a frame later, and listHook2() comes before the test of moved so that a
// corrected column is what updateDetail() reads.
void TZukanBase::frame(const Pad& pad) {
    const float factor = dr::Screen::frameClock().factor;
    // Taken before the steps, so a bump that starts from rest in this frame is first counted in
    // the next.
    const bool bumpCounting = bump != 0;
    moved = false;
    const bool show_ = runCompletionShow(pad);
    if (!show_) {
        listHook1();
        if (request < kRequestLeave) stepDwell();
    }
    stepZoom(factor);
    if (!show_) takeInput(pad);
    stepListMotion();
    if (quitAnswer == 1 && request < kRequestLeave) {
        request = kRequestLeave;
        endRequested = true;
    }
    quitAnswer = 0;
    window.update();
    listHook2();
    if (moved) {
        updateDetail();
        playSe(ZukanSe::kMove);
        ++cellPops;
    }
    stepCover(factor);
    stepDim();
    stepName(factor);
    stepAlphas(factor);
    stepShowHint(factor);
    // Read after all moves of the frame, so the id belongs to the entry now under the cursor; -1
    // stands for an entry not found.
    if (request == kRequestModel) requestedId = selectedFound ? getEntryId(selectedPosition()) : -1;
    if (bumpCounting) stepBump();
    // Written only while opened, so the remembered position stays as it was once the screen has
    // closed.
    if (cursorEntry && opened) *cursorEntry = selectedPosition();
}

// ---- treasures -------------------------------------------------------------

TItemZukan::TItemZukan(ZukanRecords* records_, bool armShow) : TZukanBase(records_, kItemRows, kItemCursorRow) {
    if (!records) noRecords(__LINE__);
    listMotion = kItemMotion;
    nameTags = tagTable("0100_00", "0101_00", "0110_00", "0200_00");
    page1Tags = tagTable("0400_00", "0401_00", "0410_00", "0500_00");
    page2Tags = tagTable("0700_00", "0701_00", "0710_00", "0800_00");
    categoryTags = tagTable("1430_00", "1431_00", "1440_00");
    if (records->debtRepaid()) {
        mode = ListMode::kFull;
        captainIndex = 0;
    } else {
        mode = ListMode::kCompact;
        for (int i = 0; i < getItemCount(); ++i)
            if (isItemOpen(i)) listed.push_back(i);
        // Tall means more entries than one row fewer than the ring's can hold: with 5 rows, 12
        // entries are not tall and 13 are. stepStick() lets only a tall compact list wrap.
        tall = int(listed.size()) > rows * 3 - 3;
    }
    // Must follow the filling of listed, whose last entry bounds the categories that get a shade.
    computeCategories(armShow);
}

// Categories count from 0 but their texts from 1, as number 0 would give the table's base tag.
std::uint64_t TItemZukan::categoryMessage(int category) {
    static const TTagNumber table = tagTable("1430_00", "1431_00", "1440_00");
    return table.getTag(category + 1);
}

// A category is complete when its range is not empty and all of it is found; it earns a show if
// one of its entries is also new and armShow is set.
void TItemZukan::computeCategories(bool armShow) {
    const int count = getItemCount();
    const int lastListed = isCompact() ? (listed.empty() ? -1 : listed.back()) : count - 1;
    int nextShade = 0;
    shadedCount = 0;
    for (int c = 0; c < kCategories; ++c) {
        const int first = c == 0 ? 0 : TScrollList::kCategoryEnds[c - 1];
        const int end = std::min(TScrollList::kCategoryEnds[c], count);
        bool all = first < end, anyNew = false, anyFound = false;
        for (int i = first; i < end; ++i) {
            const bool found = isItemOpen(i);
            all = all && found;
            anyFound = anyFound || (found && i <= lastListed);
            anyNew = anyNew || isEntryNew(i);
        }
        complete[c] = all ? 1 : 0;
        showFlags[c] = all && anyNew && armShow ? 1 : 0;
        shade[c] = -1;
        // Shades alternate over the categories with a find, skipping the rest, so neighbours on
        // the screen differ. If categories 0, 2 and 3 have finds, they get 0, 1 and 0, and
        // category 1 keeps -1.
        if (anyFound) {
            shade[c] = nextShade;
            nextShade ^= 1;
            ++shadedCount;
        }
    }
    show = Show{};
    for (int flag : showFlags) show.running = show.running || flag != 0;
    show.category = 0;
}

int TItemZukan::getItemCount() { return records->treasureCount(); }
bool TItemZukan::isItemOpen(int position) { return position >= 0 && records->treasureGot(position); }
bool TItemZukan::isEntryNew(int position) { return position >= 0 && records->treasureNew(position); }
// List order and dictionary order are separate: the records are asked by position, while the texts
// below are looked up by this id plus 1. An empty cell's -1 thus leads to number 0, the base tag.
int TItemZukan::getEntryId(int position) { return position < 0 ? -1 : records->dictionaryIndex(position); }
std::uint64_t TItemZukan::getItemMessage(int position) { return nameTags.getTag(getEntryId(position) + 1); }
std::uint64_t TItemZukan::getPage1Message(int position) { return page1Tags.getTag(getEntryId(position) + 1); }
std::uint64_t TItemZukan::getPage2Message(int position) { return page2Tags.getTag(getEntryId(position) + 1); }

// The second page belongs to the whole category and needs it complete. While the show runs it also
// needs the window fully open, which keeps its hint from rising early.
bool TItemZukan::hasPage2() {
    const int position = selectedPosition();
    if (position < 0 || !complete[categoryOf(position)]) return false;
    return !show.running || window.state == TZukanWindow::kOpen;
}

void TItemZukan::showPage1Look() {
    playSe(ZukanSe::kPage1);
    window.showIcon(captainIndex);
    window.setWindowColor(Color4(165, 0, 0, 255));
    window.setIconColors(Color4(255, 40, 40, 0), Color4(255, 200, 200, 255));
    window.iconSlide = 0.0f;
}

// Shows the captain who is not on page 1: index 1 gives 0, anything else gives 1.
void TItemZukan::showPage2Look() {
    playSe(ZukanSe::kTreasurePage2);
    window.showIcon(captainIndex == 1 ? 0 : 1);
    window.setWindowColor(Color4(120, 120, 120, 255));
    window.setIconColors(captainIndex == 1 ? Color4(255, 255, 0, 0) : Color4(255, 40, 40, 0),
                         Color4(255, 200, 200, 255));
    window.iconSlide = show.running ? 480.0f : 0.0f;
}

// Sets selectedFound before the early return, as the windows, the dwell count and the fades all
// depend on it. An unfound entry blanks the counters so that the previous entry's figures do not
// linger.
void TItemZukan::updateInfo() {
    const int position = selectedPosition();
    selectedFound = position >= 0 && isItemOpen(position);
    if (!selectedFound) {
        blankCounter(value);
        blankCounter(weight);
        blankCounter(counts[1]);
        return;
    }
    const int money = records->treasureMoney(position);
    const int carried = shownWeight(records->treasureCarriers(position));
    checkCounter("price (%d) = %d\n", position, money);
    checkCounter("weight (%d) = %d\n", position, carried);
    showCounter(value, money);
    showCounter(weight, carried);
    blankCounter(counts[1]);
}

// A cell past the row's end has index -1 and refuses the move; the limit of three columns is kept
// by stepStick().
bool TItemZukan::canMoveRight() {
    const int index = selectedIndex();
    if (index < 0 || listedCount() == 0) return false;
    return index + 1 < listedCount();
}

// Returns false after the last category, when it also ends the show and sets the page 2 hint to
// full.
bool TItemZukan::nextShowCategory() {
    show.state = kShowNext;
    show.frames = 0;
    if (++show.category < kCategories) return true;
    show.running = false;
    hint0Alpha = 1.0f;
    return false;
}

// While the list runs to the category's end the hint fades out; in the
// other states it shows once the state has counted a frame. The page-2
// hint follows it.
void TItemZukan::stepShowHint(float factor) {
    if (!show.running) return;
    if (show.state == kShowRunTo)
        show.hint = std::max(show.hint - kShowHintFade * factor, 0.0f);
    else
        show.hint = show.frames != 0 ? 1.0f : 0.0f;
    // Overwrites what stepAlphas() has just computed, so it has to run after it in the frame. With
    // no show running the earlier value stands.
    hint0Alpha = show.hint;
    alphas.hintPage2 = std::uint8_t(show.hint * 255.0f);
}

// For each flagged category the states run in turn: pick it, run the list to its last entry, show
// its window, then the puffs and a pause.
void TItemZukan::stepShow(const Pad& pad) {
    switch (show.state) {
    case kShowNext:
        // An unflagged category costs one frame, as only one is passed over per call.
        if (!showFlags[show.category]) {
            nextShowCategory();
            break;
        }
        show.frames = 0;
        show.state = kShowRunTo;
        show.target = TScrollList::kCategoryEnds[show.category] - 1;
        {
            // In a compact list the target's index differs from its position, so it is looked up.
            // A target at index 7 sets column 1 and is then selected once the row starting at 6
            // arrives.
            int index = show.target;
            if (isCompact())
                for (std::size_t i = 0; i < listed.size(); ++i)
                    if (listed[i] == show.target) index = int(i);
            column = index % 3;
        }
        moved = true;
        break;
    case kShowRunTo:
        if (selectedPosition() != show.target) {
            listMotion.moveForward();
        } else if (window.isClosed()) {
            window.setMessage(categoryMessage(show.category));
            dimAlpha = 0;
            window.open();
            showPage2Look();
            show.state = kShowWindow;
        }
        break;
    case kShowWindow:
        // Closes without marking a reopen, so listHook1() will not flip to page 1 after the show.
        if (pad.pressed & (kButtonA | kButtonB)) {
            show.frames = 0;
            show.state = kShowPuffs;
            playSe(ZukanSe::kWindowClose);
            window.close();
        } else {
            scrollText(pad);
        }
        break;
    case kShowPuffs:
        // Frames are counted only once the window has shut, so the pause is measured from the
        // puffs and not from the button.
        if (!window.isClosed()) break;
        if (show.frames++ == 0) {
            playSe(ZukanSe::kPuffs);
            show.puffs += 5;
        }
        if (show.frames > kShowPause) nextShowCategory();
        break;
    default: break;
    }
}

// Returns true even on the frame that ends the show, so the press or step that finished it is not
// also taken as ordinary input. Before the screen is opened it returns false, and takeInput() then
// forces the cover, which stays forced through a show that follows.
bool TItemZukan::runCompletionShow(const Pad& pad) {
    if (!show.running || !opened) return false;
    stepShow(pad);
    return true;
}

} // namespace Halvick
