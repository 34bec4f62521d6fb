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

LayoutPane box(const std::string& tag, float x, float y, float w, float h, std::vector<LayoutPane> children = {}) {
    LayoutPane p = plain(tag);
    p.x = x, p.y = y, p.width = w, p.height = h;
    p.children = std::move(children);
    return p;
}

// A mark of no size centred on the point; its user information gives the
// rocket's size in hundredths.
LayoutPane mark(const std::string& tag, float x, float y) {
    LayoutPane p = box(tag, x - 4.0f, y - 4.0f, 8.0f, 8.0f);
    p.userInfo = user_info_word("100");
    return p;
}

std::string digit(const char* stem, int i) { return stem + std::to_string(i); }

std::vector<uint8_t> mapLayout() {
    std::vector<LayoutPane> lands, points, hovers;
    for (int i = 0; i < 4; ++i) {
        const float x = kLandingX[i], y = kLandingY[i];
        lands.push_back(plate(digit("Pland", i), digit("land", i) + ".bti", x - kLandSize / 2, y - kLandSize / 2 + 20,
                              kLandSize, kLandSize - 40));
        lands.push_back(picture(digit("Plight", i), x));
        points.push_back(mark(digit("Npoint", i), x, y));
        hovers.push_back(mark(digit("Nwait", i), x, y - kHoverRise));
    }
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
    LayoutPane rocket =
        box("NROCKET", 0, 0, 0, 0,
            {plate("Procket", "rocket.bti", -kRocketWidth / 2, -kRocketHeight / 2, kRocketWidth, kRocketHeight)});
    return layout({box("ROOT", 0, 0, 640, 480,
                       {rocket, box("NRED", 0, 0, 8, 8), box("NYELLOW", 0, 0, 8, 8), box("NBLUE", 0, 0, 8, 8)})});
}

std::vector<uint8_t> infoLayout() {
    std::vector<LayoutPane> rows{textBox("Pc_name", 420, 400, 200, 24), box("Ngrand", 420, 424, 200, 12),
                                 box("Ngr_fl0", 600, 424, 8, 8)};
    for (int i = 0; i < 4; ++i) {
        rows.push_back(box(digit("Ncave", i), 420, 436 + 10.0f * float(i), 200, 10,
                           {textBox("Pcave_0" + std::to_string(i), 0, 0, 160, 10)}));
        rows.push_back(box(digit("Nca_fl", i), 600, 436 + 10.0f * float(i), 8, 8));
    }
    for (const char* tag : {"Nfinal_f", "Ncomp_f", "T_new_l", "T_new_r", "Nlwin", "Nrwin", "Nlbtn", "Nrbtn"})
        rows.push_back(box(tag, 0, 0, 8, 8));
    rows.insert(rows.begin(), plate("Pinfo", "info.bti", 410, 396, 220, 80));
    return layout({box("ROOT", 0, 0, 640, 480, rows)});
}

} // namespace

std::vector<uint8_t> world_map_rarc() {
    RarcWriter w("worldmap");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    scrn.file("world_map_sorvanel.blo", mapLayout());
    scrn.file("worldmap_icon.blo", iconLayout());
    scrn.file("worldmap_gicon.blo", iconLayout());
    scrn.file("world_map_info.blo", infoLayout());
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
    return w.build();
}

std::vector<SampleDiscFile> sample_world_map_files() {
    return {{"new_screen/eng/worldmap.szs", yaz0_compress(world_map_rarc())}};
}

} // namespace zbtest
