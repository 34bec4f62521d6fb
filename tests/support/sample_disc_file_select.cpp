#include "tests/support/sample_disc_file_select.h"

#include <cstdio>
#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/effect_archives.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace file_select_layout;

// The ids the layout's text boxes name before the screen sets its own: the
// blank message, the new file's text and a cave's name.
constexpr const char* kBlankMessage = "5479_00";
constexpr const char* kNewFileMessage = "5484_00";
constexpr const char* kCaveNameMessage = "8395_02";

std::string numbered(const char* format, int n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

std::vector<uint8_t> pane(const std::string& tag, float x, float y, float w = 8, float h = 8) {
    return plain_pane(tag, x, y, w, h);
}

// A picture the screen gives its image (a digit). A counter draws copies
// of its first digit; a picture it shows itself needs a material to hold
// its image.
constexpr uint16_t kNoMaterial = 0xFFFF;
std::vector<uint8_t> picture(const std::string& tag, float x, float y, uint16_t material = kNoMaterial) {
    Pic2Fields f;
    f.pane.tag = tag;
    f.pane.x = x, f.pane.y = y, f.pane.width = 16, f.pane.height = 16;
    f.material = material;
    return write_pic2(f);
}

// A plate picture: empty until the screen gives it the picture of its
// file's state; each has a material of its own to carry its plate's tint.
std::vector<uint8_t> platePicture(const std::string& tag, float x, float y, uint16_t material) {
    Pic2Fields f;
    f.pane.tag = tag;
    f.pane.x = x, f.pane.y = y, f.pane.width = kIconSize, f.pane.height = kIconSize;
    f.material = material;
    return write_pic2(f);
}

// A creature picture: its material names its image.
std::vector<uint8_t> creaturePicture(const std::string& tag, float x, float y, uint16_t material) {
    Pic2Fields f;
    f.pane.tag = tag;
    f.pane.x = x, f.pane.y = y, f.pane.width = kCreatureWidth, f.pane.height = kCreatureHeight;
    f.material = material;
    return write_pic2(f);
}

// The plate pictures' materials, two a plate (the picture and its shadow),
// then the creature pictures' and the single day digits', two a plate in
// the same order.
constexpr uint16_t kCreatureMaterials = 6;
constexpr uint16_t kDayDigitMaterials = 12;

// A creature picture's material draws half its image and half its first
// colour register, which holds the plate's tint at four times its 8-bit
// value (white until the screen tints it): two stages halve the register's
// colour into 0..1, the third mixes the image with it; the alpha is the
// image's times the pane's. A black tint (a new file's) shows the picture
// at half its colour.
void creatureStages(Mat1Writer& m) {
    m.bytes(mat1::ChannelCounts, {1});
    m.bytes(mat1::TexGenCounts, {1});
    m.bytes(mat1::TevStageCounts, {3});
    m.bytes(mat1::TevOrders, {0, 0, 4, 0xFF});
    m.u16s(mat1::TevColors, {1023, 1023, 1023, 1023});
    // colour a-d, op, bias, scale, clamp, out; alpha the same
    m.tevStage({15, 15, 15, 2, 0, 0, 3, 0, 0, 7, 4, 5, 7, 0, 0, 0, 1, 0});
    m.tevStage({15, 15, 15, 0, 0, 0, 3, 1, 0, 7, 7, 7, 0, 0, 0, 0, 1, 0});
    m.tevStage({8, 0, 13, 15, 0, 0, 0, 1, 0, 7, 7, 7, 0, 0, 0, 0, 1, 0});
    m.u16s(mat1::TexNumbers, {0});
}

Mat1Record creatureMaterial() {
    Mat1Record r;
    r.u8(mat1::kChannelCountIndex, 0).u8(mat1::kTexGenCountIndex, 0).u8(mat1::kTevStageCountIndex, 0);
    r.u8(mat1::kVertexAlpha, 1);
    for (size_t s = 0; s < 3; ++s) r.u16(mat1::kTevOrder, 0, s).u16(mat1::kTevStage, uint16_t(s), s);
    r.u16(mat1::kTexture, 0).u16(mat1::kTevColor, 0);
    return r;
}

std::vector<uint8_t> plateMaterials() {
    Mat1Writer m;
    m.records.resize(6);
    m.names = {"d1c", "md1c", "d2c", "md2c", "d3c", "md3c"};
    creatureStages(m);
    for (const char* name : {"d1cre", "md1cre", "d2cre", "md2cre", "d3cre", "md3cre"}) {
        m.records.push_back(creatureMaterial());
        m.names.push_back(name);
    }
    for (const char* name : {"d1noc", "md1noc", "d2noc", "md2noc", "d3noc", "md3noc"}) {
        m.records.emplace_back();
        m.names.push_back(name);
    }
    return m.build();
}

// A row of two digit places and the single day digit at (x, y) between
// them, which the day counter shows itself below day 10.
void dayDigits(ScrnWriter& w, const std::string& prefix, float x, float y, uint16_t singleMaterial) {
    w.block(picture(prefix + "nor", x + 8, y));
    w.block(picture(prefix + "nol", x - 8, y));
    w.block(picture(prefix + "noc", x, y, singleMaterial));
}

// A text box naming a message, as the screen's text boxes do in a layout:
// only a box with a message id gets the message drawing, and the screen
// then puts its own ids in. Its letters are large enough to read on a
// screenshot; a shadow is dark, two pixels down and right of its text.
enum class Look { Text, Shadow };
constexpr uint16_t kTextHeight = 24;
std::vector<uint8_t> text(const std::string& tag, float x, float y, const char* message, Look look = Look::Text) {
    const float offset = look == Look::Shadow ? 2.0f : 0.0f;
    Tbx2Fields f;
    f.pane.tag = tag;
    f.pane.userInfo = user_info_word(message);
    f.pane.x = x + offset, f.pane.y = y + offset, f.pane.width = 240, f.pane.height = kTextHeight;
    f.fontWidth = f.fontHeight = kTextHeight;
    f.charColor = f.gradColor = look == Look::Shadow ? Rgba{20, 20, 30, 255} : Rgba{230, 230, 230, 255};
    f.text = "";
    return write_tbx2(f);
}

// A text and its shadow, drawn first.
void shadowedText(ScrnWriter& w, const std::string& tag, const std::string& shadow, float x, float y,
                  const char* message) {
    w.block(text(shadow, x, y, message, Look::Shadow));
    w.block(text(tag, x, y, message));
}

// A plain pane holding the blocks `children` writes, placed relative to it.
template <class Children>
void group(ScrnWriter& w, const std::string& tag, float x, float y, float width, float height, Children children) {
    w.block(pane(tag, x, y, width, height));
    w.mark("BGN1");
    children();
    w.mark("END1");
}

void plate(ScrnWriter& w, int n, CreaturePictures creatures) {
    const float x = kPlateX[n - 1], y = kPlateY;
    w.block(pane(numbered("ND%d", n), x, y, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pd%dsel", n), x, y, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pmd%dsel", n), x + 4, y + 4, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pd%dselE0", n), x, y, kPlateWidth, kPlateHeight));
    w.block(pane(numbered("Pmd%dseE1", n), x + 4, y + 4, kPlateWidth, kPlateHeight));
    const uint16_t material = uint16_t(2 * (n - 1));
    if (creatures == CreaturePictures::kShown) {
        const uint16_t own = uint16_t(kCreatureMaterials + material);
        w.block(creaturePicture(numbered("Pmd%dcre", n), x + kCreatureX + 2, y + kCreatureY + 2, uint16_t(own + 1)));
        w.block(creaturePicture(numbered("Pd%dcre", n), x + kCreatureX, y + kCreatureY, own));
    }
    w.block(platePicture(numbered("Pmd%dc", n), x + kIconOffset + 2, y + kIconOffset + 2, uint16_t(material + 1)));
    w.block(platePicture(numbered("Pd%dc", n), x + kIconOffset, y + kIconOffset, material));
    dayDigits(w, numbered("Pmd%d", n), x + kDayDigitX + 2, y + kDayDigitY + 2,
              uint16_t(kDayDigitMaterials + material + 1));
    dayDigits(w, numbered("Pd%d", n), x + kDayDigitX, y + kDayDigitY, uint16_t(kDayDigitMaterials + material));
    w.block(pane(numbered("Pposd%dl", n), x - 10, y + kPlateHeight / 2));
    w.block(pane(numbered("Pposd%dr", n), x + kPlateWidth + 10, y + kPlateHeight / 2));
}

std::vector<uint8_t> mainLayout(CreaturePictures creatures) {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.resources("TEX1", {{2, kCreaturePicture}});
    w.block(plateMaterials());
    for (int n = 1; n <= 3; ++n) plate(w, n, creatures);
    group(w, "NmainMG", 60, 320, 520, 60, [&] { shadowedText(w, "Tmsg", "Tmsgs", 20, 10, kBlankMessage); });
    group(w, "N_y", 420, 390, 80, 30, [&] { shadowedText(w, "T_y", "Ts_y", 0, 0, kBlankMessage); });
    group(w, "N_n", 420, 420, 80, 30, [&] { shadowedText(w, "T_n", "Ts_n", 0, 0, kBlankMessage); });
    w.block(text("Tcol", 0, 0, kBlankMessage));
    w.block(pane("Ngrpbt0", 100, 430, 100, 30));
    w.block(pane("Ngrpbt1", 220, 430, 100, 30));
    w.block(pane("Ndataw", kDataWindowX, kDataWindowY, kDataWindowWidth, kDataWindowHeight));
    w.mark("EXT1");
    return w.build();
}

// Both data windows name the file in one of three panes.
void fileNumbers(ScrnWriter& w) {
    for (int n = 1; n <= 3; ++n) w.block(pane(numbered("Pdata%d", n), 10, 10));
}

// The window's own anchor holds its panes: the screen lays the anchor over
// the main layout's, so the window follows that one's animations.
std::vector<uint8_t> newWindowLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    group(w, "Ndataw", kDataWindowX, kDataWindowY, kDataWindowWidth, kDataWindowHeight, [&] {
        fileNumbers(w);
        shadowedText(w, "Tnewd", "Tnewds", kNewTextX, kNewTextY, kNewFileMessage);
    });
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> dataWindowLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    // The floor's single digit, which its counter shows itself.
    Mat1Writer materials;
    materials.records.resize(1);
    materials.names = {"fr1"};
    w.block(materials.build());
    w.block(pane("Ndataw", kDataWindowX, kDataWindowY, kDataWindowWidth, kDataWindowHeight));
    fileNumbers(w);
    // The cave's name goes with its mark: a file saved on the surface shows
    // neither.
    group(w, "Panac", 140, 280, 8, 8, [&] { w.block(text("Tananame", 20, 0, kCaveNameMessage)); });
    w.block(pane("Ptrsla", 300, 250));
    // Money (places 1, 2 and 5 named; 3 and 4 hidden), treasures and their
    // total, the floor, hours and minutes.
    for (int i = 1; i <= 5; ++i) w.block(picture(numbered("Pln0%d", i), 260 - 16 * i, 250));
    for (int i = 1; i <= 3; ++i) w.block(picture(numbered("Ptr0%d", i), 300 - 16 * i, 270));
    for (int i = 1; i <= 3; ++i) w.block(picture(numbered("Ptrt0%d", i), 380 - 16 * i, 270));
    w.block(picture("Pfr2_1", 480, 250));
    w.block(picture("Pfr2_2", 464, 250));
    w.block(picture("Pfr1", 472, 250, 0));
    for (int i = 1; i <= 3; ++i) w.block(picture(numbered("Ptime0%d", i), 460 - 16 * i, 280));
    for (int i = 1; i <= 2; ++i) w.block(picture(numbered("Ptimem0%d", i), 510 - 16 * i, 280));
    w.mark("EXT1");
    return w.build();
}

// The screen's transform file: every range the screen plays (up to frame
// 733) lies inside it, and it moves nothing.
std::vector<uint8_t> stillTransforms() {
    AnkBlock block;
    block.frames = 740;
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

// The opening's colours: 80 frames that name no material.
std::vector<uint8_t> openingColours() {
    PaBlock block;
    block.key = true;
    block.frames = 80;
    return anmFile("bpk1", {block.bytes()});
}

sample_colours::Rgb rgb(const uint8_t (&c)[3]) { return {c[0], c[1], c[2]}; }

void pictures(RarcWriter::Dir& timg) {
    timg.file("new_icon.bti", screen_layout::solidPicture(rgb(kNewIconColour)));
    timg.file("break_new_icon.bti", screen_layout::solidPicture(rgb(kBrokenIconColour)));
    timg.file("dicon_icon.bti", screen_layout::solidPicture(rgb(kDataIconColour)));
    timg.file("w08_160.bti", screen_layout::solidPicture({255, 255, 255}));
    timg.file(kCreaturePicture, screen_layout::solidPicture(rgb(kCreatureColour)));
    for (int d = 0; d <= 10; ++d) {
        const std::string name = d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti";
        timg.file(name, screen_layout::solidPicture({uint8_t(kDigitRedStep * d), 255, 255}));
    }
}

} // namespace

std::vector<uint8_t> file_select_rarc(CreaturePictures creatures) {
    RarcWriter w("file_select");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file("file_select.blo", mainLayout(creatures));
    scrn.file("file_select_dw_new.blo", newWindowLayout());
    scrn.file("file_select_dw_data.blo", dataWindowLayout());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file("file_select.bck", stillTransforms());
    anim.file("file_select.bpk", openingColours());
    for (const char* loop : {"file_select.btk", "file_select_02.btk", "file_select_03.btk", "file_select_04.btk"})
        anim.file(loop, loopingTexMtxAnimation());
    anim.file("file_select.brk", tevColourAnimation(20));
    pictures(w.root().dir("timg", "TIMG"));
    return w.build();
}

std::vector<uint8_t> file_select_effects() {
    // The plates' sparkles (6, 7), the cursors (0), the streaks (0, 1), the
    // bursts (2-5, 9) and the deleting effects (10, 11).
    std::vector<effects::EffectId> ids;
    for (uint16_t id = 0; id <= 11; ++id) ids.push_back({id, 0, 255, uint8_t(255 - 16 * id), 200});
    return effects::archive(ids);
}

std::vector<SampleDiscFile> sample_file_select_files() {
    return {{"new_screen/eng/file_select.szs", yaz0_compress(file_select_rarc())},
            {kEffectsPath, file_select_effects()}};
}

} // namespace zbtest
