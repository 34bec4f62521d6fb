/*
 * Holds the Zibbis' tunable numbers: built-in defaults first, then the reading that replaces them
 * from a file. ZibbiParmSet registers its entries with itself under four-character IDs, and
 * ZibbiParms carries that set as zibbiParms beside the property and fakeZibbiParms groups.
 * Construction gives the entries usable values before a file is opened; load then hands the whole
 * object to the checked text loader. Both read routines take their groups from one stream, one
 * after another, so the order of the calls is part of the file format.
 */
#include "Game/Zibbi/ZibbiParms.h"

#include "Game/TextFileLoad.h"
#include "Stream.h"

namespace Game {

// Each entry passes the set, its ID, a label, the default and the two ends of its range: walkSpeed
// starts at 84 within 0 to 500. Letter case counts in the IDs: p003 is life at 100, P003 is
// attackBlack at 10. A new entry needs an unused ID, while labels may repeat: carryFastFactor and
// carrySlowFactor share one and differ by P018 and P019. Units vary too: drownFrames counts 30
// frames, leafToBudTime 10 seconds. C++ builds members in the order the class declares them, not
// in the order of this list.
ZibbiParmSet::ZibbiParmSet()
    : Parameters("Zibbi::Parms"),
      walkSpeed(this, makeID32("p000"), "歩く速度", 84.0f, 0.0f, 500.0f),
      runSpeed(this, makeID32("p001"), "走る速度", 120.0f, 0.0f, 500.0f),
      flowerSpeed(this, makeID32("p054"), "花ジビースピード", 170.0f, 0.0f, 500.0f),
      budSpeed(this, makeID32("p065"), "つぼみスピード", 140.0f, 0.0f, 500.0f),
      displayScale(this, makeID32("p038"), "ジビー表示スケール", 1.0f, 0.1f, 10.0f),
      life(this, makeID32("p003"), "標準ライフ", 100.0f, 0.0f, 1000.0f),
      tallLife(this, makeID32("p010"), "のっぽライフ", 150.0f, 0.0f, 1000.0f),
      fatLife(this, makeID32("p011"), "でぶライフ", 200.0f, 0.0f, 1000.0f),
      attackBlue(this, makeID32("p004"), "青 攻撃力", 10.0f, 0.0f, 1000.0f),
      attackRed(this, makeID32("p012"), "赤 攻撃力", 15.0f, 0.0f, 1000.0f),
      attackYellow(this, makeID32("p013"), "黄 攻撃力", 10.0f, 0.0f, 1000.0f),
      attackBlack(this, makeID32("P003"), "黒　攻撃力", 10.0f, 1.0f, 30.0f),
      attackWhite(this, makeID32("P004"), "白　攻撃力", 1.0f, 1.0f, 30.0f),
      budEnergy(this, makeID32("p005"), "つぼみに必要なエネルギー数", 1, 1, 100),
      flowerEnergy(this, makeID32("p006"), "花に必要なエネルギー数", 2, 1, 100),
      normalScale(this, makeID32("p007"), "ノーマルジビーのスケール", 0.8f, 0.0f, 2.0f),
      tallScale(this, makeID32("p008"), "のっぽジビーのスケール", 1.5f, 0.0f, 2.0f),
      fatScale(this, makeID32("p009"), "ふとっちょジビーのスケール", 1.2f, 0.0f, 2.0f),
      squashTotalTime(this, makeID32("p014"), "つぶれ総時間", 5.0f, 0.0f, 10.0f),
      flattenTime(this, makeID32("p015"), "ぺったんこ時間", 3.0f, 0.0f, 10.0f),
      waveTime(this, makeID32("p016"), "波時間", 1.0f, 0.0f, 10.0f),
      waveAttackRange(this, makeID32("p037"), "Wave Attac 攻撃範囲", 40.0f, 0.0f, 200.0f),
      stepMotionSpeed(this, makeID32("p017"), "ASIBUMI 開始スピード", 5.0f, 0.0f, 500.0f),
      walkMotionSpeed(this, makeID32("p018"), "WALK 開始スピード", 35.0f, 0.0f, 500.0f),
      runMotionSpeed(this, makeID32("p019"), "RUN 開始スピード", 70.0f, 0.0f, 500.0f),
      fleeMotionSpeed(this, makeID32("p020"), "ESCAPE 開始スピード", 160.0f, 0.0f, 500.0f),
      walkFramesMin(this, makeID32("p021"), "WALK 再生フレーム数(min)", 30.0f, 0.0f, 300.0f),
      walkFramesMax(this, makeID32("p022"), "WALK 再生フレーム数(max)", 60.0f, 0.0f, 300.0f),
      runFramesMin(this, makeID32("p023"), "RUN 再生フレーム数(min)", 30.0f, 0.0f, 300.0f),
      runFramesMax(this, makeID32("p024"), "RUN 再生フレーム数(max)", 60.0f, 0.0f, 300.0f),
      fleeFramesMin(this, makeID32("p025"), "ESCAPE 再生フレーム数(min)", 30.0f, 0.0f, 300.0f),
      fleeFramesMax(this, makeID32("p026"), "ESCAPE 再生フレーム数(max)", 60.0f, 0.0f, 300.0f),
      hitSizeMin(this, makeID32("p027"), "当たりサイズ(min)", 6.0f, 0.0f, 100.0f),
      hitSizeMax(this, makeID32("p034"), "当たりサイズ(max)", 10.0f, 0.0f, 100.0f),
      inverseWeight(this, makeID32("p028"), "重さの逆数", 100.0f, 0.0f, 2000.0f),
      groundHitSize(this, makeID32("p039"), "地面当たりサイズ", 8.0f, 0.0f, 100.0f),
      whiteDistance(this, makeID32("p029"), "white 距離", 600.0f, 0.0f, 10000.0f),
      grayDistance(this, makeID32("p030"), "gray 距離", 1000.0f, 0.0f, 10000.0f),
      lostTime(this, makeID32("p031"), "迷子時間", 10.0f, 0.0f, 1000.0f),
      freeWhiteDistance(this, makeID32("p032"), "white 距離(Free)", 200.0f, 0.0f, 10000.0f),
      freeGrayDistance(this, makeID32("p033"), "gray 距離(Free)", 800.0f, 0.0f, 10000.0f),
      pushMovingWallTime(this, makeID32("p035"), "壁を押し始める時間(Dynamic)", 0.6f, 0.0f, 10.0f),
      pushFixedWallTime(this, makeID32("p036"), "壁を押し始める時間(Static)", 0.6f, 0.0f, 10.0f),
      freeTime(this, makeID32("p040"), "フリーになるまでの時間", 15.0f, 1.0f, 1080.0f),
      enemySearchArea(this, makeID32("p041"), "敵のサーチエリア", 60.0f, 1.0f, 1000.0f),
      pelletSearchArea(this, makeID32("p042"), "Pelletのサーチエリア", 30.0f, 1.0f, 1000.0f),
      farmRockSearchArea(this, makeID32("P010"), "農耕岩のサーチエリア", 30.0f, 1.0f, 1000.0f),
      gateSearchArea(this, makeID32("P011"), "農耕岩のサーチエリア", 40.0f, 1.0f, 1000.0f),
      bridgeSearchArea(this, makeID32("P012"), "橋のサーチエリア", 100.0f, 1.0f, 1000.0f),
      breakRockSearchArea(this, makeID32("P013"), "壊す岩のサーチエリア", 30.0f, 1.0f, 1000.0f),
      buriedSearchArea(this, makeID32("P014"), "掘り出し物サーチエリア", 30.0f, 1.0f, 1000.0f),
      farmPlantSearchArea(this, makeID32("P015"), "農耕植物のサーチエリア", 30.0f, 1.0f, 1000.0f),
      flickGetUpMax(this, makeID32("p043"), "はじかれて起きるまでの最長時間", 0.7f, 0.0f, 10.0f),
      flickGetUpMin(this, makeID32("p074"), "はじかれて起きるまでの最小時間", 0.7f, 0.0f, 10.0f),
      leafToBudTime(this, makeID32("p044"), "leaf->bud    の時間（秒）", 10.0f, 1.0f, 1000.0f),
      budToFlowerTime(this, makeID32("p045"), "bud->flower  の時間（秒）", 10.0f, 1.0f, 1000.0f),
      flowerToSeedTime(this, makeID32("p046"), "flower->seed の時間（秒）", 10.0f, 1.0f, 1000.0f),
      seedToLeafTime(this, makeID32("p047"), "seed->leaf   の時間（秒）", 10.0f, 1.0f, 1000.0f),
      flowerGravityRate(this, makeID32("p048"), "花ジビー重力率", 0.01f, 0.0f, 1.0f),
      seedRiseTime(this, makeID32("p049"), "taneupTime（秒）", 1.0f, 0.0f, 300.0f),
      sproutTime(this, makeID32("p050"), "hatugaTime（秒）", 1.0f, 0.0f, 300.0f),
      growTime(this, makeID32("p051"), "growupTime（秒）", 4.0f, 0.0f, 300.0f),
      wiltTime(this, makeID32("p052"), "kareTime（秒）", 4.0f, 0.0f, 300.0f),
      rebirthTime(this, makeID32("p053"), "rebirthTime（秒）", 1.0f, 0.0f, 300.0f),
      fireDeathTime(this, makeID32("p055"), "火に包まれて死ぬまでの時間", 3.0f, 0.0f, 30.0f),
      flowerSeedRebirthChance(this, makeID32("p056"), "花ジビーが種として再生する確率", 0.8f, 0.0f, 1.0f),
      bombFuseTime(this, makeID32("p057"), "爆発までの時間", 2.0f, 0.0f, 60.0f),
      bombRange(this, makeID32("p058"), "爆弾効果範囲", 50.0f, 0.0f, 1000.0f),
      bombDamageGate(this, makeID32("p059"), "爆弾ダメージ量 水門", 200.0f, 0.0f, 1000.0f),
      bombDamageCaptain(this, makeID32("p075"), "爆弾ダメージ Kesto", 10.0f, 0.0f, 1000.0f),
      bombDamageEnemy(this, makeID32("p076"), "爆弾ダメージ Teki", 120.0f, 0.0f, 1000.0f),
      bombDamageZibbi(this, makeID32("p077"), "爆弾ダメージ Zibbi", 765.0f, 0.0f, 1000.0f),
      sunsetSafeRange(this, makeID32("p060"), "日没生き残り範囲", 200.0f, 0.0f, 5000.0f),
      formationStartDistance(this, makeID32("p061"), "隊列起動距離", 250.0f, 0.0f, 5000.0f),
      drownFrames(this, makeID32("p062"), "おぼれフレーム数", 30, 0, 300),
      drownFramesSpread(this, makeID32("p063"), "おぼれフレーム数（ばらつき）", 10, 0, 300),
      pushGiveUpTime(this, makeID32("p064"), "壁押しあきらめ時間", 5.0f, 1.0f, 120.0f),
      bombSearchDistance(this, makeID32("p066"), "BOMB サーチ距離", 300.0f, 0.0f, 1000.0f),
      bombThrowMin(this, makeID32("p067"), "BOMB throw Min", 110.0f, 0.0f, 1000.0f),
      bombThrowMax(this, makeID32("p068"), "BOMB throw Max", 160.0f, 0.0f, 1000.0f),
      bombPlaceFleeTime(this, makeID32("p069"), "BOMB 置き逃げ時間", 1.5f, 0.0f, 60.0f),
      bombThrowSpeed(this, makeID32("p070"), "BOMB 投げスピード", 150.0f, 0.0f, 1000.0f),
      bombWarnRange(this, makeID32("p071"), "BOMB 警告範囲", 300.0f, 0.0f, 1000.0f),
      bombInterval(this, makeID32("p072"), "BOMB 間、タイム", 0.65f, 0.0f, 10.0f),
      bombSetDistance(this, makeID32("p073"), "BOMB セット距離", 50.0f, 0.0f, 1000.0f),
      newColourScale(this, makeID32("P000"), "新色のスケール", 1.2f, 0.5f, 2.0f),
      speedFactorWhite(this, makeID32("P001"), "白スピード倍率", 2.0f, 1.0f, 3.0f),
      speedFactorBlack(this, makeID32("P002"), "黒スピード倍率", 0.6f, 0.1f, 3.0f),
      carryBlack(this, makeID32("P005"), "黒　運搬能力", 0.5f, 0.0f, 5.0f),
      carryWhite(this, makeID32("P006"), "白　運搬能力", 1.5f, 0.0f, 5.0f),
      carryBonusBud(this, makeID32("P020"), "つぼみ|運搬ボーナス", 0.5f, 0.0f, 2.0f),
      carryBonusFlower(this, makeID32("P021"), "はな|運搬ボーナス", 1.0f, 0.0f, 2.0f),
      carryFastFactor(this, makeID32("P018"), "運搬 MAX FACTOR", 0.7f, 0.0f, 2.0f),
      carrySlowFactor(this, makeID32("P019"), "運搬 MAX FACTOR", 0.35f, 0.0f, 2.0f),
      dopeDuration(this, makeID32("P007"), "ドーピング持続時間", 30.0f, 0.0f, 200.0f),
      dopeAttack(this, makeID32("P008"), "ドーピングジビー 攻撃", 25.0f, 0.0f, 100.0f),
      dopeSpeed(this, makeID32("P009"), "ドーピングジビー スピード", 190.0f, 0.0f, 220.0f),
      jellyDigestTime(this, makeID32("P016"), "クラゲ消化時間", 16.0f, 0.0f, 120.0f),
      thudRadius(this, makeID32("P017"), "ドシン半径", 60.0f, 0.0f, 1000.0f),
      blackHipDamage(this, makeID32("P022"), "黒ヒップアタックダメージ", 100.0f, 0.0f, 1000.0f) {}

// The members are already built when this body runs, so these three numbers replace the general
// defaults in property with the Zibbis' own. They are starting values only: readChecked reads
// property as well, so a file loaded later can replace them again.
ZibbiParms::ZibbiParms() {
    property.friction.value = 0.1f;
    property.faceDirAdjust.value = 0.8f;
    property.accel.value = 0.14f;
}

// Reads the base's part and then the Zibbis' own set from wherever the stream stands. It returns
// nothing, so a caller that must know whether the reading worked needs readChecked.
void ZibbiParms::read(Stream& stream) {
    // The qualified name picks the base's version; a plain read(stream) would call this same
    // function again without end.
    FakeZibbiParms::read(stream);
    // The set begins where the base's part left the stream, so swapping the two calls would give
    // each the other's text.
    zibbiParms.read(stream);
}

// Tells whether all three groups were read. The first failure ends the work: if fakeZibbiParms
// fails, property has already been read, while zibbiParms is not touched and keeps what it had,
// such as walkSpeed 84 on a fresh object. Nothing here puts earlier groups back, so after false
// the object can hold a mix of old and new values.
bool ZibbiParms::readChecked(Stream& stream) {
    // && fixes the order from left to right, which a sequential stream needs. With & the order of
    // the calls would be open, and a failed group would not stop the next from reading on.
    return property.readChecked(stream) && fakeZibbiParms.readChecked(stream) && zibbiParms.readChecked(stream);
}

// Passes the loader's result on unchanged. ZibbiMgr::loadResources calls this without a path and
// goes on to mount the archive whatever the result, so the constructor defaults have to be
// playable by themselves.
bool ZibbiParms::load(const char* path) {
    // Bounded by the loaded length: a cut file must not lead the reader on
    // into whatever follows it in memory.
    return loadCheckedTextFileInto(path, *this, "ZibbiParms");
}

} // namespace Game
