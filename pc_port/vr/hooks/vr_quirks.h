// What the VR tick asks of the creature quirks (pc_port/quirks): their
// frame, with the pending request to go back to the ship.
#pragma once

void bw_quirks_frame();
