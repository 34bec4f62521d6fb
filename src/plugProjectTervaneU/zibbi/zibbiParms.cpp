#include "Game/Zibbi/ZibbiParms.h"

#include "Game/TextFileLoad.h"
#include "Stream.h"

namespace Game {

ZibbiParmSet::ZibbiParmSet()
    : Parameters("Zibbi::Parms"),
      p000(this, makeID32("p000"), "歩く速度", 84.0f, 0.0f, 500.0f),
      p001(this, makeID32("p001"), "走る速度", 120.0f, 0.0f, 500.0f),
      p054(this, makeID32("p054"), "花ジビースピード", 170.0f, 0.0f, 500.0f),
      p065(this, makeID32("p065"), "つぼみスピード", 140.0f, 0.0f, 500.0f),
      p038(this, makeID32("p038"), "ジビー表示スケール", 1.0f, 0.1f, 10.0f),
      p003(this, makeID32("p003"), "標準ライフ", 100.0f, 0.0f, 1000.0f),
      p010(this, makeID32("p010"), "のっぽライフ", 150.0f, 0.0f, 1000.0f),
      p011(this, makeID32("p011"), "でぶライフ", 200.0f, 0.0f, 1000.0f),
      p004(this, makeID32("p004"), "青 攻撃力", 10.0f, 0.0f, 1000.0f),
      p012(this, makeID32("p012"), "赤 攻撃力", 15.0f, 0.0f, 1000.0f),
      p013(this, makeID32("p013"), "黄 攻撃力", 10.0f, 0.0f, 1000.0f),
      P003(this, makeID32("P003"), "黒　攻撃力", 10.0f, 1.0f, 30.0f),
      P004(this, makeID32("P004"), "白　攻撃力", 1.0f, 1.0f, 30.0f),
      p005(this, makeID32("p005"), "つぼみに必要なエネルギー数", 1, 1, 100),
      p006(this, makeID32("p006"), "花に必要なエネルギー数", 2, 1, 100),
      p007(this, makeID32("p007"), "ノーマルジビーのスケール", 0.8f, 0.0f, 2.0f),
      p008(this, makeID32("p008"), "のっぽジビーのスケール", 1.5f, 0.0f, 2.0f),
      p009(this, makeID32("p009"), "ふとっちょジビーのスケール", 1.2f, 0.0f, 2.0f),
      p014(this, makeID32("p014"), "つぶれ総時間", 5.0f, 0.0f, 10.0f),
      p015(this, makeID32("p015"), "ぺったんこ時間", 3.0f, 0.0f, 10.0f),
      p016(this, makeID32("p016"), "波時間", 1.0f, 0.0f, 10.0f),
      p037(this, makeID32("p037"), "Wave Attac 攻撃範囲", 40.0f, 0.0f, 200.0f),
      p017(this, makeID32("p017"), "ASIBUMI 開始スピード", 5.0f, 0.0f, 500.0f),
      p018(this, makeID32("p018"), "WALK 開始スピード", 35.0f, 0.0f, 500.0f),
      p019(this, makeID32("p019"), "RUN 開始スピード", 70.0f, 0.0f, 500.0f),
      p020(this, makeID32("p020"), "ESCAPE 開始スピード", 160.0f, 0.0f, 500.0f),
      p021(this, makeID32("p021"), "WALK 再生フレーム数(min)", 30.0f, 0.0f, 300.0f),
      p022(this, makeID32("p022"), "WALK 再生フレーム数(max)", 60.0f, 0.0f, 300.0f),
      p023(this, makeID32("p023"), "RUN 再生フレーム数(min)", 30.0f, 0.0f, 300.0f),
      p024(this, makeID32("p024"), "RUN 再生フレーム数(max)", 60.0f, 0.0f, 300.0f),
      p025(this, makeID32("p025"), "ESCAPE 再生フレーム数(min)", 30.0f, 0.0f, 300.0f),
      p026(this, makeID32("p026"), "ESCAPE 再生フレーム数(max)", 60.0f, 0.0f, 300.0f),
      p027(this, makeID32("p027"), "当たりサイズ(min)", 6.0f, 0.0f, 100.0f),
      p034(this, makeID32("p034"), "当たりサイズ(max)", 10.0f, 0.0f, 100.0f),
      p028(this, makeID32("p028"), "重さの逆数", 100.0f, 0.0f, 2000.0f),
      p039(this, makeID32("p039"), "地面当たりサイズ", 8.0f, 0.0f, 100.0f),
      p029(this, makeID32("p029"), "white 距離", 600.0f, 0.0f, 10000.0f),
      p030(this, makeID32("p030"), "gray 距離", 1000.0f, 0.0f, 10000.0f),
      p031(this, makeID32("p031"), "迷子時間", 10.0f, 0.0f, 1000.0f),
      p032(this, makeID32("p032"), "white 距離(Free)", 200.0f, 0.0f, 10000.0f),
      p033(this, makeID32("p033"), "gray 距離(Free)", 800.0f, 0.0f, 10000.0f),
      p035(this, makeID32("p035"), "壁を押し始める時間(Dynamic)", 0.6f, 0.0f, 10.0f),
      p036(this, makeID32("p036"), "壁を押し始める時間(Static)", 0.6f, 0.0f, 10.0f),
      p040(this, makeID32("p040"), "フリーになるまでの時間", 15.0f, 1.0f, 1080.0f),
      p041(this, makeID32("p041"), "敵のサーチエリア", 60.0f, 1.0f, 1000.0f),
      p042(this, makeID32("p042"), "Pelletのサーチエリア", 30.0f, 1.0f, 1000.0f),
      P010(this, makeID32("P010"), "農耕岩のサーチエリア", 30.0f, 1.0f, 1000.0f),
      P011(this, makeID32("P011"), "農耕岩のサーチエリア", 40.0f, 1.0f, 1000.0f),
      P012(this, makeID32("P012"), "橋のサーチエリア", 100.0f, 1.0f, 1000.0f),
      P013(this, makeID32("P013"), "壊す岩のサーチエリア", 30.0f, 1.0f, 1000.0f),
      P014(this, makeID32("P014"), "掘り出し物サーチエリア", 30.0f, 1.0f, 1000.0f),
      P015(this, makeID32("P015"), "農耕植物のサーチエリア", 30.0f, 1.0f, 1000.0f),
      p043(this, makeID32("p043"), "はじかれて起きるまでの最長時間", 0.7f, 0.0f, 10.0f),
      p074(this, makeID32("p074"), "はじかれて起きるまでの最小時間", 0.7f, 0.0f, 10.0f),
      p044(this, makeID32("p044"), "leaf->bud    の時間（秒）", 10.0f, 1.0f, 1000.0f),
      p045(this, makeID32("p045"), "bud->flower  の時間（秒）", 10.0f, 1.0f, 1000.0f),
      p046(this, makeID32("p046"), "flower->seed の時間（秒）", 10.0f, 1.0f, 1000.0f),
      p047(this, makeID32("p047"), "seed->leaf   の時間（秒）", 10.0f, 1.0f, 1000.0f),
      p048(this, makeID32("p048"), "花ジビー重力率", 0.01f, 0.0f, 1.0f),
      p049(this, makeID32("p049"), "taneupTime（秒）", 1.0f, 0.0f, 300.0f),
      p050(this, makeID32("p050"), "hatugaTime（秒）", 1.0f, 0.0f, 300.0f),
      p051(this, makeID32("p051"), "growupTime（秒）", 4.0f, 0.0f, 300.0f),
      p052(this, makeID32("p052"), "kareTime（秒）", 4.0f, 0.0f, 300.0f),
      p053(this, makeID32("p053"), "rebirthTime（秒）", 1.0f, 0.0f, 300.0f),
      p055(this, makeID32("p055"), "火に包まれて死ぬまでの時間", 3.0f, 0.0f, 30.0f),
      p056(this, makeID32("p056"), "花ジビーが種として再生する確率", 0.8f, 0.0f, 1.0f),
      p057(this, makeID32("p057"), "爆発までの時間", 2.0f, 0.0f, 60.0f),
      p058(this, makeID32("p058"), "爆弾効果範囲", 50.0f, 0.0f, 1000.0f),
      p059(this, makeID32("p059"), "爆弾ダメージ量 水門", 200.0f, 0.0f, 1000.0f),
      p075(this, makeID32("p075"), "爆弾ダメージ Kesto", 10.0f, 0.0f, 1000.0f),
      p076(this, makeID32("p076"), "爆弾ダメージ Teki", 120.0f, 0.0f, 1000.0f),
      p077(this, makeID32("p077"), "爆弾ダメージ Zibbi", 765.0f, 0.0f, 1000.0f),
      p060(this, makeID32("p060"), "日没生き残り範囲", 200.0f, 0.0f, 5000.0f),
      p061(this, makeID32("p061"), "隊列起動距離", 250.0f, 0.0f, 5000.0f),
      p062(this, makeID32("p062"), "おぼれフレーム数", 30, 0, 300),
      p063(this, makeID32("p063"), "おぼれフレーム数（ばらつき）", 10, 0, 300),
      p064(this, makeID32("p064"), "壁押しあきらめ時間", 5.0f, 1.0f, 120.0f),
      p066(this, makeID32("p066"), "BOMB サーチ距離", 300.0f, 0.0f, 1000.0f),
      p067(this, makeID32("p067"), "BOMB throw Min", 110.0f, 0.0f, 1000.0f),
      p068(this, makeID32("p068"), "BOMB throw Max", 160.0f, 0.0f, 1000.0f),
      p069(this, makeID32("p069"), "BOMB 置き逃げ時間", 1.5f, 0.0f, 60.0f),
      p070(this, makeID32("p070"), "BOMB 投げスピード", 150.0f, 0.0f, 1000.0f),
      p071(this, makeID32("p071"), "BOMB 警告範囲", 300.0f, 0.0f, 1000.0f),
      p072(this, makeID32("p072"), "BOMB 間、タイム", 0.65f, 0.0f, 10.0f),
      p073(this, makeID32("p073"), "BOMB セット距離", 50.0f, 0.0f, 1000.0f),
      P000(this, makeID32("P000"), "新色のスケール", 1.2f, 0.5f, 2.0f),
      P001(this, makeID32("P001"), "白スピード倍率", 2.0f, 1.0f, 3.0f),
      P002(this, makeID32("P002"), "黒スピード倍率", 0.6f, 0.1f, 3.0f),
      P005(this, makeID32("P005"), "黒　運搬能力", 0.5f, 0.0f, 5.0f),
      P006(this, makeID32("P006"), "白　運搬能力", 1.5f, 0.0f, 5.0f),
      P020(this, makeID32("P020"), "つぼみ|運搬ボーナス", 0.5f, 0.0f, 2.0f),
      P021(this, makeID32("P021"), "はな|運搬ボーナス", 1.0f, 0.0f, 2.0f),
      P018(this, makeID32("P018"), "運搬 MAX FACTOR", 0.7f, 0.0f, 2.0f),
      P019(this, makeID32("P019"), "運搬 MAX FACTOR", 0.35f, 0.0f, 2.0f),
      P007(this, makeID32("P007"), "ドーピング持続時間", 30.0f, 0.0f, 200.0f),
      P008(this, makeID32("P008"), "ドーピングジビー 攻撃", 25.0f, 0.0f, 100.0f),
      P009(this, makeID32("P009"), "ドーピングジビー スピード", 190.0f, 0.0f, 220.0f),
      P016(this, makeID32("P016"), "クラゲ消化時間", 16.0f, 0.0f, 120.0f),
      P017(this, makeID32("P017"), "ドシン半径", 60.0f, 0.0f, 1000.0f),
      P022(this, makeID32("P022"), "黒ヒップアタックダメージ", 100.0f, 0.0f, 1000.0f) {}

ZibbiParms::ZibbiParms() {
    property.friction.value = 0.1f;
    property.faceDirAdjust.value = 0.8f;
    property.accel.value = 0.14f;
}

void ZibbiParms::read(Stream& stream) {
    FakeZibbiParms::read(stream);
    zibbiParms.read(stream);
}

bool ZibbiParms::readChecked(Stream& stream) {
    return property.readChecked(stream) && fakeZibbiParms.readChecked(stream) && zibbiParms.readChecked(stream);
}

bool ZibbiParms::load(const char* path) {
    // Bounded by the loaded length: a cut file must not lead the reader on
    // into whatever follows it in memory.
    return loadCheckedTextFileInto(path, *this, "ZibbiParms");
}

} // namespace Game
