#include "tests/support/sample_disc_title.h"

#include <cstdio>
#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/console_texture_writer.h"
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

// A letter picture: a 16 x 16 opaque block.
std::vector<uint8_t> letterPicture() { return solidPicture(sample_colours::kTitleLetter); }

// One row of the menu: its word's letters, its creature picture and its
// cursor icons. The challenge row carries twelve letters, enough for every
// row built from it.
LayoutPane menuRow(const char* tag, const char* pictures, const char* left, const char* right, float y, int letters) {
    LayoutPane row = plain(tag, y);
    // The row's word, drawn as a plate below where its letters stand.
    row.children.push_back(plate("Pword", "title_row.bti", 0, 4, title_layout::kRowWordWidth, 12));
    for (int i = 0; i < letters; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "Pch%02d", i);
        row.children.push_back(picture(name, float(i) * 20));
    }
    row.children.push_back(picture(std::string(pictures) + "00", -40));
    row.children.push_back(picture(left, -60));
    row.children.push_back(picture(right, 260));
    return row;
}

} // namespace

std::vector<uint8_t> title_screen_rarc(const std::string& letters) {
    RarcWriter w("title");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");

    LayoutPane menu = plain("Nmenu", title_layout::kMenuY);
    menu.x = title_layout::kMenuX;
    const struct {
        const char *tag, *pictures, *left, *right;
    } rows[] = {
        {"Ngame", "Pziga", "Pgail", "Pgair"},    {"Nvs", "Pzivs", "Pvsil", "Pvsir"},
        {"Nchallen", "Pzich", "Pchil", "Pchir"}, {"Noption", "Pziop", "Popil", "Popir"},
        {"Nhiscore", "Pzihs", "Phiil", "Phiir"}, {"Nomake", "Pziom", "Pomil", "Pomir"},
    };
    float y = 0;
    for (const auto& r : rows) {
        const bool challenge = std::string(r.tag) == "Nchallen";
        menu.children.push_back(menuRow(r.tag, r.pictures, r.left, r.right, y, challenge ? 12 : 0));
        y += 30;
    }
    scrn.file("title_menu_6.blo", layout({menu}));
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
    anim.file("title_menu_6.bck", stillTransform(1300));
    anim.file("title_menu_5.bck", stillTransform(1300));
    for (char c : letters) timg.file(std::string("title_al_") + c + ".bti", letterPicture());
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
