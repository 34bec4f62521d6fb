#include "tests/support/sample_disc_save.h"

#include <string>

#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace save_layout;

// One line of a question: its text and the two cursor anchors beside it,
// and the two marker panes the window keeps hidden.
void questionLine(ScrnWriter& w, const char* text, const char* stem, const char* markerStem, float y) {
    w.block(plain_text(text, kWindowX + 80, y));
    w.block(plain_pane(std::string(stem) + "_il", kWindowX + 60, y + 12));
    w.block(plain_pane(std::string(stem) + "_ir", kWindowX + 330, y + 12));
    w.block(plain_pane(std::string(markerStem) + "_il", kWindowX + 60, y + 12));
    w.block(plain_pane(std::string(markerStem) + "_ir", kWindowX + 330, y + 12));
}

std::vector<uint8_t> windowLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    screen_layout::writePane(
        w, screen_layout::plate("Pwindow", "save_window.bti", kWindowX, kWindowY, kWindowWidth, kWindowHeight));
    w.block(plain_text("Tm02", kWindowX + 80, kWindowY + 60));
    questionLine(w, "Tm01y", "Pm01y", "Pm00y", kUpperY);
    questionLine(w, "Tm01n", "Pm01n", "Pm00n", kLowerY);
    w.block(plain_pane("furiko00", kWindowX + 360, kWindowY, 20, 40));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> backdropLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    screen_layout::writePane(w, screen_layout::plate("Pbg", "special_bg.bti", 0, 0, 640, 480));
    w.block(plain_pane("Notestp", kFrameX, kFrameY, kFrameWidth, kFrameHeight));
    w.block(plain_pane("item", kFrameX, kFrameY, 32, 32));
    w.mark("EXT1");
    return w.build();
}

} // namespace

std::vector<uint8_t> save_window_rarc() {
    RarcWriter w("info_window");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("info_window.blo", windowLayout());
    scrn.file("anim_text.blo", anim_text_layout());
    w.root().dir("anim", "ANIM").file("anim_text.bck", anim_text_opening());
    w.root().dir("timg", "TIMG").file("save_window.bti", screen_layout::solidPicture(kWindowColour));
    return w.build();
}

std::vector<uint8_t> special_item_rarc() {
    RarcWriter w("res_special_item");
    w.root().dir("scrn", "SCRN").file("ok_bg_tokushu.blo", backdropLayout());
    w.root().dir("timg", "TIMG").file("special_bg.bti", screen_layout::solidPicture(kBackdropColour));
    return w.build();
}

std::vector<SampleDiscFile> sample_save_files() {
    return {{"new_screen/eng/info_window.szs", yaz0_compress(save_window_rarc())},
            {"new_screen/eng/res_special_item.szs", yaz0_compress(special_item_rarc())}};
}

} // namespace zbtest
