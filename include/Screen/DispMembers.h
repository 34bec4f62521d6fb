// The display members of the HUD and menu scenes, the banners, the questions
// and the result notices: what the game hands each scene and what the scene
// hands back. Fields keep the order and width the screens read; each class
// names its owner and member tags. Defaults are what a freshly made record
// carries before the game fills it.
#pragma once

#include <cstdint>

#include "Screen/DispMember.h"

class Controller;
template <typename T>
struct Rect;
template <typename A>
class IDelegate1;
class MailSaveData;
class QKRArchive;
class QKRHeap;

namespace dr::Screen {

inline constexpr std::uint32_t kDrmOwner = ::Screen::ownerTag("DRM");
inline constexpr std::uint32_t kHvhvOwner = ::Screen::ownerTag("HVHV");

// The rectangle callback a screen runs each frame with the rectangle an
// object is drawn into (the treasure zoom's window).
using RectCallback = IDelegate1<Rect<float>&>;

// The day-end count-down's progress and the point at which it begins.
class DispMemberDayEndCount final : public DispMember<DispMemberDayEndCount, kHvhvOwner, ::Screen::tag("DAYENDCD")> {
public:
    float progress = 0.0f;
    float countDownPoint = 0.0f;
};

// The sun gauge's ratio and the gauge point of the night warning.
class DispMemberHurryUp final : public DispMember<DispMemberHurryUp, kHvhvOwner, ::Screen::tag("HURRYUP")> {
public:
    float ratio = 0.0f;
    float warningPoint = 0.0f;
};

// The HUDs' counts block, as the digit counters copy it: the sun meter's
// time of day, the day, three counts (the second is 0 on the surface and the
// floor in a cave, shown by the cave counters' day digits), a spare byte and
// the money.
struct HudCounts {
    float sunMeter = 0.0f;
    std::int32_t day = 0;
    std::int32_t count1 = 0;
    std::int32_t count2 = 0;
    std::int32_t count3 = 0;
    std::uint8_t spare = 0;
    std::int32_t money = 0;
};

// One captain's status on a HUD: the life (of the full life), the number
// shown beside it (his squad), the creature kind of his icon (colour x 3 +
// head + 1, 0 none) and his two spray counts.
struct HudCaptain {
    float life = 0.0f;
    std::int32_t shown = 0;
    std::int32_t iconKind = 0;
    std::int32_t spray1 = 0;
    std::int32_t spray2 = 0;
};

// The surface HUD. The day-end count and the hurry-up records ride inside
// it (not chained): the scene stores them every frame for its count-down
// and warning objects.
class DispMemberGround final : public DispMember<DispMemberGround, kDrmOwner, ::Screen::tag("GROUND")> {
public:
    DispMemberGround() {
        dayEndCount.progress = dayEndCount.countDownPoint = 0.9f;
        hurryUp.ratio = hurryUp.warningPoint = 0.8f;
    }

    HudCounts counts;
    HudCaptain captain1;
    std::uint8_t captain1Current = 0;
    HudCaptain captain2;
    std::uint8_t captain2Current = 0;
    float sensorDistance = 0.0f;
    std::int32_t sensorState = 0;
    std::uint8_t sensorShown = 0;
    std::uint8_t sunMeterShown = 0;
    std::uint8_t presidentFace = 0; // the second gauge shows the president
    std::uint8_t spray1Got = 0;
    std::uint8_t spray2Got = 0;
    std::uint8_t spray1First = 0; // the spray arrives: shown once
    std::uint8_t spray2First = 0;
    std::uint8_t sensorFlag1 = 0;
    std::uint8_t sensorFlag2 = 0;
    DispMemberDayEndCount dayEndCount;
    DispMemberHurryUp hurryUp;
};

// The cave HUD: `counts.money` holds the money with the cave's haul.
class DispMemberCave final : public DispMember<DispMemberCave, kDrmOwner, ::Screen::tag("CAVE")> {
public:
    HudCounts counts;
    HudCaptain captain1;
    std::uint8_t captain1Current = 0;
    HudCaptain captain2;
    std::uint8_t captain2Current = 0;
    float sensorDistance = 0.0f;
    std::int32_t sensorState = 0;
    std::uint8_t sensorShown = 0;
    std::uint8_t presidentFace = 0;
    std::uint8_t lastFloor = 0;
    std::uint8_t sensorOpens = 0; // the first time the sensor is shown
    std::uint8_t sensorFlag1 = 0;
    std::uint8_t sensorFlag2 = 0;
    std::uint8_t spray1Got = 0;
    std::uint8_t spray2Got = 0;
};

// The battle HUD. `result` is the HUD's own: 0 running, 1 decided, 2 its
// end show is over.
class DispMemberVs final : public DispMember<DispMemberVs, kDrmOwner, ::Screen::tag("VS")> {
public:
    std::int32_t result = 0;
    HudCounts counts; // not read by the battle HUD
    HudCaptain captain1;
    std::uint8_t captain1Current = 0;
    HudCaptain captain2;
    std::uint8_t captain2Current = 0;
    std::int32_t panelCount1 = 0; // the player's colour on the map
    std::int32_t panelCount2 = 0;
    std::int32_t yellowMarbles1 = 0; // 0-4
    std::int32_t yellowMarbles2 = 0;
    std::uint8_t capturedMarble1 = 0; // the opponent took the player's marble
    std::uint8_t capturedMarble2 = 0;
    std::uint8_t obakeOn1 = 0; // translucent
    std::uint8_t obakeOn2 = 0;
    float obakeTime1 = 0.0f; // seconds
    float obakeTime2 = 0.0f;
};

// The challenge HUDs of one and two players share their fields: the counts
// (the floor in `count2`), both captains, the treasure points in `money`,
// the time with this floor's bonus, the creatures lost, and the end
// count-down's record (not chained).
template <typename Derived, std::uint64_t Member>
class DispMemberChallenge : public DispMember<Derived, kDrmOwner, Member> {
public:
    HudCounts counts;
    HudCaptain captain1;
    std::uint8_t captain1Current = 0;
    HudCaptain captain2;
    std::uint8_t captain2Current = 0;
    std::int32_t money = 0;
    std::uint8_t flag = 0;
    float timeLeft = 0.0f;  // seconds
    float timeBonus = 0.0f; // seconds
    std::int32_t lost = 0;
    DispMemberDayEndCount dayEndCount;
};

class DispMemberChallenge2P final : public DispMemberChallenge<DispMemberChallenge2P, ::Screen::tag("CHAL2P")> {};
class DispMemberChallenge1P final : public DispMemberChallenge<DispMemberChallenge1P, ::Screen::tag("CHAL1P")> {};

// The pause menu's pages. A page's `finishCode` is what it leaves for the
// facade's answer.
class DispMemberSMenuPause final : public DispMember<DispMemberSMenuPause, kDrmOwner, ::Screen::tag("SM_PAUSE")> {
public:
    std::int32_t value = 0; // not read by the pages
    std::int32_t money = 0;
    std::int32_t finishCode = 0; // 2 continue, 3 end the day, 4 the third row
};

class DispMemberSMenuPauseDoukutu final
    : public DispMember<DispMemberSMenuPauseDoukutu, kDrmOwner, ::Screen::tag("PAUSE_D")> {
public:
    std::int32_t caveMoney = 0;
    std::int32_t money = 0;
    std::uint8_t debtOpen = 0; // the facade's: `money` below 10000
    std::uint8_t warningTexts = 0;
    std::int32_t finishCode = 0; // 5 continue, 6 give up
};

class DispMemberSMenuItem final : public DispMember<DispMemberSMenuItem, kDrmOwner, ::Screen::tag("SM_ITEM")> {
public:
    std::int32_t upCount = 0;
    std::int32_t upSubCount = 0;
    std::int32_t downCount = 0;
    std::int32_t downSubCount = 0;
    std::uint8_t owned[12] = {}; // one per power-up item
    std::uint8_t upWindow = 0;
    std::uint8_t downWindow = 0;
};

// The map page's counts: a first word, then per creature colour the Onion's
// (or ship's) count and the field's, and the creatures free of a squad.
struct SMenuMapCounts {
    std::int32_t first = 0;
    std::int32_t inOnion[5] = {};
    std::int32_t onField[5] = {};
    std::int32_t free = 0;
    std::int32_t spare = 0;
};

class DispMemberSMenuMap final : public DispMember<DispMemberSMenuMap, kDrmOwner, ::Screen::tag("SM_MAP")> {
public:
    SMenuMapCounts counts;
    std::int32_t area = 0;
    std::uint32_t caveId = 0;
    std::uint8_t colourFound[5] = {};
    std::uint8_t inCave = 0; // the facade's copy of the manager's
    std::uint8_t fromHUD = 0;
};

class DispMemberSMenuPauseVS final : public DispMember<DispMemberSMenuPauseVS, kDrmOwner, ::Screen::tag("SM_PS_VS")> {
public:
    std::int32_t finishCode = 1; // 2 continue, 7 quit
};

class DispMemberSMenuCont final : public DispMember<DispMemberSMenuCont, kDrmOwner, ::Screen::tag("SM_CONT")> {};

// The pause menu's six pages in one record: each page finds its own inside
// the copy its scene keeps.
class DispMemberSMenuAll final : public DispMember<DispMemberSMenuAll, kDrmOwner, ::Screen::tag("SM_ALL")> {
public:
    // `menuMode`: the story's menu (its map page first) or the battle's.
    static constexpr std::int32_t kStory = 0;
    static constexpr std::int32_t kBattle = 1;

    void doSetSubMember() override {
        addSubMember(&pause);
        addSubMember(&pauseDoukutu);
        addSubMember(&item);
        addSubMember(&map);
        addSubMember(&pauseVs);
        addSubMember(&cont);
    }

    DispMemberSMenuPause pause;
    DispMemberSMenuPauseDoukutu pauseDoukutu;
    DispMemberSMenuItem item;
    DispMemberSMenuMap map;
    DispMemberSMenuPauseVS pauseVs;
    DispMemberSMenuCont cont;
    std::int32_t menuMode = kStory;
    std::uint8_t confirmLock = 0; // the pages refuse their confirmation windows
};

// The cave floor banner.
class DispMemberFloor final : public DispMember<DispMemberFloor, kDrmOwner, ::Screen::tag("FLOOR")> {
public:
    std::int32_t floor = 0;
    std::uint32_t caveId = 0; // a four-letter cave tag such as 't_01'
    std::uint8_t startHold = 0;
    std::uint8_t liftBlack = 0;
    std::uint8_t ready = 0;
};

// One container's page: a creature colour's counts, and the answer.
class DispMemberContena final : public DispMember<DispMemberContena, kDrmOwner, ::Screen::tag("CONTENA")> {
public:
    // The answers in `result`.
    static constexpr std::int32_t kOpened = 0;
    static constexpr std::int32_t kRunning = 1;
    static constexpr std::int32_t kDecided = 2;
    static constexpr std::int32_t kCancelled = 3;
    static constexpr std::int32_t kConfirmed = 4;

    std::int32_t kind = -1; // the creature colour 0-4
    std::int32_t inContainer = 0;
    std::int32_t containerLimit = 0;
    std::int32_t inSquad = 0;
    std::int32_t fieldLimit = 0;
    std::int32_t squadTotal = 0;
    std::int32_t onMap = 0;     // less those the generators placed
    std::int32_t fieldFree = 0; // the limit less the generator-placed ones
    std::int32_t spare = 0;
    std::uint8_t inGroup = 0; // opened from the ship menu
    std::int32_t result = kOpened;
    std::uint16_t count = 0;    // the number the player moved
    std::int16_t netChange = 0; // positive for creatures put in
};

// The ship menu's choice: 1 container A, 2 container B, 0 closed.
class DispMemberUfoMenu final : public DispMember<DispMemberUfoMenu, kDrmOwner, ::Screen::tag("UFOMENU")> {
public:
    std::int32_t choice = 0;
    std::uint8_t flag = 0;
};

// The ship's menu and its two containers in one record.
class DispMemberUfoGroup final : public DispMember<DispMemberUfoGroup, kDrmOwner, ::Screen::tag("UFO_GRP")> {
public:
    void doSetSubMember() override {
        addSubMember(&ufoMenu);
        addSubMember(&contenaA);
        addSubMember(&contenaB);
    }

    DispMemberUfoMenu ufoMenu;
    DispMemberContena contenaA; // the container of kind 4
    DispMemberContena contenaB; // the container of kind 3
    std::uint8_t hasContenaA = 0;
    std::uint8_t hasContenaB = 0;
    std::uint8_t presidentFace = 0;
};

// The course name banner.
class DispMemberCourseName final : public DispMember<DispMemberCourseName, kDrmOwner, ::Screen::tag("COURSE")> {
public:
    std::int32_t course = 0;
    std::uint8_t startHold = 0;
    std::uint8_t liftBlack = 0;
};

// The enter-cave question; the leave-cave and go-deeper questions extend it.
class DispMemberAnaDemo : public DispMember<DispMemberAnaDemo, kDrmOwner, ::Screen::tag("ANA_DEMO")> {
public:
    std::int32_t treasuresFound = -1; // shown only when both are 0 or more
    std::int32_t treasuresTotal = -1;
    std::int32_t enterCount = 0; // 0: none can go in
    std::int32_t zibbiTotal = 0;
    std::uint32_t caveId = 0;
    std::uint8_t textsStill = 0;
    std::uint8_t totalKnown = 0;
    std::uint8_t answerYes = 0;
    // Set from the opening until the window has closed: a question the game
    // asks about before its window has run must not read as answered no.
    std::uint8_t open = 1;
    std::int32_t spare = 0;
    std::uint8_t warning = 0;
    std::uint8_t strongWarning = 0;
    std::uint8_t challenge = 0;
};

class DispMemberKanketuMenu final
    : public DispMember<DispMemberKanketuMenu, kDrmOwner, ::Screen::tag("KANKETU"), DispMemberAnaDemo> {};

class DispMemberCaveMore final
    : public DispMember<DispMemberCaveMore, kDrmOwner, ::Screen::tag("CAVEMORE"), DispMemberAnaDemo> {};

// The treasure appraisal.
class DispMemberKantei final : public DispMember<DispMemberKantei, kDrmOwner, ::Screen::tag("KANTEI")> {
public:
    std::int32_t value = 0;
    std::int32_t total = 0; // the money including the item
    RectCallback* onFrame = nullptr;
    std::uint64_t messageTag = 0; // 0 none
    std::int32_t itemIndex = 0;
    std::int32_t caveMoney = 0;
    std::uint8_t totalReached = 0;
    Controller* secondPad = nullptr;
    std::uint8_t finished = 0; // set by the screen at its end
    std::int32_t windowKind = 0;
    std::uint8_t inCave = 0;
    std::uint8_t startSound = 0;
};

// The special item obtained; it never reports an end.
class DispMemberSpecialItem final : public DispMember<DispMemberSpecialItem, kDrmOwner, ::Screen::tag("SP_ITEM")> {
public:
    RectCallback* onFrame = nullptr;
    std::uint8_t startSound = 1;
};

// The save question: while `soundOn` is set its object keeps a system sound
// going.
class DispMemberSave final : public DispMember<DispMemberSave, kDrmOwner, ::Screen::tag("SAVE")> {
public:
    std::uint8_t soundOn = 1;
};

// The final message's question: 1 yes, 2 no, 0 until answered.
class DispMemberFinalMessage final : public DispMember<DispMemberFinalMessage, kDrmOwner, ::Screen::tag("FINALMSG")> {
public:
    std::int32_t answer = 0;
};

// The world map's information windows.
class DispMemberWorldMapInfoWin0 final
    : public DispMember<DispMemberWorldMapInfoWin0, kDrmOwner, ::Screen::tag("WMapWin0")> {
public:
    std::int32_t result = 0; // 0 first row or cancel, 1 second row
    std::uint64_t textYes = 0;
    std::uint64_t textNo = 0;
    std::uint8_t bgAlpha = 180;
    std::uint8_t startRow = 0;
};

class DispMemberWorldMapInfoWin1 final
    : public DispMember<DispMemberWorldMapInfoWin1, kDrmOwner, ::Screen::tag("WMapWin1")> {
public:
    std::int32_t result = 0; // 0 first row, 1 second row or cancel
    std::uint8_t bgAlpha = 180;
};

} // namespace dr::Screen

namespace Halvick {

// The high-score list over the challenge records: the archive of its
// pictures, and `flag`, set once the list has closed (the facade reads and
// clears it).
class DispMemberHighScore final
    : public dr::Screen::DispMember<DispMemberHighScore, dr::Screen::kHvhvOwner, ::Screen::tag("HISC")> {
public:
    QKRArchive* archive = nullptr;
    std::uint8_t flag = 0;
};

} // namespace Halvick

namespace Z2DScreen {
class Mgr;
}

namespace wn::Screen {

inline constexpr std::uint32_t kWnOwner = ::Screen::ownerTag("WN");

// The debt-payment notice: kind 0 a share repaid (its percent), 1 the debt
// paid off, 2 the treasure notice.
class DispPayDept final : public dr::Screen::DispMember<DispPayDept, kWnOwner, ::Screen::tag("PAY_DEPT")> {
public:
    DispPayDept() = default;
    DispPayDept(int kind_, int percent_) : kind(kind_), percent(percent_) {}

    std::int32_t kind = 0;
    std::int32_t percent = 0;
};

// The ready / go notice before a battle or challenge.
class DispReadyGo final : public dr::Screen::DispMember<DispReadyGo, kWnOwner, ::Screen::tag("READY_GO")> {
public:
    std::int32_t result = 0;
    std::uint8_t twoPlayers = 0;
    std::uint8_t toFinalFloor = 0; // switches to the last-floor notice after it
    std::int32_t challenge = 0;
};

// The last-floor notice.
class DispFinalFloor final : public dr::Screen::DispMember<DispFinalFloor, kWnOwner, ::Screen::tag("FIN_FLR")> {
public:
    std::uint8_t twoPlayers = 0;
};

// The battle won or lost (`result` 3 once closed).
class DispWinLose final : public dr::Screen::DispMember<DispWinLose, kWnOwner, ::Screen::tag("WIN_LOSE")> {
public:
    DispWinLose() = default;
    DispWinLose(int kind_, int result_) : kind(kind_), result(result_) {}

    std::int32_t kind = 0;
    std::int32_t result = 0;
};

// Why the battle ended: one reason per player (-1 none).
class DispWinLoseReason final : public dr::Screen::DispMember<DispWinLoseReason, kWnOwner, ::Screen::tag("WL_RSN")> {
public:
    std::int32_t reason1 = -1;
    std::int32_t reason2 = -1;
};

// The result screens' answer once the player has closed them.
inline constexpr std::int32_t kResultClosed = 1;

// One row of the cave result: a kind brought out or lost (or the creature
// remains lumped together, unit value -1). `nameTag` 0 shows no name.
struct CaveResultRow {
    std::uint64_t nameTag = 0;
    const void* texture = nullptr; // the kind's result picture (a QUTTexture), not owned
    std::int32_t kept = 0;         // brought out
    std::int32_t lost = 0;         // lost on the way
    std::int32_t value = 0;        // kept x unit
    std::int32_t unit = 0;         // -1 where the row lumps kinds of different values
};

// The cave result: what an expedition brought back and the cave's counts.
// `rowList` points at `rows` rows; `summarise` fills the three sums from
// them. `result` is `kResultClosed` once the player has been through the save
// flow.
class DispCaveResult final : public dr::Screen::DispMember<DispCaveResult, kWnOwner, ::Screen::tag("C_RSLT")> {
public:
    // Counted rows: a unit value above 0 or a loss; the value total: the rows
    // of a unit value above 0 or without a loss; the lost total: every loss.
    void summarise() {
        countedRows = lostTotal = valueTotal = 0;
        for (std::int32_t i = 0; rowList && i < rows; ++i) {
            const CaveResultRow& row = rowList[i];
            if (row.unit > 0 || row.lost != 0) ++countedRows;
            lostTotal += row.lost;
            if (row.unit > 0 || row.lost == 0) valueTotal += row.value;
        }
    }

    QKRHeap* heap = nullptr;
    const CaveResultRow* rowList = nullptr;
    std::int32_t rows = 0;
    std::int32_t countedRows = 0;
    std::int32_t lostTotal = 0;
    std::int32_t collected = 0;   // the cave's treasures the player owns now
    std::int32_t collectable = 0; // and its treasure total
    std::int32_t valueTotal = 0;
    std::int32_t money = 0;
    std::int32_t deaths = 0; // creatures lost in the cave today
    std::uint8_t debtRepaid = 0;
    std::uint8_t complete = 0; // the first completion of the cave
    std::int32_t result = 0;
};

// The day-end result's pages, one scene each (title, treasures, creatures
// gained and lost, mail), found inside the one record they share.
class DispDayEndResultTitl final
    : public dr::Screen::DispMember<DispDayEndResultTitl, kWnOwner, ::Screen::tag("DER_TITL")> {};

// The day's haul: its rows (the cave result's kind of row; a lumped row of
// remains has unit value -1), their counts and values summed.
class DispDayEndResultItem final
    : public dr::Screen::DispMember<DispDayEndResultItem, kWnOwner, ::Screen::tag("DER_ITEM")> {
public:
    void set(const CaveResultRow* rowList_, std::int32_t rows_, std::int32_t itemsToday_, std::int32_t money_,
             std::uint8_t debtRepaid_) {
        rowList = rowList_;
        rows = rowList_ ? rows_ : 0;
        totalCount = income = 0;
        for (std::int32_t i = 0; i < rows; ++i) {
            totalCount += rowList[i].kept;
            income += rowList[i].value;
        }
        itemsToday = itemsToday_;
        money = money_;
        debtRepaid = debtRepaid_;
    }

    const CaveResultRow* rowList = nullptr;
    std::int32_t rows = 0;
    std::int32_t totalCount = 0;
    std::int32_t income = 0;
    std::int32_t itemsToday = 0;
    std::int32_t money = 0;
    std::uint8_t debtRepaid = 0;
    std::uint8_t shown = 0; // set by the item page
};

// The creature page's numbers: the population by colour (in the page's
// order of colours 1, 2, 0, 4, 3, then the total) at the end of the day
// before and now, the deaths by cause today and of the whole game (the
// last of each the total), and which onions were found (bit 0 colour 1,
// then 2, 0, 4, 3).
struct DayEndCreatureRecord {
    static constexpr int kPopulation = 6;
    static constexpr int kDeaths = 8;
    std::int32_t previous[kPopulation] = {};
    std::int32_t now[kPopulation] = {};
    std::int32_t deathsToday[kDeaths] = {};
    std::int32_t deathsGame[kDeaths] = {};
    std::uint8_t onions = 0;
};

class DispDayEndResultIncP final
    : public dr::Screen::DispMember<DispDayEndResultIncP, kWnOwner, ::Screen::tag("DER_INCP")> {
public:
    const DayEndCreatureRecord* record = nullptr;
    std::uint8_t shown = 0;
    std::uint8_t deathsShown = 0;
};

// The mail page: the heap its icons load on, the solid heap made on the
// first visit of the day (the day's mail is chosen then, and only then),
// the mail category of the day, and `result`: 0 open, 1 the save flow
// ended and play goes on, 2 quit to the file select.
class DispDayEndResultMail final
    : public dr::Screen::DispMember<DispDayEndResultMail, kWnOwner, ::Screen::tag("DER_MAIL")> {
public:
    static constexpr std::int32_t kGoOn = 1;
    static constexpr std::int32_t kQuit = 2;

    QKRHeap* heap = nullptr;
    QKRHeap* solidHeap = nullptr;
    // The play data's record of mails read and the history, which the
    // page's choice writes (the screens reach no play data of their own).
    MailSaveData* mails = nullptr;
    std::int32_t category = 0;
    std::int32_t result = 0;
    std::uint8_t shown = 0;
    std::int32_t chosen = -1;
    std::int32_t day = 0;
};

class DispDayEndResult final : public dr::Screen::DispMember<DispDayEndResult, kWnOwner, ::Screen::tag("DE_RSLT")> {
public:
    void doSetSubMember() override {
        addSubMember(&title);
        addSubMember(&item);
        addSubMember(&incP);
        addSubMember(&mail);
    }

    DispDayEndResultTitl title;
    DispDayEndResultItem item;
    DispDayEndResultIncP incP;
    DispDayEndResultMail mail;
};

// One statistic: the player's value, the three best of its record table
// (-1 empty) and the rank the value took there (-1 none).
struct FinalResultImage {
    // The statistic's picture panel, when built (owned by the heap it was
    // built on).
    Z2DScreen::Mgr* screen = nullptr;
    std::int32_t value = -1;
    std::int32_t best[3] = {-1, -1, -1};
    std::int32_t newRank = -1;
};

struct FinalResultImageSet {
    static constexpr int kCount = 16;
    // The play time's statistic, in minutes.
    static constexpr int kPlayTime = 15;
    FinalResultImage images[kCount];
};

// The ending's final result (`complete` for the complete ending; `images`
// the sixteen statistics, blank when null); `result` is `kResultClosed`
// once the player closed it.
class DispFinalResult final : public dr::Screen::DispMember<DispFinalResult, kWnOwner, ::Screen::tag("F_RSLT")> {
public:
    const void* records = nullptr; // the high-score records, once entered
    const FinalResultImageSet* images = nullptr;
    std::int32_t result = 0;
    std::uint8_t complete = 0;
};

} // namespace wn::Screen
