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
// "challengeEndCount", "challengeEndCount1p" and "challengeEndCount2p", in
// the current heap.
::Screen::ObjBase* hvk_make_hud_obj(const char* objName);
// A scene of the family in the current heap.
::Screen::SceneBase* hvk_create_scene(int id);
