// What the HUD scenes and the scene factory ask of the challenge, battle,
// hi-score and count-down screens (src/plugProjectHalvickU): the objects the
// HUD scenes register beside their own and the scenes 10029-10041 that are
// built. Each answers null for what it does not make, and the caller keeps
// its stand-in.
#pragma once

namespace Screen {
class ObjBase;
class SceneBase;
} // namespace Screen

// The surface HUD's "DayEndCount" and "HurryUp2D" and the challenge HUDs'
// "challengeEndCount", "challengeEndCount1p" and "challengeEndCount2p", and
// the two-player reason screen's game-over pictures "KestoDown",
// "WemmuDown" and "ZibbetDown", in the current heap.
::Screen::ObjBase* hvk_make_hud_obj(const char* objName);
// A game-over picture made above (and created) on a player's half of the
// screen (player 1 the top, 2 the bottom), moved down by `offsetY`, its
// reveal moving by `step` a frame (negative: it fades away again).
void hvk_set_reason_half(::Screen::ObjBase* picture, int player, float offsetY, int step);
// A scene of the family in the current heap.
::Screen::SceneBase* hvk_create_scene(int id);
