// What the result screens' scene factory (src/plugProjectWendrickU) asks of
// src/plugProjectHalvickU: the encyclopedia books' scenes.
#pragma once

namespace Screen {
class SceneBase;
}

// The encyclopedia book's scene of the identifier (10036 creatures, 10037
// treasures), made on the current heap; null for any other identifier.
::Screen::SceneBase* game_halvick_create_zukan_scene(int sceneType);
