#include "tests/support/sample_disc_hud.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace hud_layout;

// The digits' pictures and the creature kinds' icons the counters load.
constexpr const char* kDigitNames[] = {"0_32.bti", "1_32.bti", "2_32.bti", "3_32.bti", "4_32.bti", "5_32.bti",
                                       "6_32.bti", "7_32.bti", "8_32.bti", "9_32.bti", "h_32.bti"};
constexpr const char* kKindNames[] = {"toumei_zibbi.bti", "bp_l64.bti",  "bp_b64.bti",  "bp_f64.bti", "rp_l64.bti",
                                      "rp_b64.bti",       "rp_f64.bti",  "yp_l64.bti",  "yp_b64.bti", "yp_f64.bti",
                                      "blp_l64.bti",      "blp_b64.bti", "blp_f64.bti", "wp_l64.bti", "wp_b64.bti",
                                      "wp_f64.bti",       "cha_l.bti",   "cha_b.bti",   "cha_f.bti"};

LayoutPane at(LayoutPane p, float x, float y, float w, float h) {
    p.x = x, p.y = y, p.width = w, p.height = h;
    return p;
}

LayoutPane group(const std::string& tag, float x, float y, float w, float h, std::vector<LayoutPane> children) {
    LayoutPane p = at(plain(tag), x, y, w, h);
    p.children = std::move(children);
    return p;
}

// A flat picture under the tag. The picture records hold four-letter tags,
// so a longer name is a plain pane holding the picture.
LayoutPane named(const std::string& tag, const std::string& image, float x, float y, float w, float h) {
    if (tag.size() <= 4) return plate(tag, image, x, y, w, h);
    return group(tag, x, y, w, h, {plate("Pimg", image, 0.0f, 0.0f, w, h)});
}

LayoutPane digit(const std::string& tag, float x, float y) {
    return plate(tag, "0_32.bti", x, y, kDigitWidth, kDigitHeight);
}

// A row of three digit panes, the ones at kDigitX.
void digitRow(std::vector<LayoutPane>& out, const char* ones, const char* middle, const char* last, float y) {
    out.push_back(digit(ones, kDigitX, y));
    out.push_back(digit(middle, kDigitX - 16.0f, y));
    out.push_back(digit(last, kDigitX - 32.0f, y));
}

// The start and goal marks under the sun's icon, its rays and its disc.
std::vector<uint8_t> sunMeterLayout() {
    return layout({
        plate("Pbar", "sun_bar.bti", kSunStartX, kSunBarY + 12.0f, kSunGoalX - kSunStartX + kSunSize, 8.0f),
        plate("stat", "sun_mark.bti", kSunStartX, kSunBarY + kSunSize, kSunSize, 4.0f),
        plate("goal", "sun_mark.bti", kSunGoalX, kSunBarY + kSunSize, kSunSize, 4.0f),
        group("suni", kSunStartX, kSunBarY, kSunSize, kSunSize,
              {plate("sun1", "sun_rays.bti", 0.0f, 0.0f, kSunSize, kSunSize),
               plate("sun2", "sun_disc.bti", 6.0f, 6.0f, kSunSize - 12.0f, kSunSize - 12.0f)}),
    });
}

// Two sprays with their bottles, counts and buttons, and the cross key.
std::vector<uint8_t> dopingLayout() {
    auto spray = [](const char* tag, const char* bottle, const char* ones, const char* middle, const char* last,
                    const char* button, float x) {
        return group(tag, x, 0.0f, 40.0f, 60.0f,
                     {named(bottle, "spray.bti", 0.0f, 0.0f, 24.0f, 32.0f), digit(ones, 20.0f, 36.0f),
                      digit(middle, 10.0f, 36.0f), digit(last, 0.0f, 36.0f),
                      plate(button, "spray.bti", 0.0f, 50.0f, 10.0f, 10.0f)});
    };
    return layout({group("Nall", 20.0f, 250.0f, 160.0f, 60.0f,
                         {spray("Nspray0", "toyo_13", "dr_r", "dr_c", "dr_l", "jb_r", 0.0f),
                          spray("Nspray1", "toyo_12", "dy_r", "dy_c", "dy_l", "jb_y", 50.0f),
                          named("Njujikey", "spray.bti", 110.0f, 10.0f, 24.0f, 24.0f)})});
}

// The captain's face over its background (the gauge takes the first other
// picture beside the background as the face), the pie's box with the two
// warning rings round it, and the frame copied after the screen. The spare
// faces of the second captain and the president are left out.
std::vector<uint8_t> gaugeLayout() {
    return layout({
        group("na_i", kGaugeX - 40.0f, kGaugeY, 32.0f, 32.0f,
              {plate("navi", "face_back.bti", 0.0f, 0.0f, 32.0f, 32.0f),
               plate("face", "face.bti", 4.0f, 4.0f, 24.0f, 24.0f)}),
        group("li_i", kGaugeX, kGaugeY, kGaugeSize, kGaugeSize,
              {at(plain("life"), 0.0f, 0.0f, kGaugeSize, kGaugeSize),
               plate("pin1", "ring.bti", 0.0f, 0.0f, kGaugeSize, kGaugeSize),
               plate("pin2", "ring.bti", 0.0f, 0.0f, kGaugeSize, kGaugeSize)}),
        plate("mete", "face_back.bti", kGaugeX + kGaugeSize + 4.0f, kGaugeY + kGaugeSize - 4.0f, 4.0f, 4.0f),
    });
}

// The held kind's icon, the day (with its single-digit pane), the squad,
// the field and the total; the cave's adds its underground and last-floor
// marks and the day icon that makes room for the money.
std::vector<uint8_t> counterLayout(bool cave) {
    std::vector<LayoutPane> panes;
    panes.push_back(plate("zibi", "bp_b64.bti", kDigitX - 80.0f, kSquadY, 24.0f, 24.0f));
    std::vector<LayoutPane> day;
    digitRow(day, "dc_r", "dc_c", "dc_l", kDayY);
    digitRow(day, "dcsr", "dcsc", "dcsl", kDayY);
    if (cave) {
        panes.push_back(group("Ndayicon", 0.0f, 0.0f, 640.0f, 480.0f, std::move(day)));
        panes.push_back(named("Pchika", "cave_mark.bti", kCaveMarkX, kDayY, 24.0f, 20.0f));
        panes.push_back(named("Nfinalf", "cave_mark.bti", kDigitX - 110.0f, kDayY, 24.0f, 20.0f));
    } else {
        for (LayoutPane& p : day) panes.push_back(std::move(p));
    }
    digitRow(panes, "c_mr", "c_mc", "c_ml", kSquadY);
    digitRow(panes, "c_lr", "c_lc", "c_ll", kFieldY);
    digitRow(panes, "c_s1", "c_sr", "c_sl", kTotalY);
    panes.push_back(digit("c_sc", kDigitX - 48.0f, kTotalY));
    return layout(panes);
}

std::vector<uint8_t> sensorLayout() {
    return layout({group("Nsensor", 560.0f, 120.0f, 48.0f, 48.0f,
                         {plate("Psensor", "sensor.bti", 0.0f, 0.0f, 48.0f, 48.0f),
                          named("Nhari", "sun_mark.bti", 22.0f, 4.0f, 4.0f, 20.0f)})});
}

// The money total's panel, slid down into view when opened.
std::vector<uint8_t> moneyLayout() {
    std::vector<LayoutPane> places;
    // Pictures the counter gives their digits (picture records without an
    // image keep the whole tag).
    for (int i = 0; i < 2; ++i) {
        LayoutPane place = picture("Pbrask0" + std::to_string(i + 1), 160.0f - 16.0f * i);
        place.width = kDigitWidth, place.height = kDigitHeight;
        places.push_back(place);
    }
    return layout({group("Nbrask", 400.0f, 60.0f, 180.0f, 24.0f, std::move(places))});
}

void hudPictures(RarcWriter::Dir& timg) {
    for (int d = 0; d < 11; ++d)
        timg.file(kDigitNames[d], solidPicture(d < 10 ? sample_colours::hudDigit(d) : sample_colours::kHudMark));
    for (const char* kind : kKindNames) timg.file(kind, solidPicture(sample_colours::kHudHeldKind));
    timg.file("spray.bti", solidPicture(sample_colours::kHudSpray));
    timg.file("face.bti", solidPicture(sample_colours::kHudFace));
    timg.file("face_back.bti", solidPicture(sample_colours::kHudFaceBack));
    timg.file("ring.bti", solidPicture(sample_colours::kHudRing));
    timg.file("sensor.bti", solidPicture(sample_colours::kHudSensor));
    timg.file("sun_mark.bti", solidPicture(sample_colours::kHudMark));
}

// The wrist watch's pictures that the HUD's layouts do not name, in the
// archive the watch takes each from. The sun is the sun arc's gold, so that
// an eye capture tells the face drawn from the art from the plain one.
struct WatchArtFile {
    const char* name;
    sample_colours::Rgb colour;
};
constexpr sample_colours::Rgb kWatchMarks = {240, 240, 250};
constexpr sample_colours::Rgb kWatchPortrait = {230, 120, 150};
constexpr sample_colours::Rgb kWatchBase = {70, 40, 110};
constexpr sample_colours::Rgb kWatchGauge = {90, 150, 90};
constexpr sample_colours::Rgb kWatchLetter = {200, 230, 255};
constexpr sample_colours::Rgb kWatchClockDigit = {150, 220, 220};
constexpr WatchArtFile kWatchGroundPictures[] = {
    {"x_32.bti", kWatchMarks},
    {"s_32.bti", kWatchMarks},
    {"w08_160.bti", {40, 80, 160}},
    {"dicon_icon.bti", {60, 110, 200}},
    {"sphere.bti", {170, 200, 240}},
    {"pinch64.bti", {255, 60, 60}},
    {"kesto_pk2.bti", kWatchPortrait},
    {"wemsy_pk2.bti", kWatchPortrait},
    {"president.bti", kWatchPortrait},
    {"kesto_base.bti", kWatchBase},
    {"wemsy_base.bti", kWatchBase},
    {"president_base.bti", kWatchBase},
    {"sun_64.bti", {244, 194, 78}},
    {"sun2_64.bti", {250, 214, 110}},
    {"sun_c64.bti", {180, 140, 60}},
    {"dot_16.bti", kWatchMarks},
    {"dot_24.bti", kWatchMarks},
    {"coin_32.bti", {200, 160, 40}},
    {"sensor_memori_base.bti", kWatchGauge},
    {"sensor_memori.bti", kWatchGauge},
    {"sensor_hari.bti", {250, 250, 250}},
    {"sencor_obi.bti", kWatchGauge},
};
constexpr const char* kWatchCaveLetters[] = {"f_48.bti", "1_48.bti", "n_48.bti", "a_48.bti",
                                             "l_48.bti", "r_48.bti", "0_48.bti"};

void watchGroundPictures(RarcWriter::Dir& timg) {
    for (const WatchArtFile& p : kWatchGroundPictures) timg.file(p.name, solidPicture(p.colour));
    for (int d = 0; d <= 9; ++d) timg.file("80_ia4_0" + std::to_string(d) + ".bti", solidPicture(kWatchClockDigit));
}

void watchCavePictures(RarcWriter::Dir& timg) {
    timg.file("sub_level_icon.bti", solidPicture({60, 110, 200}));
    for (const char* letter : kWatchCaveLetters) timg.file(letter, solidPicture(kWatchLetter));
}

void commonHud(RarcWriter::Dir& scrn, RarcWriter::Dir& timg) {
    scrn.file("doping.blo", dopingLayout());
    scrn.file("kesto.blo", gaugeLayout());
    scrn.file("sensor.blo", sensorLayout());
    hudPictures(timg);
}

// A transform animation of the screen that moves nothing, and a colour
// animation that names no material.
std::vector<uint8_t> stillBannerTransform() {
    AnkBlock block;
    block.frames = 60;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}
std::vector<uint8_t> stillBannerColours() {
    PaBlock block;
    block.key = true;
    block.frames = 60;
    return anmFile("bpk1", {block.bytes()});
}

// The area's title: its picture and the cut-out drawn beneath it.
std::vector<uint8_t> courseNameLayout() {
    return layout({
        named("nuki_tex", "banner_cut.bti", kTitleX - 8.0f, kTitleY - 6.0f, kTitleWidth + 16.0f, kTitleHeight + 12.0f),
        plate("Ptit", "banner_title.bti", kTitleX, kTitleY, kTitleWidth, kTitleHeight),
    });
}

// The floor's name row, the word for floor and the number's digits on a
// plate; the single-digit pane the banner takes out.
std::vector<uint8_t> floorNameLayout() {
    const float digitY = kFloorPlateY + 10.0f;
    const float ones = kFloorPlateX + kFloorPlateWidth - 30.0f;
    return layout({
        at(plain("title"), 120.0f, 200.0f, 400.0f, 40.0f),
        at(plain("chika"), 120.0f, 240.0f, 140.0f, 30.0f),
        group("kaisuu", 0.0f, 0.0f, 640.0f, 480.0f,
              {plate("Pkai", "floor_plate.bti", kFloorPlateX, kFloorPlateY, kFloorPlateWidth, kFloorPlateHeight),
               plate("fc_r", "0_32.bti", ones, digitY, kDigitWidth, kDigitHeight),
               plate("fc_c", "0_32.bti", ones - 8.0f, digitY, kDigitWidth, kDigitHeight),
               plate("fc_l", "0_32.bti", ones - 16.0f, digitY, kDigitWidth, kDigitHeight)}),
    });
}

// The font's letter pictures: the sample's names have no letters of
// their own, so the 'err' one alone.
std::vector<uint8_t> fontLayout() { return layout({plate("err", "glyph.bti", 0.0f, 0.0f, 20.0f, 24.0f)}); }

// A battle stage's rule window: the tip, its six icons, the loading notice
// and "press A".
std::vector<uint8_t> ruleWindowLayout() {
    std::vector<LayoutPane> panes = {
        named("Trule_m5", "floor_plate.bti", 100.0f, 100.0f, 440.0f, 40.0f),
        named("Pabutton", "glyph.bti", 500.0f, 400.0f, 30.0f, 30.0f),
        named("Tloading", "floor_plate.bti", 400.0f, 400.0f, 80.0f, 20.0f),
    };
    for (int i = 0; i < 6; ++i)
        panes.push_back(named("Nsub_i0" + std::to_string(i), "glyph.bti", 100.0f + 30.0f * i, 150.0f, 20.0f, 20.0f));
    return layout(panes);
}

// The challenge HUD's money panel: the money, the creatures lost and the
// seconds left, each a row of pictures the counters give their digits; the
// money and time groups are moved aside by the HUD.
std::vector<uint8_t> challengeMoneyLayout() {
    using namespace challenge_layout;
    auto row = [](const std::string& pattern, float x, float y) {
        std::vector<LayoutPane> places;
        for (int i = 0; i < 2; ++i) {
            LayoutPane place = picture(pattern + std::to_string(i + 1), x - 16.0f * i);
            place.y = y;
            place.width = kDigitWidth, place.height = kDigitHeight;
            places.push_back(place);
        }
        return places;
    };
    // The seconds' digits have materials of their own: the HUD maps their
    // colours to the warning's red.
    std::vector<LayoutPane> time = row("Ptime", kTimeX - kTimeGroupX, kTimeY - kTimeGroupY);
    std::vector<TexturedPicture> materials;
    for (LayoutPane& place : time) {
        place.material = uint16_t(materials.size());
        materials.push_back({place.tag, "0_32.bti", place.x, place.y, place.width, place.height});
    }
    return layout(
        {
            group("Nmenu00", 0.0f, 0.0f, 640.0f, 480.0f,
                  row("Pbrask", kMoneyX - kMoneyGroup0X, kMoneyY - kMoneyGroup0Y)),
            group("Nmenu01", 0.0f, 0.0f, 640.0f, 480.0f, row("PdeadP", kLostX, kLostY)),
            group("Nmenu02", 0.0f, 0.0f, 640.0f, 480.0f, time),
        },
        materials);
}

// A player's panel of the two-player HUDs: the gauge's panes, the held
// kind, the squad, the panel's count and the two sprays' counts with their
// icons, the second player's 215 lower.
std::vector<uint8_t> vsPanelLayout(int player) {
    const float top = player == 0 ? 0.0f : 215.0f;
    std::vector<LayoutPane> panes;
    panes.push_back(group("na_i", kGaugeX - 40.0f, top + 20.0f, 32.0f, 32.0f,
                          {plate("navi", "face_back.bti", 0.0f, 0.0f, 32.0f, 32.0f)}));
    panes.push_back(group("li_i", kGaugeX, top + 20.0f, kGaugeSize, kGaugeSize,
                          {at(plain("back"), 0.0f, 0.0f, kGaugeSize, kGaugeSize),
                           plate("pin1", "ring.bti", 0.0f, 0.0f, kGaugeSize, kGaugeSize),
                           plate("pin2", "ring.bti", 0.0f, 0.0f, kGaugeSize, kGaugeSize)}));
    panes.push_back(plate("mete", "face_back.bti", kGaugeX + kGaugeSize + 4.0f, top + 56.0f, 4.0f, 4.0f));
    panes.push_back(plate("zibi", "bp_b64.bti", 200.0f, top + 20.0f, 24.0f, 24.0f));
    const auto row = [&](const char* a, const char* b, const char* c, float x, float y) {
        panes.push_back(plate(a, "0_32.bti", x, y, kDigitWidth, kDigitHeight));
        panes.push_back(plate(b, "0_32.bti", x - 16.0f, y, kDigitWidth, kDigitHeight));
        panes.push_back(plate(c, "0_32.bti", x - 32.0f, y, kDigitWidth, kDigitHeight));
    };
    row("c_mr", "c_mc", "c_ml", 280.0f, top + 20.0f);
    row("c_lr", "c_lc", "c_ll", 380.0f, top + 20.0f);
    row("dr_r", "dr_c", "dr_l", 280.0f, top + 60.0f);
    row("dy_r", "dy_c", "dy_l", 380.0f, top + 60.0f);
    panes.push_back(named("toyo_01", "spray.bti", 230.0f, top + 60.0f, 16.0f, 20.0f));
    panes.push_back(named("toyo_00", "spray.bti", 330.0f, top + 60.0f, 16.0f, 20.0f));
    return layout(panes);
}

// The marbles' and the 'obake' icon's source pictures (the HUD copies them
// into the panels).
std::vector<uint8_t> vsMarbleLayout() {
    const std::vector<TexturedPicture> marbles = {{"Pb_red", "marble_red.bti", 0.0f, 0.0f, 24.0f, 24.0f},
                                                  {"Pb_yello", "marble_yellow.bti", 0.0f, 0.0f, 24.0f, 24.0f},
                                                  {"Pb_blue", "marble_blue.bti", 0.0f, 0.0f, 24.0f, 24.0f},
                                                  {"Pcup", "marble_cup.bti", 0.0f, 0.0f, 24.0f, 24.0f}};
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    writeTexturedMaterials(w, marbles);
    for (size_t i = 0; i < marbles.size(); ++i) w.block(texturedPicture(marbles[i], i));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> vsObakeLayout() {
    LayoutPane p = picture("obake", 0.0f);
    p.width = p.height = 32.0f;
    return layout({p});
}

} // namespace

std::vector<uint8_t> countDownLayout();

// The challenge HUDs count their last seconds down with the count-down of
// the day's end, which loads its layout from the HUD's archive.
void challengeCountDownFiles(RarcWriter::Dir& scrn, RarcWriter::Dir& timg) {
    scrn.file("count.blo", countDownLayout());
    timg.file("count_glow.bti", solidPicture(sample_colours::kCountGlow));
}

std::vector<uint8_t> hud_vs_rarc() {
    RarcWriter w("res_vs");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    // The archive's lookup lowers the name it is asked for.
    scrn.file("challenge_1p.blo", vsPanelLayout(0));
    scrn.file("challenge_2p.blo", vsPanelLayout(1));
    scrn.file("b_dama.blo", vsMarbleLayout());
    scrn.file("obake_icon.blo", vsObakeLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    hudPictures(timg);
    timg.file("marble_red.bti", solidPicture(sample_colours::kVsMarbleRed));
    timg.file("marble_yellow.bti", solidPicture(sample_colours::kVsMarbleYellow));
    timg.file("marble_blue.bti", solidPicture(sample_colours::kVsMarbleBlue));
    timg.file("marble_cup.bti", solidPicture(sample_colours::kVsCup));
    return w.build();
}

std::vector<uint8_t> hud_challenge_2p_rarc() {
    RarcWriter w("res_challenge_2p");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    // The archive's lookup lowers the name it is asked for.
    scrn.file("challenge_1p.blo", vsPanelLayout(0));
    scrn.file("challenge_2p.blo", vsPanelLayout(1));
    scrn.file("2p_challenge_brask.blo", challengeMoneyLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    hudPictures(timg);
    challengeCountDownFiles(scrn, timg);
    return w.build();
}

std::vector<uint8_t> hud_challenge_1p_rarc() {
    RarcWriter w("res_challenge_1p");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("cave_zibbet.blo", counterLayout(true));
    // The archive's lookup lowers the name it is asked for.
    scrn.file("2p_challenge_brask.blo", challengeMoneyLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    commonHud(scrn, timg);
    timg.file("cave_mark.bti", solidPicture(sample_colours::kHudCaveMark));
    challengeCountDownFiles(scrn, timg);
    return w.build();
}

std::vector<uint8_t> hud_course_name_rarc(int course) {
    const std::string name = "course_name0" + std::to_string(course);
    RarcWriter w("res_" + name);
    w.root().dir("scrn", "SCRN").file(name + ".blo", courseNameLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file(name + ".bck", stillBannerTransform());
    anim.file(name + ".btk", loopingTexMtxAnimation());
    anim.file(name + ".bpk", stillBannerColours());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("banner_title.bti", solidPicture(sample_colours::kBannerTitle));
    timg.file("banner_cut.bti", solidPicture(sample_colours::kBannerCutOut));
    return w.build();
}

std::vector<uint8_t> hud_floor_name_rarc() {
    RarcWriter w("res_floor_name_eng_pal");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("font_name.blo", floorNameLayout());
    scrn.file("new_font_0_eng_pal.blo", fontLayout());
    scrn.file("vs_title_rule_window.blo", ruleWindowLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("vs_title_rule_window.btk", loopingTexMtxAnimation());
    anim.file("vs_title_rule_window_02.btk", loopingTexMtxAnimation());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    for (int d = 0; d < 11; ++d)
        timg.file(kDigitNames[d], solidPicture(d < 10 ? sample_colours::hudDigit(d) : sample_colours::kHudMark));
    timg.file("floor_plate.bti", solidPicture(sample_colours::kBannerFloorPlate));
    timg.file("glyph.bti", solidPicture(sample_colours::kBannerGlyph));
    return w.build();
}

// The count-down's glow and its eleven digits, all at the place of digit 10.
std::vector<uint8_t> countDownLayout() {
    std::vector<LayoutPane> panes;
    panes.push_back(
        plate("gath", "count_glow.bti", kCountX - 40.0f, kCountY - 20.0f, kCountWidth + 80.0f, kCountHeight + 40.0f));
    for (int d = 0; d <= 10; ++d) {
        const std::string tag = std::string("cd") + char('0' + d / 10) + char('0' + d % 10);
        panes.push_back(plate(tag, kDigitNames[d < 10 ? d : 10], kCountX, kCountY, kCountWidth, kCountHeight));
    }
    return layout(panes);
}

// The sunset warning: the echo copies at the word's and the sun's place,
// the glow group over the sun, the white box after it, then the word and
// the sun. The white box is a picture of its own material, whose blending
// the warning sets: it shows where the glow group's white pane left alpha.
std::vector<uint8_t> hurryUpLayout() {
    LayoutPane whiteBox = at(picture("sunw"), kHurrySunX, kHurryY, kHurrySize, kHurrySize);
    whiteBox.material = 0;
    return layout(
        {
            plate("sun2", "hurry_sun.bti", kHurrySunX, kHurryY, kHurrySize, kHurrySize),
            plate("hur2", "hurry_word.bti", kHurryWordX, kHurryY, kHurryWordWidth, kHurrySize),
            group("sunl", kHurrySunX, kHurryY, kHurrySize, kHurrySize,
                  {plate("glow", "hurry_glow.bti", 0.0f, 0.0f, kHurrySize, kHurrySize)}),
            whiteBox,
            plate("sund", "hurry_sun.bti", kHurrySunX, kHurryY, kHurrySize, kHurrySize),
            plate("hurr", "hurry_word.bti", kHurryWordX, kHurryY, kHurryWordWidth, kHurrySize),
        },
        {{"sunw", "sunh_w.bti", kHurrySunX, kHurryY, kHurrySize, kHurrySize}});
}

// The black frame round the opening, the revealed pictures and the capsule
// in the middle.
std::vector<uint8_t> gameOverLayout() {
    return layout({
        plate("back", "go_back.bti", 0.0f, 0.0f, 640.0f, 480.0f),
        named("efect_00", "go_effect.bti", 120.0f, 140.0f, 160.0f, 200.0f),
        named("efect_01", "go_effect.bti", 360.0f, 140.0f, 160.0f, 200.0f),
        named("kuronuki", "go_black.bti", 0.0f, 0.0f, 640.0f, 40.0f),
        plate("kuro_u", "go_black.bti", 0.0f, 0.0f, 640.0f, 20.0f),
        plate("kuro_d", "go_black.bti", 0.0f, 460.0f, 640.0f, 20.0f),
        plate("kuro_l", "go_black.bti", 0.0f, 0.0f, 20.0f, 480.0f),
        plate("kuro_r", "go_black.bti", 620.0f, 0.0f, 20.0f, 480.0f),
        named("capsule", "go_capsule.bti", 280.0f, 200.0f, 80.0f, 80.0f),
    });
}

// The layout's animations after its name: the game over's screen transform
// and every screen's two texture animations (the layouts name no material
// they move, so the pictures stand still while the animations run).
namespace {
void gameOverAnimations(RarcWriter::Dir& anim, const std::string& layoutName) {
    const std::string base = layoutName.substr(0, layoutName.size() - std::string(".blo").size());
    if (base == "gameover_gameover") anim.file(base + ".bck", stillBannerTransform());
    anim.file(base + ".btk", loopingTexMtxAnimation());
    anim.file(base + "_02.btk", loopingTexMtxAnimation());
}
} // namespace

std::vector<uint8_t> hud_game_over_rarc(const char* root, const char* layoutName) {
    RarcWriter w(root);
    w.root().dir("scrn", "SCRN").file(layoutName, gameOverLayout());
    gameOverAnimations(w.root().dir("anim", "ANIM"), layoutName);
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("go_back.bti", solidPicture(sample_colours::kGameOverBack));
    timg.file("go_effect.bti", solidPicture(sample_colours::kGameOverEffect));
    timg.file("go_black.bti", solidPicture({0, 0, 0}));
    timg.file("go_capsule.bti", solidPicture(sample_colours::kGameOverCapsule));
    return w.build();
}

std::vector<uint8_t> hud_ground_rarc(WatchArt art) {
    RarcWriter w("res_ground");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("sun_meter.blo", sunMeterLayout());
    scrn.file("gr_zibbet.blo", counterLayout(false));
    scrn.file("count.blo", countDownLayout());
    scrn.file("sund.blo", hurryUpLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    commonHud(scrn, timg);
    timg.file("count_glow.bti", solidPicture(sample_colours::kCountGlow));
    timg.file("hurry_word.bti", solidPicture(sample_colours::kHurryWord));
    timg.file("hurry_sun.bti", solidPicture(sample_colours::kHurrySun));
    timg.file("hurry_glow.bti", solidPicture(sample_colours::kHurryGlow));
    timg.file("sunh_w.bti", solidPicture(sample_colours::kHurryWhite));
    timg.file("sun_bar.bti", solidPicture(sample_colours::kHudSunBar));
    timg.file("sun_rays.bti", solidPicture(sample_colours::kHudSunRays));
    timg.file("sun_disc.bti", solidPicture(sample_colours::kHudSunDisc));
    if (art == WatchArt::Carried) watchGroundPictures(timg);
    return w.build();
}

std::vector<uint8_t> hud_cave_rarc() {
    RarcWriter w("res_cave");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("cave_zibbet.blo", counterLayout(true));
    scrn.file("grand_cave_brask.blo", moneyLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    commonHud(scrn, timg);
    timg.file("cave_mark.bti", solidPicture(sample_colours::kHudCaveMark));
    watchCavePictures(timg);
    return w.build();
}

void hud_watch_menu_item_pictures(RarcWriter::Dir& timg) {
    timg.file("sp_bottle_new.bti", solidPicture({210, 220, 235}));
    timg.file("sp_water_tmp.bti", solidPicture({250, 250, 250}));
}

std::vector<uint8_t> hud_ground_archive(WatchArt art) { return yaz0_compress(hud_ground_rarc(art)); }
std::vector<uint8_t> hud_cave_archive() { return yaz0_compress(hud_cave_rarc()); }

std::vector<SampleDiscFile> sample_hud_files() {
    return {
        {"new_screen/eng/res_ground.szs", hud_ground_archive()},
        {"new_screen/eng/res_cave.szs", hud_cave_archive()},
        {"new_screen/eng/res_challenge_1p.szs", yaz0_compress(hud_challenge_1p_rarc())},
        {"new_screen/eng/res_vs.szs", yaz0_compress(hud_vs_rarc())},
        {"new_screen/eng/res_challenge_2p.szs", yaz0_compress(hud_challenge_2p_rarc())},
        {"new_screen/eng/res_course_name00.szs", yaz0_compress(hud_course_name_rarc())},
        {"new_screen/eng/res_course_name01.szs", yaz0_compress(hud_course_name_rarc(1))},
        {"new_screen/eng/res_floor_name_eng_pal.szs", yaz0_compress(hud_floor_name_rarc())},
    };
}

} // namespace zbtest
