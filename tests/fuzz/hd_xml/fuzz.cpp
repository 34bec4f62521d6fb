// Fuzz harness for the installer's XML reader: any bytes give a tree or one
// of its three sentences, and the tree's queries read only inside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc_port/hdmodel/installer_xml.h"
#include "tests/support/fuzz_quiet.h"

using namespace hdmodels;

namespace {

void hdXmlCheck(bool ok) {
    if (!ok) std::abort();
}

int hdXmlDepth(const XmlNode& node) {
    int deepest = 0;
    for (const XmlNode& c : node.children) {
        hdmodels_xml_int_list(&c);
        hdmodels_xml_ref_attr(&c, "id");
        const int d = hdXmlDepth(c);
        if (d > deepest) deepest = d;
    }
    return deepest + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    try {
        const XmlNode root = hdmodels_xml_parse_text(std::string(reinterpret_cast<const char*>(data), size));
        hdXmlCheck(hdXmlDepth(root) <= kXmlMaxDepth);
    } catch (const Error& e) {
        hdXmlCheck(e.message == "Malformed XML." || e.message == "Empty XML." || e.message == "Unexpected end of XML.");
    }
    return 0;
}
