// The two captains' conversions. The "playerE"/"playerD" archives group
// triangles by material; the other captain's archive names its textures
// through images, effects and materials, has its head split off by the
// weights of the head joints, and gets a thumbnail texture of its own.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc_port/hdmodel/collada.h"
#include "pc_port/hdmodel/convert_shared.h"
#include "pc_port/hdmodel/model_list.h"

namespace fs = std::filesystem;

namespace hdmodels {

namespace {

using TextMap = std::map<std::string, std::string>;

// Looks up without inserting. A key present with an empty value yields that empty value, not the
// fallback; materialImages stores such entries.
std::string valueOr(const TextMap& map, const std::string& key, const std::string& fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

void append(std::vector<NhmVertex>& to, const std::vector<NhmVertex>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// --- the second captain ------------------------------------------------

// The skins with their joint names replaced by the joints' own names.
ColladaSkinSet renamedJoints(const ColladaSkinSet& skins, const TextMap& names) {
    // Matrices and vertex influences are both renamed, because joints are matched by name later
    // on; renaming one side alone would leave the other unmatched. jointOrder keeps the names it
    // came with.
    ColladaSkinSet renamed;
    renamed.jointOrder = skins.jointOrder;
    for (const auto& [key, matrix] : skins.inverseBind) renamed.inverseBind[valueOr(names, key, key)] = matrix;
    for (const auto& [geometry, influences] : skins.skins) {
        std::vector<SkinInfluences>& to = renamed.skins[geometry];
        to = influences;
        for (SkinInfluences& one : to)
            for (std::string& joint : one.joints) joint = valueOr(names, joint, joint);
    }
    return renamed;
}

TextMap imagesById(const XmlNode& root) {
    TextMap images;
    for (const XmlNode* image : hdmodels_xml_children(hdmodels_xml_child(&root, "library_images"), "image"))
        if (const XmlNode* init = hdmodels_xml_child(image, "init_from"))
            images[hdmodels_xml_attr(image, "id")] = init->text;
    return images;
}

// Follows each material's instance_effect to its effect and takes the first init_from text found
// below it. Each material gets an entry, empty when the effect is unknown or names no image.
TextMap materialImages(const XmlNode& root) {
    TextMap out;
    const std::vector<const XmlNode*> effects =
        hdmodels_xml_children(hdmodels_xml_child(&root, "library_effects"), "effect");
    for (const XmlNode* material : hdmodels_xml_children(hdmodels_xml_child(&root, "library_materials"), "material")) {
        const std::string effectId = hdmodels_collada_url_ref(hdmodels_xml_child(material, "instance_effect"));
        const XmlNode* effect = nullptr;
        for (const XmlNode* e : effects)
            if (hdmodels_xml_attr(e, "id") == effectId) effect = e; // the last one of that id
        std::string text;
        if (effect) {
            const std::vector<const XmlNode*> inits = hdmodels_collada_descendants(*effect, "init_from");
            if (!inits.empty()) text = inits.front()->text;
        }
        out[hdmodels_xml_attr(material, "id")] = text;
    }
    return out;
}

// Geometry id to material id, through the skin controllers that the scene
// instances.
TextMap geometryMaterials(const XmlNode& root) {
    TextMap controllerGeometry;
    for (const XmlNode* c : hdmodels_xml_children(hdmodels_xml_child(&root, "library_controllers"), "controller"))
        if (const XmlNode* skin = hdmodels_xml_child(c, "skin"))
            controllerGeometry[hdmodels_xml_attr(c, "id")] = hdmodels_xml_ref_attr(skin, "source");
    TextMap out;
    for (const XmlNode* instance : hdmodels_collada_descendants(root, "instance_controller")) {
        const auto geometry = controllerGeometry.find(hdmodels_collada_url_ref(instance));
        const std::vector<const XmlNode*> materials = hdmodels_collada_instance_materials(*instance);
        // An instance whose controller has no skin, or which binds no material, adds nothing.
        // Otherwise its first material stands for the whole geometry, and a later instance of the
        // same geometry replaces an earlier one.
        if (geometry == controllerGeometry.end() || materials.empty()) continue;
        out[geometry->second] = hdmodels_xml_ref_attr(materials.front(), "target");
    }
    return out;
}

// The triangles a, b, c as a, c, b with their normals turned round: the
// inside faces of a see-through shell.
std::vector<NhmVertex> reversedCopy(const std::vector<NhmVertex>& group) {
    std::vector<NhmVertex> out;
    // Adding 3 to t, rather than taking 3 from the size, keeps the unsigned arithmetic from
    // wrapping for fewer than three vertices. Leftover vertices are dropped: 7 vertices give two
    // triangles.
    for (std::size_t t = 0; t + 3 <= group.size(); t += 3) {
        for (const std::size_t k : {t, t + 2, t + 1}) {
            NhmVertex v = group[k];
            for (float& n : v.normal) n = -n;
            out.push_back(v);
        }
    }
    return out;
}

// Joint indices are stored as floats, hence the cast. The range relies on the order of
// hdmodels_joint_names, so reordering that list means changing it here too.
bool isHeadJoint(float joint) {
    const int index = int(joint);
    return index >= 5 && index <= 8; // "headjnt" and the three "happajnt"
}

void splitHead(const std::vector<NhmVertex>& group, std::vector<NhmVertex>& body, std::vector<NhmVertex>& head) {
    for (std::size_t t = 0; t + 3 <= group.size(); t += 3) {
        // A corner's weights add up to 1 unless all are 0, so the sum runs from 0 to 3 and 1.5 is
        // halfway. Head weights of 1, 0.6 and 0 give 1.6 and send the whole triangle to the head;
        // 1, 0.5 and 0 give exactly 1.5 and leave it in the body.
        float sum = 0;
        for (std::size_t k = t; k < t + 3; ++k)
            for (int j = 0; j < 4; ++j)
                if (isHeadJoint(group[k].joints[j])) sum += group[k].weights[j];
        std::vector<NhmVertex>& to = sum > 1.5f ? head : body;
        to.insert(to.end(), group.begin() + std::ptrdiff_t(t), group.begin() + std::ptrdiff_t(t + 3));
    }
}

// Picks the nearest lower source pixel without averaging, and stretches a picture that is not
// square. The source needs at least one pixel, which hdmodels_load_texture ensures.
HdTexture thumbnail(const HdTexture& source) {
    constexpr int kSide = 64;
    HdTexture out;
    out.width = kSide;
    out.height = kSide;
    out.pixels.resize(std::size_t(kSide) * kSide * 4);
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            // Rounding down keeps the result below the source's width: column 63 reads column 252
            // of a 256-wide picture and column 31 of a 32-wide one.
            const std::int64_t sc = std::int64_t(c) * source.width / kSide;
            const std::int64_t sr = std::int64_t(r) * source.height / kSide;
            const std::size_t from = std::size_t(sr * source.width + sc) * 4;
            std::copy_n(source.pixels.begin() + std::ptrdiff_t(from), 4,
                        out.pixels.begin() + std::ptrdiff_t((std::size_t(r) * kSide + std::size_t(c)) * 4));
        }
    }
    return out;
}

HdTexture solidTexture() {
    HdTexture out;
    out.width = 4;
    out.height = 4;
    // Sixteen equal RGBA pixels with an alpha of 28 out of 255. As they are all the same, the
    // texture coordinates of the part using them do not matter.
    for (int i = 0; i < 16; ++i) out.pixels.insert(out.pixels.end(), {0x3C, 0x78, 0xFF, 0x1C});
    return out;
}

} // namespace

// The model name is the prefix of the document and of both pictures. The meshes index joints by
// hdmodels_joint_names, the order in which hdmodels_game_joints lists them in the file; the two
// must stay in step.
void hdmodels_convert_player_model(Source& source, const fs::path& folder, const std::string& model,
                                   const std::string& file) {
    const XmlNode root = hdmodels_xml_parse(source, model + ".dae");
    const ColladaSkinSet skins = hdmodels_collada_skins(root);
    std::vector<NhmVertex> body, head, translucent;
    for (const XmlNode* geometry : hdmodels_collada_geometries(root)) {
        const std::string material = hdmodels_collada_triangles_material(*geometry);
        // The whole geometry goes by this one name, and a name not listed here, the empty one
        // included, lands in the body.
        std::vector<NhmVertex>& group = material == "head_m"                             ? head
                                        : (material == "naka_m" || material == "soto_m") ? translucent
                                                                                         : body;
        append(group, hdmodels_collada_triangle_mesh(*geometry, skins, hdmodels_joint_names));
    }
    // Both pictures are loaded before the file is written, so one that fails to decode leaves an
    // existing output untouched.
    const HdTexture bodyTexture = hdmodels_load_texture(source, model + "_body.png");
    const HdTexture headTexture = hdmodels_load_texture(source, model + "_head.png");
    std::vector<NhmPart> parts;
    parts.push_back(hdmodels_part(std::move(body), bodyTexture, 0));
    parts.push_back(hdmodels_part(std::move(head), headTexture, 4));
    parts.push_back(hdmodels_part(std::move(translucent), hdmodels_translucent_copy(bodyTexture, 0x48), 4));
    hdmodels_write_nhm(folder / file, hdmodels_game_joints(skins), parts);
}

void hdmodels_convert_kestor_hd(Source& source, const fs::path& folder) {
    hdmodels_convert_player_model(source, folder, "playerE", "kestor_hd.nhm");
}

void hdmodels_convert_wemmet_hd(Source& source, const fs::path& folder) {
    hdmodels_convert_player_model(source, folder, "playerD", "wemmet_hd.nhm");
}

void hdmodels_convert_wemmet(Source& source, const fs::path& folder) {
    const XmlNode root = hdmodels_xml_parse(source, "kesto3.dae");
    // Renaming comes first because the meshes and the joint list at the end both read these skins
    // by the game's joint names.
    const ColladaSkinSet skins = renamedJoints(hdmodels_collada_skins(root), hdmodels_collada_joint_names(root));
    const TextMap images = imagesById(root);
    const TextMap materials = materialImages(root);
    const TextMap geometries = geometryMaterials(root);
    std::vector<NhmVertex> wemka, helkan, other;
    for (const XmlNode* geometry : hdmodels_collada_geometries(root)) {
        const std::string image = valueOr(materials, valueOr(geometries, hdmodels_xml_attr(geometry, "id"), ""), "");
        // The text is tried as an image id first and otherwise taken as the file name itself.
        // Lower case makes the searches below ignore the case of the archive's names.
        const std::string texture = hdmodels_lower(valueOr(images, image, image));
        if (texture.find("wemka") != std::string::npos)
            append(wemka, hdmodels_collada_polylist_mesh(*geometry, skins, 1.0f, 0.0f));
        else if (texture.find("helkan") != std::string::npos)
            append(helkan, hdmodels_collada_polylist_mesh(*geometry, skins, 0.5f, 0.5f));
        else
            append(other, hdmodels_collada_polylist_mesh(*geometry, skins, 1.0f, 0.0f));
    }
    std::vector<NhmVertex> body, head;
    splitHead(wemka, body, head);
    const HdTexture thumb = thumbnail(hdmodels_load_texture(source, "wemka_565.png"));
    const HdTexture helkanTexture = hdmodels_translucent_copy(hdmodels_load_texture(source, "helkan_8ia.png"), 0x38);
    std::vector<NhmPart> parts;
    parts.push_back(hdmodels_part(std::move(body), thumb, 0));
    parts.push_back(hdmodels_part(std::move(head), thumb, 4));
    // Only the turned copy of these triangles is written, not the originals.
    parts.push_back(hdmodels_part(reversedCopy(other), solidTexture(), 4));
    parts.push_back(hdmodels_part(std::move(helkan), helkanTexture, 4));
    hdmodels_write_nhm(folder / "wemmet.nhm", hdmodels_game_joints(skins), parts);
}

} // namespace hdmodels
