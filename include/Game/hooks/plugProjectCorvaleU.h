// What the map and the headset quirks (src/plugProjectTervaneU) ask of the
// game lights (src/plugProjectCorvaleU): the section's light manager reads a
// course's light file from a text stream, and tells where its main light
// (the sun) stands.
#pragma once

class Stream;

namespace Game {
class GameLightMgr;
}

// False when the file was refused (one log line; the lights keep what they
// had).
bool game_light_load_settings(Game::GameLightMgr& lights, Stream& stream);
// The position of the light named "メインライト"; false without one.
bool game_light_main_position(Game::GameLightMgr& lights, float* out);
