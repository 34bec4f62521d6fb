/*
 * Holds the captain's tunable numbers: built-in defaults are set when the object is built, and a
 * parameter file can then overwrite them. The captain's own set sits beside the groups that the
 * creature base brings, and both stream readers take the captain's set last, after those groups.
 * Loading from a path hands this same object to the shared text loader. One default object,
 * created on demand, is shared by whoever asks for it.
 */
#include "Game/Navi/NaviParms.h"

#include "Game/TextFileLoad.h"
#include "Stream.h"

namespace Game {

// Each entry gives its four-character id, its label, then the default, the lowest and the highest
// value: the display scale starts at 1.2 in a range of 0.1 to 10. The Parameters base is built
// before the members, so each can be handed this set while it is still under construction. C++
// builds members in the order the class declares them, whatever the order of this list.
NaviParmSet::NaviParmSet()
    : Parameters("Navi::Parms"),
      actionRadius(this, makeID32("p000"), "アクション半径", 25.0f, 0.0f, 500.0f),
      pluckChainRadius(this, makeID32("p060"), "連続抜き距離", 200.0f, 0.0f, 1000.0f),
      pluckOutsideOnionRadius(this, makeID32("p062"), "抜き距離(onyon外)", 15.0f, 0.0f, 500.0f),
      whistleRadiusMax(this, makeID32("p001"), "ジッビ呼び最大半径", 90.0f, 0.0f, 500.0f),
      whistleRadiusMin(this, makeID32("p053"), "ジッビ呼び最小半径", 5.0f, 0.0f, 500.0f),
      whistleGrowTime(this, makeID32("p002"), "ジッビ呼び最大時間", 0.45f, 0.0f, 500.0f),
      whistleFadeTime(this, makeID32("p003"), "サークル消え時間", 1.0f, 0.0f, 500.0f),
      moveSpeed(this, makeID32("p004"), "移動速度", 160.0f, 0.0f, 500.0f),
      goodFormRunSpeed(this, makeID32("p056"), "走る速さ（好調時）", 160.0f, 0.0f, 500.0f),
      displayScale(this, makeID32("p038"), "表示スケール", 1.2f, 0.1f, 10.0f),
      stickThreshold0(this, makeID32("p005"), "Stick 0", 0.001f, 0.0f, 1.0f),
      stickThreshold01(this, makeID32("p020"), "Stick 01", 0.1f, 0.0f, 1.0f),
      stickThreshold1(this, makeID32("p006"), "Stick 1", 0.8f, 0.0f, 1.0f),
      stickThreshold2(this, makeID32("p007"), "Stick 2", 1.0f, 0.0f, 1.0f),
      slipAngle(this, makeID32("p008"), "すべり角度", 120.0f, 90.0f, 180.0f),
      throwChargeLimit(this, makeID32("p009"), "投げため限界時間", 2.5f, 0.0f, 10.0f),
      throwDistanceMax(this, makeID32("p010"), "投げ距離(Max)", 140.0f, 0.0f, 1000.0f),
      throwDistanceMin(this, makeID32("p011"), "投げ距離(Min)", 140.0f, 0.0f, 500.0f),
      throwHeightMax(this, makeID32("p024"), "投げ高さ(Max)", 75.0f, 0.0f, 1000.0f),
      throwHeightMin(this, makeID32("p025"), "投げ高さ(min)", 75.0f, 0.0f, 1000.0f),
      throwHeightYellow(this, makeID32("p054"), "投げ高さ(黄色)", 115.0f, 0.0f, 1000.0f),
      throwHeightBlack(this, makeID32("q000"), "黒　投げ高さ", 30.0f, 0.0f, 150.0f),
      throwHeightWhite(this, makeID32("q001"), "白　投げ高さ", 75.0f, 0.0f, 150.0f),
      landingTime(this, makeID32("p026"), "着地時間", 1.0f, 0.0f, 100.0f),
      grabReach(this, makeID32("p037"), "ジッビをつかむ有効範囲", 15.0f, 0.0f, 200.0f),
      pluckLoopCount(this, makeID32("p042"), "抜くループ回数", 0, 0, 10),
      squadWaitRange(this, makeID32("p039"), "ジッビが待つ範囲", 15.0f, 0.0f, 200.0f),
      squadReformRange(this, makeID32("p040"), "ジッビがフォーメーションを変える範囲", 40.0f, 0.0f, 200.0f),
      collSize(this, makeID32("p021"), "当たりサイズ", 8.0f, 0.0f, 100.0f),
      groundCollSize(this, makeID32("p041"), "地面当たりサイズ", 8.5f, 0.0f, 100.0f),
      inverseWeight(this, makeID32("p022"), "重さの逆数", 1.0f, 0.0f, 2000.0f),
      aimTurnSpeed(this, makeID32("p023"), "エイミング回転スピード", 0.03f, 0.0f, 1.0f),
      squashTotalTime(this, makeID32("p031"), "つぶれ総時間", 2.0f, 0.0f, 10.0f),
      flattenTime(this, makeID32("p032"), "ぺったんこ時間", 1.0f, 0.0f, 10.0f),
      pushStartTime(this, makeID32("p033"), "押し開始時間", 0.8f, 0.0f, 10.0f),
      pushStickAmount(this, makeID32("p034"), "押し開始スティック量", 0.3f, 0.0f, 1.0f),
      antiShakeAngle(this, makeID32("p035"), "手ぶれ防止角度", 10.0f, 0.0f, 180.0f),
      antiShakeSize(this, makeID32("p036"), "手ぶれ防止大きさ", 0.1f, 0.0f, 1.0f),
      cursorLookTime(this, makeID32("p048"), "カーソルみる時間", 0.85f, 0.0f, 60.0f),
      boredTime(this, makeID32("p049"), "ジッビがしびれを切らす時間", 5.0f, 0.0f, 60.0f),
      neutralStickTime(this, makeID32("p043"), "ニュートラルスティック", 0.1f, 0.0f, 1.0f),
      cursorStickAmount(this, makeID32("p044"), "カーソル移動スティック", 0.65f, 0.0f, 1.0f),
      p048Clamp(this, makeID32("p048"), "クランプスティック", 0.85f, 0.0f, 1.0f),
      cursorRadiusMin(this, makeID32("p045"), "カーソル移動最小半径", 0.0f, 0.0f, 1000.0f),
      cursorRadiusMax(this, makeID32("p046"), "カーソル移動最大半径", 100.0f, 0.0f, 2000.0f),
      cursorSpeed(this, makeID32("p047"), "カーソル移動スピード", 300.0f, 0.0f, 1000.0f),
      life(this, makeID32("p050"), "ライフ", 100.0f, 0.0f, 1000.0f),
      attackPower(this, makeID32("p051"), "攻撃力", 10.0f, 0.0f, 1000.0f),
      attackRange(this, makeID32("p052"), "攻撃範囲", 10.0f, 0.0f, 100.0f),
      cursorCount(this, makeID32("p055"), "カーソルカウント", 1, 0, 10),
      mushroomShakeCount(this, makeID32("p057"), "kinoko Flick Count", 3, 0, 16),
      buriedKeyPresses(this, makeID32("p058"), "bury Key Count", 2, 0, 16),
      buriedEscapeCount(this, makeID32("p059"), "bury Exit Count", 2, 0, 16),
      closeCameraZoomFrames(this, makeID32("p061"), "寄りカメラズームアウト(frame)", 80, 0, 1000),
      formationMax0(this, makeID32("q002"), "隊列 MAX Lv0", 10, 1, 100),
      formationMax1(this, makeID32("q003"), "隊列 MAX Lv1", 25, 1, 100),
      formationMax2(this, makeID32("q004"), "隊列 MAX Lv2", 50, 1, 100),
      formationMax3(this, makeID32("q005"), "隊列 MAX Lv3", 100, 1, 100),
      dashBootsSpeed(this, makeID32("q006"), "ダッシュブーツ速度", 240.0f, 0.0f, 500.0f),
      wideWhistleRadius(this, makeID32("q007"), "広範囲の笛半径", 200.0f, 0.0f, 300.0f),
      shieldDamageRate(this, makeID32("q008"), "シールドダメージ軽減率", 0.5f, 0.0f, 1.0f),
      seesawWeight(this, makeID32("q009"), "シーソーで使う重さ", 2, 0, 10),
      elecGateDamage(this, makeID32("q010"), "電気ゲートダメージ", 10.0f, 0.0f, 200.0f) {}

// The body runs after the base and every member have been built with their own defaults, so these
// three assignments win over them. A later read can still replace them.
NaviParms::NaviParms() {
    // The captain glides less and turns faster than the creature defaults.
    property.friction.value = 1.0f;
    property.faceDirAdjust.value = 0.5f;
    // Acceleration is overridden as well; the property values not named here keep the defaults of
    // their own constructor.
    property.accel.value = 0.1f;
}

// The stream has one position that both calls move on, so the base groups must be read before the
// captain's set, in the order the text holds them. Nothing is returned, so a caller that needs to
// know whether the read worked uses readChecked.
void NaviParms::read(Stream& stream) {
    FakeZibbiParms::read(stream);
    naviParms.read(stream);
}

bool NaviParms::readChecked(Stream& stream) {
    // The order matters, and the chain stops at the first failure. If the second group fails, the
    // first has already been read and is not put back here, and the captain's set is not touched.
    return property.readChecked(stream) && fakeZibbiParms.readChecked(stream) && naviParms.readChecked(stream);
}

// The values go straight into this object rather than into a temporary one, so this function keeps
// no copy of the earlier values to return to when the result is false.
bool NaviParms::load(const char* path) {
    // Bounded by the loaded length: a cut file must not lead the reader on
    // into whatever follows it in memory.
    return loadCheckedTextFileInto(path, *this, "NaviParms");
}

NaviParms& defaultNaviParms() {
    // Built on the first call, which makes it usable from other static initialisers. The reference
    // is not const, so a change made through it is seen by every later caller.
    static NaviParms parms;
    return parms;
}

} // namespace Game
