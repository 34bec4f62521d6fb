// The VR mode word's values: what kind of frame the headset player is in, as
// the play frame sets it once a frame (bw_vr_mode). The word itself stays a
// plain number where it is stored and logged; it is compared by these names.
#pragma once

#include <cstdint>

namespace pcvr {

enum class VrMode : std::int32_t {
    Inactive = 0,   // VR is not running
    Menus = 1,      // title, file select, results, loading, no play section
    Play = 2,       // play with the captain under control
    Cutscene = 3,   // a cutscene plays
    HeldStage = 4,  // a play stage whose input goes elsewhere
    StoryMovie = 5, // the story section's movie state
};

constexpr std::int32_t modeWord(VrMode mode) { return static_cast<std::int32_t>(mode); }
constexpr bool operator==(std::int32_t word, VrMode mode) { return word == modeWord(mode); }

// Play and a held play stage: the world is the stage's.
constexpr bool isPlayStage(std::int32_t word) { return word == VrMode::Play || word == VrMode::HeldStage; }

} // namespace pcvr
