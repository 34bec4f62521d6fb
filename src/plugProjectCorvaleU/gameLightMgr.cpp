/*
 * Reads the head of a text light file, a version token and then the light type. The type, version
 * and load count change only once both are known to be there, so a refused file leaves them as
 * they were.
 */
#include "Game/GameLightMgr.h"

#include <cstdio>
#include <cstring>

#include "Game/hooks/plugProjectCorvaleU.h"
#include "Stream.h"

namespace Game {

bool GameLightMgr::loadSettings(Stream& stream) {
    stream.mode = STREAM_MODE_TEXT;
    if (!textTokenFollows(stream)) {
        std::printf("[Light] light file refused: it ends before its version\n");
        return false;
    }
    // A token of any length is taken whole; its first four characters name
    // the version.
    char* token = stream.readString(nullptr, 0);
    // Five zeroed bytes: strncpy fills at most four, so the last one stays the terminator.
    char version[5] = {};
    std::strncpy(version, token, 4);
    delete[] token;
    if (!textTokenFollows(stream)) {
        std::printf("[Light] light file refused: it ends before its light type\n");
        return false;
    }
    mType = stream.readByte();
    std::memcpy(mVersion, version, sizeof mVersion);
    mLoadCount++;
    return true;
}

} // namespace Game

bool game_light_load_settings(Game::GameLightMgr& lights, Stream& stream) { return lights.loadSettings(stream); }
