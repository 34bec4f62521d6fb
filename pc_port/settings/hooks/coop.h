// What the F1 menu asks of the co-op unit (pc_port/coop): whether two
// players play in the headset's co-op (the menu then keeps to the headset
// player's controllers).
#pragma once

bool bw_coop_two_players();
