#include "tests/support/sample_disc_final_result.h"

#include <cstdio>
#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/screen_layout_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace final_result_layout;

LayoutPane at(LayoutPane p, float x, float y, float width, float height) {
    p.x = x, p.y = y, p.width = width, p.height = height;
    return p;
}

LayoutPane group(const std::string& tag, std::vector<LayoutPane> children, float x, float y, float width,
                 float height) {
    LayoutPane p = at(plain(tag), x, y, width, height);
    p.children = std::move(children);
    return p;
}

// The places 1..count of a counter (stem + place), the ones at x.
void digits(std::vector<LayoutPane>& into, const std::string& stem, int count, float x, float y) {
    for (int i = 1; i <= count; ++i)
        into.push_back(at(picture(stem + std::to_string(i)), x - kDigitStep * float(i - 1), y, 14, 20));
}

LayoutPane panel(int p) {
    const std::string n = std::to_string(p);
    std::vector<LayoutPane> children;
    children.push_back(plate("Ppanel" + n, "fr_panel" + n + ".bti", 0, 0, kPanelWidth, kPanelHeight));
    const std::string stems[4] = {p == 0 ? "Ptokyop" : "Ptomadp", "P1st" + n + "_", "P2nd" + n + "_", "P3rd" + n + "_"};
    for (int r = 0; r < 4; ++r) digits(children, stems[r], 9, kOnesX - kPanelX, 4 + kRowStep * float(r));
    // The title and its shadow.
    const std::string title = p == 0 ? "Ttitl0" : "Ttitle1";
    for (const std::string& t : {title, title + "s"}) children.push_back(at(plain(t), 8, 4, 200, 20));
    children.push_back(at(plain("Ppict" + n), kPictureX, kPictureY, kPictureSize, kPictureSize));
    return group("Nsetp" + n, std::move(children), kPanelX, kPanelY[p], kPanelWidth, kPanelHeight);
}

// The play time: minutes and hours of the value and the three best, each
// a digit pair.
void playTime(std::vector<LayoutPane>& into) {
    const std::string stems[4] = {"Pkon", "P1st", "P2nd", "P3rd"};
    for (int r = 0; r < 4; ++r) {
        const float y = kTimeY + kRowStep * float(r);
        for (int i = 0; i < 2; ++i) {
            into.push_back(at(picture(stems[r] + std::to_string(1 + i)), kMinutesX - kDigitStep * float(i), y, 14, 20));
            into.push_back(at(picture(stems[r] + std::to_string(3 + i)), kHoursX - kDigitStep * float(i), y, 14, 20));
        }
    }
}

// Behind the pages the backdrop; the pages in their window "Nmask"; in
// front the page marks, the titles and the footer.
std::vector<uint8_t> finalLayout() {
    std::vector<LayoutPane> panes;
    panes.push_back(group("Npre", {plate("Pbg", "fr_bg.bti", 0, 0, 640, 480)}, 0, 0, 640, 480));
    std::vector<LayoutPane> page = {panel(0), panel(1)};
    playTime(page);
    panes.push_back(group("Npage", std::move(page), 0, 0, 640, 480));
    panes.push_back(at(plain("Nmask"), 0, kWindowTop, 640, kWindowBottom - kWindowTop));
    std::vector<LayoutPane> front;
    for (int i = 0; i < 8; ++i) {
        front.push_back(at(plain("Nsel0" + std::to_string(i)), 610, 80 + 20 * float(i), 12, 12));
        front.push_back(at(plain("Nicon0" + std::to_string(i)), 590, 80 + 20 * float(i), 12, 12));
    }
    for (const char* title : {"Ntitl_fi", "Ntitl_co"}) front.push_back(at(plain(title), 40, 20, 300, 40));
    // The title's two blinking parts; the first shows its plate.
    LayoutPane title = group("Ntitle", {plate("Pttl", "fr_title.bti", 0, 0, kTitleWidth, kTitleHeight)}, kTitleX,
                             kTitleY, kTitleWidth, kTitleHeight);
    title.anmIndex = 0;
    front.push_back(title);
    front.push_back(at(plain("Nmain"), kTitleX, kTitleY, kTitleWidth, kTitleHeight));
    // The looping stars, icon, meter and selection.
    for (const char* part : {"Nstar", "NICON", "Nmeter", "Nselect"}) front.push_back(at(plain(part), 40, 400, 40, 40));
    // The arrows, the 3D icon with its part and the A button.
    for (const char* mark : {"Nyame_u", "Nyame_l", "ota3dl", "N_3d", "Nabtn"})
        front.push_back(at(plain(mark), 560, 400, 40, 40));
    front.push_back(at(plain("Nsetp_c"), 0, 440, 640, 40));
    front.push_back(group("Nsetp_d", {plate("Pfooter", "fr_footer.bti", 0, 0, 640, 40)}, 0, 440, 640, 40));
    panes.push_back(group("Naft", std::move(front), 0, 0, 640, 480));
    return layout(panes);
}

// The screen's transform animation: joint 0 (the title's blinking part)
// stands at its layout place, its scale keyed 1, a fifth at the middle
// frame and 1 again at the end; no other pane names a joint.
std::vector<uint8_t> blinkTransforms() {
    AnkBlock block;
    block.frames = int16_t(kFrames);
    // Constant 1, then the keys (frame, value, tangent).
    block.scales = {1.0f, 0.0f, 1.0f, 0.0f, kBlinkMiddle, kBlinkScale, 0.0f, float(kFrames), 1.0f, 0.0f};
    block.rotations = {0};
    block.translations = {0.0f, kTitleX, kTitleY};
    // Tracks sx rx tx sy ry ty sz rz tz; the screen's y is the record's z.
    const AnmTrack keyed = {3, 1, 0}, one = {1, 0, 0}, zero = {1, 0, 0};
    block.table = {keyed, zero, {1, 1, 0}, one, zero, zero, keyed, zero, {1, 2, 0}};
    return anmFile("bck1", {block.bytes()});
}

} // namespace

std::vector<uint8_t> result_final_rarc() {
    RarcWriter w("result_final");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("result_final.blo", finalLayout());
    // The 3D icon on "ota3dl", with a still loop: the flat icon needs no more.
    scrn.file("tga_3d_anim_otah.blo", layout({plain("Nroot"), plain("ota3dl")}));
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("result_final.bck", blinkTransforms());
    anim.file("result_final.bpk", still_colours_anm(kFrames));
    anim.file("tga_3d_anim_otah.btp", loopingTexMtxAnimation());
    anim.file("result_final.btk", loopingTexMtxAnimation());
    anim.file("result_final.brk", tevColourAnimation(kFrames));
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("fr_bg.bti", solidPicture(sample_colours::kFinalResultBackdrop));
    for (int p = 0; p < 2; ++p)
        timg.file("fr_panel" + std::to_string(p) + ".bti", solidPicture(sample_colours::kFinalResultPanel[p]));
    timg.file("fr_footer.bti", solidPicture(sample_colours::kFinalResultFooter));
    timg.file("fr_title.bti", solidPicture(sample_colours::kFinalResultTitle));
    for (int d = 0; d <= 10; ++d) {
        const std::string name = d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti";
        timg.file(name, solidPicture(sample_colours::finalResultDigit(d < 10 ? d : 0)));
    }
    return w.build();
}

std::vector<uint8_t> result_final_image_rarc() {
    RarcWriter w("result_final_image");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    for (int k = 0; k < 16; ++k) {
        char layoutName[32], picture[24];
        std::snprintf(layoutName, sizeof layoutName, "result_final_image%02d.blo", k);
        std::snprintf(picture, sizeof picture, "fr_image%02d.bti", k);
        scrn.file(layoutName, layout({group("Pimage", {plate("Pimg", picture, 0, 0, kPictureSize, kPictureSize)}, 0, 0,
                                            kPictureSize, kPictureSize)}));
        timg.file(picture, solidPicture(sample_colours::finalResultImage(k)));
    }
    return w.build();
}

} // namespace zbtest
