// What the walking body asks of the co-op unit (pc_port/coop).
#pragma once

// Whether captain `index` belongs to the headset player (with two players
// only captain 0; otherwise every captain).
bool bw_coop_headset_owns_captain(int index);
// True when the headset handled the title's Coop choice: the file state then
// skips its flat controller-assignment screen.
bool bw_coop_title_coop();
