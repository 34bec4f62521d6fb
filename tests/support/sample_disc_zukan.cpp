#include "tests/support/sample_disc_zukan.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/glass_archives.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/zukan_setting_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace zukan_layout;

LayoutPane box(LayoutPane p, float x, float y, float width, float height) {
    p.x = x, p.y = y, p.width = width, p.height = height;
    return p;
}

// A flat picture under the tag. The picture records hold four-letter tags,
// so a longer name is a plain pane holding the picture.
LayoutPane flat(const std::string& tag, const std::string& image, float x, float y, float width, float height) {
    if (tag.size() <= 4) return plate(tag, image, x, y, width, height);
    LayoutPane p = box(plain(tag), x, y, width, height);
    p.children = {plate("Pimg", image, 0.0f, 0.0f, width, height)};
    return p;
}

// Where the books' layouts name a cell's frame or icon otherwise.
std::string cellPane(const std::string& kind, const std::string& digits, int cell) {
    if (kind == "Pme" && digits == "08" && cell == 2) return "Pme07_05";
    if (kind == "Pim" && digits == "10" && cell == 2) return "Pim09_03";
    if (kind == "Pim" && digits == "11" && cell == 0) return "Pim09_08";
    return kind + digits + "_0" + std::to_string(cell);
}

// A row: three cells, each its frame plate, its icon picture over it (the
// book gives the picture) and its number's two digits.
LayoutPane row(const std::string& digits, float y, float pitch) {
    LayoutPane r = box(plain("Tmenu" + digits), kListX, y, 3.0f * kCellPitch, pitch);
    for (int c = 0; c < 3; ++c) {
        const float x = kCellPitch * float(c);
        r.children.push_back(flat(cellPane("Pme", digits, c), "zk_frame.bti", x, 2.0f, kCellWidth, pitch - 4.0f));
        r.children.push_back(
            flat(cellPane("Pim", digits, c), "zk_icon.bti", x + 8.0f, 6.0f, kCellWidth - 16.0f, pitch - 12.0f));
        for (int d = 1; d <= 2; ++d)
            r.children.push_back(box(picture("Pn" + digits + "_" + std::to_string(c) + "_" + std::to_string(d)),
                                     x + kCellDigitX + kCellDigitWidth * float(d - 1), kCellDigitY, kCellDigitWidth,
                                     kCellDigitHeight));
    }
    return r;
}

// The list's rows in ring order from its top, the clip round them and the
// cursor frame at the cursor row's first cell.
std::vector<uint8_t> listLayout(const std::vector<std::string>& ring, float pitch, int cursorRow) {
    std::vector<LayoutPane> panes;
    panes.push_back(box(plain("Nlist"), kListX, kListY, 3.0f * kCellPitch, pitch * float(ring.size())));
    for (size_t i = 0; i < ring.size(); ++i) panes.push_back(row(ring[i], kListY + pitch * float(i), pitch));
    LayoutPane cursor = box(plain("Nselicon"), kListX, kListY + pitch * float(cursorRow), kCellWidth, pitch);
    const float corner = kCorner;
    cursor.children = {
        flat("Psel_lu", "zk_cursor.bti", -2.0f, -2.0f, corner, corner),
        flat("Psel_ru", "zk_cursor.bti", kCellWidth - corner + 2.0f, -2.0f, corner, corner),
        flat("Psel_ll", "zk_cursor.bti", -2.0f, pitch - corner + 2.0f, corner, corner),
        flat("Psel_rl", "zk_cursor.bti", kCellWidth - corner + 2.0f, pitch - corner + 2.0f, corner, corner)};
    panes.push_back(cursor);
    return layout(panes);
}

// The name, the hints, the model's backdrop and its frame; the large
// rectangle the zoom grows it to.
std::vector<uint8_t> mainLayout() {
    return layout({
        flat("Pwinback", "zk_model_back.bti", kModelX - kBackdropOut, kModelY - kBackdropOut,
             kModelWidth + 2.0f * kBackdropOut, kModelHeight + 2.0f * kBackdropOut),
        flat("Pmodel_s", "zk_model.bti", kModelX, kModelY, kModelWidth, kModelHeight),
        box(plain("Pmodel_l"), 40.0f, 40.0f, 560.0f, 400.0f),
        textBox("Ttekinam", kModelX, kModelY + kModelHeight + 20.0f, kModelWidth, 24.0f),
        box(plain("Tlmenu1"), kModelX, 420.0f, kModelWidth, 24.0f),
        box(picture("ota3dl"), kModelX - 40.0f, 420.0f, 32.0f, 32.0f),
        box(plain("Nbtn0"), kModelX, 380.0f, 80.0f, 24.0f),
        box(plain("Nbtn2"), kModelX + 90.0f, 380.0f, 80.0f, 24.0f),
        box(plain("Nbtn3"), kModelX + 180.0f, 380.0f, 80.0f, 24.0f),
    });
}

// The cover the effect screen lays over the model while it loads.
std::vector<uint8_t> effectLayout() {
    return layout({
        flat("Pcover", "zk_cover.bti", kModelX + kCoverMargin, kModelY + kCoverMargin,
             kModelWidth - 2.0f * kCoverMargin, kModelHeight - 2.0f * kCoverMargin),
        box(plain("Nbigwin"), 40.0f, 40.0f, 560.0f, 400.0f),
    });
}

// The counters' example digits, the ones rightmost: the value and the
// second count on the upper row, the first count below, the entry number
// at the right (each book binds those it has).
std::vector<uint8_t> numbersLayout() {
    std::vector<LayoutPane> panes;
    const auto digits = [&panes](const char* stem, const std::vector<int>& places, float x, float y) {
        // (the places from the ones leftward)
        for (size_t i = 0; i < places.size(); ++i) {
            const std::string name = stem + std::to_string(places[i]);
            panes.push_back(box(picture(name.c_str()), x - kDigitPitch * float(i), y, kDigitWidth, kDigitHeight));
        }
    };
    digits("Pgisei", {15, 14, 13, 12}, kValueX, kCountersY);
    digits("Ptaosi0", {0, 1, 2, 3}, kSecondCountX, kCountersY);
    digits("Pgisei0", {0, 1, 2, 3}, kValueX, kCountersY + kCounterRowPitch);
    digits("Ptekino", {1, 2, 3}, kNumberX, kCountersY);
    return layout(panes);
}

std::vector<uint8_t> arrowLayout() {
    return layout({flat("Pyaji_u", "zk_arrow.bti", kListX + 80.0f, kListY - 16.0f, 24.0f, 12.0f),
                   flat("Pyaji_d", "zk_arrow.bti", kListX + 80.0f, kListY + 404.0f, 24.0f, 12.0f)});
}

// The window's picture, its text frame with the text box, the icon group
// with the captain icons, and the hints.
std::vector<uint8_t> windowLayout() {
    LayoutPane frame = box(plain("Wwincap"), kWindowX, kWindowY, kWindowWidth, kWindowHeight);
    frame.children = {textBox("mg_demo", 20.0f, 20.0f, kWindowWidth - 40.0f, kWindowHeight - 40.0f)};
    LayoutPane icon = box(plain("Nicon"), kWindowX + kWindowWidth - 60.0f, kWindowY - 30.0f, 48.0f, 48.0f);
    icon.children = {box(picture("P_icon_l"), 0.0f, 0.0f, 48.0f, 48.0f),
                     box(picture("P_icon_a"), 0.0f, 0.0f, 48.0f, 48.0f),
                     box(picture("P_icon_b"), 0.0f, 0.0f, 48.0f, 48.0f)};
    std::vector<LayoutPane> panes = {flat("Pwinmap", "zk_window.bti", kWindowX, kWindowY, kWindowWidth, kWindowHeight),
                                     frame, icon};
    for (const char* hint : {"mg_yaji", "Pbtn_cu1", "Pbtn_cup", "P3dcap", "ota3ds"})
        panes.push_back(box(picture(hint), kWindowX + 20.0f, kWindowY + kWindowHeight - 20.0f, 16.0f, 16.0f));
    return layout(panes);
}

constexpr int kMainAnimFrames = 60;
constexpr int kWindowAnimFrames = 101;

using Pictures = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// One book's archive: its layouts by their stem, the shared new mark and
// window, the flat pictures and the `extra` ones.
std::vector<uint8_t> bookArchive(const char* root, const std::string& stem, const std::string& arrows,
                                 const std::string& numbers, const std::vector<std::string>& ring, float pitch,
                                 int cursorRow, const Pictures& extra = {}) {
    RarcWriter w(root);
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file(stem + "_bg.blo", layout({flat("Pbg", "zk_backdrop.bti", 0.0f, 0.0f, 640.0f, 480.0f)}));
    scrn.file(stem + "_list.blo", listLayout(ring, pitch, cursorRow));
    scrn.file(stem + "_main.blo", mainLayout());
    scrn.file(stem + "_effect.blo", effectLayout());
    scrn.file(numbers, numbersLayout());
    scrn.file(arrows, arrowLayout());
    // (the new mark's colour pulse is bound to the plain 'dummy')
    scrn.file("newicon.blo", layout({flat("Pnew", "zk_new.bti", 0.0f, 0.0f, kNewMarkWidth, kNewMarkHeight),
                                     box(plain("dummy"), 0.0f, 0.0f, 1.0f, 1.0f)}));
    scrn.file("zukan_mess_window.blo", windowLayout());
    // The quit question's window.
    scrn.file("info_window.blo", info_window_layout());
    scrn.file("anim_text.blo", anim_text_layout());
    // The stick icons of the main screen and the window: still loops.
    scrn.file("tga_3d_anim_otah.blo", layout({plain("Nroot"), plain("ota3dl")}));
    scrn.file("tga_3d_anim_otah_32.blo", layout({plain("Nroot"), plain("ota3ds")}));
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("anim_text.bck", anim_text_opening());
    anim.file("tga_3d_anim_otah.btp", loopingTexMtxAnimation());
    anim.file("tga_3d_anim_otah_32.btp", loopingTexMtxAnimation());
    // The screens' own animations: still ones are enough for flat pictures
    // (the window's run past the icon's wrap at frame 100).
    anim.file(stem + "_main.bck", still_transform_anm(kMainAnimFrames));
    anim.file(stem + "_main.bpk", still_colours_anm(kMainAnimFrames));
    anim.file(stem + "_effect.btk", loopingTexMtxAnimation());
    anim.file("zukan_mess_window.bck", still_transform_anm(kWindowAnimFrames));
    anim.file("zukan_mess_window.bpk", still_colours_anm(kWindowAnimFrames));
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("info_window.bti", solidPicture(sample_colours::kZukanQuitWindow));
    timg.file("zk_backdrop.bti", solidPicture(sample_colours::kZukanBackdrop));
    timg.file("zk_frame.bti", solidPicture(sample_colours::kZukanCellFrame));
    timg.file("zk_cursor.bti", solidPicture(sample_colours::kZukanCursor));
    timg.file("zk_model_back.bti", solidPicture(sample_colours::kZukanModelBack));
    timg.file("zk_cover.bti", solidPicture(sample_colours::kZukanCover));
    timg.file("zk_icon.bti", solidPicture(sample_colours::kZukanIcon));
    timg.file("zk_model.bti", solidPicture(sample_colours::kZukanModelBack));
    timg.file("zk_window.bti", solidPicture(sample_colours::kZukanWindow));
    timg.file("zk_new.bti", solidPicture(sample_colours::kZukanNewMark));
    timg.file("zk_arrow.bti", solidPicture(sample_colours::kZukanArrow));
    timg.file("kestor_icon.bti", solidPicture(sample_colours::kZukanCursor));
    // The counters' digits, and the blank place after them.
    for (int d = 0; d <= 10; ++d)
        timg.file(d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti", solidPicture(sample_colours::zukanDigit(d)));
    for (const auto& [name, bytes] : extra) timg.file(name, bytes);
    return w.build();
}

// The categories' shade under the treasures' cells: clear black, so that a
// cell shows its shade's black colour at the gradient's alpha.
std::vector<uint8_t> shadePicture() {
    TimgFields f;
    f.width = f.height = 16;
    f.transparency = 1;
    return write_timg(f, tex::tile_rgba8(16, 16, [](uint32_t, uint32_t) { return tex::Rgba{0, 0, 0, 0}; }));
}

} // namespace

// The overlay's X and Y buttons live in the treasure book's archive, and
// the categories' shade.
std::vector<uint8_t> item_zukan_rarc() {
    Pictures pictures = glass::itemZukanArchivePictures();
    pictures.push_back({"w08_48_gra.bti", shadePicture()});
    return bookArchive("res_itemZukan", "new_zudarurzukan", "new_zudarurzukan_yajirusi.blo",
                       "new_zudarurzukan_main_suji.blo", {"00", "01", "02", "03", "04", "05", "07", "06", "08", "09"},
                       kItemRowPitch, kItemCursorRow, pictures);
}

std::vector<uint8_t> enemy_zukan_rarc() {
    return bookArchive("res_enemyZukan", "new_seibutuzukan", "new_seibutuzukan_yajirushi.blo",
                       "new_seibutuzukan_suji.blo",
                       {"12", "13", "00", "01", "02", "03", "04", "05", "07", "06", "08", "09", "10", "11"},
                       kEnemyRowPitch, kEnemyCursorRow);
}

// An encyclopedia area: its settings (one creature place, the treasures'
// three) and its course, the sample map.
std::vector<uint8_t> zukan_area_rarc() {
    ZukanSettingWriter setting;
    setting.colours(ZukanSettingWriter::someColours()).positions().count(1).entry(0, {}, {});
    for (int i = 0; i < 3; ++i) setting.entry(0, {}, {});
    RarcWriter w("arc");
    w.root().file("setting.ini", setting.str());
    w.root().file("course.txt", std::string("name sample folder user/Tervane/map/tutorial yovan_folder "
                                            "user/Yovan/map/tutorial end\n0 0 0 0\n"));
    return w.build();
}

// The creature icons: every creature shows the stand-in picture.
std::vector<uint8_t> creature_icons_rarc() {
    RarcWriter w("arc");
    // (the archive's names are lower case; paths are looked up so)
    w.root().dir("zzdummy", "ZZDU").file("texture.bti", solidPicture(sample_colours::kZukanIcon));
    return w.build();
}

// (the disc spells the programmer's folder in lower case, as its other files
// there)
std::vector<SampleDiscFile> sample_zukan_files() {
    std::vector<SampleDiscFile> files = {{"new_screen/eng/res_itemZukan.szs", yaz0_compress(item_zukan_rarc())},
                                         {"new_screen/eng/res_enemyZukan.szs", yaz0_compress(enemy_zukan_rarc())}};
    files.push_back({"user/corvale/enemyTex/arc.szs", yaz0_compress(creature_icons_rarc())});
    for (const char* area : {"tutorial", "forest", "yakushima", "last"})
        files.push_back({std::string("user/corvale/zukan/us/") + area + "/arc.szs", yaz0_compress(zukan_area_rarc())});
    return files;
}

std::vector<SampleDiscFile> sample_zukan_whole_category_layout() {
    std::vector<SampleTreasureLook> more;
    for (int place = kSampleTreasureCount; place < kZukanWholeCategoryTreasures; ++place)
        more.push_back(sample_numbered_treasure(place));
    return {{kPelletListPath, sample_pellet_list(more)}};
}

} // namespace zbtest
