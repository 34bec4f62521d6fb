// What the friend link asks of the settings store (pc_port/settings): the
// room key the player set, which no log line shows.
#pragma once

// The settings' room key; empty when the player cleared it.
const char* settings_get_netRoomKey();
