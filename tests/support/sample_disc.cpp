#include "tests/support/sample_disc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include <xxhash.h>

#include "tests/support/anm_file_writer.h"
#include "tests/support/captain_files.h"
#include "tests/support/effect_archives.h"
#include "tests/support/glass_archives.h"
#include "tests/support/caption_writer.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/course_map_files.h"
#include "tests/support/disc_writer.h"
#include "tests/support/drawn_font.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/onyon_entry_writer.h"
#include "tests/support/sample_disc_onion.h"
#include "tests/support/course_files.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/movie_list_text.h"
#include "tests/support/message_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_areas.h"
#include "tests/support/sample_disc_randomizer.h"
#include "tests/support/sample_disc_cave.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_families.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/sample_disc_plants.h"
#include "tests/support/sample_disc_sound.h"
#include "tests/support/sample_disc_spider.h"
#include "tests/support/sample_disc_swarms.h"
#include "tests/support/sample_disc_work_items_b.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_contena.h"
#include "tests/support/sample_disc_course_files.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/sample_disc_file_select.h"
#include "tests/support/sample_disc_memory_card.h"
#include "tests/support/sample_disc_save.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/sample_disc_banners.h"
#include "tests/support/sample_disc_world_map.h"
#include "tests/support/sample_disc_hiscore.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_result.h"
#include "tests/support/sample_disc_zukan.h"
#include "tests/support/sample_disc_title.h"
#include "tests/support/sample_disc_work_items.h"
#include "tests/support/stage_parm_files.h"
#include "tests/support/thp_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

namespace fs = std::filesystem;
using sample_colours::Rgb;

// ---- Pictures ----

// The letters the pictures spell, 5 x 7 each ('#' set).
struct Glyph {
    char letter;
    const char* rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
};

const Glyph* glyph_of(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == c) return &g;
    return nullptr; // a space
}

// A picture being drawn: one colour per texel, alpha 0 or 255.
struct Canvas {
    uint32_t width, height;
    std::vector<tex::Rgba> texels;

    Canvas(uint32_t w, uint32_t h, tex::Rgba fill) : width(w), height(h), texels(size_t(w) * h, fill) {}
    void put(uint32_t x, uint32_t y, tex::Rgba c) {
        if (x < width && y < height) texels[size_t(y) * width + x] = c;
    }
    // `text` centred, each glyph pixel a square of `scale` texels, one blank
    // glyph column between letters.
    void text(std::string_view line, uint32_t scale, uint32_t top, tex::Rgba c) {
        const uint32_t advance = 6 * scale;
        const uint32_t wide = uint32_t(line.size()) * advance - scale;
        const uint32_t left = wide < width ? (width - wide) / 2 : 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph* g = glyph_of(line[i]);
            if (!g) continue;
            for (uint32_t row = 0; row < 7; ++row)
                for (uint32_t col = 0; col < 5; ++col)
                    if (g->rows[row][col] == '#')
                        for (uint32_t dy = 0; dy < scale; ++dy)
                            for (uint32_t dx = 0; dx < scale; ++dx)
                                put(left + uint32_t(i) * advance + col * scale + dx, top + row * scale + dy, c);
        }
    }
    void disc(tex::Rgba c) {
        const float r = float(width) / 2.0f;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - float(height) / 2.0f;
                if (dx * dx + dy * dy <= r * r) put(x, y, c);
            }
    }
};

constexpr tex::Rgba opaque(Rgb c) { return {c[0], c[1], c[2], 255}; }
constexpr tex::Rgba kClear = {0, 0, 0, 0};

// RGB5A3: opaque texels as 1rrrrrgggggbbbbb, clear ones as alpha 0.
uint16_t rgb5a3(const tex::Rgba& c) {
    if (c[3] < 128) return 0;
    return uint16_t(0x8000 | (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
}

std::vector<uint8_t> picture_file(const Canvas& canvas) {
    TimgFields f;
    f.format = 5; // RGB5A3
    f.transparency = 1;
    f.width = uint16_t(canvas.width);
    f.height = uint16_t(canvas.height);
    const auto image = tex::tile(canvas.width, canvas.height, 16, [&](uint32_t x, uint32_t y) {
        return uint32_t(rgb5a3(canvas.texels[size_t(y) * canvas.width + x]));
    });
    return write_timg(f, image);
}

// The same picture as RGBA8, for the pictures the 3D pass draws.
std::vector<uint8_t> rgba8_picture_file(const Canvas& canvas) {
    TimgFields f;
    f.width = uint16_t(canvas.width);
    f.height = uint16_t(canvas.height);
    return write_timg(f, tex::tile_rgba8(canvas.width, canvas.height, [&](uint32_t x, uint32_t y) {
                          return canvas.texels[size_t(y) * canvas.width + x];
                      }));
}

std::vector<uint8_t> warning_picture() {
    Canvas c(152, 112, opaque(sample_colours::kWarning));
    c.text("SAMPLE DISC", 2, 42, opaque(sample_colours::kWarningText));
    return picture_file(c);
}

std::vector<uint8_t> press_start_picture() {
    Canvas c(152, 12, kClear);
    c.text("PRESS START", 1, 2, opaque(sample_colours::kPressStart));
    return picture_file(c);
}

std::vector<uint8_t> logo_picture() {
    Canvas c(376, 104, opaque(sample_colours::kLogoPlate));
    c.text("SAMPLE DISC", 5, 35, kClear);
    return picture_file(c);
}

std::vector<uint8_t> sound_mark_picture() {
    Canvas c(232, 112, opaque(sample_colours::kSoundMark));
    c.text("SAMPLE", 4, 42, opaque({255, 255, 255}));
    return picture_file(c);
}

std::vector<uint8_t> creature_picture(Rgb colour) {
    Canvas c(16, 16, kClear);
    c.disc(opaque(colour));
    return picture_file(c);
}

// ---- Models, animations, sound ----

// One joint standing still for `frames` frames: each of its nine tracks one
// value (scale 1, rotation and translation 0).
template <class Block>
std::vector<uint8_t> still_joint(const char* kind, typename decltype(Block::table)::value_type track, int frames = 2) {
    Block block;
    block.frames = decltype(block.frames)(frames);
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    block.table.assign(9, track);
    return anmFile(kind, {block.bytes()});
}

// As a frame-by-frame animation (the Zibbis' wait).
std::vector<uint8_t> still_animation() { return still_joint<AnfBlock>("bca1", {1, 0}); }

// The audio init data: an empty bank list, an empty wave-system list, the end.
std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// ---- Archives ----

std::vector<uint8_t> boot_archive() {
    RarcWriter w("boot_us");
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("velmora_376x104.bti", logo_picture());
    timg.file("dolby_mark.bti", sound_mark_picture());
    const std::pair<const char*, Rgb> creatures[] = {{"title_red_5a3.bti", {230, 30, 30}},
                                                     {"title_yellow_5a3.bti", {250, 220, 20}},
                                                     {"title_blue_5a3.bti", {30, 90, 240}},
                                                     {"title_white_5a3.bti", {250, 250, 250}},
                                                     {"title_violet_5a3.bti", {160, 60, 220}}};
    for (const auto& [name, colour] : creatures) timg.file(name, creature_picture(colour));
    return compressed_archive(w);
}

std::vector<uint8_t> hiscore_archive() {
    RarcWriter w("res_hiscoreTexture");
    Canvas back(32, 32, opaque({255, 140, 0}));
    back.text("S", 3, 5, opaque({255, 255, 255}));
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("hiscore_back.bti", picture_file(back));
    // The high-score list's category pictures, which the title hands it.
    for (int n = 0; n < 16; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "hi_score_%02d.bti", n);
        timg.file(name, screen_layout::solidPicture(sample_colours::hiScoreCategory(n)));
    }
    return compressed_archive(w);
}

// The game textures: the life gauge's ring (a band round the pie, which
// covers its inner part) and the carry count's twelve cells (the digits 0-9,
// the slash, the money sign), each cell a plain block the count's colour
// tints. Flat colours no other thing on the course shows.
std::vector<uint8_t> life_gauge_ring_picture() {
    constexpr uint32_t kSide = 32;
    Canvas c(kSide, kSide, kClear);
    const float middle = float(kSide) / 2.0f;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            const float r = std::hypot(float(x) + 0.5f - middle, float(y) + 0.5f - middle) / middle;
            if (r > 0.55f && r <= 1.0f) c.put(x, y, opaque(sample_colours::kLifeGaugeRing));
        }
    return rgba8_picture_file(c);
}

std::vector<uint8_t> carry_count_cells_picture() {
    constexpr uint32_t kCell = 16, kCells = 12;
    Canvas c(kCell * kCells, kCell, kClear);
    for (uint32_t y = 2; y < kCell - 2; ++y)
        for (uint32_t x = 0; x < kCell * kCells; ++x)
            if (x % kCell >= 3 && x % kCell < kCell - 3) c.put(x, y, opaque(sample_colours::kCarryCountCells));
    return rgba8_picture_file(c);
}

std::vector<uint8_t> game_textures_archive() {
    RarcWriter w("gameTex");
    w.root().file("lifegauge.bti", life_gauge_ring_picture());
    w.root().file("item_0_9.bti", carry_count_cells_picture());
    // The buttons that messages show inline.
    for (auto& [name, picture] : message_files::buttonPictures()) w.root().file(name, picture);
    return compressed_archive(w);
}

// The motions whose key events the captains' and the Zibbis' states wait
// for: the throw lets go of the Zibbi at its action key; a Zibbi's blow, from
// the ground or clinging, lands between its action and closing keys and
// throws its spark at the hit-effect key.
constexpr int kThrowMotion = 33;
constexpr int kGroundAttackMotion = 2;
constexpr int kStickAttackMotion = 27;
constexpr int kKeyAction = 2;
constexpr int kKeyClose = 3;
constexpr int kKeyHitEffect = 100;

// The Zibbis' lift motion and the key on which a carrier has its grip.
constexpr int kZibbiLiftMotion = 40;
constexpr int kZibbiGripKey = 2;
// The pull out of the ground, whose action key is the moment a plucked
// Zibbi leaves it (and its puff plays).
constexpr int kZibbiPluckMotion = 44;

constexpr float kCaptainWidth = 10.0f;
constexpr float kCaptainHeight = 14.0f;
// His body part, a sphere inside his box halfway up: the creatures he walks
// into meet it (the two captains start 23 apart, well clear of each other).
constexpr float kCaptainBodyRadius = 3.0f;

// The captains' archives: each captain a box of the captain's colour, his
// cursor a grey plate, every motion a still one; the Zibbis' leaf and wait motion beside them, their bodies
// with the skeleton the headset's animations bend (arms, face).
std::vector<SampleDiscFile> captain_files() {
    CaptainLook look;
    look.body = box_model(sample_colours::kCaptain, kCaptainWidth, kCaptainHeight);
    // His body, round the box on its one joint: what he walks into meets it.
    CollPartRecord body;
    body.joint = 0;
    body.radius = kCaptainBodyRadius;
    body.offset[1] = kCaptainHeight / 2;
    look.bodyPart = body;
    look.cursor = box_model(sample_colours::kCaptainCursor, 8.0f, 0.5f);
    look.motion = still_key_animation();
    look.motionCount = 80; // every motion a captain plays, the idle ones up to 67 among them
    look.moreMotions = {{"wait.bca", still_animation()}};
    // A carrier takes a pellet up on the lift motion's grip key: without it
    // the Zibbis grip and grip again and never walk off with the pellet.
    look.motionKeys[kZibbiLiftMotion] = {{0, kZibbiGripKey}};
    const std::vector<std::pair<int, int>> blow = {{0, kKeyAction}, {1, kKeyHitEffect}, {1, kKeyClose}};
    look.motionKeys[kThrowMotion] = {{0, kKeyAction}};
    look.motionKeys[kZibbiPluckMotion] = {{0, kKeyAction}};
    look.motionKeys[kGroundAttackMotion] = blow;
    look.motionKeys[kStickAttackMotion] = blow;
    look.zibbiBodies.clear();
    for (const auto& [name, colour] : sample_colours::kZibbis)
        look.zibbiBodies.push_back(
            {std::string(name) + ".bmd",
             buildModelFile(zibbiRiggedModel({colour[0], colour[1], colour[2], 255}, 5.0f, 8.0f)).bytes});
    std::vector<SampleDiscFile> files;
    for (auto& [path, bytes] : captainFiles(look)) files.push_back({path, std::move(bytes)});
    return files;
}

// The Onions' shared model: a tall box of the Onions' colour.
// The start-up's course list: the four areas, their maps in the folders of
// the areas' own names (a new game with every area open needs a second
// course to open; the second holds the creatures whose flight would move the
// first's runs; the third and fourth are sample_disc_areas.h's). The first
// has its own caves and the first day's one-off file (days 0 to 0, no day
// limit); the second its first two of the randomizer catalog's caves.
constexpr std::string_view kCourseList =
    "4 # courses\n"
    "name sample folder user/Tervane/map/tutorial yovan_folder user/Yovan/map/tutorial route route.txt end\n"
    "1 day1.txt 0 0 -1 0 3 t_01 2 sprouting_grotto.txt t_02 0 trial_cave.txt t_03 1 boss_floor.txt 0 # day-range "
    "files (name, first day, last day, day limit), caves (id, treasures, definition), counter limit\n"
    "name second folder user/Tervane/map/forest yovan_folder user/Yovan/map/forest route route.txt end\n"
    "0 0 2 f_01 0 forest_1.txt f_02 0 forest_2.txt 0 # day-range files, caves, counter limit\n";
std::string course_list() { return std::string(kCourseList) + std::string(kLaterAreasCourseList); }
static_assert(kCourseList.find(sample_day_one::kOneOffFile) != std::string_view::npos);

// The projected shadows' texture: a soft dark disc in a clear square. The
// ground under a caster reaches past the texture's square, where the clamped
// edge texels show: they are clear, so only the disc darkens the ground.
std::vector<uint8_t> shadow_texture_archive() {
    constexpr uint32_t kSize = 16;
    constexpr float kRadius = 6.0f;
    Canvas c(kSize, kSize, kClear);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) {
            const float dx = float(x) + 0.5f - kSize / 2.0f, dy = float(y) + 0.5f - kSize / 2.0f;
            if (dx * dx + dy * dy <= kRadius * kRadius) c.put(x, y, {0, 0, 0, 160});
        }
    RarcWriter w("texCaster");
    w.root().file("tex.bti", rgba8_picture_file(c));
    return compressed_archive(w);
}

} // namespace

// The course's look: the ground in its colour, through a texture of that
// colour so that a texture pack can lay its picture over it by the
// texture's name, the backdrop and the pond.
CourseMapLook sample_course_look() {
    CourseMapLook look;
    look.ground = opaque(sample_colours::kGround);
    look.backdrop = opaque(sample_colours::kBackdrop);
    look.waterBoxes = {sample_families::kPond};
    look.groundPaint = GroundPaint::own_colour_texture;
    return look;
}

// The course's own generators: the three Onions (blue, red, yellow, booted)
// in a row before the captain's start, each an item entry of kind "onyn",
// the ship beside them, the treasure by the fire treasure bug, a loose one
// far off, and the creatures.
std::vector<GeneratorRecord> onyons_and_ship() {
    std::vector<GeneratorRecord> records;
    for (int colour = 0; colour < 3; ++colour)
        records.push_back(onyon_generator(colour, sample_onions::kAt[colour][0], sample_onions::kAt[colour][1]));
    records.push_back(sample_ship_generator());
    return records;
}

std::string sample_course_generators(const SproutPlaces& sprouts, const std::vector<GeneratorRecord>& more) {
    std::vector<GeneratorRecord> records = onyons_and_ship();
    records.push_back(sample_treasure_generator());
    records.push_back(sample_loose_treasure_generator());
    for (GeneratorRecord& creature : sample_creature_generators(sprouts)) records.push_back(std::move(creature));
    records.insert(records.end(), more.begin(), more.end());
    return generatorFileText("v0.1", records);
}

namespace {

// The second course: the first's ground without its pond, the Onions and
// the ship where the first has them, a swarm of butterflies, a Miulin with
// its own and an ordinary group of yellow Zibbet.
CourseMapLook second_course_look() {
    CourseMapLook look = sample_course_look();
    look.waterBoxes.clear();
    return look;
}

std::string second_course_generators() {
    std::vector<GeneratorRecord> records = onyons_and_ship();
    // The Miulin first: born before the swarm, it has its five butterflies
    // of the pool's ten, and the swarm the rest.
    records.push_back(sample_second_area_miulin_generator());
    records.push_back(sample_second_area_swarm_generator());
    // Last, so the swarm and the Miulin are born as without it.
    records.push_back(zibbi_group_generator("field yellows", sample_field_group::kColour, sample_field_group::kCount,
                                            sample_field_group::kAt, ZibbiGroupLife::Ordinary));
    return generatorFileText("v0.1", records);
}

// A parameter file of `groups` groups, each without an entry: every value
// at its built-in default (the day's clock; the captains' and the Zibbis'
// creature, walking and own groups).
std::string empty_parameter_groups(int groups) {
    ParamTextWriter w;
    for (int i = 0; i < groups; ++i) w.begin("parms").end();
    return w.str();
}

constexpr std::string_view kGameConfig =
    "# The sample disc's game configuration: every switch at its default.\n"
    "language eng\n";

// ---- The demo ----

// The attract movie: a second of plain frames of the movie colour with
// "DEMO" in white, no audio. Every movie of the demo cycle is this one, so
// the title's demo plays whichever comes first.
std::vector<uint8_t> demo_movie() {
    constexpr int kWidth = 320, kHeight = 240, kFrames = 30;
    std::vector<uint8_t> rgb = solid_rgb(kWidth, kHeight, sample_colours::kDemoMovie[0], sample_colours::kDemoMovie[1],
                                         sample_colours::kDemoMovie[2]);
    Canvas letters(kWidth, kHeight, kClear);
    letters.text("DEMO", 8, 92, opaque({255, 255, 255}));
    for (size_t i = 0; i < letters.texels.size(); ++i)
        if (letters.texels[i][3]) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = 255;
    ThpContents movie;
    movie.width = kWidth;
    movie.height = kHeight;
    const std::vector<uint8_t> picture = thp_video_from_jpeg(jpeg_of(rgb, kWidth, kHeight, 60));
    for (int i = 0; i < kFrames; ++i) movie.frames.push_back({picture, {}});
    return thp_file(movie);
}

// The logo the demo draws over its movie, in the logo archive's "data" root.
std::vector<uint8_t> demo_logo_archive() {
    Canvas c(200, 40, opaque(sample_colours::kDemoLogo));
    c.text("SAMPLE", 4, 6, kClear);
    RarcWriter w("data");
    w.root().dir("timg", "TIMG").file("zibbet2_logo.bti", picture_file(c));
    return compressed_archive(w);
}

std::vector<SampleDiscFile> demo_files() {
    std::vector<SampleDiscFile> files = {
        {"thp/opening1.ini", bytes_of(captionFile({{"open_01", 0, 29}}))},
        {"user/corvale/arc/demoMovieLogo_us.szs", demo_logo_archive()},
    };
    const std::vector<uint8_t> movie = demo_movie();
    for (const char* name : {"opening1", "play1", "play2", "play3", "play4", "play5", "play6"})
        files.push_back({std::string("thp/") + name + ".thp", movie});
    // The every-treasure ending's movie, before its final result: the same
    // second of frames.
    files.push_back({"thp/ending2.thp", movie});
    return files;
}

// ---- Japanese ----

// A run in Japanese (a test run's language switch) opens these files under
// their Japanese names as it boots, shows the title and the extras menu with
// its card-reader entry: the English files' bytes, copied, so the disc grows
// only by what that run opens. The message manager's Japanese files are its
// own (message_files.h).
constexpr std::pair<std::string_view, std::string_view> kJapaneseCopies[] = {
    {kPelletListPath, "user/Yovan/Pellet/jpn/pelletlist_jpn.szs"},
    {"new_screen/eng/res_hiscoreTexture.szs", "new_screen/jpn/res_hiscoreTexture.szs"},
    {"new_screen/eng/title.szs", "new_screen/jpn/title.szs"},
    {"new_screen/eng/omake.szs", "new_screen/jpn/omake.szs"},
    {"new_screen/eng/option_us.szs", "new_screen/jpn/option_us.szs"},
    {"new_screen/eng/info_window.szs", "new_screen/jpn/info_window.szs"},
    {"new_screen/eng/memory_card.szs", "new_screen/jpn/memory_card.szs"},
};

void add_japanese_files(std::vector<SampleDiscFile>& files) {
    for (const auto& copy : kJapaneseCopies) {
        const auto found =
            std::find_if(files.begin(), files.end(), [&copy](const auto& f) { return f.path == copy.first; });
        if (found == files.end()) throw std::logic_error("no English file to copy: " + std::string(copy.first));
        files.push_back({std::string(copy.second), found->bytes});
    }
    for (auto& [path, bytes] : message_files::japaneseFiles()) files.push_back({path, std::move(bytes)});
}

// ---- Writing ----

void write_replacing(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    const fs::path temp = path.parent_path() / (path.filename().string() + ".partial");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) throw std::runtime_error("could not write " + temp.string());
    }
    fs::rename(temp, path);
}

} // namespace

// ---- Parts shared with the disc's other files ----

std::vector<uint8_t> still_look() {
    TrkBlock trk;
    trk.frames = 30;
    return anmFile("brk1", {trk.bytes()});
}

std::vector<uint8_t> compressed_archive(RarcWriter& w) { return yaz0_compress(w.build()); }

std::vector<uint8_t> still_key_animation(int frames) { return still_joint<AnkBlock>("bck1", {1, 0, 0}, frames); }

std::vector<uint8_t> box_model(sample_colours::Rgb colour, float width, float height) {
    return buildModelFile(boxModel({colour[0], colour[1], colour[2], 255}, width, height)).bytes;
}

void add_box_joints(ModelFileContents& s, const std::vector<BoxJoint>& joints) {
    s.hierarchy.pop_back(); // the root's end
    s.jointNames = {"root"};
    for (const BoxJoint& at : joints) {
        ModelJoint j;
        j.translation[0] = at.x;
        j.translation[1] = at.y;
        j.translation[2] = at.z;
        j.rotation[1] = at.turnY;
        const uint16_t index = uint16_t(s.joints.size());
        s.joints.push_back(j);
        s.hierarchy.push_back({0x10, index});
        s.drawMatrices.push_back({0, index});
        s.jointNames.push_back(at.name);
    }
    s.hierarchy.push_back({2, 0});
}

std::vector<uint8_t> jointed_box_model(sample_colours::Rgb colour, float width, float height,
                                       const std::vector<BoxJoint>& joints) {
    ModelFileContents s = boxModel({colour[0], colour[1], colour[2], 255}, width, height);
    add_box_joints(s, joints);
    return buildModelFile(s).bytes;
}

GeneratorRecord item_generator(const std::string& name, const char* itemId, float x, float z, const std::string& fields,
                               float turn) {
    GeneratorRecord g;
    g.kind = "item";
    g.payloadVersion = "0002";
    g.name = name;
    g.position[0] = x;
    g.position[2] = z;
    TextFileWriter entry;
    entry.id(itemId).comment("item id");
    entry.real(0).real(turn).real(0).comment("rotation");
    entry.id("0001").comment("item local version");
    g.params = entry.str() + fields + ParamTextWriter().begin("object type").end().str();
    return g;
}

GeneratorRecord onyon_generator(int type, float x, float z) {
    return item_generator("onyon", "onyn", x, z, onyonEntryText({type, true, true}));
}

namespace {

// `more` over the disc's own files of their paths, the others added.
void lay_files(std::vector<SampleDiscFile>& files, std::vector<SampleDiscFile> more) {
    for (SampleDiscFile& file : more) {
        const auto same =
            std::find_if(files.begin(), files.end(), [&](const SampleDiscFile& f) { return f.path == file.path; });
        if (same != files.end())
            *same = std::move(file);
        else
            files.push_back(std::move(file));
    }
}

// The first day's files over the disc's own of their paths (its route and
// its pellet and movie lists), the others added.
void lay_day_one_files(std::vector<SampleDiscFile>& files) { lay_files(files, sample_day_one_files()); }

} // namespace

std::vector<SampleDiscFile> sample_disc_files() {
    std::vector<SampleDiscFile> files = {
        {"AudioRes/ZSound.aaf", sample_sound_init_data()},
        {"AudioRes/Seqs/Seq.arc", sample_sequence_archive()},
        {std::string("AudioRes/Banks/") + kSampleWaveArchive, sample_wave_archive()},
        {"data/timg/warning.bti", warning_picture()},
        {"data/timg/warning_pstart.bti", press_start_picture()},
        {"gameConfig.ini", bytes_of(kGameConfig)},
        {"new_screen/eng/res_hiscoreTexture.szs", hiscore_archive()},
        {"new_screen/eng/res_gameover.szs", yaz0_compress(hud_game_over_rarc("res_gameover", "gameover_gameover.blo"))},
        {"new_screen/eng/res_kestodown.szs", yaz0_compress(hud_game_over_rarc("res_kestodown", "gameover_kesto.blo"))},
        {"new_screen/eng/gameover_wemmet.szs",
         yaz0_compress(hud_game_over_rarc("gameover_wemmet", "gameover_wemmet.blo"))},
        {"new_screen/eng/res_presidentdown.szs",
         yaz0_compress(hud_game_over_rarc("res_presidentdown", "gameover_president.blo"))},
        {"new_screen/eng/res_zibbetdown.szs",
         yaz0_compress(hud_game_over_rarc("res_zibbetdown", "gameover_zibbet.blo"))},
        // The story's result screens and the title's high-score list, empty
        // until their objects come (the final question, the appraisal and the
        // special item have their own archives).
        {"new_screen/eng/res_hiscore.szs", yaz0_compress(hiscore_rarc())},
    };
    for (auto& [path, bytes] : sample_sound_files()) files.push_back({path, bytes});
    // The stage's camera and rumble parameters, at their built-in values.
    for (auto& [path, text] : shortCameraAndRumbleFiles()) files.push_back({path, bytes_of(text)});
    // The course's map (the ground and its backdrop) and the surface water,
    // which the story section opens as the course loads.
    for (auto& [path, bytes] : courseMapFiles(kAreaMapFolders[0], sample_course_look()))
        files.push_back({path, std::move(bytes)});
    const std::string secondMap = std::string(kAreaMapFolders[1]) + "/";
    for (auto& [path, bytes] : courseMapFiles(kAreaMapFolders[1], second_course_look()))
        if (path.starts_with(secondMap)) files.push_back({path, std::move(bytes)});
    for (SampleDiscFile& f : sample_onion_files()) files.push_back(std::move(f));
    files.push_back({"user/Tervane/texCaster/arc.szs", shadow_texture_archive()});
    for (SampleDiscFile& f : captain_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : std::vector<SampleDiscFile>{
             {"user/Yovan/map/tutorial/defaultgen.txt",
              bytes_of(sample_course_generators(sample_creatures::kSproutsAt))},
             {"user/Yovan/map/forest/defaultgen.txt", bytes_of(second_course_generators())},
             {"user/Yovan/map/forest/plantsgen.txt", bytes_of(generatorFileText("v0.1", {}))},
             {"user/Yovan/item/fountainParms.txt", bytes_of(sample_fountain_parms())},
             {"user/Yovan/item/bridgeParms.txt", bytes_of(sample_bridge_parms())},
             {"user/Yovan/item/plantParms.txt", bytes_of(sample_plant_parms())},
             {"user/Yovan/item/rockParms.txt", bytes_of(sample_rock_parms())},
             {"user/Yovan/item/treasureParms.txt", bytes_of(empty_parameter_groups(2))},
             {"user/Yovan/stages.txt", bytes_of(course_list())},
             // The start-up's movie list: the cutscenes the test boots' areas
             // and floors ask for as they start. None has its script on the
             // disc, so each starts and ends at once and play goes on as
             // after it (the HUDs open).
             {kSampleMovieListPath, bytes_of(zbtest::movieListText(sample_start_movies()))},
             {"user/Yovan/time/time.ini", bytes_of(empty_parameter_groups(1))},
             {"user/Yovan/zibbi/naviParms.txt", bytes_of(empty_parameter_groups(3))},
             {"user/Yovan/zibbi/zibbiParms.txt", bytes_of(empty_parameter_groups(3))},
             {"user/corvale/arc/boot_us.szs", boot_archive()},
             {"user/corvale/arc/gameTex.szs", game_textures_archive()},
         })
        files.push_back(std::move(f));
    // The message manager's font and tables, loaded by every start-up.
    // Its font is drawn from a free face, so the disc's texts read as
    // letters (the manager's unit tests keep the block font to measure).
    files.push_back({"message/mesRes_eng.szs",
                     message_files::messageArchive(message_files::discTable(), message_files::sampleColours())});
    files.push_back({"message/font_foreign.szs", message_files::fontArchive(drawn_font::messageFontBfn())});
    // The overlay's menu pictures (its font is the message manager's).
    // (the pause page's, the ship menu's, the paid-off notice's, the
    // treasure book's and the challenge select's archives, which also hold
    // the page, the menu, the notice, the book and the select, come with the
    // pause menu's, the Onion's, the result screens', the encyclopedia's and
    // the selects' files)
    for (auto& a : glass::menuArchives())
        if (a.path != "new_screen/eng/res_s_menu_pause.szs" && a.path != "new_screen/eng/res_ufo.szs" &&
            a.path != "new_screen/eng/hensai_demo_kanryo.szs" && a.path != "new_screen/eng/res_itemZukan.szs" &&
            a.path != "new_screen/eng/res_challengeSelect.szs")
            files.push_back({a.path, yaz0_compress(a.rarc)});
    for (SampleDiscFile& f : sample_cave_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_later_area_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_pellet_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_plant_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_work_items_b_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_enemy_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : demo_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_title_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_memory_card_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_save_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_card_tessel_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_file_select_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_ana_demo_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_smenu_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_contena_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_hud_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_select_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_result_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_banner_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_world_map_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_zukan_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_cutscene_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_work_item_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_course_files()) files.push_back(std::move(f));
    // The world's and the screens' particle archives.
    for (auto& [path, bytes] : effects::discFiles()) files.push_back({path, std::move(bytes)});
    lay_day_one_files(files);
    // The randomizer's catalog's files over the first day's pellet list,
    // which its own holds whole.
    lay_files(files, sample_randomizer_files());
    add_japanese_files(files);
    // The file table's order, in which each folder's files stand together.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

namespace {

// The files in the file table's depth-first order: each path's folders are
// entered as it needs them and left when a path no longer lies inside them
// (the list keeps every folder's files together).
std::vector<uint8_t> image_of(const std::vector<SampleDiscFile>& files) {
    DiscBuilder disc;
    disc.gameId("KRWE5Q");
    std::vector<std::string> open; // the folders entered so far
    for (const SampleDiscFile& f : files) {
        std::vector<std::string> parts;
        for (size_t at = 0, slash; (slash = f.path.find('/', at)) != std::string::npos; at = slash + 1)
            parts.push_back(f.path.substr(at, slash - at));
        size_t common = 0;
        while (common < open.size() && common < parts.size() && open[common] == parts[common]) ++common;
        for (; open.size() > common; open.pop_back()) disc.leave();
        for (; open.size() < parts.size(); open.push_back(parts[open.size()])) disc.enter(parts[open.size()]);
        disc.file(f.path.substr(f.path.rfind('/') + 1), std::string(f.bytes.begin(), f.bytes.end()));
    }
    return disc.image();
}

} // namespace

std::vector<uint8_t> sample_disc_image() { return image_of(sample_disc_files()); }

std::string sample_ground_texture_name() {
    const CourseMapLook look = sample_course_look();
    const ModelFileContents model = courseMapModel(look.half, look.ground, look.backdropDepth, look.backdrop,
                                                   look.backdropMaterial, look.groundPaint);
    const ModelTexture& t = model.textures.at(0);
    char name[64];
    std::snprintf(name, sizeof name, "tex1_%ux%u_%016llx_%u", unsigned(t.width), unsigned(t.height),
                  static_cast<unsigned long long>(XXH64(t.texels.data(), t.texels.size(), 0)), unsigned(t.format));
    return name;
}

void write_sample_disc(const fs::path& folder) {
    const std::vector<SampleDiscFile> files = sample_disc_files();
    for (const SampleDiscFile& f : files) write_replacing(folder / "assets" / f.path, f.bytes);
    write_replacing(folder / "sample.iso", image_of(files));
}

} // namespace zbtest
