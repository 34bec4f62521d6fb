/*
 * Shows the result of a finished cave: a list that scrolls while its values are counted, bursts of
 * sprites for what was lost, the totals, a completion show and finally the save flow. doCreate
 * loads the layouts and sizes the burst list from the display record, so it has to run before any
 * update or draw. Each doUpdate advances the animations in updateCommon, then runs one step of the
 * state machine, then reads the pad; while saving, the save flow replaces the last two. The steps
 * leave their outcome in shared fields such as offset, topRow and bursts, from which doDraw
 * paints.
 */
#include "wn/CaveResult.h"

#include <algorithm>
#include <cmath>

#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/hooks/frontend.h"
#include "efx/efx2dBase.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "wn/ResultRowScroll.h"
#include "wn/ScreenUtil.h"

namespace wn::Screen {

namespace {

const char* const kWnCaveResultSource = "wnCaveResult";
constexpr const char* kCaveArchive = "result_doukutu.szs";
constexpr std::uint32_t kCaveListFlags = 0x1040000;
constexpr std::uint32_t kCaveCompleteFlags = 0x40000;
constexpr const char* kMainAnims[4] = {"result_doukutu.bck", "result_doukutu.bpk", "result_doukutu.btk",
                                       "result_doukutu.brk"};
constexpr const char* kCompleteAnims[2] = {"doukutu_complete.bck", "doukutu_complete.bpk"};

// Pad bits as the screen reads them.
constexpr std::uint32_t kCavePadA = 0x100;

// Sounds.
constexpr std::uint32_t kCaveSeScroll = 0x101A;
constexpr std::uint32_t kCaveSeCounted = 0x181E;
constexpr std::uint32_t kCaveSeBurst = 0x182A;
constexpr std::uint32_t kCaveSeTotals = 0x1814;
constexpr std::uint32_t kCaveSeComplete = 0x1833;
constexpr std::uint32_t kCaveSeCompleted = 0x1840;

// Effects: the smoke of a burst, the one-shot complete sparkle and its loop.
constexpr std::uint16_t kSmokeEmitter = 7;
constexpr std::uint16_t kCompleteEmitters[2] = {10, 11};
constexpr std::uint16_t kLoopEmitter = 12;
// Offsets of the five smoke puffs from the burst's x. On an odd row the first is replaced by
// kSmokeOddFirst, and -20 + 60 = 40, so that puff moves as far as the sprites do by kOddRowShift;
// the other four keep their places.
constexpr float kSmokeColumns[5] = {-20.0f, 140.0f, 173.0f, 206.0f, 240.0f};
constexpr float kSmokeOddFirst = 40.0f;
constexpr float kOddRowShift = 60.0f;

// The save flow's kind and its back answer.
constexpr int kSaveGame = 0;
constexpr int kSaveBackedOut = 1;

// Tuning.
constexpr std::int32_t kCaveOverlayOpenStep = 10;
constexpr std::int32_t kCaveOverlayStep = 32;
// The dim moves by kCaveOverlayStep, so going from 0 to 160 or back takes 160 / 32 = 5 calls.
constexpr std::int32_t kCaveOverlayDim = 160;
constexpr float kCompleteSpeed = 0.7f;
constexpr float kCompleteEffectX = 90.0f, kCompleteEffectY = -30.0f;
constexpr float kVelocityDecay = 0.85f;
constexpr std::uint8_t kDoneIconAlpha = 48;
constexpr std::uint8_t kCaveFadeStep = 16;

// In these five tables index 0 serves the even rows of the list and index 1 the odd ones, since
// drawRows picks the entry by the lowest bit of the row number.
constexpr std::uint64_t kRowTemplates[2] = {::Screen::tag("Nsetp00"), ::Screen::tag("Nsetp01")};
constexpr std::uint64_t kRowIconGroups[2] = {::Screen::tag("Nicon00"), ::Screen::tag("Nicon01")};
constexpr std::uint64_t kRowIcons[2] = {::Screen::tag("iPicon00"), ::Screen::tag("iPicon01")};
constexpr std::uint64_t kRowNames[2] = {::Screen::tag("Piname00"), ::Screen::tag("Piname01")};
constexpr std::uint64_t kRowValues[2] = {::Screen::tag("Pmad00_1"), ::Screen::tag("Pmad01_1")};

Q2DPane* cavePane(Z2DScreen::Mgr_tuning* screen, std::uint64_t paneTag) {
    return ::dr::Screen::searchPane(screen, paneTag);
}

// __LINE__ is taken here, so every animation loaded through this helper passes on the same line
// number, whoever the caller is.
Q2DAnmBase* loadCaveAnimation(QKRArchive* archive, const char* name) {
    return wnUtilLoadAnimation(archive, name, kWnCaveResultSource, __LINE__);
}

Z2DScreen::Mgr_tuning* loadCaveLayout(QKRArchive* archive, const char* name, std::uint32_t flags) {
    return wnUtilLoadLayout(archive, name, flags, kWnCaveResultSource, __LINE__);
}

// Five draws of pc_rand as fractions of 1.
struct CaveDraws {
    float r[5];
};
// The loop fills r[0] to r[4] in that order, so the sequence of random draws does not depend on
// the order in which burst() uses them. The divisor equals the modulus, so a fraction never
// reaches 1.
CaveDraws drawFiveFractions() {
    CaveDraws d{};
    for (float& r : d.r) r = float(pc_rand() % 32768) / 32768.0f;
    return d;
}

void caveSmoke(float x, float y) {
    efx2d::TSimple1 effect;
    effect.mEffectIds[0] = kSmokeEmitter;
    efx2d::Arg at(Vector2<float>(x, y));
    effect.create(&at);
}

void caveCompleteSparkle(float x, float y) {
    efx2d::TSimple2 effect;
    effect.mEffectIds[0] = kCompleteEmitters[0];
    effect.mEffectIds[1] = kCompleteEmitters[1];
    efx2d::Arg at(Vector2<float>(x, y));
    effect.create(&at);
}

std::uint32_t* counted(std::uint32_t& value) { return &value; }

} // namespace

std::uint32_t SceneCaveResult::getOwnerID() { return DispCaveResult::kOwner; }
std::uint64_t SceneCaveResult::getMemberID() { return DispCaveResult::kMember; }

void SceneCaveResult::doAfterLoad(Resource::MgrCommand*) {
    registObj(new ObjCaveResult(),
              wnUtilMountLanguageArchive(name, sizeof name, kCaveArchive, kWnCaveResultSource, __LINE__));
}

// The bounds are inclusive: 10 still takes the second pair and 11 the third, 50 the third and 51
// the last. The last two pairs share their first sound and differ only in the second.
void ObjCaveResult::creatureSounds(std::int32_t lost, std::uint32_t& first, std::uint32_t& second) {
    if (lost <= 0) {
        first = 0x1806, second = 0x285F;
    } else if (lost <= 10) {
        first = 0x182A, second = 0x2822;
    } else if (lost <= 50) {
        first = 0x182B, second = 0x2860;
    } else {
        first = 0x182B, second = 0x2810;
    }
}

// A negative unit marks a row with a plain value, which drops to 0 once its burst is done.
// Otherwise the value is a price times a count: unit 10 with 3 kept and 2 lost reads 50 before the
// burst and 30 after it.
std::int32_t ObjCaveResult::rowValue(const CaveResultRow& row, bool burstDone) {
    if (burstDone) return row.unit < 0 ? 0 : row.unit * row.kept;
    return row.unit < 0 ? row.value : row.unit * (row.kept + row.lost);
}

// The identity check has to come before the cast, because static_cast itself checks nothing.
// doCreate, doUpdate and doDraw each call this first, so the methods they call can use member
// without testing it again.
DispCaveResult& ObjCaveResult::checkedMember(int line) {
    ::dr::Screen::DispMemberBase* given = getDispMember();
    if (!given || !given->isID(DispCaveResult::kOwner, DispCaveResult::kMember))
        QUTException::panic(kWnCaveResultSource, line, "disp member err");
    member = static_cast<DispCaveResult*>(given);
    return *member;
}

// Returns null for an index on either side of the list, which callers count on: stepReveal asks
// for rows beyond the end and drawRows for the padding rows.
const CaveResultRow* ObjCaveResult::rowAt(int index) const {
    if (!member || !member->rowList || index < 0 || index >= member->rows) return nullptr;
    return &member->rowList[index];
}

void ObjCaveResult::loadLayouts(QKRArchive* archive) {
    mainScreen = loadCaveLayout(archive, "result_doukutu.blo", kCaveListFlags);
    spriteScreen = loadCaveLayout(archive, "result_doukutu_drop_item.blo", kCaveListFlags);
    for (int i = 0; i < 4; ++i) {
        mainAnims[i] = loadCaveAnimation(archive, kMainAnims[i]);
        mainScreen->setAnimation(mainAnims[i]);
        mainAnims[i]->bindMaterials(mainScreen);
    }
}

namespace {
// The animated 3D icon needs its own layout, in the archive or the common
// resources.
bool hasIconLayout(QKRArchive* archive) {
    constexpr const char* kIconLayout = "tga_3d_anim_otah.blo";
    return (archive && archive->getResource(kIconLayout)) || QKRFileLoader::getGlobalResource(kIconLayout, nullptr);
}
} // namespace

void ObjCaveResult::initPanes(QKRArchive* archive) {
    const DispCaveResult& m = *member;
    // The list window and the row pitch come from the layout.
    pitch = cavePane(mainScreen, kRowTemplates[1])->getTranslateY() -
            cavePane(mainScreen, kRowTemplates[0])->getTranslateY();
    // With 10 rows and a window of 6, lastTopRow becomes 4 and the last window holds rows 4 to 9.
    // It is the largest topRow that leaves no gap at the bottom.
    if (m.rows > kShownRows) {
        scrolls = true;
        lastTopRow = m.rows - kShownRows;
    }
    // Row i is drawn at i * pitch + offset, so a list resting on topRow has the offset -topRow *
    // pitch. This start is one row lower, the place from which the first reveal step slides.
    offset = float(1 - topRow) * pitch;
    for (std::uint64_t group : kRowIconGroups) wnUtilSetAlphaInheritedAll(cavePane(mainScreen, group));
    // The numbers start at what they were before this cave's rows count, and the steps raise them.
    // With money at 500 and a valueTotal of 120, the screen opens on 380 and stepMoney sets 500.
    shownTreasures = std::uint32_t(m.lostTotal + m.collected - m.countedRows);
    shownCaveTotal = std::uint32_t(m.collectable);
    shownMoney = std::uint32_t(m.money - m.valueTotal);
    shownValue = 0;
    shownCreatures = 0;
    cavePane(mainScreen, ::Screen::tag("Nfi_menu"))->setVisible(!m.debtRepaid);
    cavePane(mainScreen, ::Screen::tag("Nco_menu"))->setVisible(m.debtRepaid);
    // A record with complete set still has its show to come, so it opens on the normal panel and
    // showCompleted swaps the badge in. The badge is up from the start only when everything is
    // collected and complete is not set.
    const bool notYetComplete = m.complete || m.collected != m.collectable;
    cavePane(mainScreen, ::Screen::tag("Pananorm"))->setVisible(notYetComplete);
    Q2DPane* badge = cavePane(mainScreen, ::Screen::tag("Panacomp"));
    badge->setVisible(!notYetComplete);
    badge->setBasePosition(4);
    if (hasIconLayout(archive)) {
        iconControl.set(::dr::Screen::setAnim3DIcon(archive, mainScreen, ::Screen::tag("PICT_004")));
        iconControl.setState3();
    }
    // The tags stand in the order of the fade indices: up arrow, down arrow, icon, menu. Changing
    // one order without the other would fade the wrong pane.
    const std::uint64_t fadeTags[kFadeCount] = {::Screen::tag("Nyame_u"), ::Screen::tag("Nyame_l"),
                                                ::Screen::tag("PICT_004"), ::Screen::tag("Nmain_m")};
    for (int i = 0; i < kFadeCount; ++i) {
        fades[i] = wnUtilFadePane::create(mainScreen, fadeTags[i], kCaveFadeStep);
        fades[i]->fadeOut();
        // fadeOut alone would still let the panes be seen while they fade, so the alpha is forced
        // to 0 too. They stay hidden until stepIdle fades them in.
        fades[i]->setAlpha(0);
    }
    if (Q2DPane* icon3d = mainScreen->search(::Screen::tag("N_3d"))) fades[kIcon]->addPane(icon3d);
}

void ObjCaveResult::initCounters(QKRArchive* archive) {
    using ::dr::Screen::CallBack_CounterRV;
    const DispCaveResult& m = *member;
    // Each counter gets the address of a field in this object, not a number. New values are shown
    // by writing the field, so the object must stay where it is for as long as the counters are in
    // use.
    valueCounter = CallBack_CounterRV::init(mainScreen, ::Screen::tag("Ptomadp1"), counted(shownValue), 6, true,
                                            CallBack_CounterRV::kLayoutPanes, archive);
    creatureCounter = CallBack_CounterRV::init(mainScreen, ::Screen::tag("Pzibbi1"), counted(shownCreatures), 3, true,
                                               CallBack_CounterRV::kLayoutPanes, archive);
    // Just two row counters exist, one for each template. drawRows reuses them for the whole list
    // by changing shownRowValue before each row is drawn.
    for (int i = 0; i < 2; ++i)
        rowCounters[i] = CallBack_CounterRV::init(mainScreen, kRowValues[i], counted(shownRowValue[i]), 4, false,
                                                  CallBack_CounterRV::kLayoutPanes, archive);
    CallBack_CounterRV::init(mainScreen, ::Screen::tag("Pota_1"), counted(shownTreasures), 2, true,
                             CallBack_CounterRV::kCopyAll, archive);
    CallBack_CounterRV* total = CallBack_CounterRV::init(mainScreen, ::Screen::tag("Pota_to1"), counted(shownCaveTotal),
                                                         2, false, CallBack_CounterRV::kCopyAll, archive);
    total->setCenteringMode(CallBack_CounterRV::kCentred);
    // The pane has to belong to the menu that initPanes left visible, and both choices go by
    // debtRepaid.
    moneyCounter = CallBack_CounterRV::init(mainScreen, ::Screen::tag(m.debtRepaid ? "Pcomp01" : "Pfin01"),
                                            counted(shownMoney), 9, false, CallBack_CounterRV::kLayoutPanes, archive);
    // Until the cave is completed now, its total and the marks beside it wait.
    if (!m.debtRepaid && (m.complete || m.collected != m.collectable)) {
        if (Q2DPane* totalPicture = total->getPicture()) totalPicture->hide();
        cavePane(mainScreen, ::Screen::tag("Pota_1"))->addTranslation(0.0f, 10.0f);
        for (const char* hidden : {"PICT_008", "Ptits14", "Ptits15"})
            cavePane(mainScreen, ::Screen::tag(hidden))->hide();
    }
    // Every row is painted with the first two templates, so the other four laid-out rows would
    // only show up as strays.
    for (int i = 2; i <= 5; ++i) cavePane(mainScreen, wnUtilTagNumber(::Screen::tag("Nsetp00"), i))->hide();
    for (std::uint64_t rowName : kRowNames) cavePane(mainScreen, rowName)->setUserInfo(::Screen::tag("0101_00"));
}

// The game's one save flow, offering no ending of play.
void ObjCaveResult::initSaveFlow() {
    // The flow is given the heap that is current now. doCreate calls this before it switches back,
    // so that is the record's own heap if it has one.
    fe_save_prepare(QKRHeap::getCurrentHeap());
    fe_save_setup(getGamePad(), kSaveGame, true, false);
}

// The list layouts are loaded in the caller's heap, and what follows uses the record's heap when
// there is one. The previous heap must be current again at the end, or the caller's later
// allocations would land in the wrong place.
void ObjCaveResult::doCreate(QKRArchive* archive) {
    DispCaveResult& m = checkedMember(__LINE__);
    loadLayouts(archive);
    QKRHeap* previous = QKRHeap::getCurrentHeap();
    if (m.heap) m.heap->becomeCurrentHeap();
    completeScreen = loadCaveLayout(archive, "doukutu_complete.blo", kCaveCompleteFlags);
    for (int i = 0; i < 2; ++i) {
        completeAnims[i] = loadCaveAnimation(archive, kCompleteAnims[i]);
        completeScreen->setAnimation(completeAnims[i]);
        completeAnims[i]->bindMaterials(completeScreen);
    }
    completeScreen->animate();
    ::dr::Screen::setCallBack_Message(mainScreen);
    // There is one burst for each row, so a row that rowAt finds can index bursts directly. That
    // holds only while the record's row count stays what it was here. A missing list or a negative
    // count gives no bursts, and a negative loss no sprites.
    bursts.assign(std::size_t(std::max(m.rowList ? m.rows : 0, 0)), CaveResultBurst{});
    for (int i = 0; i < int(bursts.size()); ++i) {
        bursts[std::size_t(i)].lost = m.rowList[i].lost;
        bursts[std::size_t(i)].sprites.assign(std::size_t(std::max(m.rowList[i].lost, 0)), CaveResultSprite{});
    }
    initPanes(archive);
    initCounters(archive);
    initSaveFlow();
    loopEffect = new efx2d::TForever(kLoopEmitter);
    if (previous) previous->becomeCurrentHeap();
}

// ---- every frame ----

void ObjCaveResult::updateComplete() {
    if (!completeRunning) return;
    completeAnims[0]->setFrame(completeFrames[0]);
    completeAnims[1]->setFrame(completeFrames[1]);
    completeScreen->animate();
    // The effects start once, on the first call that finds the frame at 30 or later. At 0.7 a call
    // the frame is 29.4 after 42 calls and 30.1 after 43, so the 44th call starts them.
    if (!completeEffectsStarted && completeFrames[0] >= 30.0f) {
        completeEffectsStarted = true;
        efx2d::Arg centre(Vector2<float>(320.0f, 240.0f));
        loopEffect->create(&centre);
        const Vector2<float> at = ::dr::Screen::getPaneCenter(cavePane(completeScreen, ::Screen::tag("NALL")));
        caveCompleteSparkle(at.x + kCompleteEffectX, at.y + kCompleteEffectY);
    }
    for (int i = 0; i < 2; ++i) {
        completeFrames[i] += kCompleteSpeed;
        // Whichever of the two animations reaches its last frame first ends the show for both.
        // stepComplete waits for this flag to drop.
        if (completeFrames[i] >= float(completeAnims[i]->getFrameMax() - 1)) completeRunning = false;
    }
}

void ObjCaveResult::updateBursts(const ::dr::Screen::FrameClock& clock) {
    // Raising the decay to the clock's factor keeps the damping even at other frame rates: at a
    // factor of 0.5 one call leaves about 0.922 of the speed, and two calls leave 0.85.
    const float decay = std::pow(kVelocityDecay, clock.factor);
    for (CaveResultBurst& b : bursts) {
        if (!b.running()) continue;
        bool left = false;
        for (CaveResultSprite& s : b.sprites) {
            // An alpha of 0 means the sprite is finished. It is neither moved nor drawn from then
            // on.
            if (s.alpha == 0) continue;
            if (s.delay == 0) {
                // alphaStep is negative, and the test stops the byte from wrapping: with a step of
                // -10, an alpha of 6 goes to 0 and not to 252. The fade begins only when the delay
                // has run out.
                s.alpha = s.alpha < -s.alphaStep ? 0 : std::uint8_t(s.alpha + s.alphaStep);
            } else if (clock.tick) {
                --s.delay;
            }
            s.vx *= decay;
            s.vy = (s.vy + s.fall) * decay;
            // The angle is a 16-bit fraction of a turn, so overflow is simply the wrap past 360
            // degrees.
            s.angle = std::uint16_t(s.angle + s.spin);
            s.x += s.vx;
            s.y += s.vy;
            left = left || s.alpha > 0;
        }
        // Only the running bit is cleared. The done bit stays, which keeps the row dimmed and
        // stops a second burst.
        if (!left) b.flags &= ~CaveResultBurst::kRunning;
    }
}

// The fades and the running phase share this method, so animations and bursts go on in all of
// them. It does not touch member, as the fades do not check the record.
void ObjCaveResult::updateCommon() {
    const Q2DPane* mask = cavePane(mainScreen, ::Screen::tag("Nmask"));
    pc_vec3 corner0{}, corner3{};
    mask->getGlobalCorner(&corner0, 0);
    mask->getGlobalCorner(&corner3, 3);
    windowTop = std::round(corner0.y);
    windowHeight = corner3.y - corner0.y;
    const ::dr::Screen::FrameClock clock = ::dr::Screen::frameClock();
    for (int i = 0; i < 4; ++i) mainAnims[i]->setFrame(mainFrames[i]);
    mainScreen->animate();
    // The main animations hold their frame while the save flow is up.
    if (!saving) {
        for (int i = 0; i < 4; ++i) {
            mainFrames[i] += clock.factor;
            if (mainFrames[i] >= float(mainAnims[i]->getFrameMax())) mainFrames[i] = 0.0f;
        }
    }
    const float scale = completeScale.calc(clock.frameTime);
    cavePane(mainScreen, ::Screen::tag("Panacomp"))->setScale(scale, scale);
    updateComplete();
    updateBursts(clock);
    for (wnUtilFadePane* fade : fades) fade->update();
    mainScreen->update();
}

// Below one step the overlay snaps to 0, so it never goes negative. From 255 this takes 25 calls:
// the 24th leaves 15, and the 25th reaches 5 and ends the fade.
bool ObjCaveResult::doFadeIn() {
    updateCommon();
    overlayAlpha -= kCaveOverlayOpenStep;
    if (overlayAlpha >= kCaveOverlayOpenStep) return false;
    overlayAlpha = 0;
    return true;
}

void ObjCaveResult::doFadeInDone() {
    burstX = kBurstX;
    burstY = kBurstY;
}

// This mirrors doFadeIn: from 0 the 25th call reaches 250, which is above 245, and the overlay
// snaps to 255. It cannot pass 255, which matters because doDraw narrows it to a byte.
bool ObjCaveResult::doFadeOut() {
    updateCommon();
    overlayAlpha += kCaveOverlayOpenStep;
    if (overlayAlpha <= 255 - kCaveOverlayOpenStep) return false;
    overlayAlpha = 255;
    return true;
}

// The return value is always false, so the screen never ends itself this way; the end is announced
// through member->result in updateSave. The usual path of step is kReveal, kBursts if losses are
// left, kMoney, kCreatures, then kComplete or kIdle.
bool ObjCaveResult::doUpdate() {
    checkedMember(__LINE__);
    updateCommon();
    if (saving) {
        updateSave();
        return false;
    }
    const ::dr::Screen::FrameClock clock = ::dr::Screen::frameClock();
    switch (step) {
    case kIdle: stepIdle(clock); break;
    case kScrollUp:
    case kScrollDown: stepScroll(clock); break;
    case kReveal: stepReveal(clock); break;
    case kBursts: stepBursts(clock); break;
    case kCreatures: stepCreatures(clock); break;
    case kComplete: stepComplete(clock); break;
    case kMoney: stepMoney(clock); break;
    default: break;
    }
    readPad();
    // This clears the dim that stepComplete built up, once showCompleted has moved on to kIdle.
    if (!saving && step != kComplete && overlayAlpha > 0) overlayAlpha = std::max(overlayAlpha - kCaveOverlayStep, 0);
    return false;
}

// ---- the states ----

float ObjCaveResult::offsetBetween(std::int32_t from, std::int32_t to) const {
    return ::wn::rowOffsetBetween(*this, from, to);
}

void ObjCaveResult::stepIdle(const ::dr::Screen::FrameClock& clock) {
    if (scrolls) {
        if (topRow <= 0) {
            fades[kArrowUp]->fadeOut();
            fades[kArrowDown]->fadeIn();
            iconControl.setState2();
        } else if (topRow >= lastTopRow) {
            fades[kArrowUp]->fadeIn();
            fades[kArrowDown]->fadeOut();
            iconControl.setState1();
        } else {
            fades[kArrowUp]->fadeIn();
            fades[kArrowDown]->fadeIn();
            iconControl.setState3();
        }
        fades[kIcon]->fadeIn();
    } else {
        fades[kArrowUp]->fadeOut();
        fades[kArrowDown]->fadeOut();
        fades[kIcon]->fadeOut();
    }
    fades[kMenu]->fadeIn();
    if (!scrolls) return;
    // Without a pad nothing counts as held.
    const std::uint32_t held = getGamePad() ? getGamePad()->getButton() : 0;
    ::wn::startRowScroll(*this, held, clock.tick);
}

void ObjCaveResult::stepScroll(const ::dr::Screen::FrameClock& clock) {
    ::wn::stepRowScroll(*this, clock.tick);
    zs_play_system_se(kCaveSeScroll);
}

// Slides the list up one row at a time. The end of each step either finishes the reveal or counts
// the row that comes in next at the bottom, then raises topRow.
void ObjCaveResult::stepReveal(const ::dr::Screen::FrameClock& clock) {
    offset = offsetBetween(topRow - 1, topRow);
    if (clock.tick) ++stepTick;
    if (stepTick >= stepLength) {
        if (topRow >= lastTopRow) {
            const bool pending = std::any_of(bursts.begin(), bursts.end(),
                                             [](const CaveResultBurst& b) { return b.lost > 0 && !b.done(); });
            step = pending ? kBursts : kMoney;
            timer = pending ? 0 : kTotalWait;
            // The resting offset is set exactly, since the slide was worked out before this call's
            // tick was added.
            offset = -float(topRow) * pitch;
        } else {
            // With a window of 6 and topRow at 2, the row coming in is 2 + 6 = 8. Rows with losses
            // are not counted here.
            if (const CaveResultRow* row = rowAt(topRow + kShownRows); row && row->lost == 0) {
                if (row->unit > 0) ++shownTreasures;
                shownValue += std::uint32_t(row->value);
                zs_play_system_se(kCaveSeCounted);
            }
            ++topRow;
            // Starting at 1 rather than 0 makes each following row take stepLength - 1 ticks.
            stepTick = 1;
        }
    }
    // Row topRow + 2 bursts as its step begins, when the list still rests on topRow - 1. The row
    // is then three rows below the window's top each time, so the fixed burstX and burstY fit.
    const int bursting = topRow + 2;
    if (const CaveResultRow* row = rowAt(bursting);
        row && row->lost > 0 && !bursts[std::size_t(bursting)].running() && !bursts[std::size_t(bursting)].done())
        burst(bursting, burstX, burstY);
    if (step == kReveal) zs_play_system_se(kCaveSeScroll);
}

// Bursts the rows that the reveal did not reach, one at a time from the top, with stepLength ticks
// between them. When none is left it hands over to kMoney.
void ObjCaveResult::stepBursts(const ::dr::Screen::FrameClock& clock) {
    if (timer > 0) {
        if (clock.tick) --timer;
        return;
    }
    for (int i = 0; i < int(bursts.size()); ++i) {
        const CaveResultBurst& b = bursts[std::size_t(i)];
        if (b.lost <= 0 || b.done()) continue;
        // The list now rests on lastTopRow, so row lastTopRow + 3 is the one at burstY. With
        // lastTopRow at 4, row 7 bursts there and row 8 one pitch lower.
        burst(i, burstX, burstY + float(i - lastTopRow - 3) * pitch);
        timer = stepLength;
        return;
    }
    step = kMoney;
    timer = kTotalWait;
}

void ObjCaveResult::showCreatures() {
    shownCreatures = std::uint32_t(std::max(member->deaths, 0));
    creatureCounter->startPopAll(1.0f);
    std::uint32_t first = 0, second = 0;
    creatureSounds(member->deaths, first, second);
    zs_play_system_se(first);
    zs_play_system_se(second);
}

// After the creatures: the complete show on the first completion, else the
// finished screen.
void ObjCaveResult::afterTotals() {
    if (member->complete) {
        step = kComplete;
        timer = kTotalWait;
    } else {
        step = kIdle;
    }
    // From here on A no longer skips but starts the save, and does so only in kIdle, so the
    // completion show cannot be cut short.
    allShown = true;
}

void ObjCaveResult::stepCreatures(const ::dr::Screen::FrameClock& clock) {
    if (timer > 0) {
        if (clock.tick) --timer;
        return;
    }
    showCreatures();
    afterTotals();
}

void ObjCaveResult::showCompleted() {
    cavePane(mainScreen, ::Screen::tag("Pananorm"))->hide();
    cavePane(mainScreen, ::Screen::tag("Panacomp"))->show();
    completeScale.up();
    if (Q2DPane* total = mainScreen->search(::Screen::tag("Pota_to1"))) total->show();
    cavePane(mainScreen, ::Screen::tag("Pota_1"))->addTranslation(0.0f, -10.0f);
    for (const char* shown : {"PICT_008", "Ptits14", "Ptits15"}) cavePane(mainScreen, ::Screen::tag(shown))->show();
    step = kIdle;
    zs_play_system_se(kCaveSeCompleted);
}

// The tick that brings the timer to 0 starts the show, just once, because later calls pass this
// branch by. After that the dim deepens until updateComplete reports the end.
void ObjCaveResult::stepComplete(const ::dr::Screen::FrameClock& clock) {
    if (timer > 0) {
        if (clock.tick && --timer == 0) {
            completeRunning = true;
            completeEffectsStarted = false;
            completeFrames[0] = completeFrames[1] = 0.0f;
            zs_play_system_se(kCaveSeComplete);
        }
        return;
    }
    overlayAlpha = std::min(overlayAlpha + kCaveOverlayStep, kCaveOverlayDim);
    if (!completeRunning) showCompleted();
}

void ObjCaveResult::stepMoney(const ::dr::Screen::FrameClock& clock) {
    if (timer > 0) {
        if (clock.tick) --timer;
        return;
    }
    shownMoney = std::uint32_t(member->money);
    moneyCounter->startPopAll(1.0f);
    zs_play_system_se(kCaveSeTotals);
    step = kCreatures;
    timer = kTotalWait;
}

// row must be a valid index into bursts. The sprites were allocated in doCreate, so this only
// gives them new values.
void ObjCaveResult::burst(int row, float x, float y) {
    CaveResultBurst& b = bursts[std::size_t(row)];
    const bool odd = (row & 1) != 0;
    for (CaveResultSprite& s : b.sprites) {
        const CaveDraws d = drawFiveFractions();
        // The fall is 2 up to 6 per call and the delay 8 to 17 ticks. With y growing downward, vy
        // between -30 and 2 throws nearly all sprites upward before the fall pulls them back.
        s.fall = d.r[2] * 4.0f + 2.0f;
        s.spin = std::int16_t(d.r[1] * 10000.0f - 5000.0f);
        s.delay = std::uint8_t(d.r[0] * 10.0f + 8.0f);
        s.x = odd ? x + kOddRowShift : x;
        s.y = y;
        s.vx = d.r[4] * 40.0f - 20.0f;
        s.vy = d.r[3] * 32.0f - 30.0f;
        s.alpha = 255;
        s.angle = 0;
    }
    for (int i = 0; i < 5; ++i) {
        const float column = i == 0 && odd ? kSmokeOddFirst : kSmokeColumns[i];
        caveSmoke(x + column, y - 10.0f);
    }
    // Done is set at the start of the burst, not at its end, so the row dims and its value drops
    // in the same frame as the smoke appears.
    b.flags |= CaveResultBurst::kRunning | CaveResultBurst::kDone;
    zs_play_system_se(kCaveSeBurst);
}

// ---- A ----

void ObjCaveResult::readPad() {
    QUTGamePad* pad = getGamePad();
    if (!pad || !(pad->getTrigger() & kCavePadA)) return;
    if (allShown) {
        if (step == kIdle) startSave();
        return;
    }
    skipAsked = true;
    // The step is read before skip(), which changes it through afterTotals. Otherwise the press
    // that skips the counting would start the save as well.
    const bool idle = step == kIdle;
    skip();
    if (idle) startSave();
}

// Jumps to the end state: the list on its last rows and all numbers at their final values. Bursts
// already running play on.
void ObjCaveResult::skip() {
    topRow = lastTopRow;
    stepTick = 0;
    offset = -pitch * float(lastTopRow);
    shownValue = std::uint32_t(member->valueTotal);
    shownMoney = std::uint32_t(member->money);
    shownTreasures = std::uint32_t(member->collected);
    valueCounter->startPopAll(1.0f);
    moneyCounter->startPopAll(1.0f);
    zs_play_system_se(kCaveSeTotals);
    showCreatures();
    afterTotals();
    // Rows whose burst has not come are done without one.
    for (CaveResultBurst& b : bursts)
        if (b.lost > 0 && !b.running()) b.flags |= CaveResultBurst::kDone;
    skipAsked = false;
}

void ObjCaveResult::startSave() {
    if (loopEffect) loopEffect->fade();
    fe_save_start();
    saving = true;
}

// Back from the save question returns to the result; any other end is the
// end of the screen, which keeps drawing the flow until the game ends it.
void ObjCaveResult::updateSave() {
    fe_save_update();
    if (!fe_save_is_finish()) return;
    if (fe_save_result() == kSaveBackedOut) {
        saving = false;
        return;
    }
    member->result = kResultClosed;
}

// ---- drawing ----

void ObjCaveResult::drawRows(Graphics& gfx) {
    // The whole layout is drawn once for each visible row, clipped to the list window, with one of
    // the two templates moved into place and filled. The old clip and the template positions are
    // put back at the end.
    Q2DGrafContext& port = gfx.orthoGraph;
    const Q2DBox kept = port.scissor();
    Q2DBox window = kept;
    window.y0 = windowTop;
    window.y1 = windowTop + windowHeight;
    port.setScissorBox(window);
    port.applyScissor();
    cavePane(mainScreen, ::Screen::tag("NALL2"))->hide();
    Q2DPane* templates[2] = {cavePane(mainScreen, kRowTemplates[0]), cavePane(mainScreen, kRowTemplates[1])};
    // The laid-out positions are kept because the loop overwrites them. Without the reset at the
    // end, the next frame would add its offset to already moved templates.
    const float base[2] = {templates[0]->getTranslateY(), templates[1]->getTranslateY()};
    const float baseX[2] = {templates[0]->getTranslateX(), templates[1]->getTranslateX()};
    // Padding rows hide these panes, and the templates are shared, so last frame's hiding has to
    // be undone first.
    for (int p = 0; p < 2; ++p) {
        cavePane(mainScreen, kRowIcons[p])->show();
        cavePane(mainScreen, kRowNames[p])->show();
        rowCounters[p]->show();
    }
    rowDraws = 0;
    const int listed = member->rowList ? member->rows : 0;
    const int drawn = std::max(listed, kShownRows);
    for (int i = 0; i < drawn; ++i) {
        const int p = i & 1;
        const float y = float(i) * pitch + offset;
        // Rows that are partly inside must still be drawn. With a pitch of 40, a height of 240 and
        // an offset of -80, row 0 at -80 is skipped, rows 1 to 8 are drawn, and row 9 at 280 is
        // skipped.
        if (y < -pitch || y > windowHeight) continue;
        // Each template sits at its row: its laid-out place plus the rows of
        // its parity before it.
        templates[p]->setTranslation(baseX[p], base[p] + offset + float(i - p) * pitch);
        templates[p]->show();
        templates[1 - p]->hide();
        Q2DPane* group = cavePane(mainScreen, kRowIconGroups[p]);
        if (const CaveResultRow* row = rowAt(i)) {
            const bool done = bursts[std::size_t(i)].done() && bursts[std::size_t(i)].lost > 0;
            group->setAlpha(done ? kDoneIconAlpha : 255);
            shownRowValue[p] = std::uint32_t(std::max(rowValue(*row, done), 0));
            wnUtilSetTexture(mainScreen, kRowIcons[p], static_cast<QUTTexture*>(const_cast<void*>(row->texture)));
            Q2DPane* rowName = cavePane(mainScreen, kRowNames[p]);
            rowName->setVisible(row->nameTag != 0);
            rowName->setUserInfo(row->nameTag + 1);
            rowCounters[p]->show();
        } else {
            // The list is padded to six rows with empty templates.
            group->setAlpha(255);
            cavePane(mainScreen, kRowIcons[p])->hide();
            cavePane(mainScreen, kRowNames[p])->hide();
            rowCounters[p]->hide();
        }
        // The counter has to take up the new value before the draw, or this row would show the
        // number of the last row of its parity.
        rowCounters[p]->update();
        gfx.orthoGraph.setPort();
        port.setScissorBox(window);
        port.applyScissor();
        mainScreen->draw(gfx, gfx.orthoGraph);
        ++rowDraws;
    }
    for (int p = 0; p < 2; ++p) templates[p]->setTranslation(baseX[p], base[p]);
    port.setScissorBox(kept);
    port.applyScissor();
}

// All sprites go through one pane of a separate layout, moved and drawn again for each sprite. The
// list's clip is already lifted, so they can fly out of the window.
void ObjCaveResult::drawSprites(Graphics& gfx) {
    Q2DPane* sprite = cavePane(spriteScreen, ::Screen::tag("iPicon00"));
    for (int i = 0; i < int(bursts.size()); ++i) {
        const CaveResultBurst& b = bursts[std::size_t(i)];
        if (!b.running()) continue;
        wnUtilSetTexture(spriteScreen, ::Screen::tag("iPicon00"),
                         static_cast<QUTTexture*>(const_cast<void*>(member->rowList[i].texture)));
        for (const CaveResultSprite& s : b.sprites) {
            if (s.alpha == 0) continue;
            sprite->setTranslation(s.x, s.y);
            sprite->setAlpha(s.alpha);
            // 65536 units make a full turn, so 16384 becomes 90 degrees.
            sprite->rotate(float(s.angle) * 360.0f / 65536.0f);
            gfx.orthoGraph.setPort();
            spriteScreen->draw(gfx, gfx.orthoGraph);
        }
    }
}

// Draws back to front: the background, the rows, the N3DALL group, the sprites, the dim, the
// completion show and the save flow. The dim lies under the show, so it darkens the result but not
// the show.
void ObjCaveResult::doDraw(Graphics& gfx) {
    checkedMember(__LINE__);
    gfx.orthoGraph.setPort();
    for (const char* hidden : {"N3DALL", "Nsetp00", "Nsetp01"}) cavePane(mainScreen, ::Screen::tag(hidden))->hide();
    cavePane(mainScreen, ::Screen::tag("NALL2"))->show();
    mainScreen->draw(gfx, gfx.orthoGraph);
    drawRows(gfx);
    cavePane(mainScreen, ::Screen::tag("N3DALL"))->show();
    // drawRows leaves one of its templates showing, so both are hidden again before this pass.
    for (const char* hidden : {"NALL2", "Nsetp00", "Nsetp01"}) cavePane(mainScreen, ::Screen::tag(hidden))->hide();
    gfx.orthoGraph.setPort();
    mainScreen->draw(gfx, gfx.orthoGraph);
    drawSprites(gfx);
    if (overlayAlpha > 0) {
        gfx.orthoGraph.setPort();
        gfx.orthoGraph.setColor(GXColor{0, 0, 0, std::uint8_t(overlayAlpha)});
        gfx.orthoGraph.fillBox(Q2DBox{0.0f, 0.0f, 640.0f, 480.0f});
    }
    if (completeRunning) {
        gfx.orthoGraph.setPort();
        completeScreen->draw(gfx, gfx.orthoGraph);
    }
    if (saving) {
        gfx.perspGraph.setPort();
        fe_save_draw();
    }
}

} // namespace wn::Screen
