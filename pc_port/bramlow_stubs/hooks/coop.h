// What the console host asks of the friend link (pc_port/coop).
#pragma once

// Says goodbye to a linked friend and closes the link; nothing when no link is
// open. The quit path calls it first.
void bw_coop_net_leave();
