// The Texture Packs page's rows (0 the install row, n the n-th of `packs`,
// the installed packs' folder names). Row 0 starts the install on a worker
// once a zip is picked.
#pragma once

#include <string>
#include <vector>

void settings_texture_pack_action(int row, const std::vector<std::string>& packs);
// The main thread's look at the install each frame: once the worker ended,
// it is joined, its message shows and the installing flag clears.
void settings_texture_pack_poll();
// Waits for a running install and takes its result as the poll does (the
// program's end, tests).
void settings_texture_pack_join();
