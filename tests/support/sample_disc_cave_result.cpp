/*
 * Builds in memory the archives of the cave result screen and the day-end title page, and the text
 * of the geysers' parameters. Small helpers place panes and nest them, layout() turns the finished
 * tree into the bytes of one screen file, and a RarcWriter gathers screens, animations and
 * pictures under "scrn", "anim" and "timg" before build() gives the archive. The picture names
 * handed to plate() have to match the names filed under "timg" of the same archive, as nothing
 * here checks them. No state is kept between calls, so each call builds its result afresh.
 */
#include "tests/support/sample_disc_cave_result.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/screen_layout_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace cave_result_layout;

// Digit places are 14 wide, so this step leaves a gap of 2 between neighbours.
constexpr float kDigitStep = 16.0f;

// A full-size plain pane holding the children.
LayoutPane group(const std::string& tag, std::vector<LayoutPane> children, float x = 0, float y = 0, float width = 640,
                 float height = 480) {
    LayoutPane p = plain(tag, y);
    p.x = x;
    p.width = width, p.height = height;
    p.children = std::move(children);
    return p;
}

// Works on its own copy of the pane: only the box is replaced, and the tag and any children stay
// as they were.
LayoutPane at(LayoutPane p, float x, float y, float width, float height) {
    p.x = x, p.y = y, p.width = width, p.height = height;
    return p;
}

// The places 1..count of a counter, the ones at x (places leftward).
void digits(std::vector<LayoutPane>& into, const std::string& stem, int count, float x, float y) {
    // Place 1 is the ones and sits at x itself. With count 4 and x 520 the places 1 to 4 lie at
    // 520, 504, 488 and 472.
    for (int i = 1; i <= count; ++i)
        into.push_back(at(picture(stem + std::to_string(i)), x - kDigitStep * float(i - 1), y, 14, 20));
}

// One row of the list, for parity 0 or 1: the parity picks the tags' two-digit suffix, the bar's
// picture and the row's height on the page (y 80 or 120). The children's positions count from the
// row's own corner, not the page's.
LayoutPane rowTemplate(int parity) {
    const std::string n = "0" + std::to_string(parity);
    std::vector<LayoutPane> children;
    // The bar is 4 lower than the row pitch and starts 2 down, which leaves a strip of 4 between
    // the bars of adjoining rows.
    children.push_back(plate("Prow" + n, parity ? "cr_row1.bti" : "cr_row0.bti", 0, 2, kWindowWidth, kRowPitch - 4));
    children.push_back(group("Nicon" + n, {at(picture("iPicon" + n), 8, 4, 32, 32)}, 0, 0, 48, kRowPitch));
    children.push_back(at(plain("Piname" + n), 60, 10, 200, 20));
    digits(children, "Pmad" + n + "_", 4, 520, 10);
    return group("Nsetp" + n, std::move(children), kWindowX, kWindowY + kRowPitch * float(parity), kWindowWidth,
                 kRowPitch);
}

std::vector<uint8_t> listLayout() {
    std::vector<LayoutPane> totals;
    totals.push_back(plate("Pbg", "cr_bg.bti", 0, 0, 640, 480));
    // This pane's box is exactly the list window, y 80 to 320, and so ends 20 above the totals'
    // band.
    totals.push_back(at(plain("Nmask"), kWindowX, kWindowY, kWindowWidth, kWindowHeight));
    totals.push_back(plate("Ptotals", "cr_totals.bti", 0, kTotalsY, 640, kTotalsHeight));
    digits(totals, "Ptomadp", 6, 300, kTotalsY + 10);
    digits(totals, "Pzibbi", 3, 420, kTotalsY + 10);
    digits(totals, "Pota_", 2, 520, kTotalsY + 10);
    digits(totals, "Pota_to", 2, 600, kTotalsY + 10);
    // Both footers put their nine digits on the same spots, x 600 down to 472 at y 400, so they
    // would cover each other if shown together.
    std::vector<LayoutPane> footer, paid;
    digits(footer, "Pfin0", 9, 600, kTotalsY + 60);
    digits(paid, "Pcomp0", 9, 600, kTotalsY + 60);
    totals.push_back(group("Nfi_menu", footer));
    totals.push_back(group("Nco_menu", paid));
    for (const char* mark : {"Pananorm", "Panacomp", "PICT_008", "Ptits14", "Ptits15"})
        totals.push_back(at(plain(mark), 540, 40, 40, 20));
    totals.push_back(at(plain("Nmain_m"), 0, 440, 640, 40));
    // The arrows stand just outside the window, at y 60 above it and y 320 below it; the lower one
    // ends at 336, short of the totals' band at 340.
    totals.push_back(at(plain("Nyame_u"), 600, kWindowY - 20, 16, 16));
    totals.push_back(at(plain("Nyame_l"), 600, kWindowY + kWindowHeight, 16, 16));
    std::vector<LayoutPane> panes;
    panes.push_back(group("NALL2", std::move(totals)));
    panes.push_back(group("N3DALL", {at(picture("PICT_004"), 20, 20, 32, 32), at(plain("N_3d"), 20, 20, 32, 32)}));
    panes.push_back(rowTemplate(0));
    panes.push_back(rowTemplate(1));
    // Rows 2 to 5 are bare panes without children; with the two templates they complete the tags
    // Nsetp00 to Nsetp05.
    for (int i = 2; i <= 5; ++i) panes.push_back(plain("Nsetp0" + std::to_string(i)));
    return layout(panes);
}

} // namespace

std::vector<uint8_t> still_transform_anm(int frames) {
    AnkBlock block;
    block.frames = int16_t(frames);
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    // Each of the nine tracks has one key at index 0, so all share the single scale 1, rotation 0
    // and translation 0 given above. A longer value list would need other indices here.
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

std::vector<uint8_t> still_colours_anm(int frames) {
    PaBlock block;
    block.key = true;
    // The count is narrowed to 16 bits, so frames must not exceed 32767.
    block.frames = int16_t(frames);
    return anmFile("bpk1", {block.bytes()});
}

std::vector<uint8_t> result_cave_rarc() {
    RarcWriter w("result_doukutu");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("result_doukutu.blo", listLayout());
    scrn.file("result_doukutu_drop_item.blo", layout({picture("iPicon00")}));
    // The plate is centred on the 640 x 480 page: 160 + 320 / 2 = 320 and 180 + 120 / 2 = 240.
    scrn.file("doukutu_complete.blo", layout({plate("NALL", "cr_complete.bti", 160, 180, 320, 120)}));
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("result_doukutu.bck", still_transform_anm(kListFrames));
    anim.file("result_doukutu.bpk", still_colours_anm(kListFrames));
    anim.file("result_doukutu.btk", loopingTexMtxAnimation());
    anim.file("result_doukutu.brk", tevColourAnimation(int16_t(kListFrames)));
    anim.file("doukutu_complete.bck", still_transform_anm(kCompleteFrames));
    anim.file("doukutu_complete.bpk", still_colours_anm(kCompleteFrames));
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("cr_bg.bti", solidPicture(sample_colours::kCaveResultBackdrop));
    timg.file("cr_row0.bti", solidPicture(sample_colours::kCaveResultRowEven));
    timg.file("cr_row1.bti", solidPicture(sample_colours::kCaveResultRowOdd));
    timg.file("cr_totals.bti", solidPicture(sample_colours::kCaveResultTotals));
    timg.file("cr_complete.bti", solidPicture(sample_colours::kCaveResultComplete));
    // Runs to 10 inclusive: the eleventh picture is "h_32.bti", which takes digit 0's colour.
    // Digit 7, for one, comes out as {240, 170, 95}.
    for (int d = 0; d <= 10; ++d) {
        const std::string name = d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti";
        timg.file(name, solidPicture(sample_colours::caveResultDigit(d < 10 ? d : 0)));
    }
    return w.build();
}

// The day-end title: a plate of the title's colour with the glow picture
// over it, and the two looping animations.
std::vector<uint8_t> result_title_rarc() {
    using namespace day_end_title_layout;
    RarcWriter w("result_title_new");
    // The glow strip is 20 high and starts at y 260, where the title plate ends.
    w.root()
        .dir("scrn", "SCRN")
        .file("result_title_new.blo",
              layout({plate("Ptitle", "det_title.bti", kTitleX, kTitleY, kTitleWidth, kTitleHeight),
                      plate("nuki_tex", "det_glow.bti", kTitleX, kTitleY + kTitleHeight, kTitleWidth, 20)}));
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("result_title_new.bck", still_transform_anm(kTitleFrames));
    anim.file("result_title_new.btk", loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("det_title.bti", solidPicture(sample_colours::kDayEndTitle));
    timg.file("det_glow.bti", solidPicture(sample_colours::kDayEndTitleGlow));
    return w.build();
}

// The geysers' own parameters: a life of 0, so that a floor's geyser stands
// open from the start and the squad need not break it.
std::string sample_fountain_parms() {
    ParamTextWriter w;
    w.begin("parms").entry("p000", 4, "0.000000", "life").end();
    return w.str();
}

} // namespace zbtest
