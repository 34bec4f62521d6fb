// The sample disc's screen layouts written from a tree of panes: plain
// panes, pictures that wait for their screen to give them an image, and
// flat plates drawing an image of their archive over the whole pane, on the
// 640 x 480 layout space.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/console_texture_writer.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/sample_disc.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/timg_writer.h"

namespace zbtest::screen_layout {

// One pane of a layout and the panes below it.
struct LayoutPane {
    bool picture = false;
    bool text = false; // an empty text box
    std::string tag;
    // A picture with an image draws it (the layout's own picture record
    // naming the archive's image); one without waits for the screen to give
    // it one.
    std::string image;
    float x = 0, y = 0, width = 40, height = 20;
    uint64_t userInfo = 0; // a plain pane's
    // A picture without an image may name a material of the layout's
    // (`layout` with materials): one whose colours the screen can map; a
    // text box one of plain materials (writePlainMaterials).
    uint16_t material = 0xFFFF;
    // A plain pane's joint in the layout's transform animations (none by
    // default).
    uint16_t anmIndex = 0xFFFF;
    // A plain pane the layout hides until its screen shows it.
    bool visible = true;
    // A text box's letters' colour (a shadow's dark).
    Rgba textColour = {255, 255, 255, 255};
    std::vector<LayoutPane> children;
};

inline LayoutPane plain(const std::string& tag, float y = 0) {
    LayoutPane p;
    p.tag = tag;
    p.y = y;
    return p;
}
inline LayoutPane picture(const std::string& tag, float x = 0) {
    LayoutPane p;
    p.picture = true;
    p.tag = tag;
    p.x = x;
    p.width = p.height = 16;
    return p;
}

// A flat picture of the image over the whole pane.
inline LayoutPane plate(const std::string& tag, const std::string& image, float x, float y, float width, float height) {
    LayoutPane p;
    p.picture = true;
    p.tag = tag;
    p.image = image;
    p.x = x, p.y = y, p.width = width, p.height = height;
    return p;
}

// The pane at the place and size.
inline LayoutPane laidAt(LayoutPane p, float x, float y, float width, float height) {
    p.x = x, p.y = y, p.width = width, p.height = height;
    return p;
}

// A plain pane holding the children (the whole frame unless given).
inline LayoutPane groupPane(const std::string& tag, std::vector<LayoutPane> children, float x = 0, float y = 0,
                            float width = 640, float height = 480) {
    LayoutPane p = laidAt(plain(tag), x, y, width, height);
    p.children = std::move(children);
    return p;
}

// The places 1..count of a counter's digit pictures, the ones at x and
// each further place `step` to the left.
inline void digitRow(std::vector<LayoutPane>& into, const std::string& stem, int count, float x, float y, float step,
                     float width, float height) {
    for (int i = 1; i <= count; ++i)
        into.push_back(laidAt(picture(stem + std::to_string(i)), x - step * float(i - 1), y, width, height));
}

// An empty text box for the screen's message.
inline LayoutPane textBox(const std::string& tag, float x, float y, float width, float height) {
    LayoutPane p;
    p.text = true;
    p.tag = tag;
    p.x = x, p.y = y, p.width = width, p.height = height;
    return p;
}

inline void writePane(ScrnWriter& w, const LayoutPane& p) {
    if (p.text) {
        Tbx2Fields f;
        f.pane.tag = p.tag;
        f.pane.x = p.x, f.pane.y = p.y, f.pane.width = p.width, f.pane.height = p.height;
        f.pane.userInfo = p.userInfo;
        f.charColor = f.gradColor = p.textColour;
        f.material = p.material;
        f.text = "";
        w.block(write_tbx2(f));
    } else if (p.picture && !p.image.empty()) {
        Pic1Fields f;
        f.pane.tag = p.tag;
        f.pane.x = int16_t(p.x), f.pane.y = int16_t(p.y);
        f.pane.width = int16_t(p.width), f.pane.height = int16_t(p.height);
        f.imageKind = 2, f.image = p.image;
        w.block(write_pic1(f));
    } else if (p.picture) {
        Pic2Fields f;
        f.pane.tag = p.tag;
        f.pane.x = p.x, f.pane.y = p.y, f.pane.width = p.width, f.pane.height = p.height;
        f.material = p.material;
        w.block(write_pic2(f));
    } else {
        Pan2Fields f;
        f.tag = p.tag;
        f.userInfo = p.userInfo;
        f.anmIndex = p.anmIndex;
        f.visible = p.visible ? 1 : 0;
        f.x = p.x, f.y = p.y, f.width = p.width, f.height = p.height;
        w.block(write_pan2(f));
    }
    if (p.children.empty()) return;
    w.mark("BGN1");
    for (const LayoutPane& c : p.children) writePane(w, c);
    w.mark("END1");
}

// Pictures with tags of more than four letters that draw an image of the
// archive: each takes a material of its own naming its image. The
// materials and their images' table go before the panes
// (writeTexturedMaterials); each picture's block names its material by its
// place in the list (texturedPicture).
struct TexturedPicture {
    std::string tag;
    std::string image;
    float x = 0, y = 0, width = 16, height = 16;
};

inline void writeTexturedMaterials(ScrnWriter& w, const std::vector<TexturedPicture>& pictures) {
    std::vector<ResourceEntry> images;
    Mat1Writer materials;
    // Each draws its image as a picture given one image does: one colour
    // channel, one texture-coordinate generator (the table's default, the
    // first coordinates unchanged) and one stage of the image times the
    // channel's colour. A material without them has neither coordinates nor
    // a colour for its stage and draws black.
    materials.bytes(mat1::ChannelCounts, {1});
    materials.bytes(mat1::TexGenCounts, {1});
    materials.bytes(mat1::TevOrders, {0, 0, 4, 0xFF});
    materials.tevStage({15, 8, 10, 15, 0, 0, 0, 1, 0, 7, 4, 5, 7, 0, 0, 0, 1, 0});
    for (size_t i = 0; i < pictures.size(); ++i) {
        images.push_back({2, pictures[i].image});
        Mat1Record record;
        record.u8(mat1::kChannelCountIndex, 0).u8(mat1::kTexGenCountIndex, 0);
        record.u16(mat1::kTevOrder, 0).u16(mat1::kTevStage, 0);
        record.u16(mat1::kTexture, uint16_t(i), 0);
        materials.records.push_back(record);
        materials.names.push_back(pictures[i].tag);
        materials.u16s(mat1::TexNumbers, {uint16_t(i)});
    }
    w.resources("TEX1", images);
    w.block(materials.build());
}

// Materials of every default, one per name, for text boxes whose colour
// registers the screen sets (a text box without a material has none).
inline void writePlainMaterials(ScrnWriter& w, const std::vector<std::string>& names) {
    Mat1Writer materials;
    for (const std::string& name : names) {
        materials.records.push_back(Mat1Record{});
        materials.names.push_back(name);
    }
    w.block(materials.build());
}

inline std::vector<uint8_t> texturedPicture(const TexturedPicture& p, size_t material) {
    Pic2Fields f;
    f.pane.tag = p.tag;
    f.pane.x = p.x, f.pane.y = p.y, f.pane.width = p.width, f.pane.height = p.height;
    f.material = uint16_t(material);
    return write_pic2(f);
}

// A layout over the 640 x 480 screen, clear, holding the panes; the
// materials, when given, go before them for the pictures that name them.
inline std::vector<uint8_t> layout(const std::vector<LayoutPane>& panes,
                                   const std::vector<TexturedPicture>& materials = {}) {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    if (!materials.empty()) writeTexturedMaterials(w, materials);
    for (const LayoutPane& p : panes) writePane(w, p);
    w.mark("EXT1");
    return w.build();
}

// A 16 x 16 opaque picture of one colour.
inline std::vector<uint8_t> solidPicture(const sample_colours::Rgb& c) {
    TimgFields f;
    f.width = f.height = 16;
    return write_timg(f, tex::tile_rgba8(16, 16, [c](uint32_t, uint32_t) { return tex::Rgba{c[0], c[1], c[2], 255}; }));
}

} // namespace zbtest::screen_layout
