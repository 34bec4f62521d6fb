// Fixtures of the HD model installer: tiny PNG pictures, skinned COLLADA
// documents (one triangles primitive and one skin controller a geometry),
// and the files of each of the six model archives. Header only; its users
// link stb (PkgConfig::STB).
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <stb_image_write.h>

namespace zbtest {

// A w x h picture of one colour, as PNG bytes.
template <typename F>
std::string pngFrom(int w, int h, F at);
// The template is declared ahead of this function and defined after it, because a call from a
// plain function needs the name to be known already.
inline std::string pngOf(int w, int h, std::array<std::uint8_t, 4> rgba) {
    // The lambda ignores its coordinates, so each pixel gets the same four bytes.
    return pngFrom(w, h, [&](int, int) { return rgba; });
}

// A w x h picture whose pixel (x, y) is `at(x, y)`, as PNG bytes.
template <typename F>
std::string pngFrom(int w, int h, F at) {
    // Four bytes a pixel in the order red, green, blue, alpha; a 2 x 2 picture fills 16 bytes.
    std::vector<std::uint8_t> pixels;
    // Rows go outside and columns inside, since stb reads the pixels row by row from the top;
    // swapping the loops would transpose the picture.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<std::uint8_t, 4> rgba = at(x, y);
            pixels.insert(pixels.end(), rgba.begin(), rgba.end());
        }
    std::string out;
    // stb hands the encoded bytes to a callback instead of a file, and the address of `out`
    // travels through as its context pointer. The last argument is the length of a row in bytes, w
    // * 4, as the rows are packed without padding.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // The explicit size matters: PNG data contains zero bytes, and an append that stopped
            // at a terminator would cut the picture short.
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
        },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

// All that one corner of a triangle carries. Corners are never shared between triangles, which
// lets the writer use a single index for position, normal and texture coordinate. The default
// normal points along +z.
struct ColladaCorner {
    std::array<float, 3> position{};
    std::array<float, 3> normal{0, 0, 1};
    std::array<float, 2> uv{};
    // The names are looked up in the writer's joint list when the document is written. Weights go
    // out as given, without being scaled to add up to 1.
    std::vector<std::pair<std::string, float>> influences; // joint name, weight
};

// One mesh with its skin and scene node. `id` is the stem of the XML ids derived from it ("body"
// gives "body-pos", "body-skin", "body-node" and so on), so it must be unique within a document.
// colladaTriangle fills this struct by position, so the order of the fields matters.
struct ColladaGeometry {
    std::string id;
    // Also written as the target "#material" of the node's binding, so it resolves when
    // `libraries` holds a material with this id.
    std::string material;               // the triangles' "material" (a symbol)
    std::vector<ColladaCorner> corners; // three a triangle; each corner its own position
    std::string nodeName;               // the scene node that instances its skin
};

// A document of skinned geometries. Every controller names `joints`, with an
// inverse bind matrix per joint whose first row ends in the joint's number
// plus 1; `libraries` is copied into the root as it is (images, effects,
// materials).
class ColladaWriter {
public:
    // Replaces the list, whereas geometry() and libraries() add to what is there. The setters only
    // store, so they may be called in any order before str(). They return a reference to the same
    // writer: on a temporary, the chain has to end in str() within the one expression.
    ColladaWriter& joints(std::vector<std::string> names) {
        joints_ = std::move(names);
        return *this;
    }
    ColladaWriter& geometry(ColladaGeometry g) {
        geometries_.push_back(std::move(g));
        return *this;
    }
    // Repeated calls are joined in call order, and the text is not escaped or checked.
    ColladaWriter& libraries(std::string xml) {
        libraries_ += xml;
        return *this;
    }
    // Leaves the controller of a geometry out ("No skin for geometry").
    ColladaWriter& withoutSkinFor(std::string id) {
        // Matched by id when the document is written, so it may come before or after the geometry.
        // The mesh and its scene node are still written; the node then names a "-skin" controller
        // that the document does not contain.
        unskinned_.push_back(std::move(id));
        return *this;
    }

    // Builds the document from the stored parts without changing them, so it can be called again
    // after more parts are added. The geometries are walked three times in the same order: meshes,
    // controllers, then scene nodes.
    std::string str() const {
        std::ostringstream o;
        o << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA "
             "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
             "version=\"1.4.1\">\n"
          << libraries_ << "<library_geometries>\n";
        for (const ColladaGeometry& g : geometries_) writeGeometry(o, g);
        o << "</library_geometries>\n<library_controllers>\n";
        for (const ColladaGeometry& g : geometries_)
            if (!unskinnedOne(g.id)) writeController(o, g);
        o << "</library_controllers>\n<library_visual_scenes><visual_scene id=\"scene\">\n";
        for (const ColladaGeometry& g : geometries_) {
            // The node does not instance the mesh directly: it points at the controller
            // "<id>-skin", whose own source is the mesh. The material symbol here has to equal the
            // one on the mesh's triangles for the binding to apply.
            o << "<node id=\"" << g.id << "-node\" name=\"" << g.nodeName << "\"><instance_controller url=\"#" << g.id
              << "-skin\"><bind_material><technique_common><instance_material symbol=\"" << g.material
              << "\" target=\"#" << g.material
              << "\"/></technique_common></bind_material></instance_controller></node>\n";
        }
        o << "</visual_scene></library_visual_scenes>\n</COLLADA>\n";
        return o.str();
    }

private:
    // Writes one field of each corner as a run of numbers. The member pointer picks the field and
    // gives N, so the same code serves the three-number positions and normals and the two-number
    // texture coordinates.
    template <std::size_t N>
    static void floats(std::ostringstream& o, const std::vector<ColladaCorner>& corners,
                       std::array<float, N> ColladaCorner::*field) {
        for (const ColladaCorner& c : corners)
            for (float f : c.*field) o << f << ' ';
    }
    // Wraps finished number text as a source that other elements refer to by "#id". The inner
    // array gets the id plus "-array", which the accessor points back to; `stride` is how many
    // numbers make one element.
    static void source(std::ostringstream& o, const std::string& id, int stride, const std::string& numbers) {
        o << "<source id=\"" << id << "\"><float_array id=\"" << id << "-array\">" << numbers
          << "</float_array><technique_common><accessor source=\"#" << id << "-array\" stride=\"" << stride
          << "\"/></technique_common></source>\n";
    }
    static void writeGeometry(std::ostringstream& o, const ColladaGeometry& g) {
        std::ostringstream pos, nrm, uv, p;
        floats(pos, g.corners, &ColladaCorner::position);
        floats(nrm, g.corners, &ColladaCorner::normal);
        floats(uv, g.corners, &ColladaCorner::uv);
        // One index triple per corner, for the three inputs at offsets 0, 1 and 2 below. As each
        // corner owns its data the three are equal: one triangle gives "0 0 0 1 1 1 2 2 2".
        for (std::size_t i = 0; i < g.corners.size(); ++i) p << i << ' ' << i << ' ' << i << ' ';
        o << "<geometry id=\"" << g.id << "\"><mesh>\n";
        source(o, g.id + "-pos", 3, pos.str());
        source(o, g.id + "-nrm", 3, nrm.str());
        source(o, g.id + "-uv", 2, uv.str());
        // The triangle count is the corner count divided by 3, so the corners have to come in
        // whole threes for it to agree with the index list.
        o << "<vertices id=\"" << g.id << "-vtx\"><input semantic=\"POSITION\" source=\"#" << g.id
          << "-pos\"/></vertices>\n"
          << "<triangles material=\"" << g.material << "\" count=\"" << g.corners.size() / 3 << "\">"
          << "<input semantic=\"VERTEX\" source=\"#" << g.id << "-vtx\" offset=\"0\"/>"
          << "<input semantic=\"NORMAL\" source=\"#" << g.id << "-nrm\" offset=\"1\"/>"
          << "<input semantic=\"TEXCOORD\" source=\"#" << g.id << "-uv\" offset=\"2\" set=\"0\"/><p>" << p.str()
          << "</p></triangles>\n</mesh></geometry>\n";
    }
    // Turns a name into its position in the joint list, which is how the weights refer to joints.
    // The first match wins, and a name that is not listed gives 0, the same as the first joint.
    int jointIndex(const std::string& name) const {
        for (std::size_t i = 0; i < joints_.size(); ++i)
            if (joints_[i] == name) return int(i);
        return 0;
    }
    void writeController(std::ostringstream& o, const ColladaGeometry& g) const {
        std::ostringstream names, bind, weights, vcount, v;
        // Names are separated by spaces, so a joint name must not contain one.
        for (const std::string& n : joints_) names << n << ' ';
        // Sixteen numbers a joint, row by row: an identity matrix with a shift along x. Joint 0 is
        // shifted by 1 and joint 1 by 2, which lets a reader's result show which joint's matrix it
        // used.
        for (std::size_t j = 0; j < joints_.size(); ++j) bind << "1 0 0 " << j + 1 << " 0 1 0 0 0 0 1 0 0 0 0 1 ";
        // Runs on across corners and is not reset, because the weights form one list for the whole
        // mesh and each influence has its own entry in it.
        int w = 0;
        for (const ColladaCorner& c : g.corners) {
            // The reader needs this count to know how many pairs in `v` belong to the corner. With
            // joints {"kosinull", "headjnt"} and three corners wholly on "headjnt", vcount is "1 1
            // 1", the weights are "1 1 1" and v is "1 0 1 1 1 2".
            vcount << c.influences.size() << ' ';
            for (const auto& [joint, weight] : c.influences) {
                weights << weight << ' ';
                v << jointIndex(joint) << ' ' << w++ << ' ';
            }
        }
        o << "<controller id=\"" << g.id << "-skin\"><skin source=\"#" << g.id << "\">\n"
          << "<source id=\"" << g.id << "-joints\"><Name_array>" << names.str() << "</Name_array></source>\n";
        source(o, g.id + "-bind", 16, bind.str());
        source(o, g.id + "-weights", 1, weights.str());
        // The weights count equals the corner count because there is one position per corner.
        // Offsets 0 and 1 match the order in which `v` was filled: joint first, then weight.
        o << "<joints><input semantic=\"JOINT\" source=\"#" << g.id << "-joints\"/><input semantic=\"INV_BIND_MATRIX\" "
          << "source=\"#" << g.id << "-bind\"/></joints>\n<vertex_weights count=\"" << g.corners.size() << "\">"
          << "<input semantic=\"JOINT\" source=\"#" << g.id
          << "-joints\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#" << g.id
          << "-weights\" offset=\"1\"/><vcount>" << vcount.str() << "</vcount><v>" << v.str()
          << "</v></vertex_weights>\n</skin></controller>\n";
    }
    bool unskinnedOne(const std::string& id) const {
        for (const std::string& u : unskinned_)
            if (u == id) return true;
        return false;
    }

    // Shared by all controllers of the document; the order here fixes both the joint indices and
    // the bind matrices.
    std::vector<std::string> joints_;
    std::vector<ColladaGeometry> geometries_;
    std::vector<std::string> unskinned_;
    std::string libraries_;
};

// One triangle of the given material, every corner on `joint` alone.
inline ColladaGeometry colladaTriangle(const std::string& id, const std::string& material, const std::string& joint,
                                       const std::string& nodeName = "") {
    // Without a node name the node is called after the geometry's id.
    ColladaGeometry g{id, material, {}, nodeName.empty() ? id : nodeName};
    // The corners run counter-clockwise seen from +z, in agreement with the default normal of a
    // corner.
    const float xs[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& x : xs) {
        ColladaCorner c;
        c.position = {x[0], x[1], x[2]};
        // All corners share one texture coordinate, so the whole triangle samples a single point.
        // On a 2 x 2 picture 0.25 * 2 = 0.5, the middle of a texel.
        c.uv = {0.25f, 0.25f};
        c.influences = {{joint, 1.0f}};
        g.corners.push_back(c);
    }
    return g;
}

using ArchiveFiles = std::vector<std::pair<std::string, std::string>>;

// The files of HD model archive `row` (0..5): the documents and textures its
// conversion reads, each texture 2 x 2 of its own colour.
inline ArchiveFiles hdModelArchiveFiles(int row) {
    // The same bytes are used for all textures below, so the entries differ by name and not by
    // pixels.
    const std::string png = pngOf(2, 2, {200, 100, 50, 255});
    ArchiveFiles files;
    // Adds a player's document and its two textures. "glass" has a material but no picture of its
    // own, and no libraries are written, so the materials are bare symbols that nothing in the
    // document defines.
    const auto player = [&](const std::string& m) {
        files.push_back({m + ".dae", ColladaWriter()
                                         .joints({"kosinull", "headjnt"})
                                         .geometry(colladaTriangle("body", "body_m", "kosinull"))
                                         .geometry(colladaTriangle("head", "head_m", "headjnt"))
                                         .geometry(colladaTriangle("glass", "naka_m", "kosinull"))
                                         .str()});
        files.push_back({m + "_body.png", png});
        files.push_back({m + "_head.png", png});
    };
    switch (row) {
    case 0: player("playerE"); break;
    case 2: player("playerD"); break;
    case 1: {
        // A material leads to its picture in steps: mat-w, fx-w, img-w, then wemka_565.png. The
        // joint nodes at the end tie the sids used by the skin to names: Bone0 is kosinull and
        // Bone5 is headjnt.
        const std::string libraries =
            "<library_images><image id=\"img-w\"><init_from>wemka_565.png</init_from></image>"
            "<image id=\"img-h\"><init_from>helkan_8ia.png</init_from></image></library_images>"
            "<library_effects><effect id=\"fx-w\"><profile_COMMON><newparam><surface><init_from>img-w</init_from>"
            "</surface></newparam></profile_COMMON></effect><effect id=\"fx-h\"><profile_COMMON><newparam><surface>"
            "<init_from>img-h</init_from></surface></newparam></profile_COMMON></effect></library_effects>"
            "<library_materials><material id=\"mat-w\"><instance_effect url=\"#fx-w\"/></material>"
            "<material id=\"mat-h\"><instance_effect url=\"#fx-h\"/></material></library_materials>"
            "<node id=\"j-root\" sid=\"Bone0\" name=\"kosinull\" type=\"JOINT\">"
            "<node id=\"j-head\" sid=\"Bone5\" name=\"headjnt\" type=\"JOINT\"/></node>";
        // "body" and "head" share one material, and "shell" uses mat-x, which the libraries above
        // do not define. Bone5 is the second joint listed, so its index is 1, not 5.
        files.push_back({"kesto3.dae", ColladaWriter()
                                           .joints({"Bone0", "Bone5"})
                                           .libraries(libraries)
                                           .geometry(colladaTriangle("body", "mat-w", "Bone0"))
                                           .geometry(colladaTriangle("head", "mat-w", "Bone5"))
                                           .geometry(colladaTriangle("hat", "mat-h", "Bone0"))
                                           .geometry(colladaTriangle("shell", "mat-x", "Bone0"))
                                           .str()});
        files.push_back({"wemka_565.png", png});
        files.push_back({"helkan_8ia.png", png});
        break;
    }
    case 3:
        // Document and texture names follow different patterns: "red" gives zibbi_z3_red.dae and
        // zibbi_red_all.png. With the stages below the row comes to twelve files.
        for (const char* colour : {"red", "yellow", "blue"}) {
            files.push_back({std::string("zibbi_z3_") + colour + ".dae",
                             ColladaWriter()
                                 .joints({"kosinull", "happajnt3"})
                                 .geometry(colladaTriangle("zibbi", "zibbi_m", "kosinull"))
                                 .str()});
            files.push_back({std::string("zibbi_") + colour + "_all.png", png});
        }
        for (const char* stage : {"leaf", "bud", "flower"}) {
            files.push_back(
                {std::string(stage) + ".dae",
                 ColladaWriter().joints({"stem"}).geometry(colladaTriangle("plant", "plant_m", "stem")).str()});
            files.push_back({std::string("zibbi_") + stage + "_tex.png", png});
        }
        break;
    case 4: {
        // Here init_from sits directly under the effect, without the surface parameter of row 1.
        // The picture paths carry "./" and "../", while both pictures are listed in the document's
        // own folder, so only the file names agree.
        const std::string libraries =
            "<library_images><image id=\"img-f\"><init_from>./face.0.png</init_from></image>"
            "<image id=\"img-c\"><init_from>../circle.0.png</init_from></image></library_images>"
            "<library_effects><effect id=\"fx-f\"><init_from>img-f</init_from></effect>"
            "<effect id=\"fx-c\"><init_from>img-c</init_from></effect></library_effects>"
            "<library_materials><material id=\"mat-f\"><instance_effect url=\"#fx-f\"/></material>"
            "<material id=\"mat-c\"><instance_effect url=\"#fx-c\"/></material></library_materials>";
        // The node names are given explicitly because "eye" needs one that differs from its id:
        // l_eye_c_m.
        files.push_back({"Red Spottle/model.dae", ColladaWriter()
                                                      .joints({"root"})
                                                      .libraries(libraries)
                                                      .geometry(colladaTriangle("face", "mat-f", "root", "face"))
                                                      .geometry(colladaTriangle("ring", "mat-c", "root", "ring"))
                                                      .geometry(colladaTriangle("eye", "mat-f", "root", "l_eye_c_m"))
                                                      .str()});
        files.push_back({"Red Spottle/face.0.png", png});
        files.push_back({"Red Spottle/circle.0.png", png});
        break;
    }
    case 5:
        // Four materials against two textures; "eye" alone hangs on the second joint, "jaw".
        files.push_back({"koderede.dae", ColladaWriter()
                                             .joints({"root", "jaw"})
                                             .geometry(colladaTriangle("body", "body_m", "root"))
                                             .geometry(colladaTriangle("eye", "eye_m", "jaw"))
                                             .geometry(colladaTriangle("pattern", "moyou_m", "root"))
                                             .geometry(colladaTriangle("eye2", "eye_2_m", "root"))
                                             .str()});
        files.push_back({"koderede_tex.png", png});
        files.push_back({"moyou_tex.png", png});
        break;
    // A row outside 0 to 5 gives an empty list.
    default: break;
    }
    return files;
}

} // namespace zbtest
