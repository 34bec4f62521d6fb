// The program's folder, where the VR layer keeps its files (the optics file,
// the action and application manifests in "vr").
#pragma once

#include <string>

// The folder of the program file as SDL reports it, ending with a separator;
// empty when SDL cannot tell.
std::string bw_vr_program_folder();
// Another folder in its place (ends without a separator); empty goes back. Tests only.
void bw_vr_set_program_folder_for_tests(const std::string& folder);
