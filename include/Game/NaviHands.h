// What the Zibbi states and the squad ask of the hands that hold Zibbis in
// headset play.
#pragma once

namespace Game {
class Zibbi;
}

// True while the hands place the held Zibbi themselves this frame.
bool bw_hands_update_held(Game::Zibbi* zibbi);
// True while the Zibbi is in a hand or being set down from one.
bool bw_hands_is_held(Game::Zibbi* zibbi);
