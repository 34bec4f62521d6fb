// The day-end result's pages, each a scene over the one record they share
// ("WN", "DE_RSLT"): the title (20010) fades in, stays 90 ticks (A cuts it
// short), fades out and hands on to the item page (20003), which counts
// the day's haul into the money; the creature page (20004) rolls the
// population per colour and, on Z, the day's deaths; the mail page (20005)
// unfolds the day's mail, pages through the older ones and runs the save
// flow, whose end is the record's `mail.result`. A goes forward, B back;
// a page entered again shows itself finished, because the record remembers
// what was shown. The title draws over a frame whose alpha it first makes
// whole, because its own pictures blend with the destination's alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dr/ScreenUtil.h"
#include "wn/MailTable.h"

#include "Screen/ObjBase.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"

class Q2DAnmBase;

class QKRArchive;
class QUTTexture;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace dr::Screen {
class CallBack_CounterRV;
class CallBack_CounterSlot;
class CallBack_CounterDay;
class CallBack_Message;
} // namespace dr::Screen

namespace wn::Screen {

// Which way a day-end page is entered: from the page before it or back
// from the page after it.
enum class DayEndDirection : std::uint8_t { Backward = 0, Forward = 1 };

// A page's start argument: the way it is entered.
class SArgDayEndResultBase : public ::Screen::StartSceneArg {
public:
    explicit SArgDayEndResultBase(DayEndDirection direction_) : direction(direction_) {}
    DayEndDirection direction;
};

class SArgDayEndResultItem final : public ::Screen::SceneArgOf<SArgDayEndResultItem, SArgDayEndResultBase> {
public:
    static constexpr int kSceneType = 20003;
    using SceneArgOf::SceneArgOf;
    int getSceneType() const override { return kSceneType; }
};

class SArgDayEndResultIncP final : public ::Screen::SceneArgOf<SArgDayEndResultIncP, SArgDayEndResultBase> {
public:
    static constexpr int kSceneType = 20004;
    using SceneArgOf::SceneArgOf;
    int getSceneType() const override { return kSceneType; }
};

class SArgDayEndResultMail final : public ::Screen::SceneArgOf<SArgDayEndResultMail, SArgDayEndResultBase> {
public:
    static constexpr int kSceneType = 20005;
    using SceneArgOf::SceneArgOf;
    int getSceneType() const override { return kSceneType; }
};

class DispDayEndResult;
class wnUtilFadePane;

class SceneDayEndResultTitl final : public ::Screen::SceneBase {
public:
    static constexpr int kSceneType = 20010;
    int getSceneType() override { return kSceneType; }
    std::uint32_t getOwnerID() override;
    std::uint64_t getMemberID() override;
    const char* getArchiveName() override { return "result_title_new.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
};

class ObjDayEndResultTitl final : public ::Screen::ObjBase {
public:
    static constexpr std::int32_t kShownTicks = 90;
    static constexpr int kAlphaStep = 16;

    ObjDayEndResultTitl() : ObjBase("ObjDayEndResultTitl") {}

    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DAnmBase* transform = nullptr;
    Q2DAnmBase* texture = nullptr;
    float transformFrame = 0.0f;
    float textureFrame = 0.0f;
    std::int32_t ticks = 0;
    std::uint8_t alpha = 0;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

private:
    void animate();
};

// The frames of a page's window animation: in and out, forward and back.
struct DayEndPageFrames {
    float inStart, inEnd, outStart, outEnd;
    float backInStart, backInEnd, backOutStart, backOutEnd;
};

// What the item, creature and mail pages share: the title strip over the
// page, the page's layout with its window animation and loops, the
// constellation behind it, the opening and closing by the window's frames
// and the way to the page before or after it.
class ObjDayEndResultBase : public ::Screen::ObjBase {
public:
    enum Flag : std::uint32_t {
        kScrolls = 0x01,
        kEnteredBackward = 0x08,
        kLeavingBackward = 0x10,
        kSkipAsked = 0x20,
        kAllShown = 0x40,
        kPopulationShown = 0x80,
        kDeathsShown = 0x100,
    };
    // The loops of the page layout: its texture and colour animations and
    // the title's own loop.
    enum Loop : int { kLoopTexture = 0, kLoopColour = 1, kLoopTitle = 2, kLoopCount = 3 };
    static constexpr std::uint8_t kTitleFadeStep = 8;

    ObjDayEndResultBase(const char* name_, const DayEndPageFrames& frames_) : ObjBase(name_), frames(frames_) {}

    DispDayEndResult* member = nullptr;
    Z2DScreen::Mgr_tuning* titleScreen = nullptr;
    Q2DAnmBase* titleAnims[2] = {};
    float titleFrames[2] = {};
    Z2DScreen::Mgr_tuning* page = nullptr;
    Q2DAnmBase* window = nullptr;
    Q2DAnmBase* loops[kLoopCount] = {};
    float windowFrame = 0.0f;
    float loopFrames[kLoopCount] = {};
    Z2DScreen::Mgr_tuning* constellation = nullptr;
    Q2DAnmBase* constellationAnim = nullptr;
    float constellationFrame = 0.0f;
    float openStart = 0.0f, openEnd = 0.0f, closeStart = 0.0f, closeEnd = 0.0f;
    wnUtilFadePane* titleFade = nullptr;
    std::uint32_t flags = 0;
    std::int32_t step = 0; // the page's own state
    const DayEndPageFrames frames;

protected:
    // The record, checked: anything but ("WN", "DE_RSLT") stops the game.
    DispDayEndResult& checkedMember(int line);
    // The title strip, its animations and its fade.
    void createBase(QKRArchive* archive);
    // The page's layout "<stem>.blo" with its window, title loop and
    // texture and colour loops, and "<constellation>.blo" with its loop;
    // `windowLoads` more loads of the window animation come back in order.
    void createPage(QKRArchive* archive, const char* stem, std::uint32_t flags, const char* constellationStem,
                    Q2DAnmBase** moreLoads, int windowLoads);
    void updateBase();
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doFadeIn() override;
    bool doFadeOut() override;
    void doActiveDone() override;
    void drawBase(Graphics& gfx);
    // The page of the id entered from this one, forward or back; the way
    // is remembered for this page's closing.
    template <typename Arg>
    void turnTo(DayEndDirection direction);
    virtual void updatePage() = 0;

private:
    bool stepWindow(float start, float end, bool closing);
};

// The item page: the day's rows revealed one by one into the income, then
// the money; A skips to the end, and on a finished page goes on.
class ObjDayEndResultItem final : public ObjDayEndResultBase {
public:
    enum Step : std::int32_t { kIdle = 0, kScrollUp = 1, kScrollDown = 2, kReveal = 3, kRevealed = 4, kMoney = 5 };
    enum Fade : int { kArrowUp = 0, kArrowDown = 1, kIcon = 2, kFadeCount = 3 };
    static constexpr int kShownRows = 6;
    static constexpr std::int32_t kStartTopRow = -6;
    static constexpr std::int32_t kStepLength = 8;
    static constexpr std::int32_t kHeldStepLength = 3;
    static constexpr std::int32_t kMoneyWait = 20;
    static constexpr DayEndPageFrames kFrames{0, 29, 116, 145, 170, 202, 270, 299};

    ObjDayEndResultItem() : ObjDayEndResultBase("ObjDayEndResultItem", kFrames) { step = kReveal; }

    Q2DAnmBase* iconLoop = nullptr;
    float iconLoopFrame = 0.0f;
    ::dr::Screen::CallBack_CounterRV* incomeCounter = nullptr;
    ::dr::Screen::CallBack_CounterRV* moneyCounter = nullptr;
    ::dr::Screen::CallBack_CounterRV* rowCounters[2] = {};
    wnUtilFadePane* fades[kFadeCount] = {};
    std::uint32_t shownMoney = 0, shownIncome = 0;
    std::uint32_t shownRowValue[2] = {};
    float offset = 0.0f, pitch = 0.0f;
    std::int32_t topRow = kStartTopRow;
    std::int32_t lastTopRow = 0;
    std::int32_t stepLength = kStepLength;
    std::int32_t stepTick = 1;
    std::int32_t scrollFrom = 0;
    float windowTop = 0.0f, windowHeight = 0.0f;
    std::int32_t timer = 0;
    bool heldUp = false, heldDown = false;
    // The page layout's draws of rows in the last list pass.
    std::int32_t rowDraws = 0;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;
    void updatePage() override;

private:
    void initCounters(QKRArchive* archive);
    void showFinished();
    void stepIdle(const ::dr::Screen::FrameClock& clock);
    void stepScroll(const ::dr::Screen::FrameClock& clock);
    void stepReveal(const ::dr::Screen::FrameClock& clock);
    void showMoney();
    void readPad();
    void skip();
    float offsetBetween(std::int32_t from, std::int32_t to) const;
    void drawRows(Graphics& gfx);
};

// The creature page: per colour whose onion was found the population of
// the day before and now rolls in, reel after reel; Z slides the deaths'
// panel in (and out) and rolls the deaths of the day and of the game.
class ObjDayEndResultIncP final : public ObjDayEndResultBase {
public:
    enum Step : std::int32_t {
        kIdle = 0,
        kToDeaths = 1,
        kDeathsIdle = 2,
        kFromDeaths = 3,
        kPopulationRoll = 4,
        kDeathsRoll = 5,
    };
    static constexpr int kColourSlots = 5;
    static constexpr int kDeathCauses = 7;
    static constexpr std::int32_t kTotalsWait = 20;
    static constexpr float kRollInterval = 0.1f;
    static constexpr DayEndPageFrames kFrames{0, 30, 116, 145, 170, 205, 270, 299};

    ObjDayEndResultIncP() : ObjDayEndResultBase("ObjDayEndResultIncP", kFrames) { step = kPopulationRoll; }

    Q2DAnmBase* populationPanel = nullptr;
    Q2DAnmBase* deathsPanel = nullptr;
    float populationFrame = 399.0f, deathsFrame = 404.0f;
    std::vector<::dr::Screen::CallBack_CounterSlot*> populationReels;
    // The colour slot (0..4) of each population reel pair.
    std::vector<int> reelSlots;
    ::dr::Screen::CallBack_CounterRV* populationTotals[2] = {};
    std::vector<::dr::Screen::CallBack_CounterSlot*> deathReels;
    ::dr::Screen::CallBack_CounterRV* deathTotals[2] = {};
    ::dr::Screen::ScaleMgr arrowScale;
    std::uint32_t previous[6] = {}, now[6] = {};
    std::uint32_t deathsToday[8] = {}, deathsGame[8] = {};
    float arrowAngles[6] = {};
    std::int32_t timer = kTotalsWait;
    // The next reel of the running roll to start.
    std::size_t nextReel = 0;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;
    void updatePage() override;

private:
    void makeReels(QKRArchive* archive);
    bool roll(std::vector<::dr::Screen::CallBack_CounterSlot*>& reels, bool deaths);
    std::uint32_t reelSound(std::size_t reel, bool deaths) const;
    void showTotals();
    void showDeathTotals();
    void finishReels(std::vector<::dr::Screen::CallBack_CounterSlot*>& reels);
    void stepPanels(const ::dr::Screen::FrameClock& clock, bool toDeaths);
    void readPad();
};

class SceneDayEndResultItem final : public ::Screen::SceneBase {
public:
    static constexpr int kSceneType = 20003;
    int getSceneType() override { return kSceneType; }
    std::uint32_t getOwnerID() override;
    std::uint64_t getMemberID() override;
    const char* getArchiveName() override { return "result_item.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
};

class SceneDayEndResultIncP final : public ::Screen::SceneBase {
public:
    static constexpr int kSceneType = 20004;
    int getSceneType() override { return kSceneType; }
    std::uint32_t getOwnerID() override;
    std::uint64_t getMemberID() override;
    const char* getArchiveName() override { return "result_fuetaheta.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
};

// The mail scene loads in its resource command: the table, the day's
// choice (once a day), the icons and its page.
class SceneDayEndResultMail final : public ::Screen::SceneBase {
public:
    static constexpr int kSceneType = 20005;
    int getSceneType() override { return kSceneType; }
    std::uint32_t getOwnerID() override;
    std::uint64_t getMemberID() override;
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void doAfterLoad(Resource::MgrCommand* command) override;

    std::vector<MailEntry> mails;
    QKRArchive* iconArchive = nullptr;
    std::uint8_t history[20] = {};

private:
    void readTable();
    void chooseTodaysMail(DispDayEndResult& record);
};

// The mail page: the newest mail unfolds, L and R page through the
// history, B goes back, A runs the save flow.
class ObjDayEndResultMail final : public ObjDayEndResultBase {
public:
    enum Step : std::int32_t {
        kIdle = 0,
        kNewer = 1,
        kNewerSettle = 2,
        kOlder = 3,
        kOlderSettle = 4,
        kAnnounce = 5,
        kUnfoldX = 6,
        kUnfoldY = 7,
    };
    static constexpr int kHistory = 20;
    static constexpr std::uint8_t kArrowStep = 32;
    static constexpr DayEndPageFrames kFrames{0, 32, 109, 149, 169, 205, 264, 299};

    explicit ObjDayEndResultMail(SceneDayEndResultMail& scene_)
        : ObjDayEndResultBase("ObjDayEndResultMail", kFrames), scene(scene_) {
        step = kAnnounce;
    }

    // What the history entry k (0 the newest) shows; -1 an empty slot.
    int entryMail(int k) const;
    // Whether L finds an older mail from the shown day.
    bool olderExists() const;

    SceneDayEndResultMail& scene;
    Z2DScreen::Mgr_tuning* bigIcon = nullptr;
    Q2DAnmBase* bigIconAnim = nullptr;
    Q2DAnmBase* pageTurn = nullptr;
    Q2DAnmBase* windowCopy = nullptr;
    bool saving = false;
    ::dr::Screen::CallBack_CounterDay* dayCounter = nullptr;
    std::uint32_t shownDayValue = 0;
    std::int32_t today = 0, shownDay = 0;
    float pageTurnFrame = 0.0f;
    // The picture names of each history entry's icon, in order.
    std::vector<std::string> icons[kHistory];
    ::dr::Screen::CallBack_Message* text = nullptr;
    std::int32_t iconTicks = 0;
    wnUtilFadePane* leftArrow = nullptr;
    wnUtilFadePane* rightArrow = nullptr;
    float scaleX = 0.0f, scaleY = 0.0f;
    float velocityX = 0.4f, velocityY = 0.0f;
    std::int32_t envelopeFade = 0;

protected:
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    bool doFadeOut() override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;
    void updatePage() override;

private:
    void loadIcons();
    void showMail();
    void setShown(std::uint64_t paneTag, bool shown);
    void findText();
    void followWindow();
    void stepState(const ::dr::Screen::FrameClock& clock);
    void stepIdle();
    void stepNewer(const ::dr::Screen::FrameClock& clock);
    void stepOlder(const ::dr::Screen::FrameClock& clock);
    void updateSave();
    void animateIcon(const ::dr::Screen::FrameClock& clock);
};

} // namespace wn::Screen
