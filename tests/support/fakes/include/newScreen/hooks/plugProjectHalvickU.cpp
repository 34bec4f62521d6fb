#include "newScreen/hooks/plugProjectHalvickU.h"

// No encyclopedia scenes: the scene factory's own rows answer.
::Screen::SceneBase* game_halvick_create_zukan_scene(int) { return nullptr; }
