// The dr screen library's services the system layer asks for.
#include "dr/Lib2D.h"
#include "dr/ScreenUtil.h"
#include "hooks/screen.h"

void dr_lib2d_create_instance() { dr::Lib2D::createInstance(); }
void dr_make_language_res_name(char* out, std::size_t size, const char* name) {
    dr::Screen::makeLanguageResName(out, size, name);
}
