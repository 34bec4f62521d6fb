// What the system layer asks of the PC overlays (pc_port/settings): the line
// the PC draws beside a console screen's own pictures.
#pragma once

// The boot's warning screen shows its press-start prompt this frame, and a
// press leaves it: the overlay names, under the prompt, the key bound to
// the console's Start.
void overlay_start_prompt_shown();
