// A course as the map loads it from its archives (the map model, one water
// box over the ground, the ground grid) with a texture caster under a
// sphere, drawn from above through the real translator: the map's model
// and the water model stretched over its box through the map's own entry
// and view steps, then the caster over the ground. The picture is written as a PNG, read back, and a few of its pixels checked:
// the ground's colour, the water's, and the caster's shadow on the ground.
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Game/Map/MapMgr.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "TexCaster.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_filter.h"
#include "pc_port/texture/texture_hash.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/collision_files.h"
#include "tests/support/course_map_files.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_translator.h"
#include "tests/support/hd_model_archive.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"
#include "tests/support/timg_writer.h"
#include "tests/support/waterbox_writer.h"
#include "tests/support/yaz_writer.h"

// The presentation's developer trace of the material packets: never on here.
bool pc_gx_q3d_trace_frame() { return false; }

namespace coll = zbtest::coll;

namespace {

using Colour = std::array<uint8_t, 4>;
constexpr Colour kGround = {60, 160, 60, 255};
constexpr Colour kWater = {30, 60, 200, 255};

// The course spans x and z in [-100, 100] at height 0; the water box covers
// the far corner up to 30; the caster lies under a sphere at (-50, 20, -50).
constexpr float kHalf = 100;
const Vector3f kCasterCentre(-50, 20, -50);
constexpr float kCasterRadius = 40;

// The casters' shadow: 8 x 8 of intensity, full in the middle 4 x 4 and
// nothing at the border, so that coordinates clamped outside the sphere
// leave the ground as it is. Intensity texels are laid out 8 x 4 per tile:
// at this width, row by row.
std::vector<uint8_t> shadowTexture() {
    std::vector<uint8_t> texels(64, 0);
    for (int y = 2; y < 6; y++)
        for (int x = 2; x < 6; x++) texels[size_t(y * 8 + x)] = 255;
    zbtest::TimgFields f;
    f.format = 1; // I8
    f.width = f.height = 8;
    f.min_filter = f.mag_filter = 0;
    return zbtest::write_timg(f, texels);
}

// The water boxes' second model, which every map loads.
void writeSecondWater(const zbtest::AssetsTree& tree) {
    zbtest::RarcWriter water("waterbox2p");
    auto& folder = water.root().dir("2p", "2P  ");
    folder.file("2p.bmd", zbtest::coursemap::squareModel(50, kWater)); // the boxes' model is 100 across
    folder.file("2p.btk", std::string(32, 'k'));
    tree.write("user/Tervane/map/waterbox2p.szs", zbtest::yaz0_compress(water.build()));
}

void writeCourse(const zbtest::AssetsTree& tree) {
    writeSecondWater(tree);
    zbtest::RarcWriter caster("texCaster");
    caster.root().file("tex.bti", shadowTexture());
    tree.write("user/Tervane/texCaster/arc.szs", zbtest::yaz0_compress(caster.build()));
    zbtest::RarcWriter arc("arc");
    arc.root().file("model.bmd", zbtest::coursemap::squareModel(kHalf, kGround));
    tree.write("course/arc.szs", zbtest::yaz0_compress(arc.build()));
    zbtest::RarcWriter texts("texts");
    texts.root().file("grid.bin", zbtest::coursemap::groundGrid(kHalf));
    texts.root().file("waterbox.txt", zbtest::writeWaterBoxes({{20, -10, 20, 100, 30, 100}}));
    tree.write("course/texts.szs", zbtest::yaz0_compress(texts.build()));
}

// Looking down: world x to the right, world z up the picture, height towards
// the eye, the course filling the view.
void viewFromAbove(pc_mtx34 m) {
    pc_mtx_identity(m);
    m[0][0] = 1 / kHalf;
    m[1][1] = 0;
    m[1][2] = 1 / kHalf;
    m[2][1] = -1 / kHalf;
    m[2][2] = 0;
}

// The frame read back, bottom row first as GL gives it, written as a PNG
// and decoded again.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> png;
    std::vector<uint8_t> rgba;

    void capture() {
        width = zbtest::gl_width();
        height = zbtest::gl_height();
        std::vector<uint8_t> frame(size_t(width * height * 4));
        pc_gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        stbi_flip_vertically_on_write(1);
        stbi_write_png_to_func(
            [](void* self, void* data, int size) {
                auto* bytes = static_cast<std::vector<uint8_t>*>(self);
                bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            },
            &png, width, height, 4, frame.data(), width * 4);
        int w = 0, h = 0, channels = 0;
        uint8_t* decoded = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 4);
        if (decoded && w == width && h == height) rgba.assign(decoded, decoded + size_t(w * h * 4));
        stbi_image_free(decoded);
    }
    // The pixel showing the world point (x, z); PNG rows run top down.
    Colour at(float x, float z) const {
        const int px = std::clamp(int((x / kHalf + 1) * 0.5f * float(width)), 0, width - 1);
        const int py = std::clamp(int((1 - (z / kHalf + 1) * 0.5f) * float(height)), 0, height - 1);
        const uint8_t* p = &rgba[size_t((py * width + px) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
};

bool near(const Colour& a, const Colour& b, int tolerance = 3) {
    for (int i = 0; i < 3; i++)
        if (std::abs(int(a[size_t(i)]) - int(b[size_t(i)])) > tolerance) return false;
    return true;
}

// A cleared frame with the map's models (its own and its water's) drawn
// from above through its entry and view steps.
void drawMapFromAbove(Game::ShapeMapMgr& map) {
    zbtest::Q3DDrawBuffers buffers;
    viewFromAbove(q3dSys.viewMatrix);
    Q3DSys::initDrawState();
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    buffers.frameInit();
    map.doEntry();
    map.doSetView(0);
    map.doViewCalc();
    buffers.draw();
}

class CourseDraw : public zbtest::AssetsTreeTest {};

// A fresh heap and the map of `folder` loaded as the game's map manager.
Game::ShapeMapMgr* loadMap(const char* folder) {
    heaptest::makeRoot(16u << 20);
    zbtest::fake::reset_all();
    auto* map = new Game::ShapeMapMgr();
    Game::mapMgr = map;
    Game::ShapeMapMgr::LoadArg arg;
    arg.folder = folder;
    map->load(arg);
    return map;
}

// The course of writeCourse loaded, a caster under the sphere faded in, and
// the map and the caster drawn from above, in a child that made its
// translator ready; empty when the map or its water did not load.
Picture drawCourseWithCaster() {
    Picture picture;
    Game::ShapeMapMgr* map = loadMap("/course");
    HCHECK(map->model && map->seaMgr->boxCount() == 1 && map->seaMgr->waterModel);
    if (!map->model || map->seaMgr->boxCount() != 1 || !map->seaMgr->waterModel) return picture;

    // The water model stretched over its box at the surface, drawn by the map.
    HCHECK(map->seaMgr->boxAt(0)->model != nullptr);

    TexCaster::Mgr::create();
    TexCaster::Mgr* casters = TexCaster::Mgr::instance;
    TexCaster::Caster* shadow = casters->makeCaster(kCasterCentre, kCasterRadius, 0);
    HCHECK(shadow->triangleCount == 2); // the ground's two triangles in its cell
    shadow->fadeIn(0.5f);
    for (int frame = 0; frame < 40; frame++) shadow->updateFade(1.0f / 60);

    drawMapFromAbove(*map);
    // The casters draw in world space under the view.
    GXLoadPositionMatrix(q3dSys.viewMatrix, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    casters->setupDraw();
    casters->draw();
    pc_gx_flush_batch();
    pc_gl.glFinish();
    picture.capture();
    TexCaster::Mgr::deleteInstance();
    return picture;
}

TEST_F(CourseDraw, GroundWaterAndTheCastersShadow) {
    writeCourse(tree);
    EXPECT_CHILD_OK(heaptest::inChild([] {
        HCHECK(zbtest::gx_translator_ready());
        const Picture picture = drawCourseWithCaster();
        HCHECK(!picture.png.empty() && !picture.rgba.empty());
        if (picture.rgba.empty()) return;
        HCHECK(near(picture.at(-50, 60), kGround));
        HCHECK(near(picture.at(60, -60), kGround));
        HCHECK(near(picture.at(60, 60), kWater));
        // Under the caster's centre the texture's full middle halves the
        // shade and covers the ground: grey.
        const Colour under = picture.at(kCasterCentre.x, kCasterCentre.z);
        HCHECK(near(under, {127, 127, 127, 255}, 6));
        // Beyond its sphere the shadow's clear border leaves the ground.
        HCHECK(near(picture.at(kCasterCentre.x + kCasterRadius + 5, kCasterCentre.z), kGround));
        if (!near(under, {127, 127, 127, 255}, 6))
            std::printf("under the caster: %d %d %d\n", under[0], under[1], under[2]);
    }));
}

// The sample disc's casters' texture over the same course: a caster (the
// treasure's, any creature's) darkens the ground under its sphere only. The
// ground's two triangles reach far past the texture's square, where its
// clamped edge texels show over the whole course.
TEST_F(CourseDraw, TheSampleDiscsCasterTextureDarkensOnlyUnderTheCaster) {
    writeCourse(tree);
    bool written = false;
    for (const zbtest::SampleDiscFile& f : zbtest::sample_disc_files())
        if (f.path == "user/Tervane/texCaster/arc.szs") {
            tree.write(f.path, f.bytes);
            written = true;
        }
    ASSERT_TRUE(written);
    EXPECT_CHILD_OK(heaptest::inChild([] {
        HCHECK(zbtest::gx_translator_ready());
        const Picture picture = drawCourseWithCaster();
        HCHECK(!picture.rgba.empty());
        if (picture.rgba.empty()) return;
        for (const auto& [x, z] :
             {std::pair{60.0f, -60.0f}, {-50.0f, 60.0f}, {kCasterCentre.x + kCasterRadius + 5, kCasterCentre.z}}) {
            const Colour seen = picture.at(x, z);
            HCHECK(near(seen, kGround));
            if (!near(seen, kGround)) std::printf("ground at (%g, %g): %d %d %d\n", x, z, seen[0], seen[1], seen[2]);
        }
        const Colour under = picture.at(kCasterCentre.x, kCasterCentre.z);
        HCHECK(under[1] < kGround[1] - 20);
    }));
}

// The map of `folder` loaded and its own model drawn alone from above,
// in a child that made its translator ready; empty when the map did not
// load.
Picture drawMapAlone(const std::string& folder) {
    Picture picture;
    Game::ShapeMapMgr* map = loadMap(folder.c_str());
    if (!map->model) return picture;
    drawMapFromAbove(*map);
    pc_gx_flush_batch();
    pc_gl.glFinish();
    picture.capture();
    return picture;
}

// The ground in `want` at points across it (the backdrop band beyond its far
// edge is off the picture).
void expectGroundIn(const Picture& picture, const Colour& want) {
    HCHECK(!picture.rgba.empty());
    if (picture.rgba.empty()) return;
    for (const auto& [x, z] : {std::pair{-60.0f, -60.0f}, {0.0f, 0.0f}, {70.0f, 40.0f}}) {
        const Colour seen = picture.at(x, z);
        HCHECK(near(seen, want));
        if (!near(seen, want)) std::printf("ground at (%g, %g): %d %d %d\n", x, z, seen[0], seen[1], seen[2]);
    }
}

zbtest::CourseMapLook groundLook(zbtest::GroundPaint paint) {
    zbtest::CourseMapLook look;
    look.half = kHalf;
    look.ground = kGround;
    look.groundPaint = paint;
    return look;
}

void writeMap(const zbtest::AssetsTree& tree, const char* folder, const zbtest::CourseMapLook& look) {
    for (const auto& [path, bytes] : zbtest::courseMapFiles(folder, look)) tree.write(path, bytes);
    writeSecondWater(tree);
}

// The map's ground, in each way of painting it, shows its colour.
// The player's anisotropy asks for mip chains of every texture, so the
// far and slanting ground samples its smaller levels.
struct GroundPaintCase {
    const char* folder;
    zbtest::GroundPaint paint;
    int anisotropy;
};
constexpr GroundPaintCase kGroundPaints[] = {
    {"plain", zbtest::GroundPaint::material_colour, 0},
    {"textured", zbtest::GroundPaint::own_colour_texture, 0},
    {"textured_sharp", zbtest::GroundPaint::own_colour_texture, 16},
};

TEST_F(CourseDraw, TheMapsGroundShowsItsColourHoweverItIsPainted) {
    for (const GroundPaintCase& c : kGroundPaints) {
        SCOPED_TRACE(c.folder);
        writeMap(tree, c.folder, groundLook(c.paint));
        const std::string folder = std::string("/") + c.folder;
        EXPECT_CHILD_OK(heaptest::inChild([folder, &c] {
            HCHECK(zbtest::gx_translator_ready());
            pc_gx_set_texture_anisotropy(c.anisotropy);
            expectGroundIn(drawMapAlone(folder), kGround);
        }));
    }
}

// The hash name the translator gives the ground's texture: what a pack's
// file for it is called.
std::string groundTextureName() {
    const zbtest::ModelFileContents model = zbtest::courseMapModel(kHalf, kGround, 60.0f, {0, 0, 0, 255}, "tex_back_v",
                                                                   zbtest::GroundPaint::own_colour_texture);
    const zbtest::ModelTexture& t = model.textures.at(0);
    char name[PC_TEX_NAME_SIZE] = "";
    if (!pc_gx_texture_hash_name(t.texels.data(), t.width, t.height, t.format, 0, nullptr, 0, name)) return "";
    return name;
}

// A texture pack holding a picture for the ground's texture: the ground
// shows the pack's colour, whether it differs from the ground's own or is
// the same.
struct PackCase {
    const char* what;
    Colour colour;
};
constexpr PackCase kPacks[] = {
    {"another colour", {255, 0, 255, 255}},
    {"the ground's own", kGround},
};
constexpr const char* kPack = "KRWE5Q";

TEST_F(CourseDraw, APacksPictureForTheGroundsTextureReplacesIt) {
    const std::string name = groundTextureName();
    ASSERT_FALSE(name.empty());
    writeMap(tree, "packed", groundLook(zbtest::GroundPaint::own_colour_texture));
    for (const PackCase& c : kPacks) {
        SCOPED_TRACE(c.what);
        tree.write_outside(std::string("Load/Textures/") + kPack + "/" + name + ".png", zbtest::pngOf(4, 4, c.colour));
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            pc_texpack_set_active_pack(kPack);
            pc_texpack_enable();
            HCHECK(zbtest::gx_translator_ready());
            HCHECK(pc_texpack_is_active());
            expectGroundIn(drawMapAlone("/packed"), c.colour);
            uint64_t replaced = 0, missing = 0, failed = 0;
            pc_texpack_counts(&replaced, &missing, &failed);
            HCHECK(replaced == 1 && failed == 0);
            if (replaced != 1 || failed != 0)
                std::printf("pack counts: %llu replaced, %llu not in it, %llu failed\n",
                            static_cast<unsigned long long>(replaced), static_cast<unsigned long long>(missing),
                            static_cast<unsigned long long>(failed));
        }));
    }
}

} // namespace
