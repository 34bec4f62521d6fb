/*
 * Builds two screen archives in memory and compresses each under its path on the disc. Layout
 * functions write panes block by block into a ScrnWriter, and the archive functions file those
 * layouts beside the animations and pictures that go with them. A layout refers to its plate's
 * picture by file name alone, so that name and the entry in the timg folder must stay equal.
 * Window and choice positions come from the constants of ana_demo_layout, so moving the window
 * there moves its panes, while the choices' heights are constants of their own.
 */
#include "tests/support/sample_disc_ana_demo.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace ana_demo_layout;

// The 8 x 8 default serves panes that are given only a position, such as the cursor anchors.
std::vector<uint8_t> pane(const std::string& tag, float x, float y, float w = 8, float h = 8) {
    return plain_pane(tag, x, y, w, h);
}

std::vector<uint8_t> text(const std::string& tag, float x, float y) { return plain_text(tag, x, y); }

// A digit place the counters copy.
std::vector<uint8_t> digit(const std::string& tag, float x, float y) {
    Pic2Fields f;
    f.pane.tag = tag;
    f.pane.x = x, f.pane.y = y, f.pane.width = 16, f.pane.height = 16;
    return write_pic2(f);
}

// Three places of a figure, the ones at the right.
void figure(ScrnWriter& w, const std::string& stem, float x, float y) {
    // Place 1 is the rightmost and each further place steps 16 to the left, a digit's width, so
    // the digits touch without overlapping. With x = 360 the stem "item_0" gives item_01 at 344,
    // item_02 at 328 and item_03 at 312.
    for (int place = 1; place <= 3; ++place) w.block(digit(stem + std::to_string(place), x - 16.0f * place, y));
}

// One choice of the yes/no pair: its item, its text and its two cursor
// anchors.
void choiceItem(ScrnWriter& w, const std::string& item, const std::string& label, const std::string& left,
                const std::string& right, float y) {
    w.block(pane(item, kWindowX + 80, y, 200, 30));
    w.block(text(label, kWindowX + 100, y));
    // The anchors stand 10 outside the item on either side: the item spans 180 to 380, the left
    // anchor is at 170 and the right one at 390.
    w.block(pane(left, kWindowX + 70, y + 12));
    w.block(pane(right, kWindowX + 290, y + 12));
}

std::vector<uint8_t> entryLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(pane("Nwindow", kWindowX, kWindowY, kWindowWidth, kWindowHeight));
    // The marks make the plate a child of Nwindow, which is why its position is 0, 0 and not the
    // window's own. The panes after END1 are back at the top level and add kWindowX and kWindowY
    // themselves.
    w.mark("BGN1");
    screen_layout::writePane(w, screen_layout::plate("Pwindow", "ana_window.bti", 0, 0, kWindowWidth, kWindowHeight));
    w.mark("END1");
    w.block(text("h_title", kWindowX + 20, kWindowY + 10));
    w.block(text("ana_name", kWindowX + 20, kWindowY + 40));
    for (int n = 0; n < 4; ++n)
        w.block(pane("Picon0" + std::to_string(n), kWindowX + 20 + 40 * n, kWindowY + 70, 32, 32));
    choiceItem(w, "nu_00", "h_00", "il00", "ir00", kYesY);
    choiceItem(w, "nu_01", "h_01", "il01", "ir01", kNoY);
    // These two panes share the positions of the choices' texts, h_00 and h_01.
    w.block(pane("s_00", kWindowX + 100, kYesY));
    w.block(pane("s_01", kWindowX + 100, kNoY));
    // Treasures found of those in the cave, creatures entering of the total.
    figure(w, "item_0", kWindowX + 260, kWindowY + 110);
    // Sits in the gap between the two figures: the left one ends at 360, the right one's third
    // place starts at 382, and this pane covers 364 to 372.
    w.block(pane("sura", kWindowX + 264, kWindowY + 110));
    figure(w, "Titem0", kWindowX + 330, kWindowY + 110);
    figure(w, "Pzibi0", kWindowX + 260, kWindowY + 134);
    figure(w, "Pazibi0", kWindowX + 330, kWindowY + 134);
    w.block(pane("furiko00", kWindowX + 400, kWindowY, 20, 40));
    // Fills the window's lowest 40 units, from 300 to 340.
    w.block(pane("Nerror", kWindowX, kWindowY + 160, 440, 40));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> questionLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    // The three menu panes cover the same area, the whole window. No BGN1 follows them, so the
    // texts and choices below are their siblings and use screen coordinates.
    w.block(pane("Nmenu00", kWindowX, kWindowY, 440, 200));
    w.block(pane("Nmenu01", kWindowX, kWindowY, 440, 200));
    w.block(pane("Nmenu02", kWindowX, kWindowY, 440, 200));
    w.block(text("T_title1", kWindowX + 20, kWindowY + 10));
    w.block(text("Tm00q", kWindowX + 20, kWindowY + 40));
    choiceItem(w, "Nm00y", "Tm00y", "Pm00y_il", "Pm00y_ir", kYesY);
    choiceItem(w, "Nm00n", "Tm00n", "Pm00n_il", "Pm00n_ir", kNoY);
    w.block(pane("Nerror", kWindowX, kWindowY + 160, 440, 40));
    w.mark("EXT1");
    return w.build();
}

} // namespace

// The animated text's own screen: its joint and the two text layers.
std::vector<uint8_t> anim_text_layout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(plain_pane("joint", 0, 0, 240, 24));
    // The back layer comes first and 2 units down and right, so that the body is drawn over it.
    w.block(plain_text("msg_back", 2, 2));
    w.block(plain_text("msg_body", 0, 0));
    w.mark("EXT1");
    return w.build();
}

// The animated text's opening: 20 frames that move nothing.
std::vector<uint8_t> anim_text_opening() {
    AnkBlock block;
    block.frames = 20;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    // Nine entries are the x, y and z axes of one joint's scale, rotation and translation. Each
    // has one key at index 0 of its table, so scale 1, rotation 0 and translation 0 hold through
    // all the frames.
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

std::vector<uint8_t> ana_demo_rarc() {
    RarcWriter w("res_ana_demo");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("ana_demo.blo", entryLayout());
    scrn.file("info_window.blo", questionLayout());
    // The warning variant differs in file name only; its panes are those of the plain question.
    scrn.file("warning_me_zibbi.blo", questionLayout());
    scrn.file("anim_text.blo", anim_text_layout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("anim_text.bck", anim_text_opening());
    for (const char* loop : {"ana_demo.btk", "ana_demo_02.btk", "ana_demo_03.btk"})
        anim.file(loop, loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("ana_window.bti", screen_layout::solidPicture(kWindowColour));
    // Eleven pictures: 0 to 9 are named by their digit, and the last turn, d = 10, makes
    // "h_32.bti". The green part rises by 20 a step, so 3 gives 60 and 10 gives 200, which still
    // fits a byte and keeps the pictures distinct.
    for (int d = 0; d <= 10; ++d) {
        const std::string name = d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti";
        timg.file(name, screen_layout::solidPicture({255, uint8_t(20 * d), 60}));
    }
    return w.build();
}

namespace {

// The final question's window: the question's panes over a plate of its
// own colour.
std::vector<uint8_t> finalQuestionLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    // Here the plate stands at the top level, so it takes the window's screen position. It is
    // written before the other panes to lie beneath them.
    screen_layout::writePane(
        w, screen_layout::plate("Pfin", "final_window.bti", kWindowX, kWindowY, kWindowWidth, kWindowHeight));
    w.block(pane("Nmenu00", kWindowX, kWindowY, 440, 200));
    w.block(pane("Nmenu01", kWindowX, kWindowY, 440, 200));
    w.block(pane("Nmenu02", kWindowX, kWindowY, 440, 200));
    w.block(text("T_title1", kWindowX + 20, kWindowY + 10));
    w.block(text("Tm00q", kWindowX + 20, kWindowY + 40));
    choiceItem(w, "Nm00y", "Tm00y", "Pm00y_il", "Pm00y_ir", kYesY);
    choiceItem(w, "Nm00n", "Tm00n", "Pm00n_il", "Pm00n_ir", kNoY);
    w.block(pane("Nerror", kWindowX, kWindowY + 160, 440, 40));
    w.mark("EXT1");
    return w.build();
}

} // namespace

// The story's final question: the question window with its animated texts.
std::vector<uint8_t> final_message_rarc() {
    RarcWriter w("res_final_message");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("info_window.blo", finalQuestionLayout());
    // The same screen and opening as in the other archive, since each archive carries its own
    // copy.
    scrn.file("anim_text.blo", anim_text_layout());
    w.root().dir("anim", "ANIM").file("anim_text.bck", anim_text_opening());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("final_window.bti", screen_layout::solidPicture(kFinalWindowColour));
    return w.build();
}

std::vector<SampleDiscFile> sample_ana_demo_files() {
    return {{"new_screen/eng/res_ana_demo.szs", yaz0_compress(ana_demo_rarc())},
            {"new_screen/eng/res_final_message.szs", yaz0_compress(final_message_rarc())}};
}

} // namespace zbtest
