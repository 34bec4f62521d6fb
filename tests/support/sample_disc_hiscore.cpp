#include "tests/support/sample_disc_hiscore.h"

#include <cstdio>
#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/screen_layout_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace hiscore_layout;

constexpr const char* kGroups[2] = {"he", "ot"};
constexpr const char* kRanks[3] = {"1st", "2nd", "3rd"};
constexpr int kValuePlaces = 5;

std::string categoryPicture(int n) {
    char name[24];
    std::snprintf(name, sizeof name, "hi_score_%02d.bti", n);
    return name;
}

LayoutPane sized(LayoutPane p, float x, float y, float w, float h) {
    p.x = x, p.y = y, p.width = w, p.height = h;
    return p;
}

// The big picture (a long tag, so a textured picture of its own), the time
// groups, the totals' title and each value's digit places.
std::vector<uint8_t> mainLayout() {
    const std::vector<TexturedPicture> big = {
        {"PICT_001", categoryPicture(0), kPictureX, kPictureY, kPictureWidth, kPictureHeight}};
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    writeTexturedMaterials(w, big);
    w.block(texturedPicture(big[0], 0));
    writePane(w, sized(plain("Nheten"), 300.0f, 400.0f, 100.0f, 20.0f));
    writePane(w, sized(plain("Notten"), 420.0f, 400.0f, 100.0f, 20.0f));
    // The extended form's picture group, in the big picture's place.
    writePane(w, sized(plain("Nzudarur"), kPictureX, kPictureY, kPictureWidth, kPictureHeight));
    writePane(w, sized(plain("Tot3rds"), 300.0f, 80.0f, 200.0f, 20.0f));
    // The selector's icon beside the list.
    writePane(w, sized(plain("ota3dl"), kIconX, kIconY, kIconSize, kIconSize));
    for (int v = 0; v < 6; ++v)
        for (int place = 1; place <= kValuePlaces; ++place) {
            const std::string tag = std::string("P") + kGroups[v / 3] + kRanks[v % 3] + std::to_string(place);
            writePane(w, sized(picture(tag), kOnesX - 16.0f * float(place - 1), kValueTop + kValuePitch * float(v),
                               hud_layout::kDigitWidth, hud_layout::kDigitHeight));
        }
    w.mark("EXT1");
    return w.build();
}

// The list's frame (a plate the clip starts in), then the list group of
// five rows, each a group holding its label (a text box with a material of
// its own) over a bar.
std::vector<uint8_t> listLayout() {
    std::vector<LayoutPane> rows;
    std::vector<std::string> labels;
    for (int i = 0; i < 5; ++i) {
        char row[9], label[9];
        std::snprintf(row, sizeof row, "Nmenu%02d", i);
        std::snprintf(label, sizeof label, "Tmenu%02d", i);
        LayoutPane bar = plate("Prow", "hi_row.bti", 0.0f, 0.0f, kRowWidth, kRowHeight);
        LayoutPane text = textBox(label, 0.0f, 0.0f, kRowWidth, kRowHeight);
        text.material = uint16_t(i);
        labels.push_back(label);
        text.children = {bar};
        LayoutPane group =
            sized(plain(row), kRowX - kListX, kRowTop - kListY + kRowPitch * float(i), kRowWidth, kRowHeight);
        group.children = {text};
        rows.push_back(group);
    }
    LayoutPane list = sized(plain("Nlist1"), kListX, kListY, kListWidth, kListHeight);
    list.children = rows;
    // The selector over the cursor row (the middle one), its four corners.
    LayoutPane selector =
        sized(plain("Nselicon"), kRowX - kListX, kRowTop - kListY + 2.0f * kRowPitch, kRowWidth, kRowHeight);
    for (const char* corner : {"Psel_lu", "Psel_ru", "Psel_ll", "Psel_rl"}) {
        LayoutPane c = sized(plain(corner), 0.0f, 0.0f, kCornerSize, kCornerSize);
        c.children = {plate("Pcor", "hi_corner.bti", 0.0f, 0.0f, kCornerSize, kCornerSize)};
        selector.children.push_back(c);
    }
    list.children.push_back(selector);
    // (A picture's tag in these layouts has at most four letters: the frame
    // is a plain pane holding its plate.)
    LayoutPane frame = sized(plain("Pmap_l"), kListX, kListY, kListWidth, kListHeight);
    frame.children = {plate("Pfrm", "hi_frame.bti", 0.0f, 0.0f, kListWidth, kListHeight)};
    // Each label has a material of its own, whose colours the list pulses.
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    writePlainMaterials(w, labels);
    writePane(w, frame);
    writePane(w, list);
    w.mark("EXT1");
    return w.build();
}

// The selector's icon: a flat plate in its joint pane (a picture's tag has
// at most four letters).
std::vector<uint8_t> iconLayout() {
    LayoutPane joint = sized(plain("ota3ds"), 0.0f, 0.0f, kIconSize, kIconSize);
    joint.children = {plate("Pico", "hi_icon.bti", 0.0f, 0.0f, kIconSize, kIconSize)};
    return layout({joint});
}

} // namespace

std::vector<uint8_t> hiscore_rarc() {
    RarcWriter w("res_hiscore");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("hi_score_main.blo", mainLayout());
    scrn.file("hi_score_list.blo", listLayout());
    scrn.file("tga_3d_anim_otah_32.blo", iconLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("hi_score_main.bck", still_transform_anm(60));
    anim.file("hi_score_main.bpk", still_colours_anm(60));
    anim.file("tga_3d_anim_otah_32.btp", loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    for (int n = 0; n < 16; ++n) timg.file(categoryPicture(n), solidPicture(sample_colours::hiScoreCategory(n)));
    timg.file("hi_row.bti", solidPicture(sample_colours::kHiScoreRow));
    timg.file("hi_frame.bti", solidPicture(sample_colours::kHiScoreFrame));
    timg.file("hi_corner.bti", solidPicture(sample_colours::kHiScoreCorner));
    timg.file("hi_icon.bti", solidPicture(sample_colours::kHiScoreIcon));
    for (int d = 0; d < 10; ++d) timg.file(std::to_string(d) + "_32.bti", solidPicture(sample_colours::hudDigit(d)));
    timg.file("h_32.bti", solidPicture(sample_colours::kHudMark));
    return w.build();
}

} // namespace zbtest
