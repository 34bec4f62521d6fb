/*
 * Builds the sample disc's pause-menu archives in memory and hands them back compressed, with
 * their disc paths. The layout functions write panes into a ScrnWriter and return its bytes; the
 * archive functions store such bytes under scrn, looping or opening animations under anim and
 * one-colour pictures under timg, and sample_smenu_files compresses the results. The two halves
 * meet only through names: a layout names the image of its plate, and the archive function has to
 * store a picture under exactly that name. Most positions are offsets from the plate's corner, a
 * constant that the header makes public along with the colours. No state is kept between calls, so
 * every call builds its bytes anew.
 */
#include "tests/support/sample_disc_smenu.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/glass_archives.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace smenu_layout;

// Returns the bytes of one block and adds nothing to a layout by itself: the caller passes them to
// ScrnWriter::block, and the order of those calls is the order of the panes. The 8 by 8 default
// serves panes of which only the place or the name matters.
std::vector<uint8_t> smenuPane(const std::string& tag, float x, float y, float w = 8, float h = 8) {
    return plain_pane(tag, x, y, w, h);
}

std::vector<uint8_t> smenuText(const std::string& tag, float x, float y) { return plain_text(tag, x, y); }

// Good for 0 to 99 only: 7 gives "07" and 10 gives "10", but 100 would give a character past '9'
// as the first one. The left operand is a std::string, so the second digit is appended as a
// character.
std::string twoDigits(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

// A money figure of ten places, the ones at the right.
void smenuFigure(ScrnWriter& w, const std::string& stem, float x, float y) {
    // Places count from the right, so place 1 is the units. With x at 480 the units stand at 464
    // and place 10 at 320; x itself is the right edge of the figure, and the tags run from stem01
    // to stem10.
    for (int place = 1; place <= 10; ++place) {
        Pic2Fields f;
        f.pane.tag = stem + twoDigits(place);
        f.pane.x = x - 16.0f * place, f.pane.y = y, f.pane.width = 16, f.pane.height = 16;
        w.block(write_pic2(f));
    }
}

// The rows of a cursor: row n's item, text, scaled pane and two marks carry
// the first row's number raised by n.
void smenuRows(ScrnWriter& w, int first, int count, float y) {
    // The number in the tags starts at `first`, but the height starts at `y` whatever `first` is.
    // With first 4 and count 2 the rows are 04 at y and 05 at y + 36, so two calls with the same y
    // lay their rows over each other.
    for (int n = 0; n < count; ++n) {
        const std::string d = twoDigits(first + n);
        const float rowY = y + 36.0f * n;
        w.block(smenuPane("nu_" + d, kPlateX + 80, rowY, 240, 30));
        w.block(smenuText("h_" + d, kPlateX + 100, rowY));
        w.block(smenuPane("s_" + d, kPlateX + 100, rowY));
        // The marks stand just outside the item on both sides: the item starts at 80 and ends at
        // 80 + 240 = 320, the marks start at 70 and 330. The 12 brings an 8 high mark near the
        // middle of the 30 high row.
        w.block(smenuPane("il" + d, kPlateX + 70, rowY + 12));
        w.block(smenuPane("ir" + d, kPlateX + 330, rowY + 12));
    }
}

// The page's plate under everything, its colour naming the page.
void smenuPlate(ScrnWriter& w, const char* image) {
    w.block(smenuPane("Nsize", kPlateX, kPlateY, kPlateWidth, kPlateHeight));
    // BGN1 makes the blocks that follow children of the pane just written, up to the matching
    // END1. The plate therefore sits at 0, 0 within Nsize, and Peffect, written after END1, is
    // back at the outer level and needs the full plate offset.
    w.mark("BGN1");
    // Only the image's name goes into the layout. The colour comes from the picture that the
    // page's archive stores in timg under this name, so a change here needs the same change there.
    screen_layout::writePane(w, screen_layout::plate("Pplate", image, 0, 0, kPlateWidth, kPlateHeight));
    w.mark("END1");
    w.block(smenuPane("Peffect", kPlateX, kPlateY));
}

// The surface pause page: three rows, the two windows' questions and
// answers, the money with its two marks.
std::vector<uint8_t> pauseLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    smenuPlate(w, "s_menu_pause.bti");
    // The numbers are shared out without overlap: 00 to 02 are the page's rows, 03 is the first
    // window's question with 04 and 05 as its answers, 06 is the second's with 07 and 08. The
    // three groups of rows start at the same height.
    smenuRows(w, 0, 3, kPlateY + 120);
    w.block(smenuText("h_03", kPlateX + 100, kPlateY + 84));
    smenuRows(w, 4, 2, kPlateY + 120);
    w.block(smenuText("h_06", kPlateX + 100, kPlateY + 84));
    smenuRows(w, 7, 2, kPlateY + 120);
    // Both money panes lie at the same place; it is the figures that are kept apart, 20 units one
    // below the other. Their right edge is at kPlateX + 400 = 480.
    w.block(smenuPane("Nfin", kPlateX + 20, kPlateY + 20, 200, 30));
    w.block(smenuPane("Ncomp", kPlateX + 20, kPlateY + 20, 200, 30));
    smenuFigure(w, "Pfin", kPlateX + 400, kPlateY + 30);
    smenuFigure(w, "Pcomp", kPlateX + 400, kPlateY + 50);
    w.mark("EXT1");
    return w.build();
}

// The cave's page has two rows and a single question. The question keeps number 03 and its answers
// 04 and 05, as on the surface page, so number 02 is left out here. A third figure, Pana, stands
// 20 units above the other two.
std::vector<uint8_t> cavePauseLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    smenuPlate(w, "s_menu_pause_doukutu.bti");
    w.block(smenuPane("Nmenu1", kPlateX, kPlateY + 110, 400, 120));
    smenuRows(w, 0, 2, kPlateY + 120);
    w.block(smenuText("h_03", kPlateX + 100, kPlateY + 84));
    smenuRows(w, 4, 2, kPlateY + 120);
    w.block(smenuPane("Nfin", kPlateX + 20, kPlateY + 20, 200, 30));
    w.block(smenuPane("Ncomp", kPlateX + 20, kPlateY + 20, 200, 30));
    smenuFigure(w, "Pana", kPlateX + 400, kPlateY + 10);
    smenuFigure(w, "Pfin", kPlateX + 400, kPlateY + 30);
    smenuFigure(w, "Pcomp", kPlateX + 400, kPlateY + 50);
    w.mark("EXT1");
    return w.build();
}

// A picture placed in the layout that the page moves; with a material of
// its own it can take the colours the page gives it.
std::vector<uint8_t> smenuPicture(const std::string& tag, float x, float y, float w = 32, float h = 32,
                                  uint16_t material = 0xFFFF) {
    Pic2Fields f;
    f.pane.tag = tag;
    f.pane.x = x, f.pane.y = y, f.pane.width = w, f.pane.height = h;
    f.material = material;
    return write_pic2(f);
}

// Twelve materials, one for each slot's coloured picture.
std::vector<uint8_t> slotMaterials(const std::string& stem) {
    // The records and the names are parallel lists, so both must have twelve entries. The names
    // take the slot without padding, itemb0 to itemb11, unlike the pane tags, which use two
    // digits. Pictures refer to a material by its index in this list, not by its name.
    Mat1Writer m;
    m.records.resize(12);
    for (int slot = 0; slot < 12; ++slot) m.names.push_back(stem + std::to_string(slot));
    return m.build();
}

// The items page: twelve slots of a frame and a name each, the spray
// windows with their four counts.
std::vector<uint8_t> itemLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(slotMaterials("itemb"));
    smenuPlate(w, "s_menu_item.bti");
    for (int slot = 0; slot < 12; ++slot) {
        const std::string d = twoDigits(slot);
        // Two rows of six: the remainder gives the column and the whole-number division the row.
        // Slot 7 is column 1 of row 1, at x = 80 + 20 + 76 = 176 and y = 60 + 40 + 90 = 190.
        const float x = kPlateX + 20 + 76.0f * (slot % 6), y = kPlateY + 40 + 90.0f * (slot / 6);
        w.block(smenuPane("Nitem" + d, x, y, 70, 80));
        // The frame and the name are children of the slot's pane, so their coordinates start from
        // its corner and moving the pane moves both. The name is at 66, just under the 64 high
        // frame.
        w.mark("BGN1");
        // The slot number is also the index of the material, which gives each frame a colour that
        // can be set without touching the other eleven.
        w.block(smenuPicture("Pitemb" + d, 0, 0, 64, 64, uint16_t(slot)));
        // The tag has a fixed zero before the two digits: slot 3 is Titem003 and slot 11 is
        // Titem011.
        w.block(smenuText("Titem0" + d, 0, 66));
        w.mark("END1");
    }
    // The two windows are children of this pane and are placed from it, the second 200 to the
    // right. The spray panes below are outside it, so they repeat the offset in full: 220 is the
    // second window's 200 plus the same inset of 20 that the first one has.
    w.block(smenuPane("NULL_002", kPlateX, kPlateY + 230, 400, 80));
    w.mark("BGN1");
    w.block(smenuPane("Nwin0", 0, 0, 180, 80));
    w.block(smenuPane("Nwin1", 200, 0, 180, 80));
    w.mark("END1");
    w.block(smenuPane("Nspray00", kPlateX + 20, kPlateY + 240, 40, 40));
    w.block(smenuPane("Nspray01", kPlateX + 220, kPlateY + 240, 40, 40));
    // The four counts use the same two places, one over another: place 1, the units, at kPlateX +
    // 84 and place 2 at kPlateX + 68. Here the tags end in a single digit, as in Pup_1.
    for (const char* stem : {"Pup_", "PupS_", "Pdown_", "PdownS_"}) {
        for (int place = 1; place <= 2; ++place)
            w.block(smenuPicture(std::string(stem) + char('0' + place), kPlateX + 100 - 16.0f * place, kPlateY + 250,
                                 16, 16));
    }
    w.mark("EXT1");
    return w.build();
}

// The power-up icons that the page moves into its slots (pictures whose
// colours the page sets).
std::vector<uint8_t> powerupIconLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(slotMaterials("icon"));
    // The icons are 64 by 64 like the frames of the items page, and each takes the material of its
    // own slot, so the twelve materials above must come to at least as many as the icons.
    for (int slot = 0; slot < 12; ++slot)
        w.block(smenuPicture("Picon" + twoDigits(slot), 0, 0, 64, 64, uint16_t(slot)));
    w.mark("EXT1");
    return w.build();
}

// Repeats the tags Nspray00 and Nspray01 of the items page, here at the origin. The two layouts
// are separate screens in one archive, so the equal tags do not meet in the same pane tree.
std::vector<uint8_t> sprayLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(smenuPane("Nspray00", 0, 0, 40, 40));
    w.block(smenuPane("Nspray01", 0, 0, 40, 40));
    w.mark("EXT1");
    return w.build();
}

// Only the plate: this page has no rows, texts or figures of its own, and its archive needs no
// digit pictures.
std::vector<uint8_t> controllerLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    smenuPlate(w, "s_menu_controller.bti");
    w.mark("EXT1");
    return w.build();
}

// The map page: the window the map shows through, the counters' digit
// places, the compass, the title and the marks the page shows by the
// colours found.
std::vector<uint8_t> mapLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    smenuPlate(w, "s_menu_map.bti");
    // The window is anchored at its centre: the map is placed from there.
    {
        // With the centre as the anchor, x and y must be the window's middle: 120 + 150 = 270 and
        // 100 + 120 = 220. Changing the base alone would shift the window by half its size, away
        // from the corner given by kMapWindowX and kMapWindowY.
        Pic2Fields f;
        f.pane.tag = "map_cent";
        f.pane.base = 4;
        f.pane.x = kMapWindowX + kMapWindowWidth / 2, f.pane.y = kMapWindowY + kMapWindowHeight / 2;
        f.pane.width = kMapWindowWidth, f.pane.height = kMapWindowHeight;
        w.block(write_pic2(f));
    }
    w.block(smenuPane("map", kMapWindowX, kMapWindowY, 8, 8));
    w.block(smenuPane("Ncompas", kPlateX + 20, kPlateY + 20, 40, 40));
    w.block(smenuText("Tmapti", kPlateX + 80, kPlateY + 10));
    // Eleven panes in a column, Npk01 at y 80 down to Npk11 at y 280.
    for (int k = 1; k <= 11; ++k) w.block(smenuPane("Npk" + twoDigits(k), kPlateX + 420, kPlateY + 20.0f * k, 40, 16));
    for (const char* mark :
         {"Nrocket", "Nrock_1", "Nrock_2", "Nonyn_1", "Nonyn_2", "Nonyn_3", "Nonyn_4", "Ntai_1", "Ntai_2"})
        w.block(smenuPane(mark, kPlateX + 380, kPlateY + 260, 40, 40));
    w.block(smenuPane("Ntairetu", kPlateX + 330, kPlateY + 200, 80, 40));
    // Eleven counters of three digits, 24 units apart, from y 80 to y 320. The tag is the prefix
    // and then the place, so "or_" gives or_r, or_c and or_l.
    float y = kPlateY + 20;
    for (const char* prefix : {"or_", "oy_", "ob_", "uw_", "ubk", "tr_", "ty_", "tb_", "tw_", "tbk", "fre"}) {
        // Listed from right to left, since each step of i goes 16 units to the left: r at x 550, c
        // at 534 and l at 518. Another order here would swap the digits of every counter.
        const char ends[] = {'r', 'c', 'l'};
        for (int i = 0; i < 3; ++i)
            w.block(smenuPicture(std::string(prefix) + ends[i], kPlateX + 470 - 16.0f * i, y, 14, 20));
        y += 24.0f;
    }
    // Beside the window, two pictures of one colour side by side: a mark of
    // the page's own and the console's stick, which the headset draws as a
    // chip of the control that plays the stick.
    screen_layout::writePane(w, screen_layout::plate("Pmark", "s_menu_map_mark.bti", kMapMarkX, kMapButtonsY,
                                                     kMapButtonSide, kMapButtonSide));
    // The pair just fits between the map window and the digits: the window ends at 420, the mark
    // covers 428 to 464, the stick 474 to 510, and the leftmost digits start at 518. Wider buttons
    // would need new x values for both.
    screen_layout::writePane(w, screen_layout::plate("Pstick", "s_menu_3d_stick.bti", kMapStickX, kMapButtonsY,
                                                     kMapButtonSide, kMapButtonSide));
    w.mark("EXT1");
    return w.build();
}

// The icons' screen: the root the map picture goes under, one template per
// radar kind, the captains' direction marks, the compass and the legend.
// The first captain's marker is a yellow square, so that a screenshot
// shows where the map puts him.
std::vector<uint8_t> mapIconLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    // The marker finds its picture through a chain of indices: the picture uses material 0, that
    // material's texture entry points at the first of the TexNumbers, and the 0 stored there means
    // the first name in this list. Adding a texture in front of map_kesto.bti would need a new
    // number there.
    w.resources("TEX1", {{2, "map_kesto.bti"}});
    Mat1Writer marker;
    Mat1Record record;
    record.u16(mat1::kTexture, 0, 0);
    marker.records = {record};
    marker.names = {"kesto"};
    marker.u16s(mat1::TexNumbers, {0});
    w.block(marker.build());
    // The templates and the compass are children of ROOT, between BGN1 and END1, so they can be
    // reached from it as one tree. A template written after END1 would no longer belong to it.
    w.block(smenuPane("ROOT", 0, 0, 640, 480));
    w.mark("BGN1");
    for (const char* kind : {"oniyon_r", "oniyon_b", "oniyon_y", "zibi_r",  "zibi__b", "zibi_y",  "zibi_bl",
                             "zibi_w",   "zibi_fr",  "zibi_me",  "kanketu", "cave",    "pot",     "wemmu_bs",
                             "ufo",      "takar_bs", "comp_c",   "kesto_l", "wemmu_l", "takara_l"})
        w.block(smenuPicture(kind, 0, 0, 16, 16));
    // The last argument picks material 0, the marker's. The templates above leave it out and keep
    // the default, so they do not take the marker's picture.
    w.block(smenuPicture("kesto_bs", 0, 0, 16, 16, 0));
    w.block(smenuPane("compass", 0, 0, 40, 40));
    w.mark("END1");
    w.mark("EXT1");
    return w.build();
}

// The arrows naming the neighbours, at the screen's sides.
std::vector<uint8_t> arrowsLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    // The sides mirror each other: the left arrow starts 20 units from the edge, and the right one
    // ends at 560 + 60 = 620, which is 20 short of 640.
    w.block(smenuPane("Nyaji_l", 20, 220, 60, 40));
    w.mark("BGN1");
    w.block(smenuText("Tyaji_l", 0, 0));
    w.mark("END1");
    w.block(smenuPane("Nyaji_r", 560, 220, 60, 40));
    w.mark("BGN1");
    w.block(smenuText("Tyaji_r", 0, 0));
    w.mark("END1");
    w.mark("EXT1");
    return w.build();
}

} // namespace

// The two-player pause window: three menus of which the middle one is
// the question's.
std::vector<uint8_t> info_window_layout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(smenuPane("Nwindow", kPlateX, kPlateY, kPlateWidth, kPlateHeight));
    w.mark("BGN1");
    screen_layout::writePane(w, screen_layout::plate("Pwindow", "info_window.bti", 0, 0, kPlateWidth, kPlateHeight));
    w.mark("END1");
    // The three menus cover the same area and have no children: the rows below are written at the
    // outer level, with offsets from the plate rather than from a menu.
    for (const char* menu : {"Nmenu00", "Nmenu01", "Nmenu02"}) w.block(smenuPane(menu, kPlateX, kPlateY, 400, 200));
    w.block(smenuText("Tm00q", kPlateX + 20, kPlateY + 40));
    // Each pass writes a yes row and a no row, 40 units apart, with the marks 12 below the row's
    // top as in smenuRows: 132 for 120 and 172 for 160. Both passes use the same places, and
    // Nmenu02 gets no rows.
    for (const char* row : {"00", "01"}) {
        // A std::string is needed because two plain character pointers cannot be joined with +.
        const std::string r = row;
        w.block(smenuPane("Nm" + r + "y", kPlateX + 80, kPlateY + 120, 240, 30));
        w.block(smenuText("Tm" + r + "y", kPlateX + 100, kPlateY + 120));
        w.block(smenuPane("Pm" + r + "y_il", kPlateX + 70, kPlateY + 132));
        w.block(smenuPane("Pm" + r + "y_ir", kPlateX + 330, kPlateY + 132));
        w.block(smenuPane("Nm" + r + "n", kPlateX + 80, kPlateY + 160, 240, 30));
        w.block(smenuText("Tm" + r + "n", kPlateX + 100, kPlateY + 160));
        w.block(smenuPane("Pm" + r + "n_il", kPlateX + 70, kPlateY + 172));
        w.block(smenuPane("Pm" + r + "n_ir", kPlateX + 330, kPlateY + 172));
    }
    w.block(smenuPane("furiko00", kPlateX + 440, kPlateY, 20, 40));
    w.mark("EXT1");
    return w.build();
}

namespace {

void smenuDigits(RarcWriter::Dir& timg) {
    // Eleven pictures: 0 to 9, and h_32.bti for the step d = 10. The green part rises by 20 a
    // step, so each has a shade of its own; 7 gets 140 and the last 200. A step beyond 12 would
    // pass 255 and wrap round.
    for (int d = 0; d <= 10; ++d) {
        const std::string name = d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti";
        timg.file(name, screen_layout::solidPicture({255, uint8_t(20 * d), 60}));
    }
}

// An archive of a ring page: its layout, the arrows, the texts, its loops.
std::vector<uint8_t> ringPageRarc(const char* name, const char* layoutName, const std::vector<uint8_t>& layout,
                                  const char* loopStem, const char* plateImage, const sample_colours::Rgb& colour,
                                  const std::vector<std::pair<std::string, std::vector<uint8_t>>>& pictures = {}) {
    RarcWriter w(name);
    // Each directory is filled before the next one is added to the root, here and in the archives
    // below, so no Dir reference is used after the root has grown.
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file(layoutName, layout);
    // Stored under the lower-case name the archive's lookup hashes.
    scrn.file("s_menu_yajirushi_lr.blo", arrowsLayout());
    scrn.file("anim_text.blo", anim_text_layout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("anim_text.bck", anim_text_opening());
    const std::string stem = loopStem;
    // The first loop has no number and the others count from 02. All four files hold the same
    // animation and differ only in name.
    for (const char* suffix : {".btk", "_02.btk", "_03.btk", "_04.btk"})
        anim.file(stem + suffix, loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    // The name must be the one the layout passed to smenuPlate, since the plate finds its picture
    // by it.
    timg.file(plateImage, screen_layout::solidPicture(colour));
    smenuDigits(timg);
    // Extra pictures go in beside the plate and the digits; the default empty list adds none.
    for (const auto& [pictureName, bytes] : pictures) timg.file(pictureName, bytes);
    return w.build();
}

} // namespace

// The pause page's archive also holds the settings overlay's frame, fill and
// dot pictures.
std::vector<uint8_t> smenu_pause_rarc() {
    return ringPageRarc("res_s_menu_pause", "s_menu_pause_l.blo", pauseLayout(), "s_menu_pause_l", "s_menu_pause.bti",
                        kPauseColour, glass::pauseArchivePictures());
}

std::vector<uint8_t> smenu_pause_doukutu_rarc() {
    // The same set of files as the surface page under the cave's names, but without the overlay's
    // pictures.
    return ringPageRarc("res_s_menu_pause_doukutu", "s_menu_pause_doukutu_l.blo", cavePauseLayout(),
                        "s_menu_pause_doukutu_l", "s_menu_pause_doukutu.bti", kCavePauseColour);
}

std::vector<uint8_t> smenu_item_rarc() {
    // Put together by hand instead of through ringPageRarc: this archive has three layouts of its
    // own besides the arrows, a fifth loop and one for the spray screen, and no animated text.
    RarcWriter w("res_s_menu_item");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("s_menu_item_l.blo", itemLayout());
    scrn.file("s_menu_powerup_icon.blo", powerupIconLayout());
    scrn.file("s_menu_item_spray.blo", sprayLayout());
    scrn.file("s_menu_yajirushi_lr.blo", arrowsLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    for (const char* suffix : {".btk", "_02.btk", "_03.btk", "_04.btk", "_05.btk"})
        anim.file(std::string("s_menu_item_l") + suffix, loopingTexMtxAnimation());
    anim.file("s_menu_item_spray.btk", loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("s_menu_item.bti", screen_layout::solidPicture(kItemColour));
    smenuDigits(timg);
    // Adds the HUD helper's pictures to the same timg directory, so their names share one space
    // with the plate and the digits.
    hud_watch_menu_item_pictures(timg);
    return w.build();
}

std::vector<uint8_t> smenu_controller_rarc() {
    RarcWriter w("res_s_menu_controller");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("s_menu_controller.blo", controllerLayout());
    scrn.file("s_menu_yajirushi_lr.blo", arrowsLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    // The names are written out in full, without the _l that the other pages' loops carry before
    // their suffix.
    for (const char* file : {"s_menu_controller.btk", "s_menu_controller_02.btk"})
        anim.file(file, loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("s_menu_controller.bti", screen_layout::solidPicture(kControllerColour));
    return w.build();
}

std::vector<uint8_t> smenu_map_rarc() {
    RarcWriter w("res_s_menu_map");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("s_menu_map_l.blo", mapLayout());
    scrn.file("map_icon.blo", mapIconLayout());
    scrn.file("s_menu_yajirushi_lr.blo", arrowsLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    for (const char* suffix : {".btk", "_02.btk", "_03.btk"})
        anim.file(std::string("s_menu_map_l") + suffix, loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("s_menu_map.bti", screen_layout::solidPicture(kMapPageColour));
    timg.file("s_menu_map_mark.bti", screen_layout::solidPicture(kMapButtonColour));
    timg.file("s_menu_3d_stick.bti", screen_layout::solidPicture(kMapButtonColour));
    // Stored under the name that mapIconLayout lists in TEX1; the marker's colour depends on the
    // two being equal.
    timg.file("map_kesto.bti", screen_layout::solidPicture(kCaptainMarkerColour));
    // The map has digits of its own: they end in _28 instead of _32, stop at 9 and have a blue of
    // 90 instead of 60, so smenuDigits does not serve here.
    for (int d = 0; d <= 9; ++d)
        timg.file(std::to_string(d) + "_28.bti", screen_layout::solidPicture({255, uint8_t(20 * d), 90}));
    return w.build();
}

// A map picture as large as a small area's, in one colour.
std::vector<uint8_t> flatMapPicture(const sample_colours::Rgb& c) {
    TimgFields f;
    f.width = f.height = uint16_t(kMapPictureSize);
    // The callback ignores the pixel's position and returns the same opaque colour for all 256 by
    // 256 of them. The pixels are laid out as RGBA8 while f keeps its default format, so that
    // default has to agree with them.
    return write_timg(f, tex::tile_rgba8(f.width, f.height, [c](uint32_t, uint32_t) {
                          return tex::Rgba{c[0], c[1], c[2], 255};
                      }));
}

std::vector<uint8_t> smenu_map_image_rarc(const char* area) {
    // The area goes into both names: "forest" gives the archive res_map_image_forest with
    // map_forest.bti inside. It must not be null, as it is appended to a string.
    RarcWriter w(std::string("res_map_image_") + area);
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file(std::string("map_") + area + ".bti", flatMapPicture(kMapColour));
    return w.build();
}

std::vector<uint8_t> smenu_pause_vs_rarc() { return smenu_info_window_rarc("res_s_menu_pause_VS"); }

// The name changes only the archive's root. The two-player window and the world map's two windows
// therefore have the same layout, texts and plate colour, and a change here reaches all three.
std::vector<uint8_t> smenu_info_window_rarc(const char* name) {
    RarcWriter w(name);
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("info_window.blo", info_window_layout());
    scrn.file("anim_text.blo", anim_text_layout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("anim_text.bck", anim_text_opening());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("info_window.bti", screen_layout::solidPicture(kVsPauseColour));
    return w.build();
}

std::vector<SampleDiscFile> sample_smenu_files() {
    // Each file is named after the root of the archive in it, so a new entry needs the same name
    // in both places. The pages go under eng and the map pictures under cmn; every archive is
    // built and compressed again on each call.
    return {{"new_screen/eng/res_s_menu_pause.szs", yaz0_compress(smenu_pause_rarc())},
            {"new_screen/eng/res_s_menu_pause_doukutu.szs", yaz0_compress(smenu_pause_doukutu_rarc())},
            {"new_screen/eng/res_s_menu_pause_VS.szs", yaz0_compress(smenu_pause_vs_rarc())},
            {"new_screen/eng/res_world_map_info_window0.szs",
             yaz0_compress(smenu_info_window_rarc("res_world_map_info_window0"))},
            {"new_screen/eng/res_world_map_info_window1.szs",
             yaz0_compress(smenu_info_window_rarc("res_world_map_info_window1"))},
            {"new_screen/eng/res_s_menu_item.szs", yaz0_compress(smenu_item_rarc())},
            {"new_screen/eng/res_s_menu_controller.szs", yaz0_compress(smenu_controller_rarc())},
            {"new_screen/eng/res_s_menu_map.szs", yaz0_compress(smenu_map_rarc())},
            {"new_screen/cmn/res_map_image_tutorial.szs", yaz0_compress(smenu_map_image_rarc("tutorial"))},
            {"new_screen/cmn/res_map_image_forest.szs", yaz0_compress(smenu_map_image_rarc("forest"))},
            {"new_screen/cmn/res_map_image_yakushima.szs", yaz0_compress(smenu_map_image_rarc("yakushima"))},
            {"new_screen/cmn/res_map_image_last.szs", yaz0_compress(smenu_map_image_rarc("last"))}};
}

} // namespace zbtest
