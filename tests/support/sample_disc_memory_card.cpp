/*
 * Builds the dialog's archive and the save header's in memory and hands both out compressed under
 * their disc paths. Panes, animations and the window's picture are tied together by name alone, so
 * a file name changed in the layout must change in the archive too. Places and colours come from
 * memory_card_layout.
 */
#include "tests/support/sample_disc_memory_card.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace memory_card_layout;

Rgba rgba(const uint8_t c[4]) { return {c[0], c[1], c[2], c[3]}; }

// Both gradient ends take one colour, so it stays even over the letters. dialogLayout() counts on
// the width of 120.
std::vector<uint8_t> textBox(const char* tag, float x, float y, const uint8_t colour[4]) {
    Tbx2Fields f;
    f.pane.tag = tag;
    f.pane.x = x, f.pane.y = y, f.pane.width = 120, f.pane.height = 24;
    f.charColor = f.gradColor = rgba(colour);
    f.text = "";
    return write_tbx2(f);
}

std::vector<uint8_t> anchor(const char* tag, float x, float y) {
    Pan2Fields f;
    f.tag = tag;
    f.x = x, f.y = y, f.width = 8, f.height = 8;
    return write_pan2(f);
}

// Without a BGN1 mark no pane here becomes another's child, so the texts' places count from the
// layout and not from the window's plate.
std::vector<uint8_t> dialogLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    screen_layout::writePane(
        w, screen_layout::plate("w_frame", "mc_window.bti", kFrameX, kFrameY, kFrameWidth, kFrameHeight));
    w.block(textBox("pattern1", kWindowX, kWindowY, kNormal));
    w.block(textBox("pattern2", kWindowX, kWindowY, kNormal));
    w.block(textBox("yes_00", kYesX, kAnswerY, kNormal));
    w.block(textBox("no_00", kNoX, kAnswerY, kNormal));
    w.block(textBox("s_color", 0, 0, kSelected));
    w.block(anchor("il_00", kYesX - kAnchorOffset, kAnswerY));
    // The 120 is textBox()'s width: Yes runs from 200 to 320, which puts this anchor at 344.
    w.block(anchor("ir_00", kYesX + 120 + kAnchorOffset, kAnswerY));
    w.block(anchor("il_01", kNoX - kAnchorOffset, kAnswerY));
    w.block(anchor("ir_01", kNoX + 120 + kAnchorOffset, kAnswerY));
    w.mark("EXT1");
    return w.build();
}

// A transform animation of `frames` frames that moves nothing.
std::vector<uint8_t> stillAnimation(int16_t frames) {
    AnkBlock block;
    block.frames = frames;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    // Nine entries: scale, rotation and translation for each of three axes. Each has one key, at
    // index 0 of its array, so the values hold for all frames.
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

} // namespace

std::vector<uint8_t> memory_card_rarc() {
    RarcWriter w("memory_card");
    w.root().dir("scrn", "SCRN").file("memory_card.blo", dialogLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("memory_card.bck", stillAnimation(60));
    for (const char* name :
         {"memory_card_pattern1.bck", "memory_card_pattern2.bck", "memory_card_yes.bck", "memory_card_no.bck"})
        anim.file(name, stillAnimation(20));
    w.root().dir("timg", "TIMG").file("mc_window.bti", screen_layout::solidPicture(kFrameColour));
    return w.build();
}

// The save's banner (96 x 32, 8-bit, with its palette) and its icon's two
// frames (32 x 32, 8-bit, with their palette), a plain pattern each.
std::vector<uint8_t> memory_card_header_rarc() {
    RarcWriter w("memoryCardHeader");
    // The banner's 3584 bytes are 96 x 32 = 3072 pixels and 256 palette colours of two bytes.
    std::vector<uint8_t> banner(3584), icon(1536);
    // The cast wraps at 256: byte 37 is 259, stored as 3.
    for (size_t i = 0; i < banner.size(); ++i) banner[i] = uint8_t(i * 7);
    for (size_t i = 0; i < icon.size(); ++i) icon[i] = uint8_t(i * 13);
    w.root().file("banner.dat", banner);
    w.root().file("icon.dat", icon);
    return w.build();
}

// Compression happens only here; the two builders return plain archives.
std::vector<SampleDiscFile> sample_memory_card_files() {
    return {{"new_screen/eng/memory_card.szs", yaz0_compress(memory_card_rarc())},
            {"memoryCard/memoryCardHeader.szs", yaz0_compress(memory_card_header_rarc())}};
}

} // namespace zbtest
