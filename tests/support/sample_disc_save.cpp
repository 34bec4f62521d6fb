/*
 * Builds the archives of the save question's window, the special item's backdrop, the options, the
 * progre screen and the omake menus, all in memory. Each layout builder writes panes in order and
 * returns the finished bytes; the archive builders join these with still animations and flat
 * pictures, and sample_save_files compresses the results under their disc paths. Layouts find
 * their pictures by file name, so the name given to a plate must match the one filed under "timg".
 * sample_card_tessel_files stands apart: it makes three small byte patterns and leaves them
 * uncompressed.
 */
#include "tests/support/sample_disc_save.h"

#include <string>

#include "tests/support/anm_file_writer.h"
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
    // The suffixes make the pairs: the stem "Pm01y" gives "Pm01y_il" to the left of the text and
    // "Pm01y_ir" to its right, both 12 below the line's y. The markers take exactly the same two
    // places under their own stem.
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
    // The two lines differ only in the last letter of their tags and in height, so a tag changed
    // in one usually needs its partner changed too.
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
    // The two panes share a corner but not a size: "Notestp" spans the whole frame, "item" only 32
    // by 32.
    w.block(plain_pane("Notestp", kFrameX, kFrameY, kFrameWidth, kFrameHeight));
    w.block(plain_pane("item", kFrameX, kFrameY, 32, 32));
    w.mark("EXT1");
    return w.build();
}

// The options screen: each row's group holds its frame window and its
// choices or gauge.
std::vector<uint8_t> optionLayout() {
    using namespace option_layout;
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    screen_layout::writePane(w, screen_layout::plate("Pbgpanel", "option_panel.bti", 40, 60, 560, 360));
    // Both tables are indexed by the row, 0 to 6, as are rowY and the switch below, so a row moved
    // in one must move in all. The tags don't always match: row 2 is "Ngrpsou" in one and
    // "Wsetsro" in the other.
    const char* groups[7] = {"Ngrpfri", "Ngrpsin", "Ngrpsou", "Ngrpbgm", "Ngrpse", "Ngrpdef", "Ngrpsav"};
    const char* windows[7] = {"Wsetfri", "Wsetsin", "Wsetsro", "Wsetbgm", "Wsetse", "Wsetdef", "Wsetsav"};
    w.block(plain_pane("Ngrpwset", 0, 0, 640, 480));
    // BGN1 and END1 make the panes between them children of the pane written just before, so the
    // order of the calls is the tree. An END1 left out would hang all later panes under the wrong
    // parent.
    w.mark("BGN1");
    // The seven windows are children of "Ngrpwset" and not of their rows' groups, which are
    // written afterwards.
    for (int r = 0; r < 7; ++r) w.block(plain_pane(windows[r], kRowX, rowY(r), 480, 40));
    w.mark("END1");
    const auto choice = [&](const char* text, const char* picture, float x, float y) {
        w.block(plain_text(text, x, y));
        w.block(plain_pane(picture, x, y, 60, 24));
    };
    for (int r = 0; r < 7; ++r) {
        // Each group starts at 0, 0, so its children can use the same coordinates as the screen
        // itself.
        w.block(plain_pane(groups[r], 0, 0, 640, 480));
        w.mark("BGN1");
        const float y = rowY(r);
        // Rows 0 and 6 have no case: their groups are written with nothing between BGN1 and END1.
        switch (r) {
        case 1:
            choice("Tsin_y", "Psin_yc", kSegmentX, y);
            choice("Tsin_n", "Psin_nc", kSegmentX + 120, y);
            break;
        case 2:
            choice("Tmon", "Pmonc", kSegmentX, y);
            choice("Tste", "Pstec", kSegmentX + 80, y);
            choice("Tsro", "Psroc", kSegmentX + 160, y);
            break;
        case 3:
        case 4:
            for (int k = 0; k < 10; ++k) {
                // The row picks the stem and k the number: k = 7 gives "Pbgmm07" in row 3 and
                // "Psem07" in row 4. One "0" before k is enough because k stops at 9.
                const std::string stem = std::string(r == 3 ? "Pbgmm" : "Psem") + "0" + std::to_string(k);
                const float x = kSegmentX + kSegmentStep * float(k);
                // A picture pane of this kind keeps four letters of its tag:
                // the segment is a named pane over its plate.
                w.block(plain_pane(stem, x, y, kSegmentWidth, kSegmentHeight));
                w.mark("BGN1");
                // The plate is a child, so its 0, 0 is the segment's own corner and it moves with
                // the named pane. The two gauges use different pictures so that they can be told
                // apart.
                screen_layout::writePane(
                    w, screen_layout::plate("seg", r == 3 ? "option_segment.bti" : "option_segment_se.bti", 0, 0,
                                            kSegmentWidth, kSegmentHeight));
                w.mark("END1");
                // Written after END1, so this is the segment's sibling and not its child:
                // "Pbgmm07c" covers the same rectangle as "Pbgmm07" and needs the full x and y
                // again.
                w.block(plain_pane(stem + "c", x, y, kSegmentWidth, kSegmentHeight));
            }
            break;
        case 5:
            choice("Tdef_y", "Pdef_yc", kSegmentX, y);
            choice("Tdef_n", "Pdef_nc", kSegmentX + 120, y);
            break;
        default: break;
        }
        w.mark("END1");
    }
    w.block(plain_pane("Nbotn", kSegmentX, rowY(6), 120, 32));
    w.block(plain_pane("NDEF", kRowX, kRowTop, 480, 200));
    w.mark("BGN1");
    w.block(plain_text("Tdefmg0", kRowX + 20, kRowTop + 20));
    w.block(plain_text("Tdefmg0s", kRowX + 22, kRowTop + 22));
    w.mark("END1");
    // The selection window starts on row 1, the first row that has choices.
    w.block(plain_pane("Wselctw", kRowX, rowY(1), 480, 40));
    w.block(plain_pane("DATA", 0, 0, 8, 8));
    w.mark("BGN1");
    w.block(plain_text("Thscolor", 0, 0));
    w.block(plain_text("Tscolor", 0, 0));
    w.mark("END1");
    w.mark("EXT1");
    return w.build();
}

// The options' opening: frames 20..41 of a still animation.
std::vector<uint8_t> optionOpening() {
    AnkBlock block;
    // A length of 42 makes 41 the last frame, which the opening has to reach.
    block.frames = 42;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    // Nine entries cover scale, rotation and translation on three axes. Each takes a single value
    // at index 0 of its list, so the scale stays 1 and the rest stays 0 at every frame.
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

std::vector<uint8_t> progreLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    namespace pl = progre_layout;
    w.block(plain_pane("win_00", pl::kWindowX, pl::kWindowY, pl::kWindowWidth, pl::kWindowHeight));
    w.mark("BGN1");
    // The plate fills its parent exactly, so the position is given once, on "win_00".
    screen_layout::writePane(
        w, screen_layout::plate("Pwin", "progre_window.bti", 0, 0, pl::kWindowWidth, pl::kWindowHeight));
    w.mark("END1");
    w.block(plain_pane("mg_00", 120, 160, 400, 160));
    w.mark("BGN1");
    w.block(plain_text("yes", 60, 100));
    w.block(plain_text("no", 220, 100));
    // These positions count from "mg_00". Each answer lies between its own pair: "yes" at 60
    // between 40 and 190, "no" at 220 between 200 and 360.
    w.block(plain_pane("il00", 40, 110));
    w.block(plain_pane("ir00", 190, 110));
    w.block(plain_pane("il01", 200, 110));
    w.block(plain_pane("ir01", 360, 110));
    w.mark("END1");
    // The other two message panes cover the same rectangle as "mg_00" but have no children.
    w.block(plain_pane("mg_01", 120, 160, 400, 160));
    w.block(plain_pane("mg_02", 120, 160, 400, 160));
    w.block(plain_text("s_color", 0, 0));
    w.mark("EXT1");
    return w.build();
}

// A text box in `colour`; with a message tag ("GGGG_II") it shows that
// message of the disc's table, else nothing.
std::vector<uint8_t> coloured_text(const std::string& tag, float x, float y, const uint8_t colour[4],
                                   const char* message = "") {
    Tbx2Fields f;
    f.pane.tag = tag;
    // Packs the tag one byte per character, the first one highest: "48" becomes 0x3438. An empty
    // message runs the loop zero times and leaves the field as it was; a tag longer than the field
    // would push its first characters out.
    for (const char* c = message; *c; ++c) f.pane.userInfo = (f.pane.userInfo << 8) | uint8_t(*c);
    f.pane.x = x, f.pane.y = y, f.pane.width = 240, f.pane.height = 24;
    // The same four bytes, red, green, blue and alpha, go to both colours, so the text has no
    // gradient.
    f.charColor = f.gradColor = {colour[0], colour[1], colour[2], colour[3]};
    f.text = "";
    return write_tbx2(f);
}

std::vector<uint8_t> omakeLayout() {
    using namespace omake_layout;
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(plain_pane("Nwin0", 100, 60, 440, 360));
    w.mark("BGN1");
    screen_layout::writePane(w, screen_layout::plate("Pwin", "omake_menu.bti", 0, 0, 440, 360));
    w.mark("END1");
    w.block(plain_pane("Ntitl0", 120, 70, 200, 24));
    w.block(plain_pane("Nabtn", 120, 400, 80, 16));
    w.block(plain_pane("Nbbtn", 220, 400, 80, 16));
    for (int k = 0; k < 7; ++k) {
        const std::string n = std::to_string(k);
        // Each entry is a group placed by entryY, and its window and texts count from the group's
        // corner. Entry 3, for instance, holds "Ww03", "Tt03" and "Tts03".
        w.block(plain_pane("Nn0" + n, kEntryX, entryY(k), 300, 32));
        w.mark("BGN1");
        w.block(plain_pane("Ww0" + n, 0, 0, 300, 32));
        // All seven entries show the same message. The second box, 2 to the right and 2 down, is
        // given none and stays empty.
        w.block(coloured_text("Tt0" + n, 10, 4, kEntryText, kEntryMessage));
        w.block(coloured_text("Tts0" + n, 12, 6, kEntryText));
        w.mark("END1");
    }
    w.block(plain_pane("Wselctw", kEntryX, entryY(0), 300, 32));
    w.block(plain_pane("DATA", 0, 0, 8, 8));
    w.mark("BGN1");
    // These two boxes have no message, so all they carry is a colour: one for an ordinary entry,
    // one for a locked one.
    w.block(coloured_text("Tscolor", 0, 0, kEntryText));
    w.block(coloured_text("Thscolor", 0, 0, kLockedText));
    w.mark("END1");
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> connectLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    screen_layout::writePane(w, screen_layout::plate("Ptun", "omake_connect.bti", 100, 60, 440, 360));
    // The explanation's box holds three of its lines, 20 px apart.
    Tbx2Fields explanation;
    explanation.pane.tag = "Tset";
    // The box has no text of its own; this word names the message that fills it.
    explanation.pane.userInfo = user_info_word(omake_layout::kConnectMessage);
    explanation.pane.x = omake_layout::kExplanationX, explanation.pane.y = omake_layout::kExplanationY;
    explanation.pane.width = omake_layout::kExplanationWidth,
    explanation.pane.height = omake_layout::kExplanationHeight;
    explanation.lineSpacing = 20;
    explanation.charColor = explanation.gradColor = {240, 240, 240, 255};
    explanation.text = "";
    w.block(write_tbx2(explanation));
    w.block(plain_text("Tset_s", 122, 102));
    w.block(plain_pane("yaji01", 300, 80, 16, 16));
    w.block(plain_pane("yaji02", 300, 380, 16, 16));
    w.block(plain_pane("P3dsa", 480, 80, 32, 32));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> gameLayout() {
    using namespace omake_layout;
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    // Counts from 1 because the tags do. The rows fall at y = 160, 220 and 280, and the "Wselctw"
    // pane below starts on the first of them.
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        const float y = 100.0f + 60.0f * float(k);
        w.block(plain_pane("Ngrpgam" + n, 120, y, 240, 40));
        w.mark("BGN1");
        w.block(plain_pane("Wsetga" + n, 0, 0, 240, 40));
        w.block(plain_text("Tgame" + n, 10, 8));
        w.block(plain_text("Tgame_s" + n, 12, 10));
        w.mark("END1");
        // Outside the row's group, so it doesn't move with the row: all three "Pmlo" panes lie at
        // 400, 160, where "picwin" lies too.
        w.block(plain_pane("Pmlo0" + n, 400, 160, 120, 120));
    }
    w.block(plain_pane("picwin", 400, 160, 120, 120));
    // The message box names the first game's description, as the screen
    // opens on it; the screen then changes the message it shows.
    w.block(plain_text("Tset", kMessageX, kMessageY, user_info_word("4800_00")));
    // The shadow is a box of its own, so it needs the same message word as the text it lies
    // behind.
    w.block(plain_text("Tset_s", kMessageX + 2, kMessageY + 2, user_info_word("4800_00")));
    w.block(plain_pane("Wselctw", 120, 160, 240, 40));
    w.block(plain_pane("DATA", 0, 0, 8, 8));
    w.mark("BGN1");
    w.block(plain_text("Tscolor", 0, 0));
    w.mark("END1");
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> iconLayout() {
    ScrnWriter w;
    // An icon's screen is 32 by 32, not the full frame of the other layouts, and both panes fill
    // it.
    w.inf1(32, 32, {0, 0, 0, 0});
    w.block(plain_pane("Nroot", 0, 0, 32, 32));
    w.block(plain_pane("ota3dl", 0, 0, 32, 32));
    w.mark("EXT1");
    return w.build();
}

// A still animation of the frames.
std::vector<uint8_t> stillFrames(int16_t frames) {
    // The same block as optionOpening's with the length left open: one constant value for each
    // component, so the count changes how long it runs and never what it shows.
    AnkBlock block;
    block.frames = frames;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

} // namespace

std::vector<uint8_t> omake_rarc() {
    RarcWriter w("omake");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("omake.blo", omakeLayout());
    scrn.file("omake_tunagu.blo", connectLayout());
    scrn.file("omake_game.blo", gameLayout());
    scrn.file("tga_3d_anim_otah.blo", iconLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    // The number is a length: 41 gives frames 0 to 40.
    anim.file("omake.bck", stillFrames(41));
    anim.file("omake_tunagu.bck", stillFrames(600));
    anim.file("omake_tunagu.bpk", stillFrames(101));
    anim.file("omake_game.bck", stillFrames(101));
    anim.file("tga_3d_anim_otah.btp", loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    // The first two names are the ones omakeLayout and connectLayout give their plates.
    timg.file("omake_menu.bti", screen_layout::solidPicture(omake_layout::kMenuColour));
    timg.file("omake_connect.bti", screen_layout::solidPicture(omake_layout::kConnectColour));
    timg.file("back_pattern00.bti", screen_layout::solidPicture({60, 50, 20}));
    return w.build();
}

std::vector<SampleDiscFile> sample_card_tessel_files() {
    const auto program = [](size_t n, uint8_t seed) {
        std::vector<uint8_t> bytes(n);
        // Steps by 5 and wraps at 256: seed 1 gives 1, 6, 11 and so on, and reaches 0 at i = 51.
        // The content is the same on every run, and the seeds keep the three files apart.
        for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(seed + i * 5);
        return bytes;
    };
    // The lengths differ as well; 37 is the one that is not a multiple of 16.
    return {{"user/Quillory/card_tessel/pp1.dwn", program(64, 1)},
            {"user/Quillory/card_tessel/pp2.dwn", program(37, 2)},
            {"user/Quillory/card_tessel/pp3.dwn", program(48, 3)}};
}

std::vector<uint8_t> progre_rarc() {
    RarcWriter w("progre");
    w.root().dir("scrn", "SCRN").file("progre.blo", progreLayout());
    w.root().dir("timg", "TIMG").file("progre_window.bti", screen_layout::solidPicture(progre_layout::kWindowColour));
    return w.build();
}

std::vector<uint8_t> option_rarc() {
    RarcWriter w("option_us");
    w.root().dir("scrn", "SCRN").file("option.blo", optionLayout());
    w.root().dir("anim", "ANIM").file("option.bck", optionOpening());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    // One picture for each gauge, under the names optionLayout gives to rows 3 and 4.
    timg.file("option_segment.bti", screen_layout::solidPicture(option_layout::kSegmentColour));
    timg.file("option_segment_se.bti", screen_layout::solidPicture(option_layout::kEffectSegmentColour));
    timg.file("option_panel.bti", screen_layout::solidPicture(option_layout::kPanelColour));
    return w.build();
}

std::vector<uint8_t> save_window_rarc() {
    RarcWriter w("info_window");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("info_window.blo", windowLayout());
    // The text's layout and its opening share a stem and travel in the window's archive, though
    // other helpers build them.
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

// Compression happens only here; the archive builders return plain bytes, so a caller can read an
// archive without unpacking it. The card_tessel files are not in this list and must be added
// separately.
std::vector<SampleDiscFile> sample_save_files() {
    return {{"new_screen/eng/info_window.szs", yaz0_compress(save_window_rarc())},
            {"new_screen/eng/res_special_item.szs", yaz0_compress(special_item_rarc())},
            {"new_screen/eng/option_us.szs", yaz0_compress(option_rarc())},
            {"new_screen/eng/progre.szs", yaz0_compress(progre_rarc())},
            {"new_screen/eng/omake.szs", yaz0_compress(omake_rarc())}};
}

} // namespace zbtest
