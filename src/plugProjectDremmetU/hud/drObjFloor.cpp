/*
 * Shows the name of a cave or stage with its floor number over a black, and for a battle stage a
 * rule window with a tip. The four characters of the cave id decide the message, the kind of title
 * animation and the colours. createWith builds the screens from the record; each phase then
 * refreshes positions, colours and titles through updateCommon, which also watches the record for
 * the hold, the black and the ready flag. doDraw steps the black and layers everything by the
 * current fade ratio. A non-null ruleWindow marks a battle stage throughout.
 */
#include "dr/ObjFloor.h"

#include <algorithm>

#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenParms.h"
#include "dr/ScreenUtil.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjFloorSource = "drObjFloor";
constexpr int kJapanese = 5;
constexpr std::uint64_t kUnknownCave = ::Screen::tag("8395_00");
constexpr std::uint64_t kFloorWord = ::Screen::tag("8382_00");
constexpr std::uint64_t kFirstTip = ::Screen::tag("2021_00");
constexpr std::uint64_t kFirstTipIcon = ::Screen::tag("Nsub_i00");
// The default record of a banner opened without one.
constexpr std::int32_t kDummyFloor = 55;
constexpr std::uint32_t kDummyCave = std::uint32_t(::Screen::tag("t_01"));
// The floor number's places, and how many always show.
constexpr std::uint16_t kFloorPlaces = 3;
constexpr std::uint16_t kFloorShown = 2;
constexpr float kNameScaleY = 0.95f;
constexpr float kPressAMin = 0.5f;
constexpr float kPressAPeriod = 1.0f;

// The cave's letters and number of a tag such as 'c_12': its first two
// characters and its last two as a number (-1 when they are no digits).
std::uint16_t prefixOf(std::uint32_t id) { return std::uint16_t(id >> 16); }
int numberOf(std::uint32_t id) {
    const int tens = int((id >> 8) & 0xFF) - '0', ones = int(id & 0xFF) - '0';
    // The range tests below start at 0 or 1, so -1 fits none of them and such an id falls through
    // to the unknown cave.
    if (tens < 0 || tens > 9 || ones < 0 || ones > 9) return -1;
    return tens * 10 + ones;
}
// The first character goes into the high byte, the same layout prefixOf takes from an id, so the
// two can be compared directly.
constexpr std::uint16_t prefix(const char* two) {
    return std::uint16_t(std::uint8_t(two[0]) << 8 | std::uint8_t(two[1]));
}

// A message tag "NNNN_00" of the number.
std::uint64_t messageOf(int number) {
    // The digits are written from the ones upward, position 4 being the last of the four: 4912
    // puts 2, 1, 9 and 4 into positions 4 to 7 and gives "4912_00". A number above 9999 would lose
    // its higher digits.
    std::uint64_t tag = ::Screen::tag("0000_00");
    for (int position = 4; position <= 7; ++position, number /= 10)
        tag = ::dr::Screen::setTagDigit(tag, position, number % 10);
    return tag;
}

// The story and course caves with a message of their own, by number.
struct NumberedCaves {
    // count says how many messages are real; a 0 at the end only fills the array and is not
    // reached through storyRow.
    const char* prefix;
    int count;
    int messages[4];
};
constexpr NumberedCaves kStoryCaves[] = {
    {"t_", 3, {8395, 8399, 8400, 0}},
    {"f_", 4, {8396, 8398, 8401, 8410}},
    {"y_", 4, {8397, 8402, 8403, 8411}},
    {"l_", 3, {8412, 8413, 8414, 0}},
};

// A row is returned only if the number lies from 1 to its count, which lets getCaveNameMessage use
// number - 1 as the index.
const NumberedCaves* storyRow(std::uint32_t id) {
    for (const NumberedCaves& row : kStoryCaves) {
        const int n = numberOf(id);
        if (prefixOf(id) == prefix(row.prefix) && n >= 1 && n <= row.count) return &row;
    }
    return nullptr;
}

// The last number is included, so "c_" with 29 covers thirty ids from 00 to 29.
bool inNumbered(std::uint32_t id, const char* two, int last) {
    const int n = numberOf(id);
    return prefixOf(id) == prefix(two) && n >= 0 && n <= last;
}
bool isChallengeCave(std::uint32_t id) {
    // The id '_uni' ends in no digits and fails the numbered test, so it is compared whole.
    return inNumbered(id, "c_", 29) || id == std::uint32_t(::Screen::tag("_uni"));
}
bool isBattleStage(std::uint32_t id) { return inNumbered(id, "vs", 9); }

} // namespace

// Examples: 'c_12' gives 4900 + 12, so "4912_00"; 'vs03' gives "4773_00"; 'f_03' takes the third
// message of its row, "8401_00". An id that fits nothing gets "8395_00", the same message as
// 't_01'.
std::uint64_t ObjFloor::getCaveNameMessage(std::uint32_t caveId) {
    if (caveId == std::uint32_t(::Screen::tag("_uni"))) return messageOf(9996);
    if (inNumbered(caveId, "c_", 29)) return messageOf(4900 + numberOf(caveId));
    if (isBattleStage(caveId)) return messageOf(4770 + numberOf(caveId));
    if (const NumberedCaves* row = storyRow(caveId)) return messageOf(row->messages[numberOf(caveId) - 1]);
    return kUnknownCave;
}

CaveKind ObjFloor::caveKind(std::uint32_t caveId) {
    if (storyRow(caveId)) return CaveKind::kStory;
    if (isBattleStage(caveId)) return CaveKind::kBattle;
    return CaveKind::kOther;
}

// Returns the index into the colour arrays of paint, so it must stay within 0 to 2. Story caves
// and unknown ids share set 0, challenge caves take 1 and battle stages 2; caveKind counts
// challenge caves as kOther, hence the second test.
int ObjFloor::colourSet(std::uint32_t caveId) {
    switch (caveKind(caveId)) {
    case CaveKind::kStory: return 0;
    case CaveKind::kBattle: return 2;
    case CaveKind::kOther: break;
    }
    return isChallengeCave(caveId) ? 1 : 0;
}

// A floor of one digit gets the extra shift f15: floor 9 is moved by f11 + f15, floor 10 by f11
// alone.
float ObjFloor::kaisuuX(float restX, std::int32_t floor) {
    const ObjFloorParms& parms = objFloorParms;
    return restX + parms.f11 + (floor <= 9 ? parms.f15 : 0.0f);
}

bool ObjFloor::doStart(const ::Screen::StartSceneArg*) {
    timing.fadeTime = timing.fadeRatio = 0.0f;
    // Clears every 2D particle at the start, whereas doActiveDone removes only the titles' own
    // group. The manager may be null in both.
    if (particle2dMgr) particle2dMgr->killAll();
    return true;
}

bool ObjFloor::doEnd(const ::Screen::EndSceneArg*) {
    timing.fadeTime = 0.0f;
    return true;
}

void ObjFloor::doActiveDone() {
    timing.fadeTime = 0.0f;
    if (particle2dMgr) particle2dMgr->killGroup(TitleMsg::kEffectGroup);
}

// A dummy record is replaced by a default one with a floor and a story cave filled in; a null or
// foreign record panics.
void ObjFloor::takeMember(::dr::Screen::DispMemberBase* given) {
    using ::dr::Screen::DispMemberFloor;
    if (given && given->isID(DispMemberFloor::kOwner, DispMemberFloor::kMember)) {
        member = static_cast<DispMemberFloor*>(given);
    } else if (given && given->isID(::dr::Screen::DispMemberDummy::kOwner, ::dr::Screen::DispMemberDummy::kMember)) {
        member = new DispMemberFloor();
        member->floor = kDummyFloor;
        member->caveId = kDummyCave;
    } else {
        QUTException::panic(kDrObjFloorSource, __LINE__, "ERR! in ObjFloor Create失敗！\n");
    }
}

// The rule window of a battle stage: a random tip with its icon, the
// loading notice, and "press A" hidden until the stage is ready.
void ObjFloor::loadRuleWindow(QKRArchive* archive) {
    using ::dr::Screen::searchPane;
    ruleWindow = new Z2DScreen::Mgr_tuning();
    ruleWindow->set("vs_title_rule_window.blo", kLoadFlags, archive);
    ruleTip = searchPane(ruleWindow, ::Screen::tag("Trule_m5"));
    pressA = searchPane(ruleWindow, ::Screen::tag("Pabutton"));
    loading = searchPane(ruleWindow, ::Screen::tag("Tloading"));
    // The icons' tags follow one another, so adding i to the first tag raises its last character:
    // Nsub_i00, Nsub_i01 and so on.
    for (int i = 0; i < kRuleTips; ++i) tipIcons[i] = searchPane(ruleWindow, kFirstTipIcon + std::uint64_t(i));
    pressA->hide();
    loading->show();
    for (Q2DPane* icon : tipIcons) icon->hide();
    // A draw r below 32768 is scaled to a whole number from 0 to kRuleTips - 1; the min holds
    // anything larger to the last tip, so the icon index stays in range.
    const int tip = std::min(kRuleTips - 1, int(float(pc_rand()) * float(kRuleTips) / 32768.0f));
    // Only one digit of the tag is replaced, from 1 upwards, so this numbering has room for nine
    // tips.
    ruleTip->setUserInfo(::dr::Screen::setTagDigit(kFirstTip, 4, 1 + tip));
    tipIcons[tip]->show();
    pressAFader.setBlinkArea(kPressAMin, 1.0f);
    ::dr::Screen::setInfluencedAlphaAll(ruleWindow);
    ::dr::Screen::setCallBack_Message(ruleWindow);
    ruleAnimations = new ::dr::Screen::AnimGroup(kRuleAnimations);
    for (const char* animation : {"vs_title_rule_window.btk", "vs_title_rule_window_02.btk"})
        ruleAnimations->addScreenAnim(archive, ruleWindow, animation, 1.0f);
    ruleAnimations->setFrame(0.0f);
    ruleAnimations->setRepeat(true);
    ruleAnimations->setSpeed(1.0f);
    ruleAnimations->start();
}

// The kind picks the title's class, and with it how the letters move. Only the wave takes
// parameters of its own, so it is set up through its own type before being stored as the common
// one.
void ObjFloor::makeTitles() {
    const ObjFloorParms& parms = objFloorParms;
    Q2DPane* titlePane = ::dr::Screen::searchPane(nameScreen, ::Screen::tag("title"));
    nameMessage = getCaveNameMessage(member->caveId);
    float lift = parms.f21;
    switch (caveKind(member->caveId)) {
    case CaveKind::kStory:
        nameTitle = new TitleMsgDrop(fontScreen, titlePane, nameMessage);
        lift = parms.f20;
        break;
    case CaveKind::kBattle:
        nameTitle = new TitleMsgClash(fontScreen, titlePane, nameMessage);
        lift = parms.f22;
        break;
    case CaveKind::kOther: {
        auto* wave = new TitleMsgWave(fontScreen, titlePane, nameMessage);
        wave->setWave(parms.f16, parms.f17, parms.f18, parms.f19);
        nameTitle = wave;
        break;
    }
    }
    // The lift depends on the kind chosen above and is set before the title is laid out and
    // started.
    nameTitle->effectLift = lift;
    nameTitle->layout(TitleAlign::kCentred);
    nameTitle->start();
    floorWord = new TitleMsg(fontScreen, ::dr::Screen::searchPane(nameScreen, ::Screen::tag("chika")), kFloorWord);
    floorWord->layout(TitleAlign::kRight);
}

void ObjFloor::createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive) {
    takeMember(given);
    timing.holdTime = objFloorParms.f3;
    // With no system object the other font is loaded.
    const bool japanese = sys && sys->language == kJapanese;
    fontScreen = new Z2DScreen::Mgr_tuning();
    fontScreen->set(japanese ? "new_font_0.blo" : "new_font_0_eng_pal.blo", kLoadFlags, archive);
    nameScreen = new Z2DScreen::Mgr_tuning();
    nameScreen->set("font_name.blo", kLoadFlags, archive);
    // Must come after takeMember, and only battle stages pass; the later tests of ruleWindow rely
    // on it staying null otherwise.
    if (caveKind(member->caveId) == CaveKind::kBattle) loadRuleWindow(archive);
    Q2DPane* single = ::dr::Screen::searchPane(nameScreen, ::Screen::tag("fc_c"));
    // The single-digit pane is taken out of the tree so that it is not drawn beside the counter
    // built from fc_r and fc_l.
    if (Q2DPane* above = single->getParentPane()) above->removeChild(single);
    // The counter watches the record's floor directly, so a changed floor shows without being
    // copied. The signed field is read as an unsigned word, which is the same for any floor from 0
    // up.
    floorCounter = ::dr::Screen::setCallBack_CounterRV(
        nameScreen, ::Screen::tag("fc_r"), ::Screen::tag("fc_l"), ::Screen::tag("fc_l"),
        reinterpret_cast<const std::uint32_t*>(&member->floor), kFloorPlaces, kFloorShown, false, archive);
    floorCounter->setCenteringMode(::dr::Screen::CallBack_CounterRV::kShiftedLeft);
    ::dr::Screen::setInfluencedAlphaAll(nameScreen);
    makeTitles();
    kaisuu = ::dr::Screen::searchPane(nameScreen, ::Screen::tag("kaisuu"));
    // The resting place is kept because placeKaisuu sets the position anew each frame; adding the
    // offsets to the current one would make the pane drift.
    kaisuuRestX = kaisuu->getTranslateX();
    kaisuuRestY = kaisuu->getTranslateY();
}

// Until the stage is ready its rule window animates; from then "press A"
// pulses and the loading notice fades out.
void ObjFloor::updateRuleWindow(float dt) {
    if (!ruleWindow) return;
    // Happens once: after readyShown is set, the record's ready flag is no longer looked at.
    if (!readyShown && member->ready) {
        pressA->show();
        readyShown = true;
        pressAFader.value = 1.0f;
        // A swing of a value a second between 0.5 and 1: a pulse a second.
        pressAFader.blink(kPressAPeriod, dt);
    }
    if (readyShown) {
        // Clamped before narrowing, as a value outside 0 to 255 would wrap round in the byte.
        pressA->setAlpha(std::uint8_t(std::clamp(pressAFader.calc(), 0, 255)));
        // Falls by kLoadingFade a second and stops at 0, where the notice is fully transparent but
        // still in the tree.
        loadingLevel = std::max(0.0f, loadingLevel - kLoadingFade * dt);
        loading->setAlpha(std::uint8_t(loadingLevel * 255.0f));
    }
    ruleAnimations->update();
    ruleWindow->animate();
    ruleWindow->update();
}

void ObjFloor::placeKaisuu() {
    const ObjFloorParms& parms = objFloorParms;
    kaisuu->setTranslation(kaisuuX(kaisuuRestX, member->floor), kaisuuRestY + parms.f12);
    kaisuu->setScale(parms.f13, parms.f13);
}

// The kind's colours on both titles and the floor's digits.
void ObjFloor::paint() {
    // The parameters are read anew each frame, so a change to them shows at once.
    const ObjFloorParms& parms = objFloorParms;
    const Color4 whites[] = {parms.c23, parms.c24, parms.c25};
    const Color4 blacks[] = {parms.c26, parms.c27, parms.c28};
    const int set = colourSet(member->caveId);
    const GXColor white{whites[set].r, whites[set].g, whites[set].b, whites[set].a};
    const GXColor black{blacks[set].r, blacks[set].g, blacks[set].b, blacks[set].a};
    nameTitle->setColors(white, black);
    floorWord->setColors(white, black);
    // The titles take white before black while a picture takes black before white, so the order
    // differs between these calls. Places without a picture yet are passed over.
    for (int i = 0; i < floorCounter->placeCount; ++i) {
        if (floorCounter->places[i] && floorCounter->places[i]->picture)
            floorCounter->places[i]->picture->setBlackWhite(black, white);
    }
}

bool ObjFloor::updateCommon(float dt) {
    const ObjFloorParms& parms = objFloorParms;
    updateRuleWindow(dt);
    placeKaisuu();
    paint();
    // With the rule window open the name uses its own position and width scale; the height scale
    // is the same in both cases.
    nameScreen->offsetX = -15.2f + (ruleWindow ? parms.f8 : parms.f4);
    nameScreen->offsetY = -15.2f + (ruleWindow ? parms.f9 : parms.f5);
    nameScreen->scaleX = ruleWindow ? parms.f10 : parms.f6;
    nameScreen->scaleY = kNameScaleY;
    nameScreen->update();
    nameTitle->update();
    floorWord->update();
    // From here on the record's flags are ignored and only the countdown matters; its end finishes
    // doUpdate, while the fades drop the result.
    if (timing.holding) return timing.countHold(dt);
    // The hold's start lifts the black too and stops the letters' effects.
    if (member->startHold) {
        timing.holding = true;
        timing.black.lifting = true;
        nameTitle->kill();
    } else if (member->liftBlack) {
        timing.black.lifting = true;
    }
    return false;
}

bool ObjFloor::doFadeIn() {
    const float dt = ::dr::Screen::frameTime();
    const bool done = timing.fadeIn(objFloorParms.f1, dt);
    updateCommon(dt);
    return done;
}

bool ObjFloor::doUpdate() { return updateCommon(::dr::Screen::frameTime()); }

bool ObjFloor::doFadeOut() {
    const float dt = ::dr::Screen::frameTime();
    const bool done = timing.fadeOut(objFloorParms.f2, dt);
    updateCommon(dt);
    return done;
}

void ObjFloor::doDraw(Graphics& gfx) {
    const auto alpha = std::uint8_t(255.0f * timing.fadeRatio);
    // The drawing state is reset before the banner draws and again at the end, so neither side
    // inherits the other's settings.
    Q3DSys::reinitDrawState();
    timing.black.step(::dr::Screen::frameTime(), objFloorParms.f0);
    // Drawn first, so it lies behind the rule window, the particles and the name, which follow in
    // that order.
    timing.black.draw(gfx);
    if (ruleWindow) {
        gfx.orthoGraph.setPort();
        ruleWindow->setAlpha(alpha);
        ruleWindow->draw(gfx, gfx.orthoGraph);
    }
    // The title's particles are drawn through the perspective view, so the flat port has to be set
    // again before the name.
    gfx.perspGraph.setPort();
    if (particle2dMgr) particle2dMgr->draw(TitleMsg::kEffectGroup);
    gfx.orthoGraph.setPort();
    nameScreen->setAlpha(alpha);
    // A battle stage shows no floor number: this pane is hidden whenever the rule window exists.
    kaisuu->setVisible(!ruleWindow);
    nameScreen->draw(gfx, gfx.orthoGraph);
    gfx.orthoGraph.setPort();
    Q3DSys::reinitDrawState();
}

} // namespace dr::newScreen
