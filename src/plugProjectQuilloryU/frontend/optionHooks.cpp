// The title section's calls of the options flow. The section makes one at
// its resource loading, on its own heap; the flow goes with the section.
#include "hooks/frontend.h"
#include "qil/Option.h"

namespace {

qil::Option::TMgr* gOptions = nullptr;

qil::Option::TMgr& options() {
    if (!gOptions) gOptions = new qil::Option::TMgr();
    return *gOptions;
}

} // namespace

void fe_option_load_resource() { options().loadResource(); }
void fe_option_set_controller(QUTGamePad* pad) { options().setController(pad); }
void fe_option_start() { options().start(); }
void fe_option_update() {
    if (gOptions) gOptions->update();
}
bool fe_option_music_stop_requested() { return gOptions && gOptions->isClosingThisFrame(); }
bool fe_option_is_finished() { return !gOptions || gOptions->isFinish(); }
void fe_option_draw() {
    if (gOptions) gOptions->draw();
}
void fe_option_destroy() {
    delete gOptions;
    gOptions = nullptr;
}
