// What the map (src/plugProjectTervaneU) asks of the game lights
// (src/plugProjectCorvaleU): the section's light manager reads a course's
// light file from a text stream.
#pragma once

class Stream;

namespace Game {
class GameLightMgr;
}

// False when the file was refused (one log line; the lights keep what they
// had).
bool game_light_load_settings(Game::GameLightMgr& lights, Stream& stream);
