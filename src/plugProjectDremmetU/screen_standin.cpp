// The screen framework's calls the title makes, until the framework is built:
// no 2D scene exists, so the high-score scene finishes as soon as it opens
// and every reset succeeds. Resource names are the framework's own: a plain
// name under "/new_screen/" and the language folder, a name starting with '/'
// unchanged.
#include <cstdio>

#include "System.h"
#include "hooks/screen.h"

namespace {
bool gHighScoreOpen = false;
// The running language's resource folder.
const char* languageFolder() {
    static const char* const kFolders[] = {"eng/", "fra/", "ger/", "", "ita/", "jpn/", "spa/"};
    const int language = sys ? sys->language : 0;
    return (language >= 0 && language < 7) ? kFolders[language] : "eng/";
}
} // namespace

void dr_lib2d_create_instance() {}
void dr_make_language_res_name(char* out, std::size_t size, const char* name) {
    if (name[0] == '/')
        std::snprintf(out, size, "%s", name);
    else
        std::snprintf(out, size, "/new_screen/%s%s", languageFolder(), name);
}
void game2d_create() {}
void game2d_set_game_pad(QUTGamePad*) {}
void game2d_update() {}
void game2d_draw_screen() {}
void game2d_open_high_score(QKRArchive*) { gHighScoreOpen = true; }
bool game2d_is_high_score_done() {
    const bool done = gHighScoreOpen;
    gHighScoreOpen = false;
    return done;
}
bool game2d_reset() { return true; }
