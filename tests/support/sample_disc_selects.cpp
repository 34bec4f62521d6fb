#include "tests/support/sample_disc_selects.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/anm_file_writer.h"
#include "tests/support/glass_archives.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace select_layout;

constexpr const char* kDigitNames[] = {"0_32.bti", "1_32.bti", "2_32.bti", "3_32.bti", "4_32.bti", "5_32.bti",
                                       "6_32.bti", "7_32.bti", "8_32.bti", "9_32.bti", "h_32.bti"};
// Each colour's leaper: its body, its other body half and its flower.
constexpr const char* kLeaperTags[5][3] = {{"Pr_zb_l", "Pr_zb_r", "Pr_fw"},
                                           {"Py_zb_l", "Py_zb_r", "Py_fw"},
                                           {"Pb_zb_l", "Pb_zb_r", "Pb_fw"},
                                           {"Pw_zb_r", "PICT_020", "Pw_fw"},
                                           {"Pbl_zb_l", "Pbl_zb_r", "Pbl_fw"}};
constexpr const char* kLeaperImages[5] = {"leap_red.bti", "leap_yellow.bti", "leap_blue.bti", "leap_white.bti",
                                          "leap_purple.bti"};

// The counters' rows: tag stem (the place's digit follows), places, row.
struct CounterRow {
    const char* stem;
    int places;
};
constexpr CounterRow kCounterRows[] = {{"Phs1p", 5}, {"Phs2p", 5}, {"Prp", 3},     {"Pyp", 3},     {"Pbp", 3},
                                       {"Pwp", 3},   {"Pblp", 3},  {"Pekis_p", 2}, {"Pekis_r", 2}, {"Pfloor", 2}};

// The counters' digit pictures, each digit in the HUD's colour of its own,
// and the blank.
void addDigitPictures(RarcWriter::Dir& timg) {
    for (int d = 0; d < 11; ++d)
        timg.file(kDigitNames[d], solidPicture(d < 10 ? sample_colours::hudDigit(d) : sample_colours::kHudMark));
}

std::string numbered(const char* stem, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", stem, n);
    return name;
}

// A pane of a long tag holding one plate of its own at its corner: the
// select's panel lights and leapers, the result's carriers and A prompt,
// which the screens light, move and fade as panes.
LayoutPane heldPlate(const char* tag, const char* plateTag, const char* image, float x, float y, float w, float h) {
    LayoutPane holder = plain(tag, y);
    holder.x = x;
    holder.width = w;
    holder.height = h;
    holder.children.push_back(plate(plateTag, image, 0.0f, 0.0f, w, h));
    return holder;
}

LayoutPane boxedPlate(const char* tag, const char* plateTag, const char* image, const PaneBox& box) {
    return heldPlate(tag, plateTag, image, box.x, box.y, box.width, box.height);
}

// A text box that takes a message from the screen (its layout names a
// placeholder, so the screens bind it a message callback).
LayoutPane messageBox(const std::string& tag, float x, float y, float w, float h) {
    LayoutPane box = textBox(tag, x, y, w, h);
    box.userInfo = 1;
    return box;
}

// A text's shadow, a little lower and right, dark under the light letters
// so that they stand apart.
constexpr Rgba kTextShadow = {10, 20, 10, 255};
LayoutPane shadowBox(const std::string& tag, float x, float y, float w, float h) {
    LayoutPane box = messageBox(tag, x + 2.0f, y + 2.0f, w, h);
    box.textColour = kTextShadow;
    return box;
}

// The plates in drawing order: the back, each panel's light (under its
// flower) and the colour bodies at their counters.
std::vector<LayoutPane> selectPlates() {
    std::vector<LayoutPane> plates = {plate("back", "sel_back.bti", 0.0f, 0.0f, 640.0f, 480.0f)};
    for (int i = 0; i < 30; ++i) {
        const std::string light = numbered("Pselec", i);
        const std::string lightPlate = numbered("l", i);
        plates.push_back(heldPlate(light.c_str(), lightPlate.c_str(), "sel_light.bti", panelX(i) - kLightInset,
                                   panelY(i) - kLightInset, kFlowerSize + 2 * kLightInset,
                                   kFlowerSize + 2 * kLightInset));
    }
    // The holes under the flowers, right to left in the odd rows.
    for (int i = 0; i < 30; ++i) {
        const int row = i / 5, column = i % 5;
        const int hole = row % 2 == 0 ? i : row * 5 + (4 - column);
        plates.push_back(laidAt(plain(numbered("Pana", hole)), panelX(i), panelY(i), kFlowerSize, kFlowerSize));
    }
    for (int c = 0; c < 5; ++c) {
        const float x = 60.0f + 70.0f * float(c);
        plates.push_back(heldPlate(kLeaperTags[c][0], numbered("zb", c).c_str(), kLeaperImages[c], x, kLeaperY,
                                   kLeaperSize, kLeaperSize));
        plates.push_back(heldPlate(kLeaperTags[c][1], numbered("zr", c).c_str(), kLeaperImages[c],
                                   x + kLeaperCompanion[0][0], kLeaperY + kLeaperCompanion[0][1], kLeaperSize / 2.0f,
                                   kLeaperSize));
        plates.push_back(heldPlate(kLeaperTags[c][2], numbered("zf", c).c_str(), kLeaperImages[c],
                                   x + kLeaperCompanion[1][0], kLeaperY + kLeaperCompanion[1][1], kLeaperSize / 2.0f,
                                   kLeaperSize / 2.0f));
    }
    // The spray gauges, A then B: each bar and pip a pane holding its plate,
    // so a bar scales about its own base point and a hidden pip takes its
    // plate along.
    constexpr const char* kBars[2] = {"PICT_013", "PICT_007"};
    constexpr const char* kPips[2][3] = {{"PICT_024", "PICT_022", "PICT_023"}, {"PICT_027", "PICT_025", "PICT_026"}};
    for (int g = 0; g < 2; ++g) {
        const std::string bar = numbered("g", g);
        plates.push_back(
            heldPlate(kBars[g], bar.c_str(), "sel_gauge.bti", kGaugeX[g], kGaugeY, kGaugeWidth, kGaugeHeight));
        for (int pip = 0; pip < 3; ++pip) {
            const std::string pipPlate = bar + char('a' + pip);
            plates.push_back(heldPlate(kPips[g][pip], pipPlate.c_str(), "sel_pip.bti", kGaugeX[g] + kGaugeWidth + 4.0f,
                                       pipY(pip), kPipSize, kPipSize));
        }
    }
    // The sparkles, each its own joint of the grid's joint animation.
    for (int i = 0; i < kGridSparkles; ++i) {
        LayoutPane sparkle =
            heldPlate(numbered("Nhl_", i).c_str(), numbered("s", i).c_str(), "sel_sparkle.bti", kGridSparkleX,
                      kGridSparkleY + kGridSparkleStep * float(i), kGridSparkleSize, kGridSparkleSize);
        sparkle.anmIndex = uint16_t(i);
        plates.push_back(sparkle);
    }
    // The effect pane, hidden in the layout: the select shows it.
    LayoutPane effect = boxedPlate("Peffect", "efm", "sel_effect.bti", kEffectMark);
    effect.visible = false;
    plates.push_back(effect);
    // The name box's frame, then the name and its shadow.
    plates.push_back(laidAt(plain("Tmapti3"), 320.0f, 70.0f, 240.0f, 30.0f));
    plates.push_back(messageBox("Tyel1", kNameX, kNameY, kNameWidth, kNameHeight));
    plates.push_back(shadowBox("Tyel2", kNameX, kNameY, kNameWidth, kNameHeight));
    return plates;
}

// The pictures in drawing order over the plates: the flowers, the digits
// right to left.
std::vector<TexturedPicture> selectPictures() {
    std::vector<TexturedPicture> pictures;
    for (int i = 0; i < 30; ++i)
        pictures.push_back({numbered("Pfl", i), "flower_seed.bti", panelX(i), panelY(i), kFlowerSize, kFlowerSize});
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

// The panel with the two captains' stock icons over it, which the screen
// gives the icons of the models the players chose.
std::vector<uint8_t> playModeLayout() {
    std::vector<LayoutPane> plates = {plate("mode", "sel_mode.bti", kPlayModeX, kPlayModeY, 280.0f, 200.0f)};
    constexpr const char* kIconTags[2] = {"kes1", "wem2"};
    constexpr const char* kIconImages[2] = {"kestor_icon.bti", "wemsy_icon.bti"};
    for (int c = 0; c < 2; ++c)
        plates.push_back(
            plate(kIconTags[c], kIconImages[c], kCaptainIconX[c], kCaptainIconY, kCaptainIconSize, kCaptainIconSize));
    // The captains' labels under the icons and the two options below them.
    constexpr const char* kLabelTags[3] = {"P1kes_l", "P2kes_l", "P2wemi_l"};
    for (int i = 0; i < 3; ++i)
        plates.push_back(boxedPlate(kLabelTags[i], numbered("lb", i).c_str(), "sel_label.bti", kPlayLabels[i]));
    constexpr const char* kOptionTags[2] = {"nu_01", "nu_02"};
    for (int i = 0; i < 2; ++i)
        plates.push_back(boxedPlate(kOptionTags[i], numbered("op", i).c_str(), "sel_option.bti", kPlayOptions[i]));
    // The cursors' marks at the options' sides, left and right.
    constexpr const char* kMarkTags[2][2] = {{"il00", "ir00"}, {"il01", "ir01"}};
    for (int i = 0; i < 2; ++i) {
        const PaneBox& o = kPlayOptions[i];
        plates.push_back(laidAt(plain(kMarkTags[i][0]), o.x - 4.0f, o.y, 4.0f, o.height));
        plates.push_back(laidAt(plain(kMarkTags[i][1]), o.x + o.width, o.y, 4.0f, o.height));
    }
    // The captains' pictures, the pendulum and the four texts along the
    // panel's foot.
    constexpr const char* kCaptainTags[3] = {"P1kesto", "P2kesto", "Pwemi"};
    constexpr const char* kCaptainImages[3] = {"sel_captain1.bti", "sel_captain2.bti", "sel_partner.bti"};
    for (int i = 0; i < 3; ++i)
        plates.push_back(
            boxedPlate(kCaptainTags[i], numbered("cp", i).c_str(), kCaptainImages[i], kCaptainPictures[i]));
    plates.push_back(laidAt(plain("furiko00"), kPlayModeX + 260.0f, kPlayModeY + 10.0f, 10.0f, 10.0f));
    for (int i = 0; i < 4; ++i)
        plates.push_back(
            messageBox(numbered("h_", i), kPlayModeX + 10.0f + 66.0f * float(i), kPlayModeY + 190.0f, 60.0f, 8.0f));
    return texturedLayout(plates, {});
}

// The sphere, its size the captains' wipes'.
std::vector<uint8_t> spherePicture() {
    TimgFields f;
    f.width = uint16_t(kSphereWidth);
    f.height = uint16_t(kSphereHeight);
    return write_timg(f, tex::tile_rgba8(f.width, f.height, [](uint32_t, uint32_t) {
                          return tex::Rgba{255, 255, 255, 255};
                      }));
}

// A counter's digits: the tag's place from 1 (the ones) leftwards.
void addDigits(std::vector<TexturedPicture>& pictures, const char* stem, int places, float onesX, float y) {
    using namespace challenge_result_layout;
    for (int place = 1; place <= places; ++place)
        pictures.push_back({numbered(stem, place), "0_32.bti",
                            onesX - challenge_result_layout::kDigitStep * float(place - 1), y, kDigitWidth,
                            kDigitHeight});
}

constexpr const char* kResultCarrierTags[3] = {"NRED", "NYELLOW", "NBLUE"};
constexpr const char* kResultCarrierImages[3] = {"carrier_red.bti", "carrier_yellow.bti", "carrier_blue.bti"};
constexpr const char* kResultIconTags[5][2] = {{"PICT_044", "PICT_043"},
                                               {"PICT_042", "PICT_041"},
                                               {"PICT_019", "PICT_018"},
                                               {"PICT_048", "PICT_047"},
                                               {"PICT_046", "PICT_045"}};

const char* const kResultSparkleTags[challenge_result_layout::kSparkles] = {
    "Nhl_00", "Nhl_01", "Nhl_02", "Nhl_03", "Nhl_04", "Nhl_05",   "Nhl_06",   "Nhl_07",   "Nhl_08",  "Nhl_09",
    "Nhl_10", "Nhl_11", "Nhl_12", "Nhl_13", "Nhl_14", "Pmsen003", "Pmsen004", "Pmsen007", "Pmsen009"};

// A joint animation of sparkles in a column: each sparkle stands at its
// place, full size through frame 31 and shrunk to nothing at frame 32;
// the joints after them (a loop pane) stand still.
struct SparkleColumn {
    int sparkles;
    float x, y, step, frames;
    int stillJoints;
};
std::vector<uint8_t> sparkleAnimation(const SparkleColumn& column) {
    AnkBlock b;
    b.frames = int16_t(column.frames);
    b.joints = uint16_t(column.sparkles + column.stillJoints);
    // Keys of time, value and slope: full, full, gone.
    b.scales = {0.0f, 1.0f, 0.0f, 31.0f, 1.0f, 0.0f, 32.0f, 0.0f, 0.0f};
    b.rotations = {0};
    const AnmTrack none{0, 0, 0};
    const AnmTrack shrink{3, 0, 0};
    for (int i = 0; i < column.sparkles; ++i) {
        const uint16_t at = uint16_t(b.translations.size());
        b.translations.push_back(column.x);
        b.translations.push_back(column.y + column.step * float(i));
        // Across (x), the unused middle axis, then down (the panes' y).
        const std::vector<AnmTrack> tracks = {
            shrink, none, {1, at, 0}, none, none, none, shrink, none, {1, uint16_t(at + 1), 0}};
        b.table.insert(b.table.end(), tracks.begin(), tracks.end());
    }
    for (int j = 0; j < column.stillJoints; ++j) b.table.insert(b.table.end(), 9, none);
    return anmFile("bck1", {b.bytes()});
}

// The result layout's joint animation: its nineteen sparkles, then the
// loop pane standing still over its 121 frames.
std::vector<uint8_t> resultSparkleAnimation() {
    using namespace challenge_result_layout;
    return sparkleAnimation({kSparkles, kSparkleX, kSparkleY, kSparkleStep, kSparkleFrames, 1});
}

// The grid's joint animation: its fifteen sparkles.
std::vector<uint8_t> selectSparkleAnimation() {
    return sparkleAnimation({kGridSparkles, kGridSparkleX, kGridSparkleY, kGridSparkleStep, kGridSparkleFrames, 0});
}

// The grid's colour animation, which the panels' light follows: full
// alpha throughout (on a material no pane has, so it colours nothing
// itself).
std::vector<uint8_t> selectLightColourAnimation() {
    PaBlock p;
    p.key = true;
    p.mode = 0;
    p.frames = int16_t(kGridSparkleFrames);
    p.names = {"breath"};
    p.table = beTracks({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    for (size_t c = 0; c < 4; ++c) p.values[c] = {255};
    return anmFile("bpk1", {p.bytes()});
}

// The result layout's colour animation, which the A prompt's alpha
// follows: full, then dim from frame 60 (on a material no pane has, so it
// colours nothing itself).
std::vector<uint8_t> resultPromptColourAnimation() {
    using namespace challenge_result_layout;
    PaBlock p;
    p.key = true;
    p.mode = 0;
    p.frames = int16_t(kSparkleFrames);
    p.names = {"breath"};
    p.table = beTracks({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    for (size_t c = 0; c < 3; ++c) p.values[c] = {255};
    const int16_t dim = int16_t(kPromptDimAlpha);
    const int16_t from = int16_t(kPromptDimFrom);
    p.values[3] = {0, 255, 0, int16_t(from - 1), 255, 0, from, dim, 0, int16_t(kSparkleFrames - 1), dim, 0};
    return anmFile("bpk1", {p.bytes()});
}

// The result's pictures in drawing order over its plates: the progress
// icons, the counts, the total and the three rank rows.
std::vector<TexturedPicture> resultPictures() {
    using namespace challenge_result_layout;
    std::vector<TexturedPicture> pictures;
    for (int slot = 0; slot < 5; ++slot)
        for (const char* tag : kResultIconTags[slot])
            pictures.push_back({tag, "leaf_icon.bti", kIconX + kIconStep * float(slot), kIconY, kIconSize, kIconSize});
    addDigits(pictures, "Pkase", 5, kMoneyX, kCountsY);
    addDigits(pictures, "Pzibbi", 4, kCreaturesX, kCountsY);
    addDigits(pictures, "Ptime", 5, kTimeX, kCountsY);
    addDigits(pictures, "Pbrask", 5, kTotalX, kTotalY);
    const char* const rankStems[3] = {"P1st", "P2nd", "P3rd"};
    for (int rank = 0; rank < 3; ++rank) addDigits(pictures, rankStems[rank], 5, kRankX, kRankY[rank]);
    return pictures;
}

// The plates: the back, the carriers and the A prompt.
std::vector<LayoutPane> resultPlates() {
    using namespace challenge_result_layout;
    constexpr const char* kPlateTags[3] = {"cred", "cyel", "cblu"};
    std::vector<LayoutPane> plates = {plate("back", "res_back.bti", 0.0f, 0.0f, 640.0f, 480.0f)};
    for (int i = 0; i < 3; ++i)
        plates.push_back(heldPlate(kResultCarrierTags[i], kPlateTags[i], kResultCarrierImages[i], kCarrierX[i],
                                   kCarrierY, kCarrierSize, kCarrierSize));
    plates.push_back(heldPlate("Nabtn", "abtn", "res_prompt.bti", kPromptX, kPromptY, 40.0f, 30.0f));
    // The sparkles, each its own joint of the layout's joint animation,
    // then the pane that animation loops on and the list's boxes.
    for (int i = 0; i < kSparkles; ++i) {
        LayoutPane sparkle = heldPlate(kResultSparkleTags[i], numbered("k", i).c_str(), "res_sparkle.bti", kSparkleX,
                                       kSparkleY + kSparkleStep * float(i), kSparkleSize, kSparkleSize);
        sparkle.anmIndex = uint16_t(i);
        plates.push_back(sparkle);
    }
    LayoutPane loop = plain("NULL_001");
    loop.anmIndex = uint16_t(kSparkles);
    plates.push_back(loop);
    plates.push_back(
        laidAt(plain("Peffect"), kListBox[0], kListBox[1], kListBox[2] - kListBox[0], kListBox[3] - kListBox[1]));
    plates.push_back(
        laidAt(plain("Peffect1"), kListBox[0], kListBox[1], kListBox[2] - kListBox[0], kListBox[3] - kListBox[1]));
    // The stage's name and the headline.
    plates.push_back(messageBox("Tyel1", 200.0f, 20.0f, 240.0f, 24.0f));
    plates.push_back(shadowBox("Tyel2", 200.0f, 20.0f, 240.0f, 24.0f));
    plates.push_back(messageBox("Tyel3", 200.0f, 110.0f, 240.0f, 24.0f));
    plates.push_back(shadowBox("Tyel4", 200.0f, 110.0f, 240.0f, 24.0f));
    return plates;
}

constexpr const char* kVsStagePictures[10] = {"otegaru.bti", "ujyaujya.bti", "hirobiro.bti", "karakuchi.bti",
                                              "semai.bti",   "hiyahiya.bti", "nobinobi.bti", "kakukaku.bti",
                                              "meiro.bti",   "tile.bti"};
// Each player's icon layers: left, right and front.
constexpr const char* kVsIconTags[2][3] = {{"Prp_l_00", "Prp_r_00", "Prp_f_00"}, {"Pbp_l_00", "Pbp_r_00", "Pbp_f_00"}};
constexpr const char* kVsIconImages[2][3] = {{"icon_red.bti", "rim_red.bti", "mark_red.bti"},
                                             {"icon_blue.bti", "rim_blue.bti", "mark_blue.bti"}};
constexpr const char* kVsPodImages[2] = {"pod_red.bti", "pod_blue.bti"};
constexpr const char* kVsLightImages[2] = {"light_red.bti", "light_blue.bti"};

std::vector<uint8_t> vsBackLayout() {
    return texturedLayout({plate("back", "vs_back.bti", 0.0f, 0.0f, 640.0f, 480.0f)}, {});
}

// The five rows' pictures, which the screen gives their stages' pictures,
// with each row's frame and text.
std::vector<uint8_t> vsListLayout() {
    using namespace vs_select_layout;
    std::vector<LayoutPane> plates;
    std::vector<TexturedPicture> rows;
    for (int r = 0; r < 5; ++r) {
        const float y = kRowY + kRowStep * float(r);
        LayoutPane frame = plain("Pliswin" + std::to_string(r), y);
        frame.x = kRowX;
        frame.width = kRowWidth;
        frame.height = kRowHeight;
        plates.push_back(frame);
        plates.push_back(messageBox(numbered("Tmenu", r), kRowX, y, kRowWidth, 20.0f));
        rows.push_back({"Plistim" + std::to_string(r), "wemsy_icon.bti", kRowX, y, kRowWidth, kRowHeight});
    }
    return texturedLayout(plates, rows);
}

// The rules window: its plate, the page group with six lines (text and
// shadow) and their icon spots, the two page arrows and the headings.
std::vector<uint8_t> vsRulesLayout() {
    using namespace vs_select_layout;
    LayoutPane page = plain("Nmg0", kRulesPageY);
    page.x = kRulesPageX;
    page.width = kRulesWidth - 60.0f;
    page.height = kRulesHeight - 60.0f;
    for (int r = 0; r < 6; ++r) {
        const float y = kRulesLineStep * float(r);
        LayoutPane spot = plain(numbered("P0icon", r), y);
        spot.width = spot.height = kRuleIconSize;
        page.children.push_back(spot);
        page.children.push_back(messageBox(numbered("T0mg", r), 40.0f, y, 280.0f, 24.0f));
        page.children.push_back(messageBox(numbered("T0mgs", r), 42.0f, y + 2.0f, 280.0f, 24.0f));
    }
    std::vector<LayoutPane> plates = {
        plate("rule", "vs_rules.bti", kRulesX, kRulesY, kRulesWidth, kRulesHeight),
        page,
        heldPlate("Nyaji00", "yaj0", "vs_arrow.bti", kRulesX + 4.0f, kRulesY + kRulesHeight / 2.0f, 16.0f, 16.0f),
        heldPlate("Nyaji01", "yaj1", "vs_arrow.bti", kRulesX + kRulesWidth - 20.0f, kRulesY + kRulesHeight / 2.0f,
                  16.0f, 16.0f),
        messageBox("Trule_11", kRulesX, kRulesY, kRulesWidth, 24.0f),
        messageBox("Trule_m6", kRulesX, kRulesY + kRulesHeight - 24.0f, kRulesWidth, 24.0f)};
    return texturedLayout(plates, {});
}

// The twelve rule icons, each in the colour of its rule's key, which the
// screen draws at the rules window's icon spots: the rules' table names
// each key's icon.
constexpr const char* kRuleIconTags[12] = {"P1icon00", "P1icon01", "P1icon02", "P1icon03", "P1icon04", "P1icon05",
                                           "P0icon00", "P0icon01", "P0icon05", "P0icon03", "P0icon04", "P0icon02"};

std::vector<uint8_t> vsSlotTextureLayout() {
    using namespace vs_select_layout;
    std::vector<TexturedPicture> icons;
    for (int key = 0; key < 12; ++key)
        icons.push_back({kRuleIconTags[key], numbered("rule_icon", key) + ".bti", kRuleIconSize * float(key), 0.0f,
                         kRuleIconSize, kRuleIconSize});
    return texturedLayout({}, icons);
}

// The handicap icons (moved and drawn once per slot) and the stage picture
// frame, which the screen gives the cursor's stage picture.
std::vector<uint8_t> vsMainLayout() {
    using namespace vs_select_layout;
    LayoutPane listFrame = plain("Nlist", kListClipY);
    listFrame.x = kListClipX;
    listFrame.width = kListClipWidth;
    listFrame.height = kListClipHeight;
    LayoutPane course = plain("Ncourse", kFrameY + kFrameHeight - 30.0f);
    course.x = kFrameX;
    course.width = kFrameWidth;
    course.height = 30.0f;
    course.children.push_back(messageBox("Tbmenu11", 0.0f, 0.0f, kFrameWidth, 24.0f));
    LayoutPane scrollIcon = plain("ota3ds", kScrollIconY);
    scrollIcon.x = kScrollIconX;
    scrollIcon.width = scrollIcon.height = kScrollIconSize;
    std::vector<LayoutPane> plates = {
        listFrame,         heldPlate("Pspot0", "spot", "vs_spot.bti", 0.0f, 0.0f, kSpotSize, kSpotSize),
        plain("Nkesto"),   plain("Nwemie"),
        plain("Nstarzib"), plain("ota3dl"),
        scrollIcon};
    for (int i = 3; i <= 5; ++i)
        plates.push_back(messageBox("Tbmenu" + std::to_string(i), 300.0f, 10.0f + 14.0f * float(i), 200.0f, 14.0f));
    // The select draws each layer where the left one stands, the right one
    // by its top-right corner: the strip lies inside the icon's right edge.
    constexpr const char* kLayerPlates[2][3] = {{"i1l", "i1r", "i1f"}, {"i2l", "i2r", "i2f"}};
    for (int p = 0; p < 2; ++p) {
        plates.push_back(heldPlate(kVsIconTags[p][0], kLayerPlates[p][0], kVsIconImages[p][0], kIconX, kIconY[p],
                                   kIconWidth, kIconHeight));
        plates.push_back(heldPlate(kVsIconTags[p][1], kLayerPlates[p][1], kVsIconImages[p][1],
                                   kIconX + kIconWidth - 2.0f * kIconRimWidth, kIconY[p], kIconRimWidth, kIconHeight));
        plates.push_back(heldPlate(kVsIconTags[p][2], kLayerPlates[p][2], kVsIconImages[p][2], kIconX,
                                   kIconY[p] + kIconMarkY, kIconMarkSize, kIconMarkSize));
    }
    constexpr const char* kLightTags[2][2] = {{"Pweligh2", "lit1"}, {"Pweligh", "lit2"}};
    for (int p = 0; p < 2; ++p)
        plates.push_back(heldPlate(kLightTags[p][0], kLightTags[p][1], kVsLightImages[p], 0.0f, 0.0f, kLandingLightSize,
                                   kLandingLightSize));
    std::vector<TexturedPicture> pictures = {
        {"PICT_075", "wemsy_icon.bti", kFrameX, kFrameY, kFrameWidth, kFrameHeight}};
    constexpr const char* kDigitTags[2][2] = {{"Prp_f_l", "Prp_f_r"}, {"Prp_f_l1", "Prp_f_r1"}};
    for (int p = 0; p < 2; ++p)
        for (int place = 0; place < 2; ++place)
            pictures.push_back({kDigitTags[p][place], "0_32.bti",
                                kCounterX + vs_select_layout::kDigitStep * float(place), kIconY[p],
                                vs_select_layout::kDigitWidth, vs_select_layout::kDigitHeight});
    constexpr const char* kWinTags[2][3] = {{"Pkes_l", "Pkes_c", "Pkes_r"}, {"Pwemi_l", "Pwemi_c", "Pwemi_r"}};
    for (int p = 0; p < 2; ++p)
        for (int place = 0; place < 3; ++place)
            pictures.push_back({kWinTags[p][place], "0_32.bti", kWinsX + vs_select_layout::kDigitStep * float(place),
                                kIconY[p], vs_select_layout::kDigitWidth, vs_select_layout::kDigitHeight});
    constexpr const char* kPortraitTags[2][6] = {{"Pkebody0", "Pkebody1", "Pkebody2", "Ph_ke", "Pbke0", "Pbke1"},
                                                 {"Pwebody0", "Pwebody1", "Pwebody2", "Ph_we", "Pbwe0", "Pbwe1"}};
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 6; ++i)
            pictures.push_back({kPortraitTags[p][i], "wemsy_icon.bti", kPortraitX[p],
                                kPortraitY + kPortraitStep * float(i), kPortraitSize, kPortraitSize});
    plates.push_back(course);
    return texturedLayout(plates, pictures);
}

// Two texels of the stage's colour, two of the stripe's, across; nearest
// texels, so that a stripe's edge stays sharp however far it is drawn.
std::vector<uint8_t> stripedStagePicture() {
    TimgFields f;
    f.width = f.height = 16;
    f.min_filter = f.mag_filter = 0;
    return write_timg(f, tex::tile_rgba8(16, 16, [](uint32_t x, uint32_t) {
                          const sample_colours::Rgb c =
                              (x / 2) % 2 ? sample_colours::kVsStageStripe : sample_colours::vsStagePicture(0);
                          return tex::Rgba{c[0], c[1], c[2], 255};
                      }));
}

// The heat haze's offsets about the middle (128): across in the alpha, a
// wave down the picture, and down in the blue, a wave across it, so that
// the warp bends the stripes rather than only moving them.
std::vector<uint8_t> hazePicture() {
    TimgFields f;
    f.width = f.height = 16;
    return write_timg(f, tex::tile_rgba8(16, 16, [](uint32_t x, uint32_t y) {
                          constexpr double kTurn = 6.283185307179586 / 16.0;
                          const auto wave = [](double t) { return uint8_t(128.0 + 127.0 * std::sin(t)); };
                          return tex::Rgba{128, 128, wave(double(x) * kTurn), wave(double(y) * kTurn)};
                      }));
}

// A pod's silhouette: a round spot, clear round it (only its alpha is
// drawn).
std::vector<uint8_t> silhouettePicture() {
    TimgFields f;
    f.width = f.height = 16;
    return write_timg(f, tex::tile_rgba8(16, 16, [](uint32_t x, uint32_t y) {
                          const double dx = double(x) - 7.5, dy = double(y) - 7.5;
                          return tex::Rgba{255, 255, 255, uint8_t(dx * dx + dy * dy <= 7.5 * 7.5 ? 255 : 0)};
                      }));
}

std::vector<uint8_t> vsFireLayout() {
    using namespace vs_select_layout;
    return texturedLayout({plate("fire", "vs_fire.bti", kFireX, kFireY, kFireWidth, kFireHeight)}, {});
}

std::vector<uint8_t> vsPodLayout(int player) {
    using namespace vs_select_layout;
    return texturedLayout({heldPlate("Nyonyon", "pod", kVsPodImages[player], 0.0f, 0.0f, kPodSize, kPodSize)}, {});
}

} // namespace

std::vector<uint8_t> vs_select_rarc() {
    RarcWriter w("res_vsSelect");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("vs_select_bg.blo", vsBackLayout());
    scrn.file("vs_select_list.blo", vsListLayout());
    scrn.file("vs_select_main.blo", vsMainLayout());
    scrn.file("vs_select_fire.blo", vsFireLayout());
    scrn.file("red_pod.blo", vsPodLayout(0));
    scrn.file("blue_pod.blo", vsPodLayout(1));
    scrn.file("vs_main_rule_window.blo", vsRulesLayout());
    // The scroll icon's layout, a flat plate at its spot.
    scrn.file("tga_3d_anim_otah_32.blo",
              texturedLayout({heldPlate("ota3ds", "scrl", "vs_scroll.bti", 0.0f, 0.0f,
                                        vs_select_layout::kScrollIconSize, vs_select_layout::kScrollIconSize)},
                             {}));
    // The quit question's window.
    scrn.file("info_window.blo", info_window_layout());
    scrn.file("anim_text.blo", anim_text_layout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("anim_text.bck", anim_text_opening());
    // The screens' animations: still loops are enough for flat pictures.
    for (const char* name : {"vs_select_main.btk", "vs_select_main_02.btk", "vs_select_bg.btk", "vs_select_fire.btk",
                             "vs_select_fire_02.btk", "red_pod.bck", "red_pod.btp", "blue_pod.bck", "blue_pod.btp",
                             "tga_3d_anim_otah_32.btp", "vs_main_rule_window.btk"})
        anim.file(name, loopingTexMtxAnimation());
    for (int i = 2; i <= 12; ++i)
        anim.file("vs_main_rule_window_" + numbered("", i) + ".btk", loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("info_window.bti", solidPicture(sample_colours::kSelectQuitWindow));
    timg.file("vs_rules.bti", solidPicture(sample_colours::kVsRulesWindow));
    timg.file("vs_arrow.bti", solidPicture(sample_colours::kVsRulesArrow));
    timg.file("vs_scroll.bti", solidPicture(sample_colours::kVsScrollIcon));
    timg.file("vs_back.bti", solidPicture(sample_colours::kVsBack));
    timg.file("vs_fire.bti", solidPicture(sample_colours::kVsFire));
    timg.file("vs_spot.bti", solidPicture(sample_colours::kVsSpot));
    timg.file("wemsy_icon.bti", solidPicture(sample_colours::kSelectLight));
    addDigitPictures(timg);
    for (int p = 0; p < 2; ++p) {
        timg.file(kVsIconImages[p][0], solidPicture(sample_colours::kVsIcons[p]));
        timg.file(kVsIconImages[p][1], solidPicture(sample_colours::kVsIconRims[p]));
        timg.file(kVsIconImages[p][2], solidPicture(sample_colours::kVsIconMarks[p]));
        timg.file(kVsPodImages[p], solidPicture(sample_colours::kVsPods[p]));
        timg.file(kVsLightImages[p], solidPicture(sample_colours::kVsLights[p]));
    }
    // Archives hold their names in small letters; the screen asks for
    // "AK_kagerouRR.bti".
    timg.file("ak_kagerourr.bti", hazePicture());
    timg.file("navi_l.bti", silhouettePicture());
    return w.build();
}

// The ten stage pictures and the captains' five faces each.
std::vector<uint8_t> vs_select_texture_rarc() {
    RarcWriter w("res_vsSelectTexture");
    w.root().dir("scrn", "SCRN").file("vs_slot_texture.blo", vsSlotTextureLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    for (int key = 0; key < 12; ++key)
        timg.file(numbered("rule_icon", key) + ".bti", solidPicture(sample_colours::vsRuleIcon(key)));
    timg.file(kVsStagePictures[0], stripedStagePicture());
    for (int n = 1; n < 10; ++n) timg.file(kVsStagePictures[n], solidPicture(sample_colours::vsStagePicture(n)));
    for (int face = 1; face <= 5; ++face) {
        char name[16];
        std::snprintf(name, sizeof name, "kesto%03d.bti", face);
        timg.file(name, solidPicture(sample_colours::vsFace(0, face - 1)));
        std::snprintf(name, sizeof name, "wemi%03d.bti", face);
        timg.file(name, solidPicture(sample_colours::vsFace(1, face - 1)));
    }
    return w.build();
}

std::vector<uint8_t> challenge_result_rarc() {
    RarcWriter w("res_challengeResult");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("challenge_modo_result.blo", texturedLayout(resultPlates(), resultPictures()));
    // The closing ribbons: the animated groups (empty here, so that their
    // animations move nothing that shows), the ribbon's plate and its three
    // texts.
    {
        using namespace challenge_result_layout;
        std::vector<LayoutPane> panes = {
            plain("NULL_001"), plain("Nribons"), plain("Nribons2"),
            plate("ribn", "res_ribbon.bti", kRibbonX, kRibbonY, kRibbonWidth, kRibbonHeight)};
        for (int i = 0; i < 3; ++i)
            panes.push_back(
                messageBox(numbered("Tribon", i), kRibbonX + 20.0f + 140.0f * float(i), kRibbonY, 120.0f, 24.0f));
        scrn.file("challenge_modo_result_demo.blo", texturedLayout(panes, {}));
    }
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("challenge_modo_result.bck", resultSparkleAnimation());
    anim.file("challenge_modo_result.bpk", resultPromptColourAnimation());
    // Still loops are enough for the flat pictures.
    for (const char* name : {"challenge_modo_result.btp", "challenge_modo_result.brk", "challenge_modo_result.btk",
                             "challenge_modo_result_02.btk", "challenge_modo_result_03.btk",
                             "challenge_modo_result_demo.bck", "challenge_modo_result_demo.bva"})
        anim.file(name, loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("res_ribbon.bti", solidPicture(sample_colours::kResultRibbon));
    timg.file("res_back.bti", solidPicture(sample_colours::kResultBack));
    timg.file("res_prompt.bti", solidPicture(sample_colours::kResultPrompt));
    timg.file("res_sparkle.bti", solidPicture(sample_colours::kResultSparkle));
    timg.file("leaf_icon.bti", solidPicture(sample_colours::kSelectLeaf));
    timg.file("flower_icon.bti", solidPicture(sample_colours::kSelectFlower));
    timg.file("flower_p_icon.bti", solidPicture(sample_colours::kSelectCompleted));
    for (int i = 0; i < 3; ++i) timg.file(kResultCarrierImages[i], solidPicture(sample_colours::kResultCarriers[i]));
    addDigitPictures(timg);
    return w.build();
}

std::vector<uint8_t> challenge_select_rarc() {
    RarcWriter w("res_challengeSelect");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("challengemodo_select.blo", texturedLayout(selectPlates(), selectPictures()));
    scrn.file("challenge_modo_1p_2p.blo", playModeLayout());
    scrn.file("challenge_rule_window.blo",
              texturedLayout({boxedPlate("Nrule", "rule", "sel_rules.bti", kRulesWindow)}, {}));
    // The quit question's window.
    scrn.file("info_window.blo", info_window_layout());
    scrn.file("anim_text.blo", anim_text_layout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("anim_text.bck", anim_text_opening());
    anim.file("challengemodo_select.bck", selectSparkleAnimation());
    anim.file("challengemodo_select.bpk", selectLightColourAnimation());
    // Still loops are enough for the flat pictures.
    for (const char* name :
         {"challengemodo_select.btk", "challengemodo_select_02.btk", "challengemodo_select_03.btk",
          "challengemodo_select_04.btk", "challengemodo_select_05.btk", "challengemodo_select_06.btk",
          "challengemodo_select_07.btk", "challengemodo_select_08.btk", "challenge_rule_window.btk",
          "challenge_rule_window_02.btk", "challenge_rule_window_03.btk", "challenge_rule_window_04.btk",
          "challenge_rule_window_05.btk"})
        anim.file(name, loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("sel_rules.bti", solidPicture(sample_colours::kSelectRulesWindow));
    timg.file("sphere.bti", spherePicture());
    timg.file("sel_captain1.bti", solidPicture(sample_colours::kSelectCaptainPictures[0]));
    timg.file("sel_captain2.bti", solidPicture(sample_colours::kSelectCaptainPictures[1]));
    timg.file("sel_partner.bti", solidPicture(sample_colours::kSelectCaptainPictures[2]));
    timg.file("sel_effect.bti", solidPicture(sample_colours::kSelectEffectMark));
    timg.file("sel_sparkle.bti", solidPicture(sample_colours::kSelectSparkle));
    timg.file("sel_gauge.bti", solidPicture(sample_colours::kSelectGaugeBar));
    timg.file("sel_pip.bti", solidPicture(sample_colours::kSelectGaugePip));
    timg.file("info_window.bti", solidPicture(sample_colours::kSelectQuitWindow));
    timg.file("sel_back.bti", solidPicture(sample_colours::kSelectBack));
    timg.file("sel_light.bti", solidPicture(sample_colours::kSelectLight));
    timg.file("sel_mode.bti", solidPicture(sample_colours::kSelectPlayMode));
    timg.file("sel_label.bti", solidPicture(sample_colours::kSelectPlayLabel));
    timg.file("sel_option.bti", solidPicture(sample_colours::kSelectPlayOption));
    timg.file("kestor_icon.bti", solidPicture(sample_colours::kSelectCaptainIcons[0]));
    timg.file("wemsy_icon.bti", solidPicture(sample_colours::kSelectCaptainIcons[1]));
    timg.file("flower_seed.bti", solidPicture(sample_colours::kSelectSeed));
    timg.file("leaf_icon.bti", solidPicture(sample_colours::kSelectLeaf));
    timg.file("flower_icon.bti", solidPicture(sample_colours::kSelectFlower));
    timg.file("flower_p_icon.bti", solidPicture(sample_colours::kSelectCompleted));
    for (int c = 0; c < 5; ++c) timg.file(kLeaperImages[c], solidPicture(sample_colours::kSelectLeapers[c]));
    addDigitPictures(timg);
    for (const auto& [name, bytes] : glass::challengeSelectArchivePictures()) timg.file(name, bytes);
    return w.build();
}

// The challenge stages: one stage on the sample cave's single floor, with
// ten red Zibbis at the leaf, two of spray kind 1 (the select's spray A)
// and a floor's time of three seconds, so that play soon runs out of time
// and the result follows.
constexpr std::string_view kChallengeStages =
    "1 # stages\n"
    "4 sprouting_grotto.txt # version, cave\n"
    "0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 # Zibbis by colour and stage\n"
    "30.0 2 0 1 0 0 # time limit, sprays (kind 1, kind 0), floors, reserved, stage number\n"
    "3.0 # each floor's time\n";

// The battle stages: five on the sample cave, each with ten red Zibbis,
// 200 seconds and no sprays (the select asks for at least five).
constexpr std::string_view kBattleStages =
    "5 # stages\n"
    "1 sprouting_grotto.txt\n0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200.0 0 0\n"
    "1 sprouting_grotto.txt\n0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200.0 0 0\n"
    "1 sprouting_grotto.txt\n0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200.0 0 0\n"
    "1 sprouting_grotto.txt\n0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200.0 0 0\n"
    "1 sprouting_grotto.txt\n0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200.0 0 0\n";

std::vector<uint8_t> textBytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<SampleDiscFile> sample_select_files() {
    return {{"new_screen/eng/res_challengeSelect.szs", yaz0_compress(challenge_select_rarc())},
            {"new_screen/eng/res_challengeResult.szs", yaz0_compress(challenge_result_rarc())},
            {"user/Selwick/challenge/stages.txt", textBytes(kChallengeStages)},
            {"new_screen/eng/res_vsSelect.szs", yaz0_compress(vs_select_rarc())},
            {"new_screen/eng/res_vsSelectTexture.szs", yaz0_compress(vs_select_texture_rarc())},
            {"user/yovan/vs/stages.txt", textBytes(kBattleStages)}};
}

} // namespace zbtest
