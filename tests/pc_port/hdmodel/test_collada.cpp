// The COLLADA reader on documents written as strings: sources, the skins'
// weights, the triangle and polylist readers and their refusals.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/hdmodel/collada.h"
#include "pc_port/hdmodel/model_list.h"
#include "tests/support/hd_model_archive.h"

using namespace hdmodels;

namespace {

// Builds small COLLADA documents as strings, parses them and passes them to the reader. A mesh
// test goes through the same steps: parse the document, read its skins, take its first geometry,
// then build vertices with the triangle or the polylist reader. The geometry builder puts a
// matching skin into the same document, so one string feeds both the skin and the mesh reader.
// Refusals arrive as exceptions, which a helper turns into their message for comparison.
XmlNode colladaDoc(const std::string& text) { return hdmodels_xml_parse_text(text); }

// One skin over geometry "g": joints a..f, the given weights, vcount and v.
std::string skinDoc(const std::string& weights, const std::string& vcount, const std::string& v,
                    const std::string& offsets = "offset=\"0\"|offset=\"1\"") {
    // The text before the bar goes into the JOINT input and the text after it into the WEIGHT
    // input. Without a bar, both would receive the whole string.
    const std::string jointOffset = offsets.substr(0, offsets.find('|'));
    const std::string weightOffset = offsets.substr(offsets.find('|') + 1);
    std::string bind;
    // Matrix i is the identity with i as its x translation, at element 3 of the row-ordered
    // sixteen, so a test can tell from that one number which joint a matrix belongs to.
    for (int i = 0; i < 6; ++i) bind += "1 0 0 " + std::to_string(i) + " 0 1 0 0 0 0 1 0 0 0 0 1 ";
    return "<COLLADA><library_controllers><controller id=\"c\"><skin source=\"#g\">"
           "<source id=\"j\"><Name_array>a b c d e f</Name_array></source>"
           "<source id=\"m\"><float_array>" +
           bind + "</float_array></source><source id=\"w\"><float_array>" + weights +
           "</float_array></source><joints><input semantic=\"JOINT\" source=\"#j\"/>"
           "<input semantic=\"INV_BIND_MATRIX\" source=\"#m\"/></joints><vertex_weights>"
           "<input semantic=\"JOINT\" source=\"#j\" " +
           jointOffset + "/><input semantic=\"WEIGHT\" source=\"#w\" " + weightOffset + "/><vcount>" + vcount +
           "</vcount><v>" + v + "</v></vertex_weights></skin></controller></library_controllers></COLLADA>";
}

// Returns an empty string when f throws nothing, so a missing refusal fails the comparison with
// the expected message. Exceptions of other types pass through and fail the test themselves.
template <typename F>
std::string colladaErrorOf(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message;
    }
    return "";
}

// A triangles geometry "g" with the given inputs and p list; positions
// 0..3, normals, uvs of stride 2.
std::string geometryDoc(const std::string& primitive, const std::string& inputs, const std::string& p,
                        const std::string& extra = "") {
    // Holds four positions, one normal and two uv pairs; indexes beyond these are what the refusal
    // tests use. The extra text goes in before the p list, where a polylist needs its vcount. The
    // skin gives each of the four positions one influence, joint a with weight 1, and loses its
    // opening COLLADA tag because this document already has one.
    return "<COLLADA><library_geometries><geometry id=\"g\"><mesh>"
           "<source id=\"pos\"><float_array>0 0 0 1 0 0 0 1 0 5 5 5</float_array>"
           "<technique_common><accessor stride=\"3\"/></technique_common></source>"
           "<source id=\"nrm\"><float_array>0 0 1</float_array><technique_common><accessor stride=\"3\"/>"
           "</technique_common></source><source id=\"uv\"><float_array>0.25 0.25 1.75 -0.25</float_array>"
           "<technique_common><accessor stride=\"2\"/></technique_common></source>"
           "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices><" +
           primitive + ">" + inputs + extra + "<p>" + p + "</p></" + primitive +
           "></mesh></geometry></library_geometries>" +
           skinDoc("1", "1 1 1 1", "0 0 0 0 0 0 0 0").substr(std::string("<COLLADA>").size());
}

// Three offsets mean three numbers in the p list for each corner: position, normal, uv.
const std::string kTriangleInputs =
    "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
    "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>"
    "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"2\"/>";

// Same names and order as in the skin document. A vertex stores a joint as its place in such a
// list, so a is 0.
const std::vector<std::string> kSkinJoints = {"a", "b", "c", "d", "e", "f"};

} // namespace

TEST(Collada, ReadsSourcesAndTheirStrides) {
    const XmlNode mesh = colladaDoc(
        "<mesh><source id=\"both\"><float_array>1 2 x 3</float_array><Name_array>n m"
        "</Name_array></source><source id=\"names\"><Name_array> p\tq </Name_array>"
        "<technique_common><accessor stride=\"3\"/></technique_common></source>"
        "<source id=\"empty\"><technique_common><accessor stride=\"\"/></technique_common>"
        "</source></mesh>");
    const ColladaSourceMap sources = hdmodels_collada_sources(&mesh);
    // Reading stops at the first word that is no number, so the 3 after "x" is lost too. The
    // source also holds names, but with floats present these are not read.
    EXPECT_EQ(sources.at("both").floats, (std::vector<float>{1, 2}));
    EXPECT_TRUE(sources.at("both").names.empty());
    EXPECT_EQ(sources.at("both").stride, 1);
    EXPECT_EQ(sources.at("names").names, (std::vector<std::string>{"p", "q"}));
    // The stride comes from the accessor; a missing accessor or an empty attribute gives 1.
    EXPECT_EQ(sources.at("names").stride, 3);
    EXPECT_EQ(sources.at("empty").stride, 1);
}

TEST(Collada, KeepsTheFourStrongestWeightsScaledToOne) {
    // The v list holds pairs of joint index and weight index. In the first case the four largest
    // weights add up to 0.3 + 0.3 + 0.15 + 0.1 = 0.85, by which each is divided. Joints a and f
    // tie at 0.1 and the earlier one stays. Weights that are all zero remain zero, as there is no
    // sum to divide by.
    struct Case {
        const char* label;
        std::string weights, vcount, v;
        std::vector<std::string> joints;
        std::vector<float> kept;
    } cases[] = {
        {"six influences",
         "0.1 0.3 0.3 0.05 0.15 0.1",
         "6",
         "0 0 1 1 2 2 3 3 4 4 5 5",
         {"b", "c", "e", "a"},
         {0.3f / 0.85f, 0.3f / 0.85f, 0.15f / 0.85f, 0.1f / 0.85f}},
        {"zero weights", "0 0 0 0", "4", "0 0 1 1 2 2 3 3", {"a", "b", "c", "d"}, {0, 0, 0, 0}},
        {"vcount 0", "1", "0", "", {}, {}},
    };
    for (const Case& c : cases) {
        const ColladaSkinSet set = hdmodels_collada_skins(colladaDoc(skinDoc(c.weights, c.vcount, c.v)));
        // One vcount entry makes one vertex, even when that count is 0: the vertex then has empty
        // lists instead of being left out.
        ASSERT_EQ(set.skins.at("g").size(), 1u) << c.label;
        const SkinInfluences& one = set.skins.at("g")[0];
        EXPECT_EQ(one.joints, c.joints) << c.label;
        ASSERT_EQ(one.weights.size(), c.kept.size()) << c.label;
        for (std::size_t k = 0; k < c.kept.size(); ++k) EXPECT_FLOAT_EQ(one.weights[k], c.kept[k]) << c.label;
    }
    const ColladaSkinSet set = hdmodels_collada_skins(colladaDoc(skinDoc("1", "0", "")));
    EXPECT_EQ(set.jointOrder, kSkinJoints);
    // Joint c is third in the list, so its matrix carries the translation 2.
    EXPECT_FLOAT_EQ(set.inverseBind.at("c")[3], 2.0f);
}

TEST(Collada, RefusesBrokenSkins) {
    // A vcount of 2 needs four numbers in v, and the short case has two. Index 7 points into an
    // array of one weight. The last document has no vertex weights either, yet the matrix message
    // is expected, so the matrices are checked before the weights. Its single joint needs sixteen
    // floats and gets two.
    struct Case {
        const char* label;
        std::string document;
        const char* message;
    } cases[] = {
        {"no controllers", "<COLLADA/>", "No <library_controllers>."},
        {"short weights", skinDoc("1", "2", "0 0"), "Short vertex weight array."},
        {"weight index outside", skinDoc("1", "1", "0 7"), "Skin index out of range."},
        {"negative offsets", skinDoc("1", "1", "0 0", "offset=\"-1\"|offset=\"-1\""), "Vertex index out of range."},
        {"no weights",
         "<COLLADA><library_controllers><controller><skin source=\"#g\"/></controller>"
         "</library_controllers></COLLADA>",
         "Skin without vertex weights."},
        {"short matrices",
         "<COLLADA><library_controllers><controller><skin source=\"#g\"><source id=\"j\"><Name_array>"
         "a</Name_array></source><source id=\"m\"><float_array>1 2</float_array></source><joints>"
         "<input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"INV_BIND_MATRIX\" "
         "source=\"#m\"/></joints></skin></controller></library_controllers></COLLADA>",
         "Short INV_BIND_MATRIX array."},
    };
    for (const Case& c : cases) {
        // Parsed outside the helper, so an error from the XML parser cannot pass for a refusal by
        // the skin reader.
        const XmlNode doc = colladaDoc(c.document);
        EXPECT_EQ(colladaErrorOf([&] { hdmodels_collada_skins(doc); }), c.message) << c.label;
    }
}

TEST(Collada, ReadsTrianglesWithWrappedUvsAndTheirSkin) {
    // Eleven numbers at three per corner make three whole corners and two left over.
    const XmlNode doc = colladaDoc(geometryDoc("triangles", kTriangleInputs, "0 0 0 1 0 1 2 0 0 3 0"));
    const ColladaSkinSet skins = hdmodels_collada_skins(doc);
    const std::vector<NhmVertex> v =
        hdmodels_collada_triangle_mesh(*hdmodels_collada_geometries(doc)[0], skins, kSkinJoints);
    ASSERT_EQ(v.size(), 3u); // the partial fourth corner is left out
    EXPECT_FLOAT_EQ(v[1].position[0], 1.0f);
    EXPECT_FLOAT_EQ(v[0].uv[0], 0.25f);
    // The v coordinate is turned over before it is wrapped: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(v[0].uv[1], 0.75f);
    EXPECT_FLOAT_EQ(v[1].uv[0], 0.75f); // 1.75 wrapped
    EXPECT_FLOAT_EQ(v[1].uv[1], 0.25f); // 1 - -0.25 wrapped
    EXPECT_FLOAT_EQ(v[2].weights[0], 1.0f);
    EXPECT_FLOAT_EQ(v[2].joints[0], 0.0f);
}

TEST(Collada, TheTransformTurnsPositionsAndNormals) {
    const XmlNode doc = colladaDoc(geometryDoc("triangles", kTriangleInputs, "3 0 0"));
    const std::vector<NhmVertex> v = hdmodels_collada_triangle_mesh(
        *hdmodels_collada_geometries(doc)[0], hdmodels_collada_skins(doc), kSkinJoints, hdmodels_quarter_turn);
    ASSERT_EQ(v.size(), 1u);
    // The quarter turn maps (x, y, z) to (-z, y, x), so position 3, at (5, 5, 5), becomes (-5, 5,
    // 5) and the normal (0, 0, 1) becomes (-1, 0, 0). Swaps and sign changes are exact in floats,
    // hence the plain comparison.
    EXPECT_EQ((std::vector<float>(v[0].position, v[0].position + 3)), (std::vector<float>{-5, 5, 5}));
    EXPECT_EQ((std::vector<float>(v[0].normal, v[0].normal + 3)), (std::vector<float>{-1, 0, 0}));
    float p[3] = {1, 2, 3};
    hdmodels_quarter_turn(p);
    EXPECT_EQ((std::vector<float>(p, p + 3)), (std::vector<float>{-3, 2, 1}));
}

TEST(Collada, RefusesBrokenTriangles) {
    const std::string negative = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"-1\"/>";
    std::string shorterSkin = geometryDoc("triangles", kTriangleInputs, "3 0 0");
    // The searched text is 15 characters long, so exactly the four counts are replaced by three.
    // The skin then covers positions 0 to 2 while the corner uses position 3.
    shorterSkin.replace(shorterSkin.find("<vcount>1 1 1 1"), 15, "<vcount>1 1 1");
    // Each document has one defect, and the joint list is a column because the unknown joint case
    // needs one without a. Index 9 exceeds the four positions and uv index 5 the two uv pairs.
    struct Case {
        const char* label;
        std::string document;
        std::vector<std::string> joints;
        const char* message;
    } cases[] = {
        {"index past the positions", geometryDoc("triangles", kTriangleInputs, "9 0 0"), kSkinJoints,
         "Vertex index out of range."},
        {"negative index", geometryDoc("triangles", kTriangleInputs, "-1 0 0"), kSkinJoints,
         "Vertex index out of range."},
        {"negative offsets", geometryDoc("triangles", negative, "0 0 0"), kSkinJoints, "Vertex index out of range."},
        {"uv index past the end", geometryDoc("triangles", kTriangleInputs, "0 0 5"), kSkinJoints,
         "Vertex index out of range."},
        {"no normal", geometryDoc("triangles", "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>", "0"),
         kSkinJoints, "Mesh has no NORMAL input."},
        {"skin shorter than the positions", shorterSkin, kSkinJoints, "Skin index out of range."},
        {"unknown joint", geometryDoc("triangles", kTriangleInputs, "0 0 0"), {"b"}, "Unknown joint a."},
        {"no triangles", geometryDoc("lines", kTriangleInputs, "0 0 0"), kSkinJoints, "Geometry without <triangles>."},
    };
    for (const Case& c : cases) {
        const XmlNode doc = colladaDoc(c.document);
        // These skins must all read without error; being outside the helper, this call cannot
        // supply the message expected of the mesh reader.
        const ColladaSkinSet skins = hdmodels_collada_skins(doc);
        EXPECT_EQ(colladaErrorOf(
                      [&] { hdmodels_collada_triangle_mesh(*hdmodels_collada_geometries(doc)[0], skins, c.joints); }),
                  c.message)
            << c.label;
    }
    const XmlNode unskinned = colladaDoc(zbtest::ColladaWriter()
                                             .joints({"a"})
                                             .geometry(zbtest::colladaTriangle("lonely", "m", "a"))
                                             .withoutSkinFor("lonely")
                                             .str());
    EXPECT_EQ(colladaErrorOf([&] {
                  hdmodels_collada_triangle_mesh(*hdmodels_collada_geometries(unskinned)[0],
                                                 hdmodels_collada_skins(unskinned), {"a"});
              }),
              "No skin for geometry lonely.");
}

TEST(Collada, ReadsPolylistsWithFaceNormalsAndScaledUvs) {
    const std::string inputs =
        "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"1\"/>";
    // Two inputs mean two numbers per corner, so p holds four corners, while the vcount claims
    // three of them for a single triangle.
    const XmlNode doc = colladaDoc(geometryDoc("polylist", inputs, "0 0 1 0 2 0 3 0", "<vcount>3</vcount>"));
    // Its skin names joints a..f, which the game's list does not hold:
    // a list of the game's own joints instead.
    ColladaSkinSet skins = hdmodels_collada_skins(doc);
    // Keeps the length of each joint list, so every weight still has its partner. The name at
    // index 2 is what makes the joint number 2 below.
    for (SkinInfluences& one : skins.skins.at("g")) one.joints.assign(one.joints.size(), hdmodels_joint_names[2]);
    const std::vector<NhmVertex> v =
        hdmodels_collada_polylist_mesh(*hdmodels_collada_geometries(doc)[0], skins, 0.5f, 0.5f);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].normal[2], 1.0f); // (1,0,0) x (0,1,0), normalised
    // A vertex outside every whole triangle gets no face normal and points along y instead.
    EXPECT_FLOAT_EQ(v[3].normal[1], 1.0f); // no whole triangle used position 3
    // The u value is 0.25 * 0.5 + 0.5 = 0.625.
    EXPECT_FLOAT_EQ(v[0].uv[0], 0.625f);
    EXPECT_FLOAT_EQ(v[0].uv[1], 0.875f);
    EXPECT_FLOAT_EQ(v[0].joints[0], 2.0f);

    // The same corners declared as one face of four: refused, not split into triangles. The skins
    // of the first document serve again.
    const XmlNode quads = colladaDoc(geometryDoc("polylist", inputs, "0 0 1 0 2 0 3 0", "<vcount>4</vcount>"));
    EXPECT_EQ(
        colladaErrorOf([&] { hdmodels_collada_polylist_mesh(*hdmodels_collada_geometries(quads)[0], skins, 1, 0); }),
        "polylist with non-triangles.");
    const XmlNode noUv =
        colladaDoc(geometryDoc("triangles", "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>", "0 1 2"));
    EXPECT_EQ(
        colladaErrorOf([&] { hdmodels_collada_polylist_mesh(*hdmodels_collada_geometries(noUv)[0], skins, 1, 0); }),
        "Mesh lacks POSITION/TEXCOORD.");
}

TEST(Collada, UvMappingsAndJointNames) {
    // Wrapping keeps the fraction, so 1.0 becomes 0 and -0.25 becomes 0.75. Mirroring runs back
    // down after 1: 1.0 stays 1, 1.25 gives 2 - 1.25 = 0.75 and 2.5 starts upward again at 0.5.
    struct Case {
        float x, wrap, mirror;
    } cases[] = {{-0.25f, 0.75f, 0.25f}, {1.0f, 0.0f, 1.0f}, {1.25f, 0.25f, 0.75f}, {2.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(hdmodels_uv_wrap(c.x), c.wrap) << c.x;
        EXPECT_FLOAT_EQ(hdmodels_uv_mirror(c.x), c.mirror) << c.x;
    }
    // A float of this size has no fractional bits left, so the wrapped value is exactly 0.
    EXPECT_EQ(hdmodels_uv_wrap(1e9f), 0.0f);
    const XmlNode doc = colladaDoc(
        "<COLLADA><node id=\"n1\" sid=\"s1\" name=\"head\" type=\"JOINT\"><node id=\"n2\" "
        "type=\"JOINT\"/></node><node id=\"n3\" type=\"NODE\" name=\"x\"/></COLLADA>");
    const std::map<std::string, std::string> names = hdmodels_collada_joint_names(doc);
    // A joint is entered under its id and, where it has one, its sid as well. Without a name the
    // id stands in, as for n2, which also shows that nested nodes are visited. Nodes of another
    // type, such as n3, are left out.
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"n1", "head"}, {"s1", "head"}, {"n2", "n2"}}));
}
