// The title menu: story, two-player battle, challenge, options, high scores
// and extras from the layout, plus the speedrun, co-op and randomizer rows
// the menu builds at run time from the layout's challenge row (each only
// when its letter pictures and panes exist, and only after the one before).
// Mode 1 shows every row; mode 0 hides the challenge row and the cursor
// skips it.
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"

class Q2DPane;
class QUTGamePad;

namespace qil::Screen {

class ArgOpenTitleMenu : public ArgOpen {
public:
    ArgOpenTitleMenu(std::uint32_t mode_, std::int32_t row_) : mode(mode_), row(row_) {}
    std::uint32_t mode;
    std::int32_t row;
};

class TTitleMenu : public TScreenBase {
public:
    static constexpr int kLayoutRows = 6;
    static constexpr int kMaxRows = 9;
    static constexpr int kMaxPictures = 100;
    enum Row : std::int32_t {
        kStory = 0,
        kBattle = 1,
        kChallenge = 2,
        kOptions = 3,
        kHighScores = 4,
        kExtras = 5,
        kSpeedrun = 6,
        kCoop = 7,
        kRandomizer = 8
    };
    enum IconState : std::int32_t { kIconHidden = 0, kIconAppearing = 1, kIconShown = 2, kIconDisappearing = 3 };

    struct Icon {
        E2DCallBack_AnmBase* appear = nullptr;
        E2DCallBack_AnmBase* wait = nullptr;
        std::int32_t state = kIconHidden;
    };

    ~TTitleMenu() override;

    void setController(QUTGamePad* pad_) { pad = pad_; }
    bool isDecide() const { return decided; }
    bool isCancel() const { return cancelled; }
    std::int32_t getRow() const { return row; }
    int rowCount() const { return kLayoutRows + speedrunAdded + coopAdded + randomizerAdded; }
    bool hasSpeedrun() const { return speedrunAdded; }
    bool hasCoop() const { return coopAdded; }
    bool hasRandomizer() const { return randomizerAdded; }
    // Opens straight into the waiting state, without the intro.
    bool openWaiting(ArgOpen* arg);
    void showPictures(int r);
    void hidePictures(int r);

    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    bool doUpdateOpening() override;
    void doEnterWait() override;
    bool doUpdateWaiting() override;
    void doClose(ArgClose* arg) override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TTitleMenu"; }

    bool speedrunAdded = false;
    bool coopAdded = false;
    bool randomizerAdded = false;
    std::int32_t displayPosition = 0;
    float coopRowY[2] = {};
    Q2DPane* fitPane = nullptr;
    float fitScale[2] = {1.0f, 1.0f};
    float fitX[2] = {};
    float fitY[2] = {};
    QUTGamePad* pad = nullptr;
    ECursorCounter cursor;
    std::int32_t row = 0;
    bool decided = false;
    bool cancelled = false;
    std::uint32_t idleCount = 0;
    std::uint32_t idleTotal = 0;
    Icon leftIcons[kMaxRows];
    Icon rightIcons[kMaxRows];
    std::uint32_t mode = 1;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* rowPanes[kMaxRows] = {};
    std::int32_t pictureCounts[kMaxRows] = {};
    Q2DPane* pictures[kMaxRows][kMaxPictures] = {};
    E2DCallBack_AnmBase rowAnims[2][kMaxRows]; // by mode
    E2DCallBack_AnmBase leftAppear[kMaxRows];
    E2DCallBack_AnmBase rightAppear[kMaxRows];
    E2DCallBack_AnmBase leftWait[kMaxRows];
    E2DCallBack_AnmBase rightWait[kMaxRows];
    E2DCallBack_AnmBase intro6;
    E2DCallBack_AnmBase intro5;
    E2DCallBack_CalcAnimation step;
    Q2DPane* iconPanes[kMaxRows][2] = {};
    // The layouts the added rows were cut from: their panes' materials live
    // there, so they stay for the menu's life.
    Z2DScreen::Mgr_tuning* donors[3] = {};
    // Picture buffers copied out of other languages' archives.
    void* letterCopies[32] = {};
    int letterCopyCount = 0;

private:
    struct AddedRow;
    Q2DPane* addRow(QKRArchive* archive, const AddedRow& added);
    void layoutRows(QKRArchive* archive);
    void gatherPictures(int r, std::uint64_t low, std::uint64_t high);
    void bindCallbacks();
    void loadAnimations(QKRArchive* archive);
    E2DCallBack_AnmBase& intro() { return mode == 0 ? intro5 : intro6; }
    int rowOfPosition(int position) const;
    int positionOfRow(int r) const;
    void moveCursorTo(int newRow, int oldRow);
    void iconsAppear(int r);
    void iconsLeave(int r);
    void stepIcons();
};

} // namespace qil::Screen
