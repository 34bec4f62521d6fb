// What the system layer's boot and title sections ask of the 2D effects
// (src/plugProjectQuilloryU): the screens' 2D particle manager, one at a time.
#pragma once

#include <cstdint>

// The 2D particle manager.
void p2d_create_instance();
bool p2d_exists();
void p2d_create_heap(std::uint32_t size);
void p2d_create_mgr(const char* archive, int particles, int emitters);
void p2d_update();
void p2d_draw(int group, int mode);
void p2d_clear();
