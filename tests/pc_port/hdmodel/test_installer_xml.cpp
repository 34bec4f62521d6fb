// The XML reader on documents written as strings: the prolog, the three
// failures, names, text, attributes and the integer lists.
#include <string>

#include <gtest/gtest.h>

#include "pc_port/hdmodel/installer_xml.h"

using namespace hdmodels;

namespace {

// Returns the message of the parser's Error, or an empty string if the document parses. The tree
// itself is dropped.
std::string xmlErrorOf(const std::string& document) {
    try {
        hdmodels_xml_parse_text(document);
    } catch (const Error& e) {
        return e.message;
    }
    return "";
}

// A node with nothing but text, so the integer lists are tested without going through the parser.
XmlNode xmlNodeWithText(const std::string& text) {
    XmlNode n;
    n.text = text;
    return n;
}

} // namespace

TEST(InstallerXml, SkipsTheProlog) {
    // Starts with the UTF-8 byte order mark. The \xBF escape ends at "<" because that is not a
    // hexadecimal digit; a digit or a letter from a to f there would be taken into the escape.
    const XmlNode root = hdmodels_xml_parse_text(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE COLLADA>\n<COLLADA "
        "a=\"1\"><x/></COLLADA>");
    EXPECT_EQ(root.name, "COLLADA");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].name, "x");
}

TEST(InstallerXml, RefusesWithOneOfThreeSentences) {
    // A document with no element at all is empty, stray text before the root is malformed, and
    // input that stops inside an element, attribute or comment is an unexpected end.
    struct Case {
        const char* document;
        const char* message;
    } cases[] = {
        {"  <!-- only a comment -->  ", "Empty XML."},
        {"", "Empty XML."},
        {"abc<root/>", "Malformed XML."},
        {"<?xml version=\"1.0\"?>x<root/>", "Malformed XML."},
        {"<root><a>text", "Unexpected end of XML."},
        {"<root attr=\"1", "Unexpected end of XML."},
        {"<root><!-- open", "Unexpected end of XML."},
        // A closing tag that names another element (pugixml refuses it).
        {"<a><b></c></a>", "Malformed XML."},
    };
    for (const Case& c : cases) EXPECT_EQ(xmlErrorOf(c.document), c.message) << c.document;
}

TEST(InstallerXml, RefusesDeepNestingWithoutACrash) {
    std::string deep;
    // The tags are balanced, so the depth is the one reason left to refuse the document.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    EXPECT_EQ(xmlErrorOf(deep), "Malformed XML.");
    std::string allowed;
    // Exactly kXmlMaxDepth levels still parse: the limit itself is allowed.
    for (int i = 0; i < kXmlMaxDepth; ++i) allowed += "<a>";
    for (int i = 0; i < kXmlMaxDepth; ++i) allowed += "</a>";
    EXPECT_EQ(xmlErrorOf(allowed), "");
}

TEST(InstallerXml, KeepsLocalNamesRawTextAndAttributes) {
    const XmlNode root = hdmodels_xml_parse_text(
        "<dae:mesh xmlns:dae=\"u\" one='1 &lt; 2' two=\"#geom\">"
        "a &amp; b<child/> c<![CDATA[<raw>]]>\n</dae:mesh>");
    EXPECT_EQ(root.name, "mesh");
    ASSERT_EQ(root.attributes.size(), 3u);
    // A namespace declaration is kept as an ordinary attribute, and its prefix is dropped as for
    // elements: "xmlns:dae" becomes "dae".
    EXPECT_EQ(root.attributes[0].name, "dae");
    // Entities are not decoded in attributes, nor in the text below.
    EXPECT_EQ(hdmodels_xml_attr(&root, "one"), "1 &lt; 2");
    // A reference loses its leading "#". A value without one comes back unchanged, as the next
    // line shows.
    EXPECT_EQ(hdmodels_xml_ref_attr(&root, "two"), "geom");
    EXPECT_EQ(hdmodels_xml_ref_attr(&root, "one"), "1 &lt; 2");
    EXPECT_EQ(hdmodels_xml_attr(&root, "none"), "");
    // A null node is accepted and reads like a missing attribute.
    EXPECT_EQ(hdmodels_xml_ref_attr(nullptr, "two"), "");
    // The pieces of text before and after the child are joined into one string. The CDATA section
    // adds its content without its markers.
    EXPECT_EQ(root.text, "a &amp; b c<raw>\n");
    EXPECT_EQ(hdmodels_xml_children(&root, "child").size(), 1u);
    EXPECT_TRUE(hdmodels_xml_children(&root, "Child").empty());
}

TEST(InstallerXml, ReadsIntegerListsUpToTheFirstNonNumber) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> values;
    } cases[] = {
        {"1 2 -3", {1, 2, -3}},
        {"4 5 x 6", {4, 5}},
        {"\n  7\t+8 ", {7, 8}},
        {"", {}},
        {"99999999999 1", {2147483647, 1}},
    };
    // Reading stops for good at the first word that is no number, so the 6 after "x" is lost. A
    // number too large for 32 bits is clamped to 2147483647 and does not stop the list.
    for (const Case& c : cases) {
        const XmlNode n = xmlNodeWithText(c.text);
        EXPECT_EQ(hdmodels_xml_int_list(&n), c.values) << c.text;
    }
    EXPECT_TRUE(hdmodels_xml_int_list(nullptr).empty());
}
