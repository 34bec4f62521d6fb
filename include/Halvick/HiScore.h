// The high-score list's records (unit hiScore2D): which record table each
// of its 16 categories shows, the six values of a category (the three best
// of the first and of the second set of the common play data), the last
// category's values as minutes and seconds, and the buzzer that tells the
// player the list ends there, at most once in 31 game ticks.
#pragma once

#include <cstdint>

#include "Halvick/ScreenBase.h"
#include "Halvick/ScreenParts.h"
#include "Halvick/ScrollList.h"
#include "Screen/DispMembers.h"
#include "pc_port/gx/gx.h"

namespace Game {
class GamePlayCommonData;
}
namespace dr::Screen {
class CallBack_Picture;
}
class Q2DPicture;
struct QUTImageHeader;

namespace Halvick {

inline constexpr int kHiScoreCategories = 16;
// Each value of a category: the three places of each of the two sets.
inline constexpr int kHiScoreValues = 6;
// The category whose values are times.
inline constexpr int kHiScoreTimeCategory = 15;

// The record table of a list position (0..15); a position outside the
// list stops the program.
int hiScoreRecordIndex(int position);
// The message id of a position's label ('8502_00' .. '8517_00').
std::uint64_t hiScoreLabel(int position);

// Where the values come from: the common play data's records, or random
// values of a test run.
enum class HiScoreSource : std::uint8_t { Records, Test };
// Value `value` (0..5) of the list position; -1 for an empty place and
// for every value while the play data has no records (its flags' bit 0).
int hiScoreValue(const Game::GamePlayCommonData* data, int position, int value, HiScoreSource source);

// A time value as minutes and seconds; an empty one shows blank digits.
struct HiScoreTime {
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;
    bool blank = true;
};
HiScoreTime hiScoreTime(int value);

// Up at the first category or down at the last: the buzzer sounds while
// the list is idle and its count is 0, and the count then runs on every
// game tick back to 0 once it is above 30.
struct THiScoreBuzzer {
    static constexpr std::uint8_t kQuietTicks = 30;
    static constexpr std::uint32_t kSound = 0x1807;

    // The player pushed against an end; true when the buzzer sounds.
    bool push(bool listIdle);
    // One display frame (`gameTick`: it carries a game tick).
    void frame(bool gameTick);

    std::uint8_t count = 0;
};

// The list screen, its rows clipped to the list's box: a scissor pane in
// 'Pmap_l' (drawn before the rows) narrows drawing to 'Nlist1''s box, one
// as the last child of 'Nlist1' opens it to the whole screen again, and two
// callbacks on 'Nlist1' and 'Tmenu04' set the same two. A layout without
// 'Nlist1' or 'Pmap_l' draws its rows unclipped.
class THiScoreListScreen final : public TListScreen {
public:
    // 'Nlist1''s box widened by 5 upward and to the right, in the tuned
    // screen's 0.95 scale.
    static constexpr float kClipWiden = 5.0f;
    static constexpr float kClipScale = 0.95f;

    using TListScreen::TListScreen;
    void create(const char* layoutName, std::uint32_t flags) override;
    // The panes' callbacks only: the list moves its rows itself.
    void update() override;

    TCallbackScissor listClip;
    TCallbackScissor fullClip;
    TScissorPane* listPane = nullptr;
    TScissorPane* fullPane = nullptr;

private:
    void clipList();
};

// The list: five rows over the 16 categories, the cursor row in the
// middle; the cursor category's picture and its six values (as minutes and
// seconds in the last category). Up and down move it, B ends the scene
// (not in a test run, which shows random values).
class THiScore final : public TScrollList {
public:
    static constexpr int kRowCount = 5;
    static constexpr int kCursorRow = 2;
    static constexpr std::uint32_t kLoadFlags = 0x20000;

    THiScore();

    void setupRows() override;
    void updateDetail() override;
    int getItemCount() override { return kHiScoreCategories; }
    std::uint64_t getItemMessage(int index) override { return hiScoreLabel(index); }
    void onRowRefilled(int row, int index) override;
    void onRowMoved(int row) override;

    // The value source of this run.
    HiScoreSource source() const { return testMode ? HiScoreSource::Test : HiScoreSource::Records; }

    // The list's extended form (bit 1 of the common play data's flags, read
    // as the screen is made outside a test run): the rows stand 1.55 row
    // heights apart about the cursor row, do not pop, and keep their labels
    // a row height above them; the category's picture gives way to
    // 'Nzudarur', the last category shows 'Notten' too, and the list and its
    // selector stand 25 lower, the selector's lower corners twice the row's
    // height further down.
    static constexpr std::uint8_t kExtendedFlag = 0x2;
    static constexpr float kExtendedSpacing = 1.55f;
    static constexpr float kExtendedDrop = 25.0f;
    bool extended = false;

    DispMemberHighScore* member = nullptr;
    DispMemberHighScore ownMember;
    TScreenBase* mainScreen = nullptr;
    THiScoreListScreen* listScreen = nullptr;
    Q2DPicture* bigPicture = nullptr;
    float bigPictureY = 0.0f;
    Q2DPane* timeGroups[2] = {};        // 'Nheten', 'Notten'
    Q2DPane* extendedPicture = nullptr; // 'Nzudarur'
    // The layout places of 'Nlist1' and 'Nselicon' (x, y), which the
    // extended form lowers.
    Q2DPane* listGroup = nullptr;
    float listPlace[2] = {};
    float selectorPlace[2] = {};
    const QUTImageHeader* pictures[kHiScoreCategories] = {};
    // 0 inside the list, 1 at the first category, 2 at the last.
    int endState = 0;
    THiScoreBuzzer buzzer;
    float detailAlpha = 1.0f;
    std::uint32_t values[kHiScoreValues] = {};
    std::uint32_t minutes[kHiScoreValues] = {};
    std::uint32_t seconds[kHiScoreValues] = {};
    TScaleUpCounter* valueCounters[kHiScoreValues] = {};
    TScaleUpCounter* minuteCounters[kHiScoreValues] = {};
    TScaleUpCounter* secondCounters[kHiScoreValues] = {};
    // The row selector: 'Nselicon' with its four corners (upper left, upper
    // right, lower left, lower right), breathing about the cursor row.
    static constexpr float kSelectorStep = 0.25f;
    static constexpr float kSelectorWave = 0.02f;
    static constexpr float kSelectorRest = 0.85f;
    static constexpr float kSelectorOut = 20.0f;
    // The selector's animated 3D icon on the main screen's 'ota3dl', its
    // animations at twice their rate.
    static constexpr float kSelectorIconSpeed = 2.0f;
    ::dr::Screen::CallBack_Picture* selectorIcon = nullptr;
    Q2DPane* selector = nullptr;
    Q2DPane* selectorCorners[4] = {};
    float selectorPhase = 0.0f;
    float selectorScale = kSelectorRest;
    // The cursor row's label pulses from the top row's colours (the
    // highlight) toward the bottom row's (the normal ones) while the list
    // rests; every other label shows the normal colours. A label's two
    // colour registers are its text box's black and white.
    struct LabelColours {
        GXColor black{};
        GXColor white{};
    };
    static constexpr float kLabelPulseStep = 0.1f;
    float labelPhase = 0.0f;
    LabelColours highlightColours;
    LabelColours normalColours;
    TScrollRow ringRows[kRowCount];
    TScrollMotion ownMotion;
    dr::Screen::ScaleMgr pops[kRowCount];

protected:
    void doCreate(QKRArchive* archive) override;
    void doFadeInDone() override { opened = true; }
    bool doUpdate() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

private:
    void loadPictures(QKRArchive* archive);
    void buildRows();
    void buildCounters(QKRArchive* archive);
    void showValues(int entry);
    void hideWrappedRows(int entry);
    void readPad();
    void fadeDetail();
    void findSelector();
    void placeSelector();
    void spaceExtendedRows();
    void placeExtended();
    void popRows();
};

class THiScoreScene final : public THIOScene {
public:
    static constexpr int kSceneType = 10038;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override { return DispMemberHighScore::kMember; }
    const char* getArchiveName() override { return "res_hiscore.szs"; }
    void doCreateObjects(QKRArchive* archive) override { addObj(new THiScore(), archive); }
};

} // namespace Halvick
