// The title section's calls of the extras flow. The section makes one at
// its resource loading, on its own heap; the card-reader manager it sets up
// lives on beyond it.
#include "Game/PlayData/CommonSaveData.h"
#include "System.h"
#include "hooks/frontend.h"
#include "hooks/game.h"
#include "qil/Omake.h"

namespace {

constexpr std::uint8_t kSecondUnlock = 0x2;

qil::Omake::TMgr* gExtras = nullptr;

// The movies earned: bits 0 and 1 of the common play data's flags, and
// every challenge stage complete.
void readUnlocks(qil::Screen::ArgOpenOmake& arg) {
    Game::CommonSaveData* data = sys ? sys->getCommonSaveData() : nullptr;
    if (!data) return;
    arg.first = data->isChallengeOpen();
    arg.second = (data->flags & kSecondUnlock) != 0;
    arg.third = game_play_common_all_complete(*data);
}

qil::Omake::TMgr& extras() {
    if (!gExtras) {
        gExtras = new qil::Omake::TMgr();
        gExtras->unlocks = readUnlocks;
    }
    return *gExtras;
}

} // namespace

void fe_omake_init_card() { extras().setupCardTessel(); }
void fe_omake_load_resource() { extras().loadResource(); }
void fe_omake_set_controller(QUTGamePad* pad) { extras().setController(pad); }
void fe_omake_start() { extras().start(); }
void fe_omake_update() {
    if (gExtras) gExtras->update();
}
bool fe_omake_music_stop_requested() { return gExtras && gExtras->isClosingThisFrame(); }
bool fe_omake_is_movie_requested() { return gExtras && gExtras->isMovie(); }
int fe_omake_get_movie_selection() { return gExtras ? gExtras->getSelectedEntry() : 0; }
void fe_omake_end_movie() {
    if (gExtras) gExtras->endMovie();
}
bool fe_omake_is_finished() { return !gExtras || gExtras->isFinish(); }
void fe_omake_draw() {
    if (gExtras) gExtras->draw();
}
void fe_omake_destroy() {
    delete gExtras;
    gExtras = nullptr;
}
