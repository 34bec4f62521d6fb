// The Texture Packs page's rows (0 the install row, n the n-th of `packs`,
// the installed packs' folder names).
#pragma once

#include <string>
#include <vector>

void settings_texture_pack_action(int row, const std::vector<std::string>& packs);
