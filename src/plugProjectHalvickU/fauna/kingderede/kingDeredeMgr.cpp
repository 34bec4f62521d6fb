// The giant Derede's parameters, its manager and the requests one giant
// passes to the others (the war cry rousing them).
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/KingDerede.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game::KingDerede {

// Holds the giant's tunable numbers, builds the manager for its type and lets one giant hand a
// state to another. Each parameter registers itself with its owner under a four-character id and
// carries a label, a default and its lower and upper bounds. registerCreators makes createMgr
// known for kType, createMgr builds the Mgr, and requestState then walks that manager's slots.
ProperParms::ProperParms()
    : turnStartAngle(this, makeID32("fp01"), "回転が必要な角度", 20.0f, 0.0f, 180.0f),
      appearDistance(this, makeID32("fp02"), "出現距離", 150.0f, 0.0f, 300.0f),
      warCryAngle(this, makeID32("fp03"), "雄叫び有効角度", 45.0f, 0.0f, 180.0f),
      warCryRange(this, makeID32("fp04"), "雄叫び有効範囲", 100.0f, 0.0f, 300.0f),
      bombDamage(this, makeID32("fp05"), "爆弾を飲んだダメージ", 200.0f, 0.0f, 600.0f),
      blindRange(this, makeID32("fp06"), "見えない範囲", 70.0f, 0.0f, 200.0f),
      turnEndAngle(this, makeID32("fp07"), "回転終了角度", 10.0f, 0.0f, 180.0f),
      trampleRange(this, makeID32("fp08"), "踏み潰し範囲", 45.0f, 0.0f, 200.0f),
      appearShakeRange(this, makeID32("fp09"), "出現時振り払い範囲", 100.0f, 0.0f, 200.0f),
      appearShakeForce(this, makeID32("fp10"), "出現時振り払い力", 200.0f, 0.0f, 400.0f),
      walkAnimSpeed(this, makeID32("fp11"), "歩きアニメ速度", 1.0f, 0.0f, 3.0f),
      deathWarCryChance(this, makeID32("fp12"), "死亡時雄叫び確率", 0.0f, 0.0f, 1.0f),
      flickWarCryChance(this, makeID32("fp13"), "振り払い時雄叫び確率", 0.5f, 0.0f, 1.0f),
      whiteDamage(this, makeID32("fp14"), "白ゼビダメージ", 300.0f, 0.0f, 1000.0f),
      bigScale(this, makeID32("fp15"), "巨大スケール", 1.0f, 1.0f, 2.0f),
      bigLife(this, makeID32("fp16"), "巨大ライフ", 100.0f, 0.0f, 9999.0f),
      bigSpeed(this, makeID32("fp17"), "巨大速度", 80.0f, 0.0f, 1000.0f),
      bigTurnRate(this, makeID32("fp18"), "巨大回転速度率", 0.1f, 0.0f, 1.0f),
      bigTurnMax(this, makeID32("fp19"), "巨大回転最大速度", 10.0f, 0.0f, 360.0f),
      bigAttackAngle(this, makeID32("fp20"), "巨大攻撃可能角度", 15.0f, 0.0f, 180.0f),
      bigAttackHitRange(this, makeID32("fp21"), "巨大攻撃ヒット範囲", 70.0f, 0.0f, 1000.0f),
      hideTicks(this, makeID32("ip01"), "隠れるまでの時間", 500, 0, 2000),
      reappearTicks(this, makeID32("ip02"), "再出現までの時間", 200, 0, 1000),
      bombDamageTicks(this, makeID32("ip03"), "爆弾ダメージ時間", 10, 0, 200) {}

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "キングデレデマネージャ"; }

Mgr::~Mgr() {}

// The first giant that accepts ends the search, so one call moves at most one of them. With three
// giants where the first asks, the second is dead and the third accepts, the loop skips two and
// returns true. False means that nobody took the request.
bool Mgr::requestState(Obj* self, StateID id) {
    if (!objects) return false;
    for (int i = 0; i < maxObjects; ++i) {
        auto* other = static_cast<Obj*>(getEnemy(i));
        // A null slot below maxObjects counts as a broken manager and panics; it is not skipped as
        // a free place.
        if (!other) QUTException::panic("plugProjectHalvickU/kingDeredeMgr", 65, "Z2Assert\n");
        if (other == self || !other->isAlive()) continue;
        const StateID now = other->getStateID();
        // A giant already in the wanted state would only restart it, and a dying one must not be
        // pulled out of its death.
        if (now == id || now == kDead) continue;
        if (other->requestState(id)) return true;
    }
    return false;
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::KingDerede
