// The game's one friend link, run from the VR tick, the eye pass and the quit
// path, and what it asks of the rest of the game through one table the game
// program fills (net_game_calls.cpp). Main thread only.
#pragma once

#include "pc_port/coop/net/net_avatar.h"
#include "pc_port/coop/net/net_link.h"

struct NetGameCalls {
    // The clock in seconds (the performance counter).
    double (*now)();
    // The player's own frame: the VR runtime, the view and the game.
    void (*readOwn)(NetOwnInput& out);
    // Sets the game heap's thread malloc flag; returns the old value.
    bool (*heapUsesMalloc)(bool on);
    // A switch by name (the environment), null when unset.
    const char* (*getSwitch)(const char* name);
    // The settings store's room key; null or empty for the built-in one.
    const char* (*settingsRoomKey)();
    // The glove model for the avatar's hands.
    NetAvatarGloveCalls gloves;
};

const NetGameCalls& bw_coop_net_game_calls();
// Replaces the table (null entries keep their defaults); null restores them.
void bw_coop_net_set_game_calls(const NetGameCalls* calls);

void bw_coop_net_game_frame();
void bw_coop_net_game_leave();
void bw_coop_net_draw_friend(int eye, const float* viewProjection);
const bw_coop_net_friend_view& bw_coop_net_get_friend_view();
CoopNetLink& bw_coop_net_game_link();
