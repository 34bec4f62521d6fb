// The pellet managers with the final boss's treasure kinds, for its tests.
// Apart from the enemy headers: the pellet manager's treasure code and the
// enemy's plain one share a name.
#pragma once

#include <string>
#include <vector>

namespace bttest {

// Treasures of these names (indices in list order), none collected; "gem"
// is made unique when listed.
void makeBossTreasures(const std::vector<std::string>& names);
// The play data holds the treasure of this index as collected.
void collectBossTreasure(int index);
void dropBossTreasures();
// The use marks of the treasure list, in list order.
std::vector<bool> bossTreasureUse();

} // namespace bttest
