// pugixml does the parsing (no document type processing, no entity
// decoding); this file turns its result into the installer's tree without
// recursion, so a deeply nested document is refused rather than crashing.
#include "pc_port/hdmodel/installer_xml.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <pugixml.hpp>

namespace hdmodels {

namespace {

// Raw text in, raw text out: no entity decoding, no end-of-line folding, white
// space kept; CDATA kept; a fragment, so that text before the root element is
// seen (and refused) rather than silently dropped.
constexpr unsigned kInstallerXmlParseOptions = pugi::parse_cdata | pugi::parse_ws_pcdata | pugi::parse_fragment;

std::string localName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(colon + 1) : std::string(name);
}

bool isBlank(const char* text) {
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    return true;
}

bool isText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

// The root element, after checking that only markup and white space come
// before it.
pugi::xml_node rootElement(const pugi::xml_document& doc) {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) return n;
        if (isText(n) && !isBlank(n.value())) throwError("Malformed XML.");
    }
    throwError("Empty XML.");
}

// One element's own name, attributes and text; its element children as empty
// nodes to be filled next.
void fillNode(const pugi::xml_node& from, XmlNode& into) {
    into.name = localName(from.name());
    for (const pugi::xml_attribute& a : from.attributes()) into.attributes.push_back({localName(a.name()), a.value()});
    std::size_t elements = 0;
    for (const pugi::xml_node& c : from.children()) {
        if (isText(c))
            into.text += c.value();
        else if (c.type() == pugi::node_element)
            ++elements;
    }
    into.children.resize(elements);
}

XmlNode buildTree(const pugi::xml_node& root) {
    struct Pending {
        pugi::xml_node from;
        XmlNode* into;
        int depth;
    };
    XmlNode tree;
    std::vector<Pending> pending{{root, &tree, 1}};
    while (!pending.empty()) {
        const Pending p = pending.back();
        pending.pop_back();
        if (p.depth > kXmlMaxDepth) throwError("Malformed XML.");
        fillNode(p.from, *p.into);
        // The children vector is complete before any pointer into it is kept.
        std::size_t k = 0;
        for (const pugi::xml_node& c : p.from.children())
            if (c.type() == pugi::node_element) pending.push_back({c, &p.into->children[k++], p.depth + 1});
    }
    return tree;
}

} // namespace

XmlNode hdmodels_xml_parse_text(const std::string& document) {
    std::size_t start = 0;
    if (document.size() > 2 && document.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    const std::size_t length = document.size() - start;
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(document.data() + start, length, kInstallerXmlParseOptions, pugi::encoding_utf8);
    if (!result) {
        // pugixml reports a document that stops inside an element at its
        // last byte.
        if (result.offset + 1 >= std::ptrdiff_t(length)) throwError("Unexpected end of XML.");
        throwError("Malformed XML.");
    }
    return buildTree(rootElement(doc));
}

XmlNode hdmodels_xml_parse(Source& source, const std::string& member) {
    const std::vector<std::uint8_t> bytes = source.read(member);
    return hdmodels_xml_parse_text(std::string(bytes.begin(), bytes.end()));
}

std::string hdmodels_xml_attr(const XmlNode* node, const std::string& name) {
    if (!node) return {};
    for (const XmlAttribute& a : node->attributes)
        if (a.name == name) return a.value;
    return {};
}

std::string hdmodels_xml_ref_attr(const XmlNode* node, const std::string& name) {
    std::string value = hdmodels_xml_attr(node, name);
    if (!value.empty() && value[0] == '#') value.erase(0, 1);
    return value;
}

std::vector<const XmlNode*> hdmodels_xml_children(const XmlNode* node, const std::string& name) {
    std::vector<const XmlNode*> found;
    if (!node) return found;
    for (const XmlNode& c : node->children)
        if (c.name == name) found.push_back(&c);
    return found;
}

const XmlNode* hdmodels_xml_child(const XmlNode* node, const std::string& name) {
    if (!node) return nullptr;
    for (const XmlNode& c : node->children)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::int32_t> hdmodels_xml_int_list(const XmlNode* node) {
    std::vector<std::int32_t> values;
    if (!node) return values;
    const char* at = node->text.c_str();
    for (;;) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(at, &end, 10);
        if (end == at) break;
        values.push_back(std::int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v));
        at = end;
    }
    return values;
}

} // namespace hdmodels
