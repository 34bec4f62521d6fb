// A triangle of two materials, each of two TEV stages so that their TEV
// blocks carry colour registers (each component `own`), named as asked: what
// the kinds that paint a colour on one named material are tried on.
#pragma once

#include <cstdint>

#include "tests/src/sysGCU/model_data.h"

namespace zbtest {

inline ModelFileContents twoPaintableMaterials(const char* first, const char* second, int16_t own) {
    ModelFileContents s = oneTriangleModel();
    MaterialTables& t = s.materials;
    t.tevStageNums = {2};
    t.tevOrders = {{0xFF, 0xFF, 4}};
    t.tevStages = {{15, 15, 15, 10, 0, 0, 0, 1, 0, 7, 7, 7, 5, 0, 0, 0, 1, 0}};
    t.tevColors = {{own, own, own, own}};
    MaterialRecord& r = t.records[0];
    r.tevStageNum = 0;
    r.tevOrder[0] = r.tevOrder[1] = 0;
    r.tevStage[0] = r.tevStage[1] = 0;
    r.tevColor = {0, 0, 0, 0};
    t.records.push_back(r);
    t.index = {0, 1};
    t.names = {first, second};
    return s;
}

} // namespace zbtest
