// The creature (three colours and three plant stages) and the two Spottle
// conversions. The creature's bodies use the game's joints; the plants and
// the Spottles keep the archive's own joint names with identity matrices.
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "pc_port/hdmodel/collada.h"
#include "pc_port/hdmodel/convert_shared.h"
#include "pc_port/hdmodel/model_list.h"

namespace fs = std::filesystem;

namespace hdmodels {

namespace {

using CreatureTextMap = std::map<std::string, std::string>;

// An entry that exists but is empty is returned as it is; the fallback is for absent keys alone.
std::string creatureValueOr(const CreatureTextMap& map, const std::string& key, const std::string& fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

void appendVertices(std::vector<NhmVertex>& to, const std::vector<NhmVertex>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The cast matters: std::isspace is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string trimmed(std::string text) {
    while (!text.empty() && isSpace(text.back())) text.pop_back();
    // For text that is all white space the first loop has already emptied it, so start stays 0 and
    // the result is empty.
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) ++start;
    return text.substr(start);
}

// "./textures/a.png" is "textures/a.png", "../a.png" is "a.png".
std::string imagePath(const std::string& text) {
    // White space has to go first, or the dots and slashes behind it would not be at the front.
    // The whole leading run of dots and slashes is removed, so "../../a.png" also gives "a.png";
    // folders further in are kept.
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) ++start;
    while (start < text.size() && (text[start] == '.' || text[start] == '/')) ++start;
    std::string out = text.substr(start);
    while (!out.empty() && isSpace(out.back())) out.pop_back();
    return out;
}

// The colour picks the document, the picture and the output name alike. All geometries are merged
// into one part, with texture coordinates mirrored into range instead of wrapped.
void convertBody(Source& source, const fs::path& folder, const std::string& colour) {
    const XmlNode root = hdmodels_xml_parse(source, "zibbi_z3_" + colour + ".dae");
    const ColladaSkinSet skins = hdmodels_collada_skins(root);
    std::vector<NhmVertex> vertices;
    for (const XmlNode* geometry : hdmodels_collada_geometries(root))
        appendVertices(vertices, hdmodels_collada_triangle_mesh(*geometry, skins, hdmodels_joint_names, nullptr,
                                                                hdmodels_uv_mirror));
    const HdTexture texture = hdmodels_load_texture(source, "zibbi_" + colour + "_all.png");
    std::vector<NhmPart> parts;
    parts.push_back(hdmodels_part(std::move(vertices), texture, 0));
    hdmodels_write_nhm(folder / ("zibbi_" + colour + ".nhm"), hdmodels_game_joints(skins), parts);
}

// The file lists a single joint, named after the stage, so only joint index 0 has an entry. The
// quarter turn is applied while the mesh is read: (1, 2, 3) becomes (-3, 2, 1).
void convertPlant(Source& source, const fs::path& folder, const std::string& stage, const std::string& document,
                  const std::string& textureName) {
    const XmlNode root = hdmodels_xml_parse(source, document);
    const ColladaSkinSet skins = hdmodels_collada_skins(root);
    std::vector<NhmVertex> vertices;
    for (const XmlNode* geometry : hdmodels_collada_geometries(root))
        appendVertices(vertices,
                       hdmodels_collada_triangle_mesh(*geometry, skins, skins.jointOrder, hdmodels_quarter_turn));
    const HdTexture texture = hdmodels_load_texture(source, textureName);
    std::vector<NhmPart> parts;
    parts.push_back(hdmodels_part(std::move(vertices), texture, 0));
    hdmodels_write_nhm(folder / ("happa_" + stage + ".nhm"), hdmodels_identity_joints({stage}), parts);
}

// --- the Spottle's texture references ----------------------------------

struct SpottleTextures {
    CreatureTextMap materialImages; // material id to image file
    CreatureTextMap symbols;        // material symbol to material id
};

// Resolves the references from the far end: image id to file, then effect to file, then material
// to file. Each map is looked up in the next step, so the order of the loops matters.
SpottleTextures spottleTextures(const XmlNode& root) {
    CreatureTextMap images;
    for (const XmlNode* image : hdmodels_xml_children(hdmodels_xml_child(&root, "library_images"), "image")) {
        const XmlNode* init = hdmodels_xml_child(image, "init_from");
        images[hdmodels_xml_attr(image, "id")] = imagePath(init ? init->text : std::string());
    }
    CreatureTextMap effectImages;
    for (const XmlNode* effect : hdmodels_xml_children(hdmodels_xml_child(&root, "library_effects"), "effect")) {
        const std::vector<const XmlNode*> inits = hdmodels_collada_descendants(*effect, "init_from");
        // The text is compared with image ids exactly, so line breaks or blanks around it in the
        // document would make the lookup miss.
        const std::string ref = inits.empty() ? std::string() : trimmed(inits.front()->text);
        effectImages[hdmodels_xml_attr(effect, "id")] = creatureValueOr(images, ref, "");
    }
    SpottleTextures out;
    for (const XmlNode* material : hdmodels_xml_children(hdmodels_xml_child(&root, "library_materials"), "material")) {
        const std::string effect = hdmodels_collada_url_ref(hdmodels_xml_child(material, "instance_effect"));
        // A material whose effect is unknown still gets an entry, an empty one, so the default
        // picture name in hdmodels_convert_spottle applies only to material ids that are not in
        // the map.
        out.materialImages[hdmodels_xml_attr(material, "id")] = creatureValueOr(effectImages, effect, "");
    }
    // Bindings are gathered from the whole document into one map; when a symbol is bound twice,
    // the later binding wins.
    for (const XmlNode* instance : hdmodels_collada_instance_materials(root))
        out.symbols[hdmodels_xml_attr(instance, "symbol")] = hdmodels_xml_ref_attr(instance, "target");
    return out;
}

// Looks only at the scene's direct child nodes, and keeps document order because the caller pairs
// these names with the geometries by position. A node without a name is listed by its id.
std::vector<std::string> skinnedNodeNames(const XmlNode& root) {
    std::vector<std::string> names;
    const XmlNode* scene = hdmodels_xml_child(hdmodels_xml_child(&root, "library_visual_scenes"), "visual_scene");
    for (const XmlNode* node : hdmodels_xml_children(scene, "node")) {
        if (!hdmodels_xml_child(node, "instance_controller")) continue;
        std::string name = hdmodels_xml_attr(node, "name");
        names.push_back(name.empty() ? hdmodels_xml_attr(node, "id") : name);
    }
    return names;
}

// The size test must come first, since the subtraction would wrap for a text shorter than the
// tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// An exception from one conversion ends the run: files already written stay, and the later ones
// are not attempted.
void hdmodels_convert_zibbet(Source& source, const fs::path& folder) {
    for (const char* colour : {"red", "yellow", "blue"}) convertBody(source, folder, colour);
    convertPlant(source, folder, "leaf", "leaf.dae", "zibbi_leaf_tex.png");
    convertPlant(source, folder, "bud", "bud.dae", "zibbi_bud_tex.png");
    convertPlant(source, folder, "flower", "flower.dae", "zibbi_flower_tex.png");
}

void hdmodels_convert_dwarf_spottle(Source& source, const fs::path& folder) {
    const XmlNode root = hdmodels_xml_parse(source, "koderede.dae");
    const ColladaSkinSet skins = hdmodels_collada_skins(root);
    std::vector<NhmVertex> body, eye, pattern, secondEye;
    constexpr float kOffset[3] = {0.004f, -0.07f, 1.13f};
    for (const XmlNode* geometry : hdmodels_collada_geometries(root)) {
        const std::string material = hdmodels_collada_triangles_material(*geometry);
        std::vector<NhmVertex>& group = material == "moyou_m"                          ? pattern
                                        : material == "eye_2_m"                        ? secondEye
                                        : material == "eye_3_m" || material == "eye_m" ? eye
                                                                                       : body;
        // Joint indices follow skins.jointOrder, and the same list is written as the file's joints
        // below, so the two must not differ.
        std::vector<NhmVertex> vertices = hdmodels_collada_triangle_mesh(*geometry, skins, skins.jointOrder);
        // Fitted before they join the group; fitting the group instead would scale earlier
        // geometries again. A y of 1 becomes 0.9463 - 0.07 = 0.8763.
        hdmodels_fit_positions(vertices, 0.9463f, kOffset);
        appendVertices(group, vertices);
    }
    const HdTexture skin = hdmodels_load_texture(source, "koderede_tex.png");
    const HdTexture moyou = hdmodels_load_texture(source, "moyou_tex.png");
    std::vector<NhmPart> parts;
    parts.push_back(hdmodels_part(std::move(body), skin, 0));
    parts.push_back(hdmodels_part(std::move(eye), skin, 2));
    parts.push_back(hdmodels_part(std::move(pattern), moyou, 0));
    // The second eye reuses the skin picture with an alpha of 64 out of 255, about a quarter
    // opaque.
    parts.push_back(hdmodels_part(std::move(secondEye), hdmodels_translucent_copy(skin, 0x40), 0));
    hdmodels_write_nhm(folder / "spottle_dwarf.nhm", hdmodels_identity_joints(skins.jointOrder), parts);
}

void hdmodels_convert_spottle(Source& source, const fs::path& folder) {
    const XmlNode root = hdmodels_xml_parse(source, "red spottle/model.dae");
    const ColladaSkinSet skins = hdmodels_collada_skins(root);
    const SpottleTextures textures = spottleTextures(root);
    const std::vector<std::string> nodes = skinnedNodeNames(root);
    const std::vector<const XmlNode*> geometries = hdmodels_collada_geometries(root);
    std::vector<NhmVertex> face, circle, eye;
    constexpr float kOffset[3] = {0.004f, 14.193f, 3.691f};
    // The k-th geometry is taken to belong to the k-th skinned node. The loop stops at the shorter
    // list, so geometries without a partner are left out.
    for (std::size_t k = 0; k < geometries.size() && k < nodes.size(); ++k) {
        const std::string symbol = hdmodels_collada_triangles_material(*geometries[k]);
        // A symbol without a binding is tried as a material id itself, and an unknown id counts as
        // the face picture.
        const std::string material = creatureValueOr(textures.symbols, symbol, symbol);
        const std::string texture = creatureValueOr(textures.materialImages, material, "face.0.png");
        // True only when the name begins with "circle": "circle.0.png" matches, but a name with a
        // folder in front would not.
        const bool isCircle = texture.rfind("circle", 0) == 0;
        // The circle test comes before the node name, so a circle geometry stays in that group
        // even on a node ending in "eye_c_m".
        std::vector<NhmVertex>& group = isCircle ? circle : endsWith(nodes[k], "eye_c_m") ? eye : face;
        std::vector<NhmVertex> vertices = hdmodels_collada_triangle_mesh(
            *geometries[k], skins, skins.jointOrder, nullptr, isCircle ? hdmodels_uv_identity : hdmodels_uv_wrap);
        hdmodels_fit_positions(vertices, 0.3298f, kOffset);
        appendVertices(group, vertices);
    }
    // The pictures are loaded by fixed names; the file names resolved above only choose the group
    // and the texture mapping.
    const HdTexture faceTexture = hdmodels_load_texture(source, "face.0.png");
    const HdTexture circleTexture = hdmodels_load_texture(source, "circle.0.png");
    std::vector<NhmPart> parts;
    parts.push_back(hdmodels_part(std::move(face), faceTexture, 0));
    parts.push_back(hdmodels_part(std::move(circle), circleTexture, 1));
    parts.push_back(hdmodels_part(std::move(eye), hdmodels_translucent_copy(faceTexture, 0x40), 0));
    hdmodels_write_nhm(folder / "spottle.nhm", hdmodels_identity_joints(skins.jointOrder), parts);
}

} // namespace hdmodels
