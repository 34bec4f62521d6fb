// The camera manager's and the rumble manager's files of a stage, each as
// short as its reader takes: the ground camera file with its two empty
// camera sets and empty vibration set, the empty rumble set and a curve
// table of no curves.
#pragma once

#include "tests/support/assets_tree.h"
#include "tests/support/param_file_writer.h"

namespace zbtest {

inline void writeShortCameraAndRumbleFiles(const AssetsTree& tree) {
    tree.write(
        "user/Brassel/Camera/groundCameraParms.txt",
        ParamTextWriter().begin("CameraParms").end().begin("CameraParms").end().begin("VibrationParms").end().str());
    tree.write("user/Brassel/Rumble/rumbleParms.txt", ParamTextWriter().begin("RumbleParms").end().str());
    tree.write("user/Brassel/Rumble/rumbleData.txt", "0\n");
}

} // namespace zbtest
