// What the start-up loader job builds of the game core: the course list,
// the pellet lists, the play data sized by them and the movie list (after the
// course list, whose courses its records name). Both are required by the story, whose files a disc
// without it (a sample disc) lacks; the start-up then goes on without them,
// with one line each, and the lists stay absent.
#include <cstdio>

#include "Game/Movie/MovieList.h"
#include "Game/Pellets/PelletList.h"
#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/gameStages.h"
#include "System.h"
#include "hooks/game.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

namespace {

bool onDisc(const char* path) { return pc_dvd_path_to_entry(path) >= 0; }

} // namespace

void game_load_startup_lists() {
    if (!Game::stageList) {
        if (onDisc(Game::Stages::kPath))
            Game::stageList = new Game::Stages();
        else
            std::printf("[PC Port] course list %s not on the disc: no courses\n", Game::Stages::kPath);
    }
    char archive[128];
    Game::PelletList::Mgr::archivePath(sys ? sys->language : 0, archive);
    if (onDisc(archive))
        Game::PelletList::Mgr::create();
    else
        std::printf("[PC Port] pellet lists %s not on the disc: no pellet configs\n", archive);
    if (!Game::PlayData::hasGlobal()) Game::PlayData::createGlobal();
    // A disc without "demos.txt" gets an empty list: every movie asked for
    // is then not in it.
    if (!Game::movieList) Game::createMovieList();
}
