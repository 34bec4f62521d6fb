/*
 * Each screen or scene request gets null, and no state is kept.
 */
#include "dr/hooks/halvick.h"

#include "tests/support/fakes/include/dr/hooks/halvick.h"

::Screen::ObjBase* hvk_make_hud_obj(const char*) { return nullptr; }
::Screen::SceneBase* hvk_create_scene(int) { return nullptr; }
void hvk_set_reason_half(::Screen::ObjBase*, int, float, int) {}
