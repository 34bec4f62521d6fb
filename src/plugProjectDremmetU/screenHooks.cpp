// The dr screen library's services the system layer asks for. The 2D
// library object itself is not built yet.
#include "dr/ScreenUtil.h"
#include "hooks/screen.h"

void dr_lib2d_create_instance() {}
void dr_make_language_res_name(char* out, std::size_t size, const char* name) {
    dr::Screen::makeLanguageResName(out, size, name);
}
