// The see-through material's debug switch (`ZIBBET_PHANTOM_DEBUG`), read once
// by the translator; the species that draws through the screen copy traces
// its material under the same switch.
#pragma once

bool pc_gx_phantom_debug();
