/*
 * Makes a Zibbi trail after an enemy by walking from one of the enemy's footmarks to another. On
 * each frame exec tests first for the enemy's death, then for a release, and only then lets follow
 * move the Zibbi. follow switches between walking to the chosen footmark and a short wait, while
 * pickPoint chooses the footmark and the speed.
 */
#include "Game/Footmarks.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Interaction.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActTeki.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace ZibbiAI {

namespace {
const char* const kAiTekiSource = "plugProjectTervaneU/aiTeki";
// The PANIC kind of a Zibbi whose enemy died under it: astonished.
constexpr int kAstonished = 3;
constexpr float kDebugRadius = 10.0f;
constexpr uint8_t kDebugColour[4] = {0xff, 0x0a, 0x64, 0xff};

Vector3f pointOf(const Game::Footmark& f) { return Vector3f(f.x, f.y, f.z); }

bool isEnemyOfType(Game::Creature* c, int type) { return c->isLivingThing() && game_enemy_type_id(*c) == type; }
} // namespace

// While this is true a dead enemy's follower is not added to the field count. exec uses up
// mIsLeafDerede all the same, so the count is not made up later.
bool ActTeki::sSuppressCount = false;

void ActTeki::init(ActionArg* arg) {
    // Following nobody is as wrong as no argument: every frame asks the enemy.
    if (!arg || !static_cast<CreatureActionArg*>(arg)->creature) QUTException::panic(kAiTekiSource, 91, "Z2Assert");
    mLeader = static_cast<CreatureActionArg*>(arg)->creature;
    mPoint = nullptr;
    // A timer at zero runs out on the first call of follow, so a point is picked at once.
    mWaitTimer = 0.0f;
    mSpeedFactor = 0.0f;
    mMode = kWaiting;
    // The type is noted at the start because exec needs it once the enemy is dead.
    mIsLeafDerede = isEnemyOfType(mLeader, Game::kEnemyLeafDerede);
    mReleased = false;
    mParent->startMotion(kFollowMotion, kFollowMotion, this, nullptr);
}

// The whistling enemy lets its followers go when its spell ends.
bool ActTeki::releases() {
    if (mLeader->isUnderground()) return true;
    return isEnemyOfType(mLeader, Game::kEnemyFuefuki) && game_enemy_releases_followers(*mLeader);
}

int ActTeki::exec() {
    if (!mLeader->isAlive()) {
        if (mIsLeafDerede) {
            // Cleared on first use, since this branch returns Continue and may run again;
            // otherwise one Zibbi could be counted on several frames.
            mIsLeafDerede = false;
            if (!sSuppressCount) Game::GameStat::mFieldZibbis.inc(*mParent);
        }
        if (mParent->getStateID() != Game::Zibbi::kStatePanic) {
            Game::PanicStateArg panic(kAstonished);
            mParent->changeState(Game::Zibbi::kStatePanic, &panic);
        }
        return ACTEXEC_Continue;
    }
    if (releases()) {
        mReleased = true;
        return ACTEXEC_Success;
    }
    // Sent on each frame of following, but after the release test, so an enemy that lets go gets
    // no reset on that frame.
    Game::InteractFuefukiTimerReset keepSpell(mParent);
    mLeader->stimulate(keepSpell);
    follow();
    return ACTEXEC_Continue;
}

void ActTeki::follow() {
    if (mMode == kWalking) {
        // A trail that emptied under the Zibbi leaves it nowhere to walk.
        const Vector3f d = mPoint ? pointOf(*mPoint) - mParent->getPosition() : Vector3f(0, 0, 0);
        const float f = d.length();
        if (f > kNear) {
            // d was measured before this pick, so the Zibbi still heads for the old point on this
            // frame, though already with the new speed factor.
            pickPoint();
            mParent->setSpeed(mSpeedFactor, d * (1.0f / f));
        } else if (f >= kClose) {
            mParent->setSpeed(mSpeedFactor, d * (1.0f / f));
        } else {
            mParent->targetVelocity = Vector3f(0, 0, 0);
            mMode = kWaiting;
            setWaitTimer();
        }
        return;
    }
    mWaitTimer -= Game::systemFrameTime();
    mParent->targetVelocity = Vector3f(0, 0, 0);
    if (mWaitTimer <= 0.0f || mParent->getPosition().distance(mLeader->getPosition()) > kNear) pickPoint();
}

// The oldest trail point close to the enemy, and nearer to it than the
// current one; the newest point when none is.
void ActTeki::pickPoint() {
    Game::Footmarks* trail = mLeader->getFootmarks();
    if (!trail) return;
    const Vector3f enemy = mLeader->getPosition();
    const float s = enemy.distance(mParent->getPosition());
    float reference = kNoPointDistance;
    if (mPoint) {
        reference = enemy.distance(pointOf(*mPoint));
        // The enemy stands exactly on the current point, so no other can be nearer.
        if (reference == 0.0f) return;
    }
    mPoint = trail->get(0);
    if (!mPoint) return;
    // Index 0 is the newest mark, so counting down starts at the oldest. With the current point 80
    // from the enemy, a mark at 90 is passed over and one at 60 is taken if that is also under
    // kNear.
    for (int i = trail->mCount - 1; i >= 0; --i) {
        Game::Footmark* q = trail->get(i);
        const float dq = enemy.distance(pointOf(*q));
        if (dq == 0.0f || (dq < reference && dq < kNear)) {
            mPoint = q;
            break;
        }
    }
    mMode = kWalking;
    // Full speed when far from the enemy, otherwise at least half: a random fraction of 0.5 gives
    // 0.75.
    mSpeedFactor = s > kNear ? 1.0f : 0.5f + 0.5f * pc_rand_fraction();
}

void ActTeki::setWaitTimer() {
    const float r = pc_rand_fraction();
    const bool near = mParent->getPosition().distance(mLeader->getPosition()) <= kNear;
    // With r at 0.5 the wait is 1.25 * 0.3 = 0.375 near the enemy and 0.125 farther off, so a
    // straggler sets out sooner.
    mWaitTimer = (1.0f + 0.5f * r) * (near ? 0.3f : 0.1f);
}

void ActTeki::drawDebug(Graphics& gfx) {
    if (!mPoint) return;
    for (int i = 0; i < 4; ++i) gfx.primColor[i] = kDebugColour[i];
    gfx.drawSphere(pointOf(*mPoint), kDebugRadius);
}

} // namespace ZibbiAI
