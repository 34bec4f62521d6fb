/*
 * Holds an enemy's tuning values as built-in defaults and replaces them from a text resource in an
 * archive. Construction fills in the defaults, so the values can be used before a file is read.
 * loadFile finds the resource, wraps its bytes in a stream and passes that to readChecked, which
 * reads the property block and then the general block. A value the file never reaches keeps its
 * default, so a short file is reported but still accepted.
 */
#include "Game/Enemies/EnemyParmsBase.h"

#include <cstdio>

#include "QSystem/QKernel/QKRFileLoader.h"
#include "Stream.h"

namespace Game {

// The three numbers of an entry are its default, lower limit and upper limit: territoryRadius
// starts at 200 and ranges from 1 to 1000. Ids starting with fp hold floats and those starting
// with ip hold integers. The ids are not in numeric order here, so search the whole list before
// choosing a new one. The Parameters base is built before the members, so they can be given this.
EnemyParmsBase::Parms::Parms()
    : Parameters("EnemyParmsBase"),
      life(this, makeID32("fp00"), "ライフ", 100.0f, 0.0f, 99999.0f),
      lifeGaugeHeight(this, makeID32("fp27"), "ライフの高さ", 50.0f, 0.0f, 1000.0f),
      lifeRecoveryRate(this, makeID32("fp31"), "ライフ回復率", 0.01f, 0.0f, 1.0f),
      alertLife(this, makeID32("fp30"), "警戒ライフ", 30.0f, 0.0f, 99999.0f),
      mapCollRadius(this, makeID32("fp01"), "マップとの当り", 40.0f, 0.0f, 100.0f),
      mapPolygonRadius(this, makeID32("fp33"), "マップとのあたりポリゴンの選定", 40.0f, 0.0f, 500.0f),
      zibbiCollRadius(this, makeID32("fp34"), "ジベットとのあたり", 40.0f, 0.0f, 500.0f),
      lodRadius(this, makeID32("fp32"), "LOD半径", 40.0f, 0.0f, 500.0f),
      squashHorizontal(this, makeID32("fp02"), "ダメージスケールXZ", 0.2f, 0.0f, 1.0f),
      squashVertical(this, makeID32("fp03"), "ダメージスケールY", 0.25f, 0.0f, 1.0f),
      squashTime(this, makeID32("fp04"), "ダメージフレーム", 0.35f, 0.0f, 1.0f),
      mass(this, makeID32("fp05"), "質量", 1.0f, 0.0f, 100.0f),
      moveSpeed(this, makeID32("fp06"), "速度", 80.0f, 0.0f, 1000.0f),
      turnSpeedRate(this, makeID32("fp08"), "回転速度率", 0.1f, 0.0f, 1.0f),
      turnSpeedMax(this, makeID32("fp28"), "回転最大速度", 10.0f, 0.0f, 360.0f),
      territoryRadius(this, makeID32("fp09"), "テリトリー", 200.0f, 1.0f, 1000.0f),
      homeRadius(this, makeID32("fp10"), "ホーム範囲", 15.0f, 1.0f, 1000.0f),
      privateRadius(this, makeID32("fp11"), "プライベート距離", 70.0f, 0.0f, 1000.0f),
      sightRadius(this, makeID32("fp12"), "視界距離", 200.0f, 0.0f, 1000.0f),
      sightHeight(this, makeID32("fp25"), "視界高", 50.0f, 0.0f, 1000.0f),
      sightAngle(this, makeID32("fp13"), "視界角度", 90.0f, 0.0f, 180.0f),
      searchRadius(this, makeID32("fp14"), "探索距離", 200.0f, 0.0f, 1000.0f),
      searchHeight(this, makeID32("fp26"), "探索高", 50.0f, 0.0f, 1000.0f),
      searchAngle(this, makeID32("fp15"), "探索角度", 120.0f, 0.0f, 180.0f),
      shakeForce(this, makeID32("fp17"), "振り払い力", 300.0f, 0.0f, 1000.0f),
      shakeDamage(this, makeID32("fp18"), "振り払いダメージ", 0.0f, 0.0f, 1000.0f),
      shakeRange(this, makeID32("fp19"), "振り払い範囲", 120.0f, 0.0f, 1000.0f),
      shakeRate(this, makeID32("fp16"), "振り払い率", 1.0f, 0.0f, 1.0f),
      attackRange(this, makeID32("fp20"), "攻撃可能範囲", 70.0f, 0.0f, 1000.0f),
      attackAngle(this, makeID32("fp21"), "攻撃可能角度", 15.0f, 0.0f, 180.0f),
      attackHitRange(this, makeID32("fp22"), "攻撃ヒット範囲", 70.0f, 0.0f, 1000.0f),
      attackHitAngle(this, makeID32("fp23"), "攻撃ヒット角度", 15.0f, 0.0f, 180.0f),
      attackPower(this, makeID32("fp24"), "攻撃力", 10.0f, 0.0f, 1000.0f),
      alertTime(this, makeID32("fp29"), "警戒時間", 15.0f, 0.0f, 99.0f),
      petrifyTime(this, makeID32("fp35"), "石化時間", 1.0f, 0.0f, 60.0f),
      hipDropDamage(this, makeID32("fp36"), "ヒップドロップダメージ", 10.0f, 0.0f, 1000.0f),
      quakeStunChance(this, makeID32("fp37"), "地震気絶確立", 0.05f, 0.0f, 1.0f),
      quakeStunTime(this, makeID32("fp38"), "地震気絶時間", 10.0f, 0.0f, 60.0f),
      shakeHitsA(this, makeID32("ip01"), "振り払い打撃Ａ", 3, 0, 200),
      shakeStuckCount1(this, makeID32("ip02"), "振り払い張付１", 3, 0, 100),
      shakeHitsB(this, makeID32("ip03"), "振り払い打撃Ｂ", 8, 0, 200),
      shakeStuckCount2(this, makeID32("ip04"), "振り払い張付２", 5, 0, 100),
      shakeHitsC(this, makeID32("ip05"), "振り払い打撃Ｃ", 15, 0, 200),
      shakeStuckCount3(this, makeID32("ip06"), "振り払い張付３", 10, 0, 100),
      shakeHitsD(this, makeID32("ip07"), "振り払い打撃Ｄ", 30, 0, 200) {}

// Both blocks come from one stream, so the order of the two reads has to match the order in the
// data.
void EnemyParmsBase::read(Stream& stream) {
    CreatureParms::read(stream);
    general.read(stream);
}

// The && matters: when the property block ends early, the general block is not read at all and
// keeps what it had.
bool EnemyParmsBase::readChecked(Stream& stream) { return property.readChecked(stream) && general.readChecked(stream); }

// False means only that there was no archive or no such resource. A file that ends early still
// returns true, with its values partly replaced.
bool EnemyParmsBase::loadFile(QKRFileLoader* archive, const char* path) {
    void* file = archive ? archive->getResource(path) : nullptr;
    if (!file) return false;
    // Bounded by the file's own length: a cut file must not lead the reader
    // on into whatever the archive holds after it.
    const int32_t length = archive->getResSize(file);
    // A zero or negative size becomes an empty stream, which gives the reader no bytes.
    RamStream stream(file, length > 0 ? length : 0);
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    if (!readChecked(stream)) {
        std::printf("[EnemyParms] %s ends early: the values it gave are kept, the rest stay built in\n", path);
        std::fflush(stdout);
    }
    return true;
}

// Adds bits and never clears one, so repeating a call changes nothing.
void EnemyParmsBase::setFlag(uint32_t bits) {
    // Each half is ORed on its own, by arithmetic on the word: no carry from
    // one half into the other, and no byte view of the word.
    const uint32_t low = (parmsFlags & 0xffffu) | (bits & 0xffffu);
    // With parmsFlags 0x00018000 and bits 0x00028000, low is 0x8000 and high is 1 | 2 = 3, giving
    // 0x00038000. Adding the words would have carried out of the low half.
    const uint32_t high = (parmsFlags >> 16 | bits >> 16) & 0xffffu;
    parmsFlags = high << 16 | low;
}

} // namespace Game
