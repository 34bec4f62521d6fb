// SteamVR's library: the game's application manifest added or removed on the
// settings menu's word, and whether SteamVR knows the game.
#pragma once

namespace pcvr {
inline constexpr const char* kAppKey = "projectbrimwater2.duvidudadiz";
}

bool bw_vr_add_to_library(bool add);
bool bw_vr_app_in_library();
