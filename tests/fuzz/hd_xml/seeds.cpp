// Seeds of the installer's XML reader: a COLLADA document with prolog,
// prefixes, CDATA and entities, and cut copies.
#include <string>

#include "tests/support/hd_model_archive.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(hd_xml, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string doc =
        zbtest::ColladaWriter().joints({"a"}).geometry(zbtest::colladaTriangle("g", "m", "a")).str();
    folder.put("collada.xml", doc);
    folder.put("cut.xml", doc.substr(0, doc.size() / 2));
    folder.put("prefixes.xml",
               "\xEF\xBB\xBF<!-- c --><!DOCTYPE x><dae:a xmlns:dae='u' b=\"&lt;\">t<![CDATA[<c>]]>"
               "<b/>u</dae:a>");
    return 0;
}
