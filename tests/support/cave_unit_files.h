// A cave map unit's folder written into a test's assets tree; the unit's
// archives themselves are made in cave_unit_archives.h.
#pragma once

#include "tests/support/assets_tree.h"
#include "tests/support/cave_unit_archives.h"

namespace zbtest {

inline void writeCaveUnit(const AssetsTree& tree, const CaveUnitFolder& u) {
    for (const auto& [path, bytes] : caveUnitFiles(u)) tree.write(path, bytes);
}

} // namespace zbtest
