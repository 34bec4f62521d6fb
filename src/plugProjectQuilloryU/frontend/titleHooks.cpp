// The title section's calls of the title manager. The section makes one
// title at a time; the manager is made by the first call and goes, with the
// 3D scene, when the section destroys the title.
#include "hooks/frontend.h"
#include "qil/MainTitleMgr.h"
#include "qil/Z2Title.h"

namespace {

qil::TMainTitleMgr* gTitle = nullptr;

qil::TMainTitleMgr& title() {
    if (!gTitle) gTitle = new qil::TMainTitleMgr();
    return *gTitle;
}

} // namespace

void fe_title_load_resource() { title().loadResource(); }
void fe_title_set_season(int season) { title().setSeason(season); }
void fe_title_set_controller(QUTGamePad* pad) { title().setController(pad); }
void fe_title_start() { title().start(); }
void fe_title_open_menu(int, int from) { title().startMenu(from); }
void fe_title_force_close() { title().clear(); }
bool fe_title_is_closed() { return title().isFinish(); }
int fe_title_get_selected_id() { return title().getResult(); }
bool fe_title_music_stop_requested() { return title().isDecidedThisFrame(); }
// The draw may come while the section still loads (the manager is made by
// the loading): nothing to draw then.
void fe_title_update() {
    if (gTitle) gTitle->update();
}
void fe_title_draw() {
    if (gTitle) gTitle->draw();
}

int fe_title_screen_state() { return gTitle ? gTitle->state : -1; }
int fe_title_menu_row() { return gTitle ? gTitle->menu.getRow() : -1; }

void fe_title_destroy() {
    delete gTitle;
    gTitle = nullptr;
    qil::title::TTitleMgr::deleteInstance();
}
