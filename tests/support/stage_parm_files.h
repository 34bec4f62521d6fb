// The camera manager's and the rumble manager's files of a stage, each as
// short as its reader takes: the ground camera file with its two empty
// camera sets and empty vibration set, the empty rumble set and a curve
// table of no curves.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/assets_tree.h"
#include "tests/support/param_file_writer.h"

namespace zbtest {

// A camera file (the ground's or a cave's): two empty camera sets and an
// empty vibration set.
inline std::string shortCameraParms() {
    return ParamTextWriter().begin("CameraParms").end().begin("CameraParms").end().begin("VibrationParms").end().str();
}

// The files by path below the disc root (no leading '/').
inline std::vector<std::pair<std::string, std::string>> shortCameraAndRumbleFiles() {
    return {
        {"user/Brassel/Camera/groundCameraParms.txt", shortCameraParms()},
        {"user/Brassel/Rumble/rumbleData.txt", "0\n"},
        {"user/Brassel/Rumble/rumbleParms.txt", ParamTextWriter().begin("RumbleParms").end().str()},
    };
}

inline void writeShortCameraAndRumbleFiles(const AssetsTree& tree) {
    for (const auto& [path, text] : shortCameraAndRumbleFiles()) tree.write(path, text);
}

} // namespace zbtest
