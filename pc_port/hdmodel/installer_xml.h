// The XML of the model archives' COLLADA documents as a plain tree: local
// names (a prefix up to the first ':' dropped), attribute values and text
// raw, with their entity references as written, CDATA joined to the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/hdmodel/installer_source.h"

namespace hdmodels {

struct XmlAttribute {
    std::string name;
    std::string value;
};

struct XmlNode {
    std::string name;
    std::vector<XmlAttribute> attributes;
    std::string text; // every text and CDATA run directly inside, in order
    std::vector<XmlNode> children;
};

// Deeper documents are refused: no COLLADA file nests anywhere near it, and
// the tree's users walk it recursively.
inline constexpr int kXmlMaxDepth = 256;

// Parses a member of the source. Throws `Error`: "Malformed XML.", "Empty
// XML.", "Unexpected end of XML.", or the source's own read messages.
XmlNode hdmodels_xml_parse(Source& source, const std::string& member);
// The same over bytes already read.
XmlNode hdmodels_xml_parse_text(const std::string& document);

std::string hdmodels_xml_attr(const XmlNode* node, const std::string& name);
// As above with one leading '#' removed (a COLLADA reference).
std::string hdmodels_xml_ref_attr(const XmlNode* node, const std::string& name);
std::vector<const XmlNode*> hdmodels_xml_children(const XmlNode* node, const std::string& name);
const XmlNode* hdmodels_xml_child(const XmlNode* node, const std::string& name);
// Base-10 integers of the node's text up to the first that is none.
std::vector<std::int32_t> hdmodels_xml_int_list(const XmlNode* node);

} // namespace hdmodels
