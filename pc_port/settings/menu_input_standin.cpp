// What the menu's input step asks of parts not built yet: the two-player
// headset play never runs.
bool bw_coop_two_players() { return false; }
