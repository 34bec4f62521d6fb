// What the file select asks of the game modes (pc_port/modes): each save
// slot's run rules for the plates' badges, and the rules a new run is to
// start with.
#pragma once

// 0x10 Permadeath, 0x20 Hard, 0x100 set for a slot whose header was read
// undamaged; 0 for other slots.
unsigned rules_slot_flags(int slot);
// Remembers both choices for the next new run.
void rules_request_next_run(bool permadeath, bool hard);
