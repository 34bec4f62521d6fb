// The life gauges of the enemies: each frame the living owners tell where
// their gauge stands and how full it is; the pie runs toward that at a pace
// of its own and is drawn as a board facing the camera.
#include "LifeGaugeMgr.h"

#include <cmath>
#include <cstdlib>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/hooks/vr_render.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "infoBoard.h"
#include "pc_port/gx/gx.h"

LifeGaugeMgr* lifeGaugeMgr = nullptr;

namespace {

constexpr float kRingScale = 1.25f;
// The test switch's gauges come after the section has settled in.
constexpr int kTestStartUpdate = 300;
constexpr float kTestRange = 200.0f;

struct TestSwitch {
    bool read = false;
    bool on = false;
    float ratio = 0.0f;
};
TestSwitch g_testSwitch;

const TestSwitch& testSwitch() {
    if (!g_testSwitch.read) {
        g_testSwitch.read = true;
        const char* value = std::getenv("BRIMWATER_TEST_GAUGE");
        g_testSwitch.on = value && *value;
        if (g_testSwitch.on) {
            const float r = float(std::atof(value));
            g_testSwitch.ratio = std::isfinite(r) ? (r < 0.05f ? 0.05f : r > 0.95f ? 0.95f : r) : 0.05f;
        }
    }
    return g_testSwitch;
}

// The test switch's pass: every living enemy near the active captain gets
// its gauge at the switch's ratio.
void forceTestGauges(LifeGaugeMgr& mgr, float ratio) {
    Game::Navi* captain = Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr;
    if (!captain || !Game::generalEnemyMgr) return;
    const Vector3f p = captain->getPosition();
    for (CNode* node = Game::generalEnemyMgr->mgrNodes.child; node; node = node->next) {
        Game::EnemyMgrBase& species = *static_cast<Game::EnemyMgrNode*>(node)->mgr;
        for (void* i = species.getStart(); i != species.getEnd(); i = species.getNext(i)) {
            Game::EnemyBase* enemy = species.getObject(i);
            if (!enemy || !enemy->isAlive()) continue;
            const Vector3f d = enemy->getPosition() - p;
            if (d.x * d.x + d.y * d.y + d.z * d.z > kTestRange * kTestRange) continue;
            enemy->statusFlags |= Game::EnemyBase::LifeGauge;
            enemy->life = enemy->maxLife * ratio;
            mgr.activate(enemy, ratio);
        }
    }
}

} // namespace

void LifeGaugeList::unlink() {
    prev->next = next;
    next->prev = prev;
    prev = next = this;
}

void LifeGaugeList::insertAfter(LifeGaugeList& anchor) {
    prev = &anchor;
    next = anchor.next;
    anchor.next->prev = this;
    anchor.next = this;
}

void LifeGaugeList::draw(Graphics& gfx) {
    Vector3f at = param.position;
    float radius = param.radius;
    float place[3] = {at.x, at.y, at.z};
    if (owner) bw_render_place_enemy_gauge(owner, owner->getBodyRadius(), owner->isLivingThing(), place, &radius);
    at = Vector3f(place[0], place[1], place[2]);

    // The board's local y points down the screen, so that the pie starts at
    // twelve o'clock and fills counterclockwise.
    const Matrix34f view = info_board::viewMatrix(gfx);
    const Vector3f right(view.m[0][0], view.m[0][1], view.m[0][2]);
    const Vector3f down(-view.m[1][0], -view.m[1][1], -view.m[1][2]);
    const Vector3f back(view.m[2][0], view.m[2][1], view.m[2][2]);
    info_board::loadBoard(view, right, down, back, at);

    info_board::switchBoards(info_board::Texture::On);
    const float h = kRingScale * radius;
    GXBegin(GX_PRIM_TRIANGLE_STRIP, GX_VTXFMT0, 4);
    const float corners[4][4] = {{-h, h, 0, 0}, {h, h, 1, 0}, {-h, -h, 0, 1}, {h, -h, 1, 1}};
    for (const auto& c : corners) {
        GXPosition3f(c[0], c[1], 0.0f);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f(c[2], c[3]);
    }
    GXEnd();

    if (gauge.shown == 0) return;
    info_board::switchBoards(info_board::Texture::Off);
    drawPie(radius);
}

void LifeGaugeList::drawPie(float radius) const { gauge.draw(radius, 0.0f, 0.0f); }

LifeGaugeMgr::LifeGaugeMgr() { lifeGaugeMgr = this; }

LifeGaugeMgr::~LifeGaugeMgr() {
    for (LifeGaugeList* anchor : {&mActive, &mFree})
        while (anchor->next != anchor) {
            LifeGaugeList* n = anchor->next;
            n->unlink();
            delete n;
        }
    delete mTexture;
    if (lifeGaugeMgr == this) lifeGaugeMgr = nullptr;
}

void LifeGaugeMgr::loadResource() {
    delete mTexture;
    mTexture = info_board::loadGameTexture("lifeGauge.bti", "LifeGaugeMgr");
}

LifeGaugeList* LifeGaugeMgr::findIn(LifeGaugeList& anchor, Game::Creature* owner) {
    for (LifeGaugeList* n = anchor.next; n != &anchor; n = n->next)
        if (n->owner == owner) return n;
    return nullptr;
}

LifeGaugeList* LifeGaugeMgr::regist(Game::Creature* owner) {
    if (LifeGaugeList* n = findIn(mActive, owner)) return n;
    if (LifeGaugeList* n = findIn(mFree, owner)) return n;
    auto* n = new LifeGaugeList(owner);
    n->insertAfter(mFree);
    return n;
}

LifeGaugeList* LifeGaugeMgr::activate(Game::Creature* owner, float ratio) {
    LifeGaugeList* n = findIn(mFree, owner);
    if (!n) return nullptr;
    // A ratio that is no number would give no count at all: none shown.
    n->gauge.shown = std::isfinite(ratio) && ratio > 0.0f ? n->gauge.segmentsFor(ratio > 1.0f ? 1.0f : ratio) : 0;
    n->unlink();
    n->insertAfter(mActive);
    return n;
}

LifeGaugeList* LifeGaugeMgr::deactivate(Game::Creature* owner) {
    LifeGaugeList* n = findIn(mActive, owner);
    if (!n) return nullptr;
    n->gauge.shown = 0;
    n->gauge.total = LifeGauge::kSegments;
    n->gauge.accumulator = 0.0f;
    n->unlink();
    n->insertAfter(mFree);
    return n;
}

void LifeGaugeMgr::update() {
    const TestSwitch& test = testSwitch();
    if (test.on && ++mTestCalls >= kTestStartUpdate) forceTestGauges(*this, test.ratio);

    const float frameTime = sys ? sys->deltaTime : 1.0f / 60.0f;
    const float timeScale = frame_timing::timeScale();
    for (LifeGaugeList* n = mActive.next; n != &mActive; n = n->next) {
        if (n->owner) n->owner->getLifeGaugeParam(n->param);
        Game::LifeGaugeParam& p = n->param;
        // No gauge for a life that is no number (no maximum life).
        if (!std::isfinite(p.ratio)) p.shown = false;
        const float a = p.ratio;
        if (p.shown) {
            if (a > 1.0f) {
                p.ratio = 1.0f;
                n->gauge.update(1.0f, frameTime, timeScale);
                p.shown = false;
            } else if (a < 0.0f) {
                p.ratio = 0.0f;
                n->gauge.update(0.0f, frameTime, timeScale);
            } else {
                n->gauge.update(a, frameTime, timeScale);
            }
        }
        if (a == 1.0f) p.shown = false;
    }
}

void LifeGaugeMgr::draw(Graphics& gfx) {
    if (Game::moviePlayer && Game::moviePlayer->isPlaying()) return;
    if (!anyActive()) return;
    if (mTexture) mTexture->load(GX_TEXMAP0);
    // The state the ring and the pie share is set once; each gauge then
    // only turns the texture on for its ring and off for its pie.
    info_board::beginBoards(true);
    for (LifeGaugeList* n = mActive.next; n != &mActive; n = n->next)
        if (n->param.shown) n->draw(gfx);
}
