#include "tests/support/sample_disc_title.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/drawn_font.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;

// A screen's transform animation of `frames` frames that moves nothing.
std::vector<uint8_t> stillTransform(int16_t frames) {
    AnkBlock block;
    block.frames = frames;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

// A colour animation of `frames` frames that names no material.
std::vector<uint8_t> stillColours(int16_t frames) {
    PaBlock block;
    block.key = true;
    block.frames = frames;
    return anmFile("bpk1", {block.bytes()});
}

// A picture of a drawn letter (the letter's capital in the title's bold
// face, light ink over clear), drawn smaller by its pane.
std::vector<uint8_t> letterPicture(char c) {
    constexpr int kSize = drawn_font::kTitleLetterSize;
    const std::vector<uint8_t> ink = drawn_font::titleLetterCoverage(c);
    const sample_colours::Rgb colour = sample_colours::kTitleLetter;
    TimgFields f;
    f.width = f.height = kSize;
    f.transparency = 1; // the picture's alpha cuts the letter out
    return write_timg(f, tex::tile_rgba8(kSize, kSize, [&](uint32_t x, uint32_t y) {
                          return tex::Rgba{colour[0], colour[1], colour[2], ink[y * kSize + x]};
                      }));
}

std::string wordPictureName(char c) { return std::string("title_wd_") + c + ".bti"; }

// The left edges of a word's letter panes, the word centred on the row as
// the added rows' words are: each letter advances by its glyph's advance at
// the pane's scale.
std::vector<float> letterPlaces(const std::string& word) {
    std::vector<float> places;
    float x = 0;
    for (char c : word) {
        places.push_back(x);
        x += float(drawn_font::titleGlyphs().of(char(std::toupper(static_cast<unsigned char>(c)))).advance) *
                 title_layout::kLetterPane / float(drawn_font::kTitleLetterSize) +
             title_layout::kLetterGap;
    }
    const float span = places.empty() ? 0 : places.back();
    for (float& p : places) p -= span / 2;
    return places;
}

// A cursor icon: a plain pane on the row's origin that the row's joint of
// the menu's animations grows and shrinks, holding the arrow's picture.
LayoutPane cursorIcon(const char* tag, int joint, const char* image, float x) {
    LayoutPane icon = plain(tag);
    icon.anmIndex = uint16_t(joint);
    icon.children.push_back(plate("Pcur", image, x, 0, title_layout::kLetterPane, title_layout::kLetterPane));
    return icon;
}

// One row of the menu: its word's letters and the plate right of them, its
// creature picture and its cursor icons. The challenge row's letters are its
// twelve 'PchNN' panes, enough for every row built from it (the letters past
// its word clear); the other rows' letters have tags of their own.
struct MenuRow {
    const char *tag, *pictures, *left, *right, *word;
};
// The challenge row's letters have tags of more than four letters: each
// draws its picture through a material of the layout's, one per letter.
// The letters past the word draw a clear picture until a row built from the
// challenge row gives them its letters (a picture without a material has no
// texture to replace).
constexpr const char* kClearLetter = "title_wd_clear.bti";
std::vector<TexturedPicture> challengeMaterials() {
    std::vector<TexturedPicture> materials;
    const std::string word = title_layout::kRowWords[2];
    for (int i = 0; i < title_layout::kTemplateLetters; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "Pch%02d", i);
        materials.push_back({name, size_t(i) < word.size() ? wordPictureName(word[size_t(i)]) : kClearLetter});
    }
    return materials;
}

LayoutPane letterPane(const char* tag, float x, uint16_t material) {
    LayoutPane p = laidAt(picture(tag), x, 0, title_layout::kLetterPane, title_layout::kLetterPane);
    p.material = material;
    return p;
}

LayoutPane menuRow(const MenuRow& r, int joint, float y) {
    LayoutPane row = plain(r.tag, y);
    row.children.push_back(plate("Pword", "title_row.bti", title_layout::kRowPlateX, title_layout::kRowPlateY,
                                 title_layout::kRowPlateWidth, title_layout::kRowPlateHeight));
    const bool challenge = std::string(r.tag) == "Nchallen";
    const std::string word = r.word;
    const std::vector<float> places = letterPlaces(word);
    const int letters = challenge ? title_layout::kTemplateLetters : int(word.size());
    for (int i = 0; i < letters; ++i) {
        char name[8];
        if (challenge)
            std::snprintf(name, sizeof name, "Pch%02d", i);
        else
            std::snprintf(name, sizeof name, "L%.2s%02d", r.pictures + 3, i);
        if (challenge)
            row.children.push_back(
                letterPane(name, size_t(i) < word.size() ? places[size_t(i)] : float(i) * 20, uint16_t(i)));
        else
            row.children.push_back(plate(name, wordPictureName(word[size_t(i)]), places[size_t(i)], 0,
                                         title_layout::kLetterPane, title_layout::kLetterPane));
    }
    row.children.push_back(picture(std::string(r.pictures) + "00", -40));
    row.children.push_back(cursorIcon(r.left, joint, "title_cursor_l.bti", title_layout::kLeftCursorX));
    row.children.push_back(cursorIcon(r.right, joint, "title_cursor_r.bti", title_layout::kRightCursorX));
    return row;
}

// The row's cursor scale over the menu's frames: none up to its icons'
// appearance (and not before the intros' end at frame 100, where every row
// not chosen rests), full through its wait, none again after.
struct IconFrames {
    float appear, shown, waitEnd;
};
constexpr IconFrames kIconFrames[6] = {{95, 109, 229},  {295, 309, 429},  {494, 509, 629},
                                       {694, 709, 829}, {894, 909, 1029}, {1094, 1109, 1229}};
constexpr int16_t kMenuFrames = 1300;
constexpr float kIntroEnd = 100;

// The menu's animations: a joint per row (its cursor icons' scale across
// and down), every other track still.
std::vector<uint8_t> menuTransform() {
    AnkBlock block;
    block.frames = kMenuFrames;
    block.joints = 6;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    for (const IconFrames& f : kIconFrames) {
        const uint16_t first = uint16_t(block.scales.size());
        const float keys[][2] = {{0, 0},
                                 {std::max(f.appear, kIntroEnd), 0},
                                 {f.shown, 1},
                                 {f.waitEnd, 1},
                                 {f.waitEnd + 1, 0},
                                 {float(kMenuFrames), 0}};
        for (const auto& k : keys) block.scales.insert(block.scales.end(), {k[0], k[1], 0});
        const AnmTrack still{1, 0, 0}, grows{uint16_t(std::size(keys)), first, 0};
        // Per axis: scale, rotation, translation; the pane's down is the z axis.
        for (const AnmTrack& t : {grows, still, still, still, still, still, grows, still, still})
            block.table.push_back(t);
    }
    return anmFile("bck1", {block.bytes()});
}

} // namespace

std::vector<uint8_t> title_screen_rarc(const std::string& letters) {
    RarcWriter w("title");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");

    LayoutPane menu = plain("Nmenu", title_layout::kMenuY);
    menu.x = title_layout::kMenuX;
    const MenuRow rows[] = {
        {"Ngame", "Pziga", "Pgail", "Pgair", title_layout::kRowWords[0]},
        {"Nvs", "Pzivs", "Pvsil", "Pvsir", title_layout::kRowWords[1]},
        {"Nchallen", "Pzich", "Pchil", "Pchir", title_layout::kRowWords[2]},
        {"Noption", "Pziop", "Popil", "Popir", title_layout::kRowWords[3]},
        {"Nhiscore", "Pzihs", "Phiil", "Phiir", title_layout::kRowWords[4]},
        {"Nomake", "Pziom", "Pomil", "Pomir", title_layout::kRowWords[5]},
    };
    float y = 0;
    for (int r = 0; r < 6; ++r) {
        menu.children.push_back(menuRow(rows[r], r, y));
        y += title_layout::kRowPitch;
    }
    scrn.file("title_menu_6.blo", layout({menu}, challengeMaterials()));
    for (char v : {'a', 'b', 'c', 'd'}) {
        const std::string name = std::string("push_start_") + v;
        scrn.file(name + ".blo", layout({plate("Ppush", "title_push.bti", 220, title_layout::kPressStartY, 200, 40)}));
        anim.file(name + ".bck", stillTransform(60));
        anim.file(name + ".bpk", stillColours(60));
    }
    scrn.file(
        "tm_back.blo",
        layout({plate("Pback", "title_back.bti", 0, title_layout::kBackdropY, 640, 480 - title_layout::kBackdropY)}));
    scrn.file("tm_2003velmora.blo", layout({plate("Plogo", "title_logo.bti", 520, 16, 100, 30)}));
    timg.file("title_row.bti", solidPicture(sample_colours::kTitleMenuRow));
    timg.file("title_push.bti", solidPicture(sample_colours::kTitlePressStart));
    timg.file("title_back.bti", solidPicture(sample_colours::kTitleBackdrop));
    timg.file("title_logo.bti", solidPicture(sample_colours::kTitleMakerLogo));
    // Both modes' animations move the same cursors.
    anim.file("title_menu_6.bck", menuTransform());
    anim.file("title_menu_5.bck", menuTransform());
    for (char c : letters) timg.file(std::string("title_al_") + c + ".bti", letterPicture(c));
    std::string wordLetters;
    for (const char* word : title_layout::kRowWords)
        for (const char* c = word; *c; ++c)
            if (wordLetters.find(*c) == std::string::npos) wordLetters += *c;
    for (char c : wordLetters) timg.file(wordPictureName(c), letterPicture(c));
    timg.file(kClearLetter, letterPicture(' '));
    timg.file("title_cursor_l.bti", letterPicture('>'));
    timg.file("title_cursor_r.bti", letterPicture('<'));
    return w.build();
}

namespace {

// The logo coordinates: five groups of `points` points, each a row across
// the middle of the view, group 0 at the top.
std::string coordinates(int points) {
    std::string text;
    for (int g = 0; g < 5; ++g) {
        text += std::to_string(points) + "\n";
        for (int i = 0; i < points; ++i)
            text += std::to_string(title_scene::kRowLeft + float(i) * title_scene::kRowStep) + " " +
                    std::to_string(title_scene::rowY(g)) + "\n";
    }
    return text;
}

std::vector<uint8_t> flatModel(const sample_colours::Rgb& c, float width, float height) {
    return buildModelFile(boxModel({c[0], c[1], c[2], 255}, width, height)).bytes;
}

// A joint animation of `frames` frames holding its one joint `height` up.
std::vector<uint8_t> raisedTransform(int16_t frames, float height) {
    AnkBlock block;
    block.frames = frames;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0, height};
    block.table.assign(9, {1, 0, 0});
    block.table[5] = {1, 1, 0};
    return anmFile("bck1", {block.bytes()});
}

} // namespace

namespace {

// The scene's parameter texts and logo coordinates.
void writeSceneTexts(RarcWriter& w) {
    RarcWriter::Dir& param = w.root().dir("param", "PARA");
    param.file("param_title.txt", ParamTextWriter("\r\n")
                                      .begin("TTitleParameters")
                                      .entry("tp21", 4, "2.000000", "PressStart開始時間(秒)")
                                      .entry("tp22", 4, "3.500000", "キー受けつけ開始時間(秒)")
                                      .end()
                                      .str());
    // Every season's fog begins beyond the ground, so that the flat colours
    // show as they are; the lights are the defaults but for a grey ambient.
    for (const char* season : {"spring", "summer", "autumn", "winter"}) {
        param.file(std::string("param_fog_") + season + ".txt", ParamTextWriter("\r\n")
                                                                    .begin("TTitleFogParameters")
                                                                    .entry("fg10", 1, "1", "フォグ有効無効")
                                                                    .entry("fg00", 4, "1024.000000", "start z")
                                                                    .entry("fg01", 4, "12800.000000", "end z")
                                                                    .end()
                                                                    .str());
        param.file(std::string("param_light_") + season + ".txt", ParamTextWriter("\r\n")
                                                                      .begin("TAmbParms")
                                                                      .entry("tl00", 4, "64", "アンビエント色R")
                                                                      .entry("tl01", 4, "64", "アンビエント色G")
                                                                      .entry("tl02", 4, "64", "アンビエント色B")
                                                                      .end()
                                                                      .begin("メインライト")
                                                                      .end()
                                                                      .begin("スペキュラライト")
                                                                      .end()
                                                                      .str());
    }
    w.root()
        .dir("logo", "LOGO")
        .file("coordinate_eng", coordinates(title_scene::kRowPoints))
        .file("coordinate_Velmora", coordinates(4));
}

} // namespace

std::vector<uint8_t> title_scene_rarc(TitleSceneTexts texts) {
    RarcWriter w("title");
    if (texts == TitleSceneTexts::kWith) writeSceneTexts(w);
    RarcWriter::Dir& zibbet = w.root().dir("zibbet", "ZIBB");
    const char* colours[5] = {"red", "yellow", "blue", "black", "white"};
    for (int c = 0; c < 5; ++c)
        zibbet.file(std::string("title_") + colours[c] + "_zibbi.bmd",
                    flatModel(sample_colours::kTitleCreatures[c], title_scene::kCreatureWidth, 2.0f));
    zibbet.file("wait.bck", stillTransform(40)).file("wave.bck", stillTransform(40));
    // The visitors' models, a little wider than a creature, and their joint
    // animations.
    w.root()
        .dir("derede", "DERE")
        .file("swallow_model.bmd", flatModel(sample_colours::kTitleDerede, 1.5f * title_scene::kCreatureWidth, 3.0f))
        .file("move1.bck", stillTransform(40))
        .file("waitact1.bck", stillTransform(40))
        .file("attack.bck", stillTransform(40))
        .file("waitact2.bck", stillTransform(40));
    w.root()
        .dir("kogane", "KOGA")
        .file("kogane_title.bmd", flatModel(sample_colours::kTitleKogane, 1.5f * title_scene::kCreatureWidth, 3.0f))
        .file("kogane_move.bck", stillTransform(40))
        .file("kogane_wait.bck", stillTransform(40));
    return w.build();
}

std::vector<uint8_t> title_season_rarc(const char* name) {
    RarcWriter w(name);
    ModelFileContents rig = boxModel({0, 0, 0, 255}, 0.01f, 0.01f);
    rig.jointNames = {"black_plane"};
    w.root()
        .file("opening.bmd", flatModel(sample_colours::kTitleGround, 4000.0f, 1.0f))
        .file("opening_wait.bck", stillTransform(60))
        .file("opening_kaze.bck", stillTransform(60))
        .file("enemy.bmd", flatModel(sample_colours::kTitleGround, 0.01f, 0.01f))
        .file("enemy.bck", stillTransform(60))
        .file("cam.bmd", buildModelFile(rig).bytes)
        .file("cam.bck", raisedTransform(60, title_scene::kCameraJointHeight))
        .file("cam.brk", still_look());
    return w.build();
}

namespace {

std::vector<uint8_t> sceneArchive() { return yaz0_compress(title_scene_rarc()); }
std::vector<uint8_t> seasonArchive(const char* name) { return yaz0_compress(title_season_rarc(name)); }

} // namespace

std::vector<SampleDiscFile> sample_title_files() {
    return {
        {"new_screen/eng/title.szs", yaz0_compress(title_screen_rarc(kTitleLetters))},
        {"user/Quillory/title/title.szs", sceneArchive()},
        {"user/Quillory/title/bg_spring.szs", seasonArchive("bg_spring")},
        {"user/Quillory/title/bg_summer.szs", seasonArchive("bg_summer")},
        {"user/Quillory/title/bg_autumn.szs", seasonArchive("bg_autumn")},
        {"user/Quillory/title/bg_winter.szs", seasonArchive("bg_winter")},
    };
}

} // namespace zbtest
