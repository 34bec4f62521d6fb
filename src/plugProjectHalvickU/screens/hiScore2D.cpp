/*
 * Runs the high score screen: a ring of category rows passing a fixed cursor row, with a picture
 * and six record values for the category standing there. doCreate builds both layouts, the rows
 * and the counters. Each doUpdate then reads the pad, advances the list motion and, when that
 * reports a new row, calls updateDetail to refill the picture and the values. Values come from the
 * common save data, or from random numbers when the scene was given no matching display member.
 * The detail fades out while the list moves and returns at rest.
 */
#include "Halvick/HiScore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/GamePlayCommonData.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "pc_port/gx/gx.h"
#include "pc_port/present/overlay.h"
#include "sysMath.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Halvick {

namespace {

const char* const kHiScoreSource = "hiScore2D";
// List position to record table.
constexpr int kRecordOfPosition[kHiScoreCategories] = {0, 8, 1, 2, 3, 4, 5, 6, 7, 14, 10, 11, 9, 13, 12, 15};
// Message number of the first category; hiScoreLabel adds the list position to it.
constexpr int kFirstLabel = 8502;
// The play data's flags: bit 0, records exist.
constexpr std::uint8_t kRecordsExist = 0x1;
// Places in one ending's table. hiScoreValue splits a value number by it: the first three values
// are endingA's places, the next three endingB's.
constexpr int kPlaces = 3;
constexpr int kSecondsPerMinute = 60;

// A whole number from `base` over `range` values, drawn from the shared
// random sequence.
int randomIn(int base, int range) { return int(float(pc_rand()) / 32768.0f * float(range) + float(base)); }

// The range depends on the value number alone, so every category gets the same kind of figures.
// Value 2 is -1 about half the time, which exercises the blank display. Numbers are drawn afresh
// on each call, so returning to a category shows different ones.
int testValue(int value) {
    switch (value) {
    case 0: return randomIn(1, 10);
    case 1: return randomIn(10, 100);
    case 2: return pc_rand() % 2 ? -1 : randomIn(110, 1000);
    case 3: return randomIn(10, 100);
    case 4: return randomIn(110, 100);
    default: return randomIn(1100, 100000);
    }
}

} // namespace

// List order and table order differ: position 1 reads table 8, and position 9 reads table 14. The
// table is indexed after the range check, since a position outside it would read past the array.
int hiScoreRecordIndex(int position) {
    if (position < 0 || position >= kHiScoreCategories) QUTException::panic(kHiScoreSource, __LINE__, "Z2Assert");
    return kRecordOfPosition[position];
}

// Builds the message tag from the list position, not from the record index: position 3 gives 8505
// and so the tag "8505_00".
std::uint64_t hiScoreLabel(int position) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d_00", kFirstLabel + position);
    return ::Screen::tag(text);
}

// Returns the record, or -1 when there is none to show. The index checks come first and hold for
// test values too.
int hiScoreValue(const Game::GamePlayCommonData* data, int position, int value, HiScoreSource source) {
    // A record index must name one of the 16 tables: 16 itself would read
    // past them.
    const int record = hiScoreRecordIndex(position);
    if (record >= Game::GamePlayCommonData::kEndingTables || value < 0 || value >= kHiScoreValues)
        QUTException::panic(kHiScoreSource, __LINE__, "Z2Assert");
    // Test values are answered before the save data is looked at, so data may be null for this
    // source.
    if (source == HiScoreSource::Test) return testValue(value);
    if (!data || !(data->flags & kRecordsExist)) return -1;
    // Value 4 is not below 3, so it reads endingB, and 4 % 3 gives place 1, the second best.
    const auto& set = value < kPlaces ? data->endingA : data->endingB;
    return set[record][value % kPlaces];
}

// Splits a time in whole seconds: 125 gives 2 minutes and 5 seconds. A negative value, the mark of
// a missing record, returns the default time, and showValues passes its blank flag to the
// counters.
HiScoreTime hiScoreTime(int value) {
    HiScoreTime time;
    if (value < 0) return time;
    time.blank = false;
    time.minutes = std::uint32_t(value / kSecondsPerMinute);
    time.seconds = std::uint32_t(value % kSecondsPerMinute);
    return time;
}

// Sounds once and then stays silent until frame() has counted back to 0. The caller says whether
// the list is at rest, so a push made while rows still move is ignored. Returns whether the sound
// was played.
bool THiScoreBuzzer::push(bool listIdle) {
    if (!listIdle || count != 0) return false;
    count = 1;
    zs_play_system_se(kSound);
    return true;
}

void THiScoreBuzzer::frame(bool gameTick) {
    // Display frames that are not game ticks leave the count alone, so the quiet time does not
    // shrink at a higher display rate.
    if (count == 0 || !gameTick) return;
    // Back to 0 on the tick after it passed 30: the next push can come 31
    // ticks after the last.
    if (count > kQuietTicks)
        count = 0;
    else
        ++count;
}

// ---- The list ------------------------------------------------------------

namespace {

constexpr std::uint32_t kCancelSound = 0x1801;
constexpr std::uint32_t kRowSound = 0x1802;
// The pad's cross directions and B, and the main stick's (24 higher).
constexpr std::uint32_t kPadDown = 0x4;
constexpr std::uint32_t kPadUp = 0x8;
constexpr std::uint32_t kPadB = 0x200;
// The same direction bit moved up by 24 is the main stick's, so up is 0x8 on the cross and
// 0x8000000 on the stick; readPad accepts either.
constexpr int kStickShift = 24;
constexpr float kCursorWindow = 10.0f;
constexpr float kBigPictureRise = 8.0f;
// The detail's fade uses two thresholds: below 0.2 the numbers are not drawn, and below 0.1 a
// falling alpha is set to 0 outright, because repeated multiplication would not reach it soon.
constexpr float kDetailShown = 0.2f;
constexpr float kDetailGone = 0.1f;
constexpr float kDetailFall = 0.75f;
constexpr float kDetailRise = 0.04f;
// The widescreen edges are filled from the layout's rows 0 to 448, from a
// strip 6 wide at each side.
constexpr float kSideBarBottom = 448.0f;
constexpr float kSideBarStrip = 6.0f;
// Pieces of the layout's digit tags. The order must match hiScoreValue, where values 0 to 2 are
// endingA and 3 to 5 are endingB.
const char* const kValueGroups[2] = {"he", "ot"};
const char* const kRanks[3] = {"1st", "2nd", "3rd"};

// A label's two colour registers: its text box's black and white (a label
// that is no text box has none: the defaults, and nothing to set).
THiScore::LabelColours labelColours(Q2DPane* label) {
    const auto* box = dynamic_cast<Q2DTextBox*>(label);
    return box ? THiScore::LabelColours{box->getBlack(), box->getWhite()} : THiScore::LabelColours{};
}

void setLabelColours(Q2DPane* label, const THiScore::LabelColours& colours) {
    if (auto* box = dynamic_cast<Q2DTextBox*>(label)) box->setBlackWhite(colours.black, colours.white);
}

// (1 - g) of `from` and g of `to`, a channel at a time.
GXColor mixColour(GXColor from, GXColor to, float g) {
    // Rounds to the nearest step: from 0 to 255 with g at 0.25 gives 63.75, stored as 64.
    const auto channel = [g](std::uint8_t a, std::uint8_t b) {
        return std::uint8_t(std::lround((1.0f - g) * float(a) + g * float(b)));
    };
    return GXColor{channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

// Null before the system exists; recordsExist, hiScoreValue and doCreate each test for it.
const Game::GamePlayCommonData* commonData() { return sys ? sys->getCommonSaveData() : nullptr; }

bool recordsExist() {
    const Game::GamePlayCommonData* data = commonData();
    return data && (data->flags & kRecordsExist);
}

// For panes the screen can't work without. The caller passes its own line, so the panic names the
// place that asked and not this helper.
Q2DPane* required(Q2DPane* screen, std::uint64_t tag, int line) {
    Q2DPane* pane = screen ? screen->search(tag) : nullptr;
    if (!pane) QUTException::panic(kHiScoreSource, line, "Z2Assert");
    return pane;
}

// The tag of a value's digit place, such as 'Phe1st4'.
std::uint64_t placeTag(int value, int place) {
    char text[9];
    // Value 5 at place 1 gives "Pot3rd1": 5 / 3 picks the second group and 5 % 3 the third rank.
    // Eight bytes with the terminator fit the buffer.
    std::snprintf(text, sizeof text, "P%s%s%d", kValueGroups[value / 3], kRanks[value % 3], place);
    return ::Screen::tag(text);
}

} // namespace

void THiScoreListScreen::create(const char* layoutName, std::uint32_t flags) {
    TScreenBase::create(layoutName, flags);
    // The clip is measured from the layout's panes, so it has to wait until the base class has
    // loaded them.
    clipList();
}

void THiScoreListScreen::clipList() {
    Q2DPane* list = screen->search(::Screen::tag("Nlist1"));
    Q2DPane* before = screen->search(::Screen::tag("Pmap_l"));
    // Without both panes the list is left unclipped, and listPane and fullPane are not created
    // here.
    if (!list || !before) return;
    // Laid out from the translations: the clip holds before the first draw.
    const Q2DBox box = list->getLayoutBox(screen);
    // The box is widened at the top and on the right before scaling, while the left and bottom
    // edges keep the layout's place.
    const float rect[4] = {box.x0 * kClipScale, (box.y0 - kClipWiden) * kClipScale, (box.x1 + kClipWiden) * kClipScale,
                           box.y1 * kClipScale};
    std::copy(rect, rect + 4, listClip.rect);
    // One rectangle serves two holders: the callback on the list pane and the scissor pane put
    // under Pmap_l. Change them together, or the two clips will disagree.
    screen->addCallBackPane(list, &listClip);
    listPane = new TScissorPane();
    std::copy(rect, rect + 4, listPane->rect);
    before->appendChild(listPane);
    fullPane = new TScissorPane();
    list->appendChild(fullPane);
    if (Q2DPane* last = screen->search(::Screen::tag("Tmenu04"))) screen->addCallBackPane(last, &fullClip);
}

void THiScoreListScreen::update() {
    if (screen) screen->update();
}

THiScore::THiScore() : TScrollList("hiscore") {}

// The order of the steps matters: the rows must exist before they are respaced, their final rest
// places must be known before setupRows derives the cursor window, and the counters must exist
// before updateDetail writes to them.
void THiScore::doCreate(QKRArchive* archive) {
    ::dr::Screen::DispMemberBase* held = getDispMember();
    testMode = !held || !held->isID(DispMemberHighScore::kOwner, DispMemberHighScore::kMember);
    // The cast is good only because the ID was matched above. After this line member points at
    // something in either mode, so later code uses it without a null test.
    member = testMode ? &ownMember : static_cast<DispMemberHighScore*>(held);
    const Game::GamePlayCommonData* data = commonData();
    extended = !testMode && data && (data->flags & kExtendedFlag);
    loadPictures(member->archive ? member->archive : archive);
    mainScreen = new TScreenBase(archive, 2);
    mainScreen->create("hi_score_main.blo", kLoadFlags);
    mainScreen->addAnim("hi_score_main.bck");
    mainScreen->addAnim("hi_score_main.bpk");
    selectorIcon = ::dr::Screen::setAnim3DIcon32(archive, mainScreen->screen, ::Screen::tag("ota3dl"));
    if (selectorIcon->group) selectorIcon->group->setSpeed(kSelectorIconSpeed);
    bigPicture = static_cast<Q2DPicture*>(required(mainScreen->screen, ::Screen::tag("PICT_001"), __LINE__));
    // Kept because doUpdate places the picture from this height each frame; subtracting from the
    // current height would make it climb.
    bigPictureY = bigPicture->getTranslateY();
    timeGroups[0] = required(mainScreen->screen, ::Screen::tag("Nheten"), __LINE__);
    timeGroups[1] = required(mainScreen->screen, ::Screen::tag("Notten"), __LINE__);
    extendedPicture = mainScreen->screen->search(::Screen::tag("Nzudarur"));
    if (Q2DPane* total = mainScreen->screen->search(::Screen::tag("Tot3rds")))
        total->setUserInfo(::Screen::tag("8472_00"));
    listScreen = new THiScoreListScreen(archive, 0);
    listScreen->create("hi_score_list.blo", kLoadFlags);
    findSelector();
    buildRows();
    if (extended) spaceExtendedRows();
    buildCounters(archive);
    setupRows();
    updateDetail();
    // Opened on the first category in the middle row, the last two above it.
    for (int i = 0; i < 2; ++i) {
        for (int r = 0; r < rowCount; ++r) {
            rows[r].baseY += motion->rowHeight;
            rows[r].pane->move(rows[r].pane->getTranslateX(), rows[r].baseY);
        }
        rotate(ScrollWay::Backward);
        // rotate() is used here without a real scroll, so the motion is put back to rest by hand.
        // Otherwise the list would open as if still moving, with the detail fading out and the
        // cursor's label in plain colours.
        motion->offset = 0.0f;
        motion->direction = TScrollMotion::kIdle;
        updateDetail();
    }
}

// Pictures are numbered by list position, so updateDetail indexes them with the row's entry and
// not with the record index. A null source ends in the same panic as a missing picture.
void THiScore::loadPictures(QKRArchive* source) {
    for (int n = 0; n < kHiScoreCategories; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "timg/hi_score_%02d.bti", n);
        pictures[n] = source ? static_cast<const QUTImageHeader*>(source->getResource(file)) : nullptr;
        if (!pictures[n]) QUTException::panic(kHiScoreSource, __LINE__, "Z2Assert");
    }
}

// The corners are required once the layout has the selector.
void THiScore::findSelector() {
    Z2DScreen::Mgr* screen = listScreen->screen;
    listGroup = screen->search(::Screen::tag("Nlist1"));
    // The layout places are saved once, so placeExtended can set places outright from them on
    // every update without the drop adding up.
    if (listGroup) listPlace[0] = listGroup->getTranslateX(), listPlace[1] = listGroup->getTranslateY();
    selector = screen->search(::Screen::tag("Nselicon"));
    if (!selector) return;
    selectorPlace[0] = selector->getTranslateX();
    selectorPlace[1] = selector->getTranslateY();
    // The order is upper left, upper right, lower left, lower right. placeSelector relies on it,
    // taking odd indices as right and indices from 2 as lower.
    const char* const corners[4] = {"Psel_lu", "Psel_ru", "Psel_ll", "Psel_rl"};
    for (int c = 0; c < 4; ++c) selectorCorners[c] = required(screen, ::Screen::tag(corners[c]), __LINE__);
}

// Each corner at the matching corner of the cursor row's box times the
// selector's breathing scale, 20 out to its side.
void THiScore::placeSelector() {
    if (!selector) return;
    selectorPhase += kSelectorStep;
    if (selectorPhase > kTwoPi) selectorPhase -= kTwoPi;
    selectorScale = kSelectorRest + kSelectorWave * tableSin(selectorPhase);
    const Q2DBox& box = rows[cursor].pane->getBox();
    for (int c = 0; c < 4; ++c) {
        const bool right = c % 2 == 1;
        const bool lower = c >= 2;
        const float x = (right ? box.x1 : box.x0) * selectorScale + (right ? kSelectorOut : -kSelectorOut);
        float y = (lower ? box.y1 : box.y0) * selectorScale;
        // In the extended form the lower corners go two box heights further down, so the frame
        // encloses more than the row itself.
        if (extended && lower) y += 2.0f * box.height();
        selectorCorners[c]->setTranslation(x, y);
    }
}

void THiScore::buildRows() {
    rowCount = kRowCount;
    rows = ringRows;
    for (int i = 0; i < kRowCount; ++i) {
        char paneTag[9], labelTag[9];
        std::snprintf(paneTag, sizeof paneTag, "Nmenu%02d", i);
        std::snprintf(labelTag, sizeof labelTag, "Tmenu%02d", i);
        Q2DPane* pane = listScreen->screen->search(::Screen::tag(paneTag));
        Q2DPane* label = listScreen->screen->search(::Screen::tag(labelTag));
        // Each ring row needs both its pane and its label, since later code uses them unchecked;
        // the panic gives the row number.
        if (!pane || !label) QUTException::panic(kHiScoreSource, __LINE__, "assertindex = %d \n", i);
        rows[i].pane = pane;
        rows[i].label = label;
        rows[i].baseY = pane->getTranslateY();
        setRowIndex(i, i);
        onRowRefilled(i, i);
    }
    // Every row has its pane, label, rest height and index by now, so the list may be used from
    // here on.
    built = true;
    top = 0;
    cursor = kCursorRow;
    bottom = kRowCount - 1;
    topLimit = rows[0].baseY;
    bottomLimit = rows[bottom].baseY;
    rows[0].pane->show();
    ownMotion.maxSpeed = 8.0f;
    ownMotion.decay = 0.99f;
    ownMotion.accelerate = 1.2f;
    ownMotion.snap = 1.1f;
    ownMotion.startSpeed = 2.0f;
    motion = &ownMotion;
    // Taken from the first two rows, which assumes that the layout spaces the rows evenly.
    motion->rowHeight = rows[1].baseY - rows[0].baseY;
}

// The extended form's rows stand 1.55 row heights apart about the cursor
// row, from the first row's rest; the limits and the row height follow.
void THiScore::spaceExtendedRows() {
    // Both are read before the loop, which overwrites the rest heights they come from. With a
    // height of 40, the row just above the cursor goes to first - 62, and the cursor row itself to
    // first.
    const float first = rows[0].baseY;
    const float height = motion->rowHeight;
    for (int r = 0; r < rowCount; ++r) {
        rows[r].baseY = first + float(r - cursor) * kExtendedSpacing * height;
        rows[r].pane->move(rows[r].pane->getTranslateX(), rows[r].baseY);
    }
    topLimit = rows[top].baseY;
    bottomLimit = rows[bottom].baseY;
    motion->rowHeight = rows[1].baseY - rows[0].baseY;
}

// The list and its selector 25 below their layout places.
void THiScore::placeExtended() {
    if (listGroup) listGroup->move(listPlace[0], listPlace[1] + kExtendedDrop);
    if (selector) selector->move(selectorPlace[0], selectorPlace[1] + kExtendedDrop);
}

// A row's pop scales it; the extended form's rows do not pop, their labels
// stand a row height above them.
void THiScore::popRows() {
    for (int r = 0; r < rowCount; ++r) {
        if (extended) {
            // Set from the row height on each update, so the label follows the wider spacing of
            // spaceExtendedRows.
            rows[r].label->move(rows[r].pane->getTranslateX(), -motion->rowHeight);
            continue;
        }
        const float s = pops[r].calc();
        rows[r].pane->setScale(s, s);
    }
}

void THiScore::buildCounters(QKRArchive* archive) {
    Z2DScreen::Mgr* screen = mainScreen->screen;
    for (int v = 0; v < kHiScoreValues; ++v) {
        // The counters are given the addresses of these fields, and showValues changes a figure by
        // writing the field without calling setScaleUpCounter again. The arrays must therefore
        // stay with this object. The plain value and the seconds both begin at digit place 1.
        valueCounters[v] = setScaleUpCounter(screen, placeTag(v, 1), &values[v], 10, archive);
        minuteCounters[v] = setScaleUpCounter2(screen, placeTag(v, 4), placeTag(v, 5), &minutes[v], 3, archive);
        secondCounters[v] = setScaleUpCounter2(screen, placeTag(v, 1), placeTag(v, 2), &seconds[v], 3, archive);
        // The seconds always show two digits.
        secondCounters[v]->setZeroAlpha(255);
    }
}

void THiScore::setupRows() {
    bigPicture->replaceTexture(pictures[0], 0);
    // The two label looks are sampled from the layout's first and last rows. This has to happen
    // before onRowMoved starts writing colours, or the samples would be blended ones.
    highlightColours = labelColours(rows[top].label);
    normalColours = labelColours(rows[bottom].label);
    windowLow = rows[cursor].baseY - kCursorWindow;
    windowHigh = rows[cursor].baseY + kCursorWindow;
}

void THiScore::onRowMoved(int row) {
    Q2DPane* pane = rows[row].pane;
    const float y = pane->getTranslateY();
    const bool resting = motion->direction == TScrollMotion::kIdle;
    // A row counts as chosen when the list is at rest and the row lies within 10 of the cursor
    // row's rest height; any other gets the plain colours.
    if (!resting || y < windowLow || y > windowHigh) {
        setLabelColours(rows[row].label, normalColours);
        return;
    }
    labelPhase += kLabelPulseStep * ::dr::Screen::frameClock().factor;
    if (labelPhase > kTwoPi) labelPhase -= kTwoPi;
    // With the cosine cut off at 0, the label stays fully highlighted for half of each cycle and
    // swings to the plain colours and back in the other half.
    const float g = std::max(0.0f, tableCos(labelPhase));
    setLabelColours(rows[row].label, {mixColour(highlightColours.black, normalColours.black, g),
                                      mixColour(highlightColours.white, normalColours.white, g)});
}

void THiScore::onRowRefilled(int row, int index) {
    Q2DPane* label = rows[row].label;
    label->setUserInfo(getItemMessage(index));
    // The label's first child carries the same message and must change with it, or a reused row
    // would show two different texts.
    if (Q2DPane* text = label->getFirstChild()) text->setUserInfo(getItemMessage(index));
}

void THiScore::showValues(int entry) {
    const bool times = entry == kHiScoreTimeCategory;
    // The first time group shows for the time category in either form, the second in the extended
    // form alone.
    timeGroups[0]->setVisible(times);
    timeGroups[1]->setVisible(times && extended);
    for (int v = 0; v < kHiScoreValues; ++v) {
        const int value = hiScoreValue(commonData(), entry, v, source());
        if (times) {
            // Counters not in use are hidden before the others are shown, because the value and
            // the seconds start on the same digit place, and a later hide could take away a digit
            // just shown.
            valueCounters[v]->hide();
            minuteCounters[v]->show();
            secondCounters[v]->show();
            const HiScoreTime time = hiScoreTime(value);
            minutes[v] = time.minutes;
            seconds[v] = time.seconds;
            minuteCounters[v]->setBlank(time.blank);
            secondCounters[v]->setBlank(time.blank);
        } else {
            minuteCounters[v]->hide();
            secondCounters[v]->hide();
            valueCounters[v]->show();
            // The field is unsigned, so -1 would become a huge number; 0 is stored and the counter
            // is blanked instead.
            values[v] = value < 0 ? 0 : std::uint32_t(value);
            valueCounters[v]->setBlank(value < 0);
        }
    }
}

// The ring's wrap never shows: a row whose entry lies after the cursor's
// but stands above it (or before it but below) is hidden, so the list looks
// as if it stopped at both ends.
void THiScore::hideWrappedRows(int entry) {
    const float cursorY = rows[cursor].baseY;
    for (int r = 0; r < rowCount; ++r) {
        const int index = rows[r].index;
        const float y = rows[r].baseY;
        // With entry 0 at the cursor, the row above it holds entry 15; 15 > 0 and it stands
        // higher, so it is hidden. Rest heights are compared, so the answer does not change in
        // mid-scroll.
        const bool wrapped = (index > entry && y < cursorY) || (index < entry && y > cursorY);
        rows[r].pane->setVisible(!wrapped);
    }
}

void THiScore::updateDetail() {
    const int entry = rows[cursor].index;
    bigPicture->setVisible(!extended && (recordsExist() || testMode));
    if (extendedPicture) extendedPicture->setVisible(extended);
    showValues(entry);
    bigPicture->replaceTexture(pictures[entry], 0);
    // 1 marks the first entry, 2 the last and 0 any between; readPad uses it to refuse a move past
    // either end.
    endState = entry == 0 ? 1 : (entry == kHiScoreCategories - 1 ? 2 : 0);
    // Arriving at an end starts the quiet count, so a direction still held from the scroll does
    // not buzz at once.
    buzzer.count = endState ? 1 : 0;
    hideWrappedRows(entry);
}

void THiScore::readPad() {
    QUTGamePad* pad = getGamePad();
    if (!pad) return;
    // The cancel button is handled before the directions and returns, so one press cannot both
    // close the screen and scroll. In test mode there is no scene to end and just the sound plays.
    if (pad->getTrigger() & kPadB) {
        if (!testMode) {
            getOwner()->endScene(nullptr);
            // doUpdate stops calling readPad once this is false, so closing can't be asked for
            // twice.
            opened = false;
            updateDetail();
        }
        zs_play_system_se(kCancelSound);
        return;
    }
    // Repeats count as pushes, so holding a direction keeps the list going. If up and down are
    // both set, up wins.
    const std::uint32_t pushed = pad->getRepeat() | pad->getTrigger();
    const bool idle = motion->direction == TScrollMotion::kIdle;
    if (pushed & (kPadUp | (kPadUp << kStickShift))) {
        if (endState != 1)
            motion->moveBackward();
        else
            buzzer.push(idle);
    } else if (pushed & (kPadDown | (kPadDown << kStickShift))) {
        if (endState != 2)
            motion->moveForward();
        else
            buzzer.push(idle);
    }
}

void THiScore::fadeDetail() {
    const float scale = ::dr::Screen::frameClock().factor;
    if (motion->direction != TScrollMotion::kIdle) {
        // The power keeps the fade's speed the same at any display rate: a factor of 2 gives
        // 0.5625, the same as two steps of 0.75. From full, the alpha is dropped to 0 on the ninth
        // step.
        detailAlpha *= std::pow(kDetailFall, scale);
        if (detailAlpha < kDetailGone) detailAlpha = 0.0f;
    } else {
        detailAlpha = std::min(1.0f, detailAlpha + kDetailRise * scale);
    }
    const std::uint8_t shown = std::uint8_t(255.0f * (detailAlpha < kDetailShown ? 0.0f : detailAlpha));
    for (Q2DPane* group : timeGroups) group->setAlpha(shown);
    for (int v = 0; v < kHiScoreValues; ++v)
        for (TScaleUpCounter* counter : {valueCounters[v], minuteCounters[v], secondCounters[v]})
            counter->alpha = shown;
    // The picture comes in ahead of the numbers: at 0.25 they are drawn at 63 and the picture at
    // 127, and it is full from 0.5 on.
    const float picture = detailAlpha > kDetailShown ? std::min(1.0f, 2.0f * detailAlpha) : detailAlpha;
    bigPicture->setAlpha(std::uint8_t(255.0f * picture));
}

bool THiScore::doUpdate() {
    // The pad is read before updateMotion, so a push can start the scroll in the same frame.
    if (opened) readPad();
    buzzer.frame(::dr::Screen::frameClock().tick);
    mainScreen->update();
    listScreen->update();
    if (extended) placeExtended();
    if (updateMotion()) {
        updateDetail();
        zs_play_system_se(kRowSound);
        // Extended rows have no pop, matching popRows, which skips their scaling.
        if (!extended) pops[cursor].setParam(0.1f, 20.0f, 0.5f, 0.0f);
        for (int v = 0; v < kHiScoreValues; ++v)
            for (TScaleUpCounter* counter : {valueCounters[v], minuteCounters[v], secondCounters[v]})
                counter->startScaleUp(true);
    }
    fadeDetail();
    // The picture stands 8 above its layout place.
    bigPicture->move(bigPicture->getTranslateX(), bigPictureY - kBigPictureRise);
    popRows();
    placeSelector();
    return false;
}

void THiScore::doFadeOutDone() {
    // The result goes into the member the scene was given; a test run has no one to tell.
    if (!testMode) member->flag = 1;
}

// The fade: a black veil over the whole frame buffer, drawn with alpha
// writes off so the frame's destination alpha stays as the screens left it,
// after the widescreen edges are filled (the veil darkens them too).
void THiScore::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    listScreen->draw(gfx);
    mainScreen->draw(gfx);
    pc_gx_extend_side_bars(0.0f, kSideBarBottom, kSideBarStrip);
    const pc_render_mode* mode = System::getRenderMode();
    const float width = mode ? float(mode->fb_width) : 640.0f;
    const float height = mode ? float(mode->efb_height) : 480.0f;
    GXSetAlphaUpdate(0);
    gfx.orthoGraph.setPort();
    // The veil is the inverse of the fade: a fade alpha of 255 draws it fully clear, and 0 draws
    // solid black.
    gfx.orthoGraph.setColor(GXColor{0, 0, 0, std::uint8_t(255 - fadeAlphaByte)});
    gfx.orthoGraph.fillBox(Q2DBox{0.0f, 0.0f, width, height});
    GXSetAlphaUpdate(1);
}

} // namespace Halvick
