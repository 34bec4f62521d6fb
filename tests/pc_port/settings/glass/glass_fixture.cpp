/*
 * Keeps the single record shared by the fixture and its recording callbacks.
 */
#include "tests/pc_port/settings/glass/glass_fixture.h"

namespace zbtest {

GlassRecord& glassRecord() {
    static GlassRecord r;
    return r;
}

} // namespace zbtest
