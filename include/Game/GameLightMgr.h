// The lights, ambient colour, fog and shadow colour of play, read from a
// stage's light file. Until the settings tree is built the manager keeps
// the file's version and light type only.
#pragma once

#include <cstdint>

#include "Light.h"

class Stream;

namespace Game {

class GameLightMgr : public LightMgr {
public:
    explicit GameLightMgr(const char* name_) : LightMgr(name_) {}

    // The light file in text form. A file cut short before its version and
    // type is refused with one log line and changes nothing.
    bool loadSettings(Stream& stream);

    char mVersion[5] = {};
    uint8_t mType = 0; // 0 sun, otherwise spot
    int mLoadCount = 0;
};

} // namespace Game
