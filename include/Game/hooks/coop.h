// What the game asks of the co-op unit (pc_port/coop): who plays a captain,
// the title's Coop in the headset, and the stage loads.
#pragma once

// Whether captain `index` belongs to the headset player (with two players
// only captain 0; otherwise every captain).
bool bw_coop_headset_owns_captain(int index);
// True when the headset handled the title's Coop choice: the file state then
// skips its flat controller-assignment screen.
bool bw_coop_title_coop();
// The story section's load state starts (each day above ground and each
// cave floor): whether the stage is a co-op one is decided again.
void bw_coop_on_stage_load();
