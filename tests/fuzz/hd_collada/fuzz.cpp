// Fuzz harness for the COLLADA reader: the input is a document; its skins
// and each geometry go through both mesh readers. Every failure is one of the
// reader's sentences; no index reads outside its list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc_port/hdmodel/collada.h"
#include "pc_port/hdmodel/model_list.h"
#include "tests/support/fuzz_quiet.h"

using namespace hdmodels;

namespace {

void hdColladaCheck(bool ok) {
    if (!ok) std::abort();
}

template <typename F>
void hdColladaTry(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        hdColladaCheck(!e.message.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    hdColladaTry([&] {
        const XmlNode root = hdmodels_xml_parse_text(std::string(reinterpret_cast<const char*>(data), size));
        hdmodels_collada_joint_names(root);
        const ColladaSkinSet skins = hdmodels_collada_skins(root);
        for (const XmlNode* geometry : hdmodels_collada_geometries(root)) {
            hdColladaTry([&] {
                for (const NhmVertex& v : hdmodels_collada_triangle_mesh(*geometry, skins, skins.jointOrder))
                    for (float j : v.joints) hdColladaCheck(j >= 0 && j < float(skins.jointOrder.size() + 1));
            });
            hdColladaTry([&] { hdmodels_collada_polylist_mesh(*geometry, skins, 0.5f, 0.5f); });
        }
    });
    return 0;
}
