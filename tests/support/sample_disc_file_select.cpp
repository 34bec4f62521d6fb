#include "tests/support/sample_disc_file_select.h"

#include <cstdio>
#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace file_select_layout;

std::string numbered(const char* format, int n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

std::vector<uint8_t> pane(const std::string& tag, float x, float y, float w = 8, float h = 8) {
    Pan2Fields f;
    f.tag = tag;
    f.x = x, f.y = y, f.width = w, f.height = h;
    return write_pan2(f);
}

std::vector<uint8_t> text(const std::string& tag, float x, float y) {
    Tbx2Fields f;
    f.pane.tag = tag;
    f.pane.x = x, f.pane.y = y, f.pane.width = 200, f.pane.height = 24;
    f.charColor = f.gradColor = {230, 230, 230, 255};
    f.text = "";
    return write_tbx2(f);
}

void plate(ScrnWriter& w, int n) {
    const float x = kPlateX[n - 1], y = kPlateY;
    w.block(pane(numbered("ND%d", n), x, y, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pd%dsel", n), x, y, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pmd%dsel", n), x + 4, y + 4, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pd%dselE0", n), x, y, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pmd%dseE1", n), x + 4, y + 4, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pd%dc", n), x + 8, y + 8, 32, 32));
    w.block(pane(numbered("Pmd%dc", n), x + 12, y + 12, 32, 32));
    w.block(pane(numbered("Pposd%dl", n), x - 10, y + kPlateHeight / 2));
    w.block(pane(numbered("Pposd%dr", n), x + kPlateWidth + 10, y + kPlateHeight / 2));
}

std::vector<uint8_t> mainLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    for (int n = 1; n <= 3; ++n) plate(w, n);
    w.block(pane("NmainMG", 60, 320, 520, 60));
    w.block(text("Tmsg", 80, 330));
    w.block(text("Tmsgs", 82, 332));
    w.block(pane("N_y", 420, 390, 80, 30));
    w.block(pane("N_n", 420, 420, 80, 30));
    for (const char* t : {"T_y", "Ts_y"}) w.block(text(t, 420, 390));
    for (const char* t : {"T_n", "Ts_n"}) w.block(text(t, 420, 420));
    w.block(text("Tcol", 0, 0));
    w.block(pane("Ngrpbt0", 100, 430, 100, 30));
    w.block(pane("Ngrpbt1", 220, 430, 100, 30));
    w.block(pane("Ndataw", 100, 230, 440, 80));
    w.mark("EXT1");
    return w.build();
}

// Both data windows name the file in one of three panes.
void fileNumbers(ScrnWriter& w) {
    for (int n = 1; n <= 3; ++n) w.block(pane(numbered("Pdata%d", n), 110, 240));
}

std::vector<uint8_t> newWindowLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(pane("Ndataw", 100, 230, 440, 80));
    fileNumbers(w);
    w.block(text("Tnewd", 140, 250));
    w.block(text("Tnewds", 142, 252));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> dataWindowLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(pane("Ndataw", 100, 230, 440, 80));
    fileNumbers(w);
    w.block(pane("Panac", 140, 280));
    w.block(text("Tananame", 160, 280));
    w.block(pane("Ptrsla", 300, 250));
    w.mark("EXT1");
    return w.build();
}

// The screen's transform file: every range the screen plays (up to frame
// 733) lies inside it, and it moves nothing.
std::vector<uint8_t> stillTransforms() {
    AnkBlock block;
    block.frames = 740;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

} // namespace

std::vector<uint8_t> file_select_rarc() {
    RarcWriter w("file_select");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("file_select.blo", mainLayout());
    scrn.file("file_select_dw_new.blo", newWindowLayout());
    scrn.file("file_select_dw_data.blo", dataWindowLayout());
    w.root().dir("anim", "ANIM").file("file_select.bck", stillTransforms());
    return w.build();
}

std::vector<SampleDiscFile> sample_file_select_files() {
    return {{"new_screen/eng/file_select.szs", yaz0_compress(file_select_rarc())}};
}

} // namespace zbtest
