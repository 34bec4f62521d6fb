/*
 * Builds the world map archive in memory as three screen layouts, animations that leave the panes
 * where they are and flat pictures, then compresses it into a single disc file. The layout
 * builders nest panes from the small helpers at the top, a child's position being counted from its
 * parent's corner. Layouts name their pictures by file name only, so a picture renamed in a
 * builder must be renamed in the archive's picture folder too. Positions come from the header's
 * constants, which keeps the layouts in step with code that reads the same constants.
 */
#include "tests/support/sample_disc_world_map.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace world_map_layout;

// Takes the corner, not the centre, so callers that centre a pane subtract half its size first.
// Whatever else plain() sets is kept.
LayoutPane box(const std::string& tag, float x, float y, float w, float h, std::vector<LayoutPane> children = {}) {
    LayoutPane p = plain(tag);
    p.x = x, p.y = y, p.width = w, p.height = h;
    p.children = std::move(children);
    return p;
}

// A mark of no size centred on the point; its user information gives the
// rocket's size in hundredths.
LayoutPane mark(const std::string& tag, float x, float y) {
    // The pane is 8 units square, so its corner goes back 4 on both axes: a mark for (200, 360)
    // starts at (196, 356).
    LayoutPane p = box(tag, x - 4.0f, y - 4.0f, 8.0f, 8.0f);
    // 100 hundredths is a scale of 1, the rocket's full size.
    p.userInfo = user_info_word("100");
    return p;
}

// The number is not padded, so 2 gives "Pland2"; names with a leading zero carry it in their stem.
std::string digit(const char* stem, int i) { return stem + std::to_string(i); }

std::vector<uint8_t> mapLayout() {
    std::vector<LayoutPane> lands, points, hovers;
    for (int i = 0; i < 4; ++i) {
        const float x = kLandingX[i], y = kLandingY[i];
        // The height is 40 less than the width, and the added 20 keeps the plate centred on the
        // landing point: area 0, at (200, 360), covers x 120 to 280 and y 300 to 420.
        lands.push_back(plate(digit("Pland", i), digit("land", i) + ".bti", x - kLandSize / 2, y - kLandSize / 2 + 20,
                              kLandSize, kLandSize - 40));
        lands.push_back(picture(digit("Plight", i), x));
        points.push_back(mark(digit("Npoint", i), x, y));
        // Y grows downwards, so the rise is subtracted: area 0 hovers at y 320.
        hovers.push_back(mark(digit("Nwait", i), x, y - kHoverRise));
    }
    // The sea's group comes before the lands' so that the full-screen plate lies under them.
    std::vector<LayoutPane> ground{box("Ngrand00", 0, 0, 640, 480, {plate("Psea", "sea.bti", 0, 0, 640, 480)}),
                                   box("Ngrand0", 0, 0, 640, 480, lands),
                                   box("Ngrand1", 0, 0, 640, 480),
                                   box("Ngrand2", 0, 0, 640, 480),
                                   box("Ngrand3", 0, 0, 640, 480),
                                   box("Npoint", 0, 0, 640, 480, points),
                                   box("Nwaits", 0, 0, 640, 480, hovers),
                                   box("Nhapa", 0, 0, 640, 480),
                                   mark("light01", 560, 40),
                                   mark("star", 80, 40)};
    return layout({box("ROOT", 0, 0, 640, 480, ground)});
}

std::vector<uint8_t> iconLayout() {
    // The group has no size and its plate starts at (-12, -20), so placing the group at a point
    // centres the 24 by 40 rocket there.
    LayoutPane rocket =
        box("NROCKET", 0, 0, 0, 0,
            {plate("Procket", "rocket.bti", -kRocketWidth / 2, -kRocketHeight / 2, kRocketWidth, kRocketHeight)});
    return layout({box("ROOT", 0, 0, 640, 480,
                       {rocket, box("NRED", 0, 0, 8, 8), box("NYELLOW", 0, 0, 8, 8), box("NBLUE", 0, 0, 8, 8)})});
}

// A row of the window: its name, the count's and the total's two digits
// with the slash between them, its completion mark and, under them all, a
// plate of the row's colour that takes the window's fade.
LayoutPane infoRow(const std::string& tag, const std::string& id, float y, const std::string& text,
                   const std::string& stem, const std::string& slash, const std::string& mark) {
    // The row's plate goes in first so that the digits, slash and mark added later lie over it.
    std::vector<LayoutPane> parts{plate("Prow_" + id, "info_row.bti", 0, 0, kInfoRowWidth, kInfoRowHeight),
                                  textBox(text, 0, 0, 100, kInfoRowHeight)};
    // The x given is the ones place and the tens stand a step to its left: count at 120 and 130,
    // slash at 140, total at 150 and 160.
    digitRow(parts, stem + "_c_0", 2, kInfoCountX, 0, kInfoDigitStep, kInfoDigitWidth, kInfoRowHeight);
    // A picture record keeps four letters of its tag: the longer tags are
    // plain panes holding their plates.
    parts.push_back(groupPane(slash, {plate("Psla", "info_slash.bti", 0, 0, kInfoDigitWidth, kInfoRowHeight)},
                              kInfoCountX + kInfoDigitStep, 0, kInfoDigitWidth, kInfoRowHeight));
    digitRow(parts, stem + "_p_0", 2, kInfoTotalX, 0, kInfoDigitStep, kInfoDigitWidth, kInfoRowHeight);
    parts.push_back(groupPane(mark, {plate("Pmark_" + id, "info_mark.bti", 0, 0, 8, 8)}, kInfoMarkX, 1, 8, 8));
    return groupPane(tag, parts, kInfoX, y, kInfoRowWidth, kInfoRowHeight);
}

std::vector<uint8_t> infoLayout() {
    std::vector<LayoutPane> rows{plate("Pinfo", "info.bti", 410, 378, 220, 100),
                                 textBox("Pc_name", kInfoX, 380, 150, 12)};
    // The centre place, 601 to 609, overlaps both the left one (596 to 604) and the right one (606
    // to 614).
    rows.push_back(laidAt(picture("Pday_r"), 606, 380, kInfoDigitWidth, 12));
    rows.push_back(laidAt(picture("Pday_l"), 596, 380, kInfoDigitWidth, 12));
    rows.push_back(laidAt(picture("Pday_c"), 601, 380, kInfoDigitWidth, 12));
    std::vector<LayoutPane> money, paid;
    digitRow(money, "Pbrask0", 5, 160, 0, kInfoDigitStep, kInfoDigitWidth, 12);
    digitRow(paid, "Pcomp0", 9, 160, 0, kInfoDigitStep, kInfoDigitWidth, 12);
    // Both money groups stand on the same spot with their ones places aligned, so showing the two
    // together would overprint their digits.
    rows.push_back(groupPane("Nfinal_f", money, kInfoX, 394, kInfoRowWidth, 12));
    rows.push_back(groupPane("Ncomp_f", paid, kInfoX, 394, kInfoRowWidth, 12));
    rows.push_back(infoRow("Ngrand", "g", kInfoSurfaceY, "PICT_045", "Pg", "Pg_sra", "Ngr_fl0"));
    // The slash tags follow no single pattern, so they are listed instead of being built from the
    // index.
    const char* const slashes[4] = {"P0_sra", "P1_sura", "P2_sura", "P3_sra"};
    for (int i = 0; i < 4; ++i)
        rows.push_back(infoRow(digit("Ncave", i), std::to_string(i), kInfoCaveY + kInfoRowHeight * float(i),
                               "Pcave_0" + std::to_string(i), "P" + std::to_string(i), slashes[i], digit("Nca_fl", i)));
    for (const char* tag : {"T_new_l", "T_new_r"}) rows.push_back(textBox(tag, 0, 0, 8, 8));
    for (const char* tag : {"Nlwin", "Nrwin", "Nlbtn", "Nrbtn"}) rows.push_back(box(tag, 0, 0, 8, 8));
    return layout({box("ROOT", 0, 0, 640, 480, rows)});
}

} // namespace

std::vector<uint8_t> world_map_rarc() {
    // The folder references below are held while further folders are added, so dir() must not move
    // the earlier ones.
    RarcWriter w("worldmap");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    scrn.file("world_map_sorvanel.blo", mapLayout());
    scrn.file("worldmap_icon.blo", iconLayout());
    scrn.file("worldmap_gicon.blo", iconLayout());
    scrn.file("world_map_info.blo", infoLayout());
    // 901 frames number 0 to 900, which keeps the last reveal's end at 900 inside the animation.
    anim.file("world_map_sorvanel.bck", still_transform_anm(kZoomFrames));
    anim.file("world_map_sorvanel.bpk", still_colours_anm(kZoomFrames));
    for (const char* srt :
         {"world_map_sorvanel.btk", "world_map_sorvanel_02.btk", "world_map_info.btk", "world_map_info_02.btk",
          "world_map_info_03.btk", "worldmap_icon.btp", "worldmap_gicon.btp"})
        anim.file(srt, loopingTexMtxAnimation());
    anim.file("worldmap_icon.bck", still_transform_anm(60));
    anim.file("worldmap_gicon.bck", still_transform_anm(60));
    timg.file("sea.bti", solidPicture(sample_colours::kWorldMapSea));
    for (int i = 0; i < 4; ++i) timg.file(digit("land", i) + ".bti", solidPicture(sample_colours::worldMapLand(i)));
    timg.file("rocket.bti", solidPicture(sample_colours::kWorldMapRocket));
    timg.file("info.bti", solidPicture(sample_colours::kWorldMapInfo));
    timg.file("info_row.bti", solidPicture(sample_colours::kWorldMapInfoRow));
    timg.file("info_slash.bti", solidPicture(sample_colours::kWorldMapInfoSlash));
    timg.file("info_mark.bti", solidPicture(sample_colours::kWorldMapInfoMark));
    // Index 10 is the blank place, stored as "h_32.bti" after the digits "0_32.bti" to "9_32.bti".
    for (int d = 0; d <= 10; ++d)
        timg.file(d < 10 ? std::to_string(d) + "_32.bti" : std::string("h_32.bti"),
                  solidPicture(sample_colours::worldMapDigit(d)));
    return w.build();
}

// Compression happens only here; world_map_rarc() returns the plain archive.
std::vector<SampleDiscFile> sample_world_map_files() {
    return {{"new_screen/eng/worldmap.szs", yaz0_compress(world_map_rarc())}};
}

} // namespace zbtest
