// What the enemy base reads of the enemy info table.
#pragma once

namespace Game {

// The size class of the type's row; -1 for an id without one.
int enemySizeClass(int typeID);

// What an idle captain makes of the kind, marked by its size class: every
// aggressive kind is worth watching (the not aggressive plants, rocks and
// vents are not), and the small ones he walks round, while the big ones and
// the bosses he watches from where he stands.
bool enemyKindWatchedWhenIdle(int typeID);
bool enemyKindCircledWhenWatched(int typeID);

} // namespace Game
