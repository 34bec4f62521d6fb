#include "tests/support/sample_disc_selects.h"

#include <cstdio>
#include <string>

#include "tests/support/glass_archives.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace select_layout;

constexpr const char* kDigitNames[] = {"0_32.bti", "1_32.bti", "2_32.bti", "3_32.bti", "4_32.bti", "5_32.bti",
                                       "6_32.bti", "7_32.bti", "8_32.bti", "9_32.bti", "h_32.bti"};
constexpr const char* kLeaperTags[5] = {"Pr_zb_l", "Py_zb_l", "Pb_zb_l", "Pw_zb_r", "Pbl_zb_l"};
constexpr const char* kLeaperImages[5] = {"leap_red.bti", "leap_yellow.bti", "leap_blue.bti", "leap_white.bti",
                                          "leap_purple.bti"};

// The counters' rows: tag stem (the place's digit follows), places, row.
struct CounterRow {
    const char* stem;
    int places;
};
constexpr CounterRow kCounterRows[] = {{"Phs1p", 5}, {"Phs2p", 5}, {"Prp", 3},     {"Pyp", 3},     {"Pbp", 3},
                                       {"Pwp", 3},   {"Pblp", 3},  {"Pekis_p", 2}, {"Pekis_r", 2}, {"Pfloor", 2}};

std::string numbered(const char* stem, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", stem, n);
    return name;
}

// The pictures in drawing order over the back: each panel's light under its
// flower, the colour bodies at their counters, the digits right to left.
std::vector<TexturedPicture> selectPictures() {
    std::vector<TexturedPicture> pictures;
    for (int i = 0; i < 30; ++i) {
        const float x = panelX(i), y = panelY(i);
        pictures.push_back({numbered("Pselec", i), "sel_light.bti", x - kLightInset, y - kLightInset,
                            kFlowerSize + 2 * kLightInset, kFlowerSize + 2 * kLightInset});
        pictures.push_back({numbered("Pfl", i), "flower_seed.bti", x, y, kFlowerSize, kFlowerSize});
    }
    for (int c = 0; c < 5; ++c)
        pictures.push_back(
            {kLeaperTags[c], kLeaperImages[c], 60.0f + 70.0f * float(c), kLeaperY, kLeaperSize, kLeaperSize});
    float y = 40.0f;
    for (const CounterRow& row : kCounterRows) {
        for (int place = 1; place <= row.places; ++place)
            pictures.push_back({std::string(row.stem) + char('0' + place), "0_32.bti",
                                kDigitX - kDigitStep * float(place - 1), y, 16.0f, 24.0f});
        y += 36.0f;
    }
    return pictures;
}

// The plates (four-letter tags, their images named in their own records)
// under the pictures with longer tags.
std::vector<uint8_t> texturedLayout(const std::vector<LayoutPane>& plates,
                                    const std::vector<TexturedPicture>& pictures) {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    writeTexturedMaterials(w, pictures);
    for (const LayoutPane& p : plates) writePane(w, p);
    for (size_t i = 0; i < pictures.size(); ++i) w.block(texturedPicture(pictures[i], i));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> playModeLayout() {
    return texturedLayout({plate("mode", "sel_mode.bti", kPlayModeX, kPlayModeY, 280.0f, 200.0f)}, {});
}

} // namespace

std::vector<uint8_t> challenge_select_rarc() {
    RarcWriter w("res_challengeSelect");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("challengemodo_select.blo",
              texturedLayout({plate("back", "sel_back.bti", 0.0f, 0.0f, 640.0f, 480.0f)}, selectPictures()));
    scrn.file("challenge_modo_1p_2p.blo", playModeLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("sel_back.bti", solidPicture(sample_colours::kSelectBack));
    timg.file("sel_light.bti", solidPicture(sample_colours::kSelectLight));
    timg.file("sel_mode.bti", solidPicture(sample_colours::kSelectPlayMode));
    timg.file("flower_seed.bti", solidPicture(sample_colours::kSelectSeed));
    timg.file("leaf_icon.bti", solidPicture(sample_colours::kSelectLeaf));
    timg.file("flower_icon.bti", solidPicture(sample_colours::kSelectFlower));
    timg.file("flower_p_icon.bti", solidPicture(sample_colours::kSelectCompleted));
    for (int c = 0; c < 5; ++c) timg.file(kLeaperImages[c], solidPicture(sample_colours::kSelectLeapers[c]));
    for (int d = 0; d < 11; ++d)
        timg.file(kDigitNames[d], solidPicture(d < 10 ? sample_colours::hudDigit(d) : sample_colours::kHudMark));
    for (const auto& [name, bytes] : glass::challengeSelectArchivePictures()) timg.file(name, bytes);
    return w.build();
}

std::vector<SampleDiscFile> sample_select_files() {
    return {{"new_screen/eng/res_challengeSelect.szs", yaz0_compress(challenge_select_rarc())}};
}

} // namespace zbtest
