// Key-frame curves: cubic Hermite segments between keys with tangents, for
// float and for signed 16-bit key tables. Every animated value of the 3D
// animations is evaluated with these each frame, so they allocate nothing.
#pragma once

#include <cstdint>

// The descriptor of one animation track, as the animation files hold it (in
// host order after their loader): the key count, the index of the track's
// first value in the file's value table (the caller uses it to find the keys)
// and the tangent mode. Mode 0 keys are (time, value, tangent); any other mode
// keys are (time, value, incoming tangent, outgoing tangent).
struct Q3DAnmKeyTable {
    uint16_t count;
    uint16_t index;
    uint16_t tangentMode;
};

// The curve's value at `time`. Before the first key it is the first key's
// value, at or after the last key the last key's value; a track without keys
// gives 0.
float Q3DKeyInterpolate(float time, const Q3DAnmKeyTable& table, const float* keys);
float Q3DKeyInterpolateS16(float time, const Q3DAnmKeyTable& table, const int16_t* keys);
