// What the story section's units share: its cutscene request, the story
// flags, the paired pauses and the captain a cutscene follows.
#pragma once

#include <cstdint>

#include "Vector3.h"

class Camera;

namespace Game {

class Navi;

namespace SingleGame {

// A story cutscene on the section's course, with the section's done callback
// (and its start callback when `withStart`), at a place and facing.
void playStoryMovie(const char* name, bool withStart, const Vector3f& at, float angle, uint32_t userValue = 0,
                    Camera* camera = nullptr);
// The same at the captain (his place and facing); at the origin without one.
void playStoryMovieAt(const char* name, bool withStart, Navi* navi, uint32_t userValue = 0, Camera* camera = nullptr);
// A captain is down: "s03_kestodown" at him through his player's camera
// (player 2's for any captain but the first), his index as the user value.
void playCaptainDownMovie(int index);

bool storyFlag(int bit);
void setStoryFlag(int bit);

// The soft pause (kind 3) and the menu pause of one reason. Opening sets the
// soft pause first; closing lets the menu pause go first.
void openPause(const char* reason);
void closePause(const char* reason);
void setMenuPause(bool on, const char* reason);
void setSoftPause(bool on, const char* reason);

// Story play stops running (the day ends, a cutscene takes over).
void clearPlayFlag();
// The captains' full life; none without the captain manager.
float fullLife();

// The active captain, else a live one, else none.
Navi* liveNavi();
// The captain of that index, none when he is not born.
Navi* naviByIndex(int index);

} // namespace SingleGame
} // namespace Game
