// The giant Derede's parameters, its manager and the requests one giant
// passes to the others (the war cry rousing them).
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/KingDerede.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game::KingDerede {

ProperParms::ProperParms()
    : fp01(this, makeID32("fp01"), "回転が必要な角度", 20.0f, 0.0f, 180.0f),
      fp02(this, makeID32("fp02"), "出現距離", 150.0f, 0.0f, 300.0f),
      fp03(this, makeID32("fp03"), "雄叫び有効角度", 45.0f, 0.0f, 180.0f),
      fp04(this, makeID32("fp04"), "雄叫び有効範囲", 100.0f, 0.0f, 300.0f),
      fp05(this, makeID32("fp05"), "爆弾を飲んだダメージ", 200.0f, 0.0f, 600.0f),
      fp06(this, makeID32("fp06"), "見えない範囲", 70.0f, 0.0f, 200.0f),
      fp07(this, makeID32("fp07"), "回転終了角度", 10.0f, 0.0f, 180.0f),
      fp08(this, makeID32("fp08"), "踏み潰し範囲", 45.0f, 0.0f, 200.0f),
      fp09(this, makeID32("fp09"), "出現時振り払い範囲", 100.0f, 0.0f, 200.0f),
      fp10(this, makeID32("fp10"), "出現時振り払い力", 200.0f, 0.0f, 400.0f),
      fp11(this, makeID32("fp11"), "歩きアニメ速度", 1.0f, 0.0f, 3.0f),
      fp12(this, makeID32("fp12"), "死亡時雄叫び確率", 0.0f, 0.0f, 1.0f),
      fp13(this, makeID32("fp13"), "振り払い時雄叫び確率", 0.5f, 0.0f, 1.0f),
      fp14(this, makeID32("fp14"), "白ゼビダメージ", 300.0f, 0.0f, 1000.0f),
      fp15(this, makeID32("fp15"), "巨大スケール", 1.0f, 1.0f, 2.0f),
      fp16(this, makeID32("fp16"), "巨大ライフ", 100.0f, 0.0f, 9999.0f),
      fp17(this, makeID32("fp17"), "巨大速度", 80.0f, 0.0f, 1000.0f),
      fp18(this, makeID32("fp18"), "巨大回転速度率", 0.1f, 0.0f, 1.0f),
      fp19(this, makeID32("fp19"), "巨大回転最大速度", 10.0f, 0.0f, 360.0f),
      fp20(this, makeID32("fp20"), "巨大攻撃可能角度", 15.0f, 0.0f, 180.0f),
      fp21(this, makeID32("fp21"), "巨大攻撃ヒット範囲", 70.0f, 0.0f, 1000.0f),
      ip01(this, makeID32("ip01"), "隠れるまでの時間", 500, 0, 2000),
      ip02(this, makeID32("ip02"), "再出現までの時間", 200, 0, 1000),
      ip03(this, makeID32("ip03"), "爆弾ダメージ時間", 10, 0, 200) {}

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "キングデレデマネージャ"; }

Mgr::~Mgr() {}

bool Mgr::requestState(Obj* self, StateID id) {
    if (!objects) return false;
    for (int i = 0; i < maxObjects; ++i) {
        auto* other = static_cast<Obj*>(getEnemy(i));
        if (!other) QUTException::panic("plugProjectHalvickU/kingDeredeMgr", 65, "Z2Assert\n");
        if (other == self || !other->isAlive()) continue;
        const StateID now = other->getStateID();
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
