#include "tests/support/sample_disc_contena.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/glass_archives.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;

const char* const kContenaLayoutNames[5] = {"contena_b.blo", "contena_r.blo", "contena_y.blo", "contena_bl.blo",
                                            "contena_w.blo"};

std::string contenaTwoDigits(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

// The four counters' places as digit pictures, right-aligned in a column.
void contenaDigits(std::vector<LayoutPane>& panes) {
    const struct {
        char letter;
        int places;
    } rows[] = {{'a', 5}, {'b', 4}, {'c', 4}, {'d', 4}};
    float y = kContenaFirstRowY;
    for (const auto& r : rows) {
        for (int i = 1; i <= r.places; ++i)
            panes.push_back(plate(std::string{r.letter, '_', 'k', char('0' + i)}, "0_32.bti",
                                  kContenaDigitsRight - kContenaDigitStep * float(i), y, kContenaDigitWidth,
                                  kContenaDigitHeight));
        y += kContenaRowStep;
    }
}

std::vector<uint8_t> contenaLayout(int kind, int icons) {
    std::vector<LayoutPane> panes;
    panes.push_back(plain("Nroot"));
    panes.push_back(plate("Pbak", "contena_" + std::to_string(kind) + ".bti", kContenaPlateX, kContenaPlateY,
                          kContenaPlateWidth, kContenaPlateHeight));
    contenaDigits(panes);
    for (int i = 1; i <= 6; ++i) panes.push_back(plain("mg_" + std::to_string(i), 360));
    for (const char* arrow : {"Nya_u", "Nya_l"}) panes.push_back(picture(arrow, 300));
    for (int i = 0; i < icons; ++i)
        panes.push_back(picture("Zibi_" + contenaTwoDigits(i), 130.0f + 4.0f * float(i % 90)));
    panes.push_back(plain("ota3dl"));
    for (const char* side : {"Nonyon", "NonyonI", "Nteritu", "NterituI", "P1_1", "P1_2"}) panes.push_back(plain(side));
    // The capsules' places lie lower than in the capsule layout, which
    // takes them from here.
    panes.push_back(plain("Pscon", 300));
    panes.push_back(plain("Pscon01", 330));
    return layout(panes);
}

// A digit place: a picture the counter gives its digit's image.
LayoutPane ufoDigit(const std::string& tag, float x) {
    LayoutPane p = picture(tag, x);
    p.y = 20;
    p.width = 16;
    p.height = 24;
    return p;
}

// The ship menu's rows: a plate each with the row's cursor marks, its
// scaled and text panes, its light and the count's two digit places; the
// place 'N0n_c' the row's count panel of the icon screen hangs from.
LayoutPane ufoRow(int n) {
    const std::string d = "0" + std::to_string(n);
    LayoutPane rowPane = plate("N" + d, "ufo_menu.bti", kUfoRowX, kUfoRowY[n], 280, 70);
    rowPane.children = {plain("s_" + d),
                        plain("h_" + d),
                        plain("il" + d, 20),
                        plain("ir" + d, 20),
                        plain("Plight" + d),
                        plain("N" + d + "_c", 10),
                        ufoDigit("Pzi" + d + "_1", 230),
                        ufoDigit("Pzi" + d + "_2", 210)};
    return rowPane;
}

std::vector<uint8_t> ufoMenuLayout() { return layout({plain("Nroot"), plain("furiko00"), ufoRow(0), ufoRow(1)}); }

// Each kind's count panel with its plain and selected icon, one over the
// other (pictures without an image: the icons' own are the creatures'); the
// panels are placed on the menu's rows when drawn.
std::vector<uint8_t> ufoIconLayout() {
    LayoutPane first = plain("Nall_w");
    first.children = {picture("P_w_00", 20), picture("P_w_s00", 20)};
    LayoutPane second = plain("Nall_b");
    second.children = {picture("P_b_00", 20), picture("P_b_s_00", 20)};
    return layout({plain("Nroot"), first, second});
}

// A transform animation that moves nothing and a colour animation that
// names no material: the lights and the plate stay as laid out.
std::vector<uint8_t> ufoStillTransform() {
    AnkBlock block;
    block.frames = 60;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}
std::vector<uint8_t> ufoStillColours() {
    PaBlock block;
    block.key = true;
    block.frames = 60;
    return anmFile("bpk1", {block.bytes()});
}

void contenaDigitPictures(RarcWriter::Dir& timg) {
    for (int d = 0; d <= 10; ++d) {
        const std::string name = d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti";
        timg.file(name, solidPicture(contenaDigit(d)));
    }
}

} // namespace

std::vector<uint8_t> ufo_menu_rarc() {
    RarcWriter w("res_ufo");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("ufo.blo", ufoMenuLayout());
    scrn.file("ufo_zibbet_icon.blo", ufoIconLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("ufo.bck", ufoStillTransform());
    anim.file("ufo.bpk", ufoStillColours());
    anim.file("ufo_zibbet_icon.btp", loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("ufo_menu.bti", solidPicture(kUfoMenuColour));
    contenaDigitPictures(timg);
    for (const auto& [name, bytes] : glass::ufoArchivePictures()) timg.file(name, bytes);
    return w.build();
}

std::vector<uint8_t> contena_rarc(int icons) {
    RarcWriter w("res_contena");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    for (int kind = 0; kind < 5; ++kind) scrn.file(kContenaLayoutNames[kind], contenaLayout(kind, icons));
    scrn.file("cupsule.blo", layout({plain("Nroot"), plain("Pscon"), plain("Pscon01")}));
    scrn.file("tga_3d_anim_otah.blo", layout({plain("Nroot"), plain("ota3dl")}));
    scrn.file("spot.blo", layout({plain("Nroot"), picture("Pspot", 200)}));
    // The Onion icon's animation: a still loop is enough for the flat icon.
    w.root().dir("anim", "ANIM").file("tga_3d_anim_otah.btp", loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    for (int kind = 0; kind < 5; ++kind)
        timg.file("contena_" + std::to_string(kind) + ".bti", solidPicture(kContenaColours[kind]));
    contenaDigitPictures(timg);
    return w.build();
}

std::vector<SampleDiscFile> sample_contena_files() {
    return {{"new_screen/eng/res_contena.szs", yaz0_compress(contena_rarc())},
            {"new_screen/eng/res_ufo.szs", yaz0_compress(ufo_menu_rarc())}};
}

} // namespace zbtest
