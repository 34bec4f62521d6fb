// The radar's mark list and the rules of what goes on it: the enemy types
// left out (plants, Pom, harmless scenery, nests and eggs), the bosses that
// get a ring, and when treasures show.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "pc_port/watch/watch_radar.h"

namespace {

// Enemy types that are scenery, pickups or parts of another enemy.
constexpr int kLeftOutTypes[] = {0,  3,  4,  5,  6,  7,  8,  9,  10, 16, 19, 27, 36, 37, 39, 46, 47, 48, 49, 50,
                                 51, 52, 64, 74, 77, 79, 80, 81, 82, 83, 85, 86, 87, 88, 89, 90, 91, 92, 98, 100};
constexpr int kBossTypes[] = {30, 34, 40, 53, 56, 66, 69, 70, 71, 73, 94, 99, 101};

bool listed(const int* begin, const int* end, int typeId) { return std::find(begin, end, typeId) != end; }

struct RadarTreasureLog {
    int shown = -1; // not yet decided
};
RadarTreasureLog& treasureLog() {
    static RadarTreasureLog s;
    return s;
}

} // namespace

void bw_watch_radar_marks_begin(RadarMarks& list, float youX, float youZ) {
    list.count = 0;
    list.dropped = 0;
    list.you[0] = youX;
    list.you[1] = youZ;
}

void bw_watch_radar_marks_add(RadarMarks& list, const RadarMark& mark) {
    if (list.count >= kRadarMaxMarks) {
        ++list.dropped;
        return;
    }
    list.marks[list.count++] = mark;
}

bool bw_watch_radar_enemy_left_out(int typeId) {
    return listed(std::begin(kLeftOutTypes), std::end(kLeftOutTypes), typeId);
}

bool bw_watch_radar_enemy_is_boss(int typeId) { return listed(std::begin(kBossTypes), std::end(kBossTypes), typeId); }

uint8_t bw_watch_radar_colour_sub(int colourKind) {
    return colourKind >= 0 && colourKind <= 6 ? static_cast<uint8_t>(colourKind) : 0;
}

bool bw_watch_radar_treasures_shown(const RadarTreasureInputs& in) {
    if (!in.needsDetector) return true;
    const bool shown = in.hasSounder && (!in.inCave || in.caveFlag);
    RadarTreasureLog& log = treasureLog();
    if (log.shown != static_cast<int>(shown)) {
        log.shown = shown ? 1 : 0;
        std::printf("[VR] radar: treasures %s (Radar Treasures: With the Detector)\n",
                    shown ? "shown - the Treasure Sounder's gauge works" : "hidden until the Treasure Sounder");
        std::fflush(stdout);
    }
    return shown;
}

void bw_watch_radar_forget_treasure_log() { treasureLog().shown = -1; }
