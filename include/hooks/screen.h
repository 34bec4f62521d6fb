// What the system layer asks of the dr screen library (src/plugProjectDremmetU):
// the shared 2D screen library and language resource names.
#pragma once

#include <cstddef>

void dr_lib2d_create_instance();
// A screen resource path in the running language's folder.
void dr_make_language_res_name(char* out, std::size_t size, const char* name);
