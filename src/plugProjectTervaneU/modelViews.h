// The draw entry's question shared by items and pellets.
#pragma once

namespace Game {

// In play with one camera a model outside the first view is left out of
// the draw lists; other views (two players, two co-op captains) may see it.
bool otherViewsMaySee();

} // namespace Game
