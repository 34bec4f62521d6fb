// The watch face's state: 28 integers, everything the painter reads. Repaints
// are decided by comparing two states byte for byte, so every value is
// quantised where the state is built (whole minutes, 1/600 of the sun's path,
// whole percents, the needle in 2-degree steps).
#pragma once

#include <cstdint>

struct WatchFaceState {
    int32_t artWanted;    // the art loader finished with more than 59 pictures
    int32_t clockMinutes; // (int)(max(0, hours) x 60)
    int32_t sun;          // 0..600 along the arc
    int32_t inCave;
    int32_t day;
    int32_t caveFloor;
    int32_t lastFloor;
    int32_t caveMoney;     // -1 on the surface
    int32_t activeCaptain; // 0 or 1
    int32_t model[2];
    int32_t health[2]; // percent
    int32_t down[2];
    int32_t nextZibbi; // colour x 3 + leaf stage + 1; 0 none
    int32_t squad;
    int32_t field;
    int32_t total;
    int32_t sprays[2]; // spicy, bitter; never negative
    int32_t spraysUsable;
    int32_t sprayPressed[2]; // shown pressed
    int32_t detectorOwned;
    int32_t gaugeMode; // 0 normal, 1 no treasure left, 2 disturbed
    int32_t needle;    // degrees, even
    int32_t micBadge;  // 0 none, 1 listening, 2 muted on the watch, 3 waiting or refused
};
static_assert(sizeof(WatchFaceState) == 28 * 4);

inline constexpr int32_t kWatchFaceWidth = 768;
inline constexpr int32_t kWatchFaceHeight = 960;
inline constexpr size_t kWatchFaceBytes = size_t(kWatchFaceWidth) * kWatchFaceHeight * 4;
