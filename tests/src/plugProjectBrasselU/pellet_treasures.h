// The pellet managers with treasures and the play data that records them,
// for the boss tests. Apart from the enemy headers: the pellet manager's
// treasure code and the enemy's plain one share a name.
#pragma once

namespace bftest {

// Treasures "gem" (unique, code 0x300), "be_dama_yellow_l" (0x301) and
// "flower_red" (0x302), none collected yet.
void makeTreasures();
// The play data holds the treasure of this index as collected.
void collectTreasure(int index);
void dropTreasures();

} // namespace bftest
