// A Zibbi's body model as the tests and benchmarks make it: a root and the
// joints a Zibbi's head follows ("happajnt1", "happajnt3", "headjnt"), the
// one named `leftOut` renamed so that the model lacks it.
#pragma once

#include <string>

#include "tests/src/sysGCU/model_data.h"

namespace zbtest {

inline ModelFileContents zibbiBodyModel(const char* leftOut = "") {
    ModelFileContents s = gcutest::rootWithJoints(3);
    s.jointNames = {"root", "happajnt1", "happajnt3", "headjnt"};
    for (std::string& name : s.jointNames)
        if (name == leftOut) name = "other";
    return s;
}

} // namespace zbtest
