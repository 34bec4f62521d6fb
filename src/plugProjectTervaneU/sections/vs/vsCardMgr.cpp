// The battle's cards: the odds of a spin, the drum's motion from wind-up to
// the stop on the chosen card, banking, and the twelve effects.
#include "Game/Sections/VsCardMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/GameConfig.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "efx/TNaviEffect.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Navi/gameCPlate.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "efx/T2DSprayset.h"
#include "efx/TSimple.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {
namespace VsGame {

namespace {

constexpr float kFaceAngle = kPi / 6.0f;
constexpr float kFaceTolerance = 0.07f;
// From this long in the coast the drum stops on any aligned face.
constexpr float kCoastLimit = 3.0f;
constexpr float kSlideSpeed = 300.0f;
constexpr float kSlideOutEnd = 150.0f;
constexpr float kCoastSpeed = -1.3823f;
// The longest step of a turning drum's motion. Taken a whole frame of 1/30 s
// at a time, the slow-down runs about a face past the target (each frame
// moves the drum before its speed changes, and every change of state waits
// for the next frame), so the coast would go round once more and its 3 s
// would run out first: the drum would stop on whatever face it met, not the
// chosen card. In steps of 1/240 s the coast starts at least 0.15 face short
// of the target at any frame rate.
constexpr float kDrumStep = 1.0f / 240.0f;
constexpr float kTranslucentSeconds = 60.0f;
constexpr float kMarbleNear = 30.0f;

constexpr uint32_t kSeSpin = 0x183a;
constexpr uint32_t kSeStop = 0x1800;
constexpr uint32_t kSeTick = 0x1802;
constexpr uint32_t kSeNoCard = 0x1807;
constexpr uint32_t kSeUse = 0x183c;
constexpr uint32_t kSeBank = 0x188a;
constexpr uint32_t kVoiceFlower = 10309;
constexpr float kLampSprayScale = 0.4f;
constexpr Color4 kLampSprayColours[2] = {Color4(255, 150, 100, 255), Color4(255, 70, 70, 255)};

float wrapAngle(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

float wrapUnit(float t) { return t >= 1.0f ? t - std::floor(t) : t; }

bool vsY() { return gameConfig.parms.vsY.value == 1; }

// The face the drum must stop at for a card, and the card a face shows.
int targetFace(int card) { return (card + 13) % 12; }
int cardAtFace(int face) { return (face + 11) % 12; }

bool near(float a, float b) { return std::fabs(a - b) < kFaceTolerance; }

int colourOf(int player) { return player == 0 ? 1 : 0; }
Onyon* onionOf(int player) { return ItemOnyon::mgr ? ItemOnyon::mgr->getOnyon(colourOf(player)) : nullptr; }
Navi* captainOf(int player) { return naviMgr && naviMgr->capacity > player ? naviMgr->getAt(player) : nullptr; }

float horizontal(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A point 50 to 150 units from `at` in a random direction, or in `facing`.
Vector3f aroundOnion(const Vector3f& at, const float* facing) {
    const float dir = facing ? *facing : kTwoPi * pc_rand_fraction();
    const float dist = 50.0f + 100.0f * pc_rand_fraction();
    return Vector3f(at.x + dist * std::sin(dir), at.y, at.z + dist * std::cos(dir));
}

// Every living Zibbi of the colour whose head is not yet a flower blooms
// with a glow on its head and its voice; a squad member's plate counts
// follow its head, as they do for a flower grown in the field.
void flowerAll(int colour) {
    if (!zibbiMgr) return;
    for (void* c = zibbiMgr->getStart(); c != zibbiMgr->getEnd(); c = zibbiMgr->getNext(c)) {
        Zibbi* zibbi = zibbiMgr->getObject(c);
        if (!zibbi->isAlive() || zibbi->mKind != colour || zibbi->mHappa == Zibbi::Flower) continue;
        const int before = zibbi->mHappa;
        zibbi->changeHappa(Zibbi::Flower);
        efx::Arg head(zibbi->mHappaTop);
        efx::TPkGlow2().create(&head);
        zibbi->startSound(kVoiceFlower, true);
        Navi* captain = zibbi->mCaptain;
        if (captain && captain->mPlate && zibbi->isInFormationAction())
            captain->mPlate->countHeadStageUp(before, Zibbi::Flower);
    }
}

// The player's marble lets go of its carriers and, when it lies away from
// the front of the player's onion, hops back there (raised by half its
// height, as a marble sits on the ground); one already there stays.
void returnMarble(Pellet* marble, Onyon* own) {
    if (!marble || !marble->isAlive()) return;
    marble->releaseAllStickers();
    if (!own) return;
    const Vector3f front = own->getFrontPosition();
    if (horizontal(marble->getPosition(), front) <= kMarbleNear) return;
    PelletReturnStateArg arg(Vector3f(front.x, front.y + 0.5f * marble->getHeight(), front.z));
    marble->transitState(PelletState::Return, &arg);
}

constexpr const char* kVsCardMgrSource = "plugProjectTervaneU/vsCardMgr";
constexpr const char* kCardPictures[kCardCount] = {
    "zibbet_5.bti",   "zibbet_10.bti", "all_flower.bti",       "zibbet_xlu.bti",
    "dope_black.bti", "dope_red.bti",  "reset_bedama.bti",     "teki_hanachirashi.bti",
    "teki_sarai.bti", "teki_rock.bti", "teki_bombzudarur.bti", "teki_tank.bti",
};

// A picture the cards cannot be drawn without: a card's stops with
// "<name> not found !", the others with their name alone. One whose image
// or palette lies outside its file, or whose header does not lie 4-byte
// aligned as an archive keeps its files, is as good as missing.
QUTTexture* picture(QKRArchive& arc, const char* name, bool card) {
    void* found = arc.getResource(name);
    auto* header = reinterpret_cast<uintptr_t>(found) % 4 == 0 ? static_cast<QUTImageHeader*>(found) : nullptr;
    auto* texture = new QUTTexture();
    if (!header || !texture->storeImage(header, uint32_t(arc.getResSize(header)), 0))
        QUTException::panic(kVsCardMgrSource, __LINE__, card ? "%s not found !\n" : "%s", name);
    return texture;
}

} // namespace

void cardWeights(const CardOdds& odds, int w[kCardCount]) {
    for (int i = 0; i < kCardCount; ++i) w[i] = 100;
    w[kCardResetMarble] = 30;
    if (odds.ownZibbis <= 3) {
        w[kCardSprouts5] = 200;
        w[kCardSprouts10] = 150;
    }
    if (odds.sprays[0] - odds.opponentSprays[0] > 2) w[kCardSpraySpicy] = 50;
    if (odds.sprays[1] - odds.opponentSprays[1] > 2) w[kCardSprayBitter] = 50;
    if (odds.lastCard >= 0 && odds.lastCard < kCardCount) w[odds.lastCard] = 10;
    if (odds.translucence > 5.0f) w[kCardTranslucent] = 0;
    const float d = odds.marbleDanger;
    if (d >= 0.2f) {
        int sum = 0;
        for (int i = 0; i < kCardCount; ++i) sum += w[i];
        const float f = d < 0.4f ? 0.2f : d < 0.7f ? 0.5f : 0.8f;
        w[kCardResetMarble] = int(float(sum) * f);
    }
}

int pickCard(const int w[kCardCount], float r) {
    int total = 0;
    for (int i = 0; i < kCardCount; ++i) total += w[i];
    if (total <= 0) return -1;
    int running = 0;
    for (int i = 0; i < kCardCount; ++i) {
        running += w[i];
        const float bound = w[i] == 0 ? -99.9f : float(running) / float(total);
        if (bound > r) return i;
    }
    return -1;
}

// --- one machine -------------------------------------------------------------------

void CardMgr::SlotMachine::clear() {
    const int keepPlayer = player;
    CardMgr* keepOwner = owner;
    *this = SlotMachine{};
    player = keepPlayer;
    owner = keepOwner;
    slideState = kHidden;
    slideOffset = 100.0f;
    resultCard = readyCard = kNoCard;
    // A hidden machine's last card reads 0, not none: the odds of the spin
    // after a hide have always made the first card rarer, and are kept.
    lastCard = 0;
}

void CardMgr::SlotMachine::start() {
    int weights[kCardCount];
    cardWeights(owner->oddsFor(player, lastCard), weights);
    int card = pickCard(weights, pc_rand_fraction());
    if (card < 0) card = int(pc_rand_fraction() * 12.0f);
    chosen = lastCard = card;
    pc_rand();
    readyCard = kNoCard;
    slideState = kSlideIn;
    ZSM::playSystemSe(kSeSpin);
    if (state == kIdle || state == kStopped) {
        state = kWindUp;
        speed = 1.2566f;
        accel = -6.2832f;
    } else if (state != kWindUp && state != kSpinUp) {
        state = kSpinUp;
    }
}

void CardMgr::SlotMachine::stop() {
    speed = accel = 0.0f;
    hlScroll = hlPulse = 0.0f;
    state = kStopped;
    resultCard = chosen;
    timer = 0.8f;
    showState = 1;
    showTime = showAngle = 0.0f;
    showSize = 20.0f;
    showSteady = 0;
    ZSM::playSystemSe(kSeStop);
}

void CardMgr::SlotMachine::updateShow(float dt) {
    hlScroll = wrapUnit(hlScroll + dt);
    hlPulse = wrapUnit(hlPulse + 0.5f * dt);
    if (showState == 1) {
        if (!showSteady) {
            showTime += 4.0f * dt;
            showSize = 20.0f + 10.0f * showTime;
            promptSize = 0.0f;
            if (showTime > 1.0f) {
                showSteady = 1;
                showTime = 0.0f;
            }
        } else {
            showTime = wrapUnit(showTime + dt);
            showSize = 30.0f + 5.0f * std::sin(kTwoPi * showTime);
            promptSize = 30.0f + 5.0f * std::sin(2.0f * kTwoPi * showTime);
        }
        showAngle = (10.0f * kPi / 180.0f) * std::cos(kTwoPi * showTime);
    } else if (showState == 2) {
        showTime = wrapUnit(showTime + 3.0f * dt);
        promptSize = 30.0f - 30.0f * showTime;
        showAngle = (0.5f * std::cos(kTwoPi * showTime) + 0.5f) * kTwoPi;
        showSize = 30.0f + 5.0f * std::sin(kTwoPi * showTime);
    }
}

void CardMgr::SlotMachine::update(float dt) {
    switch (slideState) {
    case kSlideIn:
        slideOffset -= kSlideSpeed * dt;
        if (slideOffset <= 0.0f) {
            slideState = kShown;
            slideOffset = 0.0f;
        }
        break;
    case kShown: slideOffset = 0.0f; break;
    case kSlideOut:
        slideOffset += kSlideSpeed * dt;
        if (slideOffset >= kSlideOutEnd) {
            slideOffset = kSlideOutEnd;
            if (banked > 0) {
                --banked;
                start();
                locked = 0;
            } else {
                slideState = kHidden;
            }
        }
        break;
    default: clear(); return;
    }

    // A turning drum moves in steps of at most kDrumStep, so that its
    // slow-down ends short of the target face at any frame rate; the state
    // it stops in waits for the next frame, as a stop always has.
    const int frameFace = face;
    if (busy()) {
        const int steps = std::max(1, int(std::ceil(dt / kDrumStep)));
        for (int i = 0; i < steps && busy(); ++i) turn(dt / float(steps));
    } else {
        turn(dt);
    }
    prevFace = frameFace;
    if (state != kIdle && state != kStopped && speed <= owner->tickSpeedLimit && face != prevFace)
        ZSM::playSystemSe(kSeTick);
    if (showState != 0) updateShow(dt);
}

void CardMgr::SlotMachine::turn(float dt) {
    const float hard = vsY() ? 3.0f : 1.0f;
    switch (state) {
    case kWindUp:
        accel = -kTwoPi;
        if (speed < 0.0f) {
            state = kSpinUp;
            timer = 1.0f;
        }
        break;
    case kSpinUp:
        accel = (banked > 0 ? -2.0f * kTwoPi : -kTwoPi) * hard;
        if (speed < -2.0f * kTwoPi) {
            speed = -2.0f * kTwoPi;
            state = kFullSpin;
            timer = banked > 0 ? 0.0f : (vsY() ? 2.7f : 0.7f) + 0.4f * pc_rand_fraction();
        }
        break;
    case kFullSpin:
        speed = -2.0f * kTwoPi;
        accel = 0.0f;
        timer -= dt;
        if (timer <= 0.0f && face == targetFace(chosen)) state = kSlowDown;
        break;
    case kSlowDown:
        accel = kTwoPi;
        if (speed > kCoastSpeed) {
            accel = 0.0f;
            state = kCoast;
            stopWait = 0.0f;
        }
        break;
    case kCoast: {
        stopWait += dt;
        const float target = float(targetFace(chosen));
        if (stopWait < kCoastLimit) {
            if (near(facePos, target) || near(facePos, target + 12.0f)) stop();
        } else {
            const float whole = std::round(facePos);
            if (near(facePos, whole)) {
                chosen = cardAtFace(int(whole) % 12);
                stop();
            }
        }
        break;
    }
    case kStopped:
        ready = 1;
        readyCard = chosen;
        speed = accel = 0.0f;
        if (vsY()) {
            timer -= dt;
            if (timer <= 0.0f) owner->usePlayerCard(player, owner->enemyList);
        }
        break;
    default: break;
    }

    angle = wrapAngle(angle + dt * speed);
    speed += dt * accel;
    facePos = wrapAngle(angle + kFaceAngle) / kFaceAngle;
    face = int(facePos);
}

// --- the manager ---------------------------------------------------------------------

CardMgr::CardMgr(VsGameSection* section_, TekiList* enemies)
    : light("test", 1, LightObj::Spot, 0xffffffffu), section(section_), enemyList(enemies) {
    for (int i = 0; i < 2; ++i) {
        machines[i].player = i;
        machines[i].owner = this;
        machines[i].clear();
        machines[i].lastCard = kNoCard;
    }
    buildDrum();
    makeLight();
}

CardMgr::~CardMgr() {
    for (QUTTexture* t : cardTextures) delete t;
    for (QUTTexture* t : {pressYTexture, lampOnTexture, lampOffTexture, highlightTexture}) delete t;
}

void CardMgr::loadResources() {
    QKRArchive* arc = QKRArchive::mount(kArchive, 1, nullptr, QKRArchive::kMountHead);
    if (!arc) QUTException::panic(kVsCardMgrSource, __LINE__, "vstex/arc.szs not found !\n");
    loadPictures(*arc);
}

void CardMgr::loadPictures(QKRArchive& arc) {
    for (int i = 0; i < kCardCount; ++i) cardTextures[i] = picture(arc, kCardPictures[i], true);
    pressYTexture = picture(arc, "press_y.bti", false);
    lampOnTexture = picture(arc, "lamp_on.bti", false);
    lampOffTexture = picture(arc, "lamp_off.bti", false);
    highlightTexture = picture(arc, "hl.bti", false);
}

CardOdds CardMgr::oddsFor(int player, int lastCard) const {
    CardOdds odds;
    odds.lastCard = lastCard;
    odds.ownZibbis = GameStat::getMapZibbis(colourOf(player));
    if (!section) return odds;
    const int other = 1 - player;
    for (int kind = 0; kind < 2; ++kind) {
        odds.sprays[kind] = section->sprayPickups[player][kind];
        odds.opponentSprays[kind] = section->sprayPickups[other][kind];
    }
    odds.translucence = section->stateTimers[player];
    odds.marbleDanger = section->marbleThreat[player];
    return odds;
}

void CardMgr::gotPlayerCard(int player) {
    SlotMachine& m = machines[player & 1];
    if (m.state == kIdle) {
        m.start();
        m.locked = 0;
        return;
    }
    // With four spins banked the card is lost.
    if (m.banked >= kMaxBanked) return;
    // The lamp about to light bursts.
    efx2d::ArgScaleColorColor spray(Vector2<float>(lampX(m.banked), lampY(m.player)), kLampSprayScale,
                                    kLampSprayColours[0], kLampSprayColours[1]);
    efx2d::T2DSprayset_forVS().create(&spray);
    ZSM::playSystemSe(kSeBank);
    ++m.banked;
}

bool CardMgr::usePlayerCard(int player, TekiList* enemies) {
    SlotMachine& m = machines[player & 1];
    if (m.locked) return false;
    if (m.readyCard == kNoCard) {
        ZSM::playSystemSe(kSeNoCard);
        return false;
    }
    if (m.readyCard >= 0 && m.readyCard < kCardCount) applyCard(player & 1, m.readyCard, enemies);
    ZSM::playSystemSe(kSeUse);
    if (m.banked > 0) {
        --m.banked;
        m.start();
        m.locked = 0;
        return true;
    }
    m.speed = m.accel = 0.0f;
    m.slideState = kSlideOut;
    m.readyCard = kNoCard;
    m.showState = 2;
    m.showTime = m.showAngle = 0.0f;
    m.promptSize = 30.0f;
    m.locked = 1;
    return true;
}

bool CardMgr::SlotMachine::goodPlace() { QKRUnimplemented("bool Game::VsGame::CardMgr::SlotMachine::goodPlace()"); }

Vector3f CardMgr::getPlayerCard(int) { QKRUnimplemented("Vector3f Game::VsGame::CardMgr::getPlayerCard(int)"); }

void CardMgr::requestUse(int player) {
    SlotMachine& m = machines[player & 1];
    if (m.state != kStopped) return;
    if (m.timer > 0.0f) ZSM::playSystemSe(kSeStop);
    m.timer = 0.0f;
}

void CardMgr::update() {
    if (gameSystem && gameSystem->isFullyPaused()) return;
    update(sys ? sys->deltaTime : 1.0f / 30.0f);
}

void CardMgr::update(float dt) {
    for (SlotMachine& m : machines) m.update(dt);
}

void CardMgr::applyCard(int player, int card, TekiList* enemies) {
    const int other = 1 - player;
    Onyon* own = onionOf(player);
    Onyon* theirs = onionOf(other);
    Navi* captain = captainOf(player);
    Navi* opponent = captainOf(other);
    const Vector3f target = opponent ? opponent->getPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    switch (card) {
    case kCardSprouts5:
    case kCardSprouts10:
        for (int i = card == kCardSprouts5 ? 5 : 10; i > 0 && own; --i) own->addVsSeed();
        break;
    case kCardAllFlower: flowerAll(colourOf(player)); break;
    case kCardTranslucent:
        // A translucent captain shows none of his effects; a timer already
        // running has removed them.
        if (section) {
            if (section->stateTimers[player] <= 0.0f && captain && captain->effects) captain->effects->killAll();
            section->stateTimers[player] = kTranslucentSeconds;
        }
        break;
    case kCardSprayBitter:
    case kCardSpraySpicy: {
        const int kind = card == kCardSpraySpicy ? 0 : 1;
        if (captain) captain->addDope(kind);
        if (section) ++section->sprayPickups[player][kind];
        break;
    }
    case kCardResetMarble: returnMarble(section ? section->teamMarbles[player] : nullptr, own); break;
    case kCardEnemy0:
    case kCardEnemy1:
        if (enemies && theirs) enemies->birth(card - kCardEnemy0, aroundOnion(theirs->getPosition(), nullptr), false);
        break;
    case kCardRocks:
        for (int i = 0; i < 8 && enemies; ++i) {
            const float dir = kTwoPi * pc_rand_fraction();
            const float dist = 150.0f * pc_rand_fraction();
            enemies->birth(2, Vector3f(target.x + dist * std::sin(dir), target.y, target.z + dist * std::cos(dir)),
                           false);
        }
        break;
    case kCardBomb:
        if (enemies) enemies->birth(3, Vector3f(target.x, target.y + 90.0f, target.z), false);
        break;
    case kCardTank:
        if (enemies && theirs) {
            const float facing = theirs->getFaceDir();
            enemies->birth(player == 0 ? 4 : 5, aroundOnion(theirs->getPosition(), &facing), false);
        }
        break;
    default: break;
    }
}

} // namespace VsGame
} // namespace Game
