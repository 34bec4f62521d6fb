/*
 * Counts enemy effect starts and fades per id in one shared log and keeps the latest start; an id
 * outside 0 to kMaxEnemyEffectID - 1 is not counted, yet a start still records it as the last one.
 */
#include "efx/TEnemy.h"

namespace efx {

namespace {
EnemyEffectLog g_enemyLog;
} // namespace

EnemyEffectLog& enemyEffectLog() { return g_enemyLog; }

void noteEnemyEffect(const char* name, int id, const Vector3f& position, float scale) {
    noteEffect(name, position);
    if (id >= 0 && id < kMaxEnemyEffectID) ++g_enemyLog.starts[id];
    g_enemyLog.lastID = id;
    g_enemyLog.lastScale = scale;
    g_enemyLog.lastPosition = position;
}

void noteEnemyEffectFade(int id) {
    if (id >= 0 && id < kMaxEnemyEffectID) ++g_enemyLog.fades[id];
}

void resetEnemyEffectLogForTest() { g_enemyLog = EnemyEffectLog(); }

} // namespace efx
