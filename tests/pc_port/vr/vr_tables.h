// The scenario library's function tables handed straight to the VR records,
// for cases that need a SteamVR session's interfaces without its start.
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_folder.h"
#include "tests/support/vr_scenario/vr_scenario.h"

namespace vrtest {

template <class Table>
Table* scenarioTable(const char* name) {
    void* handle = dlopen(zbtest::VrScenarioLibrary::path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    auto get = reinterpret_cast<pcvr::ovr::GetGenericInterfaceFn>(dlsym(handle, "VR_GetGenericInterface"));
    std::int32_t error = 0;
    Table* table = get ? static_cast<Table*>(get(name, &error)) : nullptr;
    dlclose(handle);
    return table;
}

// SteamVR as the back end with the library's system, input, render-model and
// applications tables.
inline void useScenarioTables() {
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    h.system = scenarioTable<pcvr::ovr::SystemTable>("FnTable:IVRSystem_026");
    h.input = scenarioTable<pcvr::ovr::InputTable>("FnTable:IVRInput_011");
    h.renderModels = scenarioTable<pcvr::ovr::RenderModelsTable>("FnTable:IVRRenderModels_006");
    h.applications = scenarioTable<pcvr::ovr::ApplicationsTable>("FnTable:IVRApplications_008");
    bw_vr_set_backend(pcvr::Backend::SteamVr);
}

// A program folder of the test's own, with the VR layer's files in it when asked.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& name) {
        path_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "vr");
        bw_vr_set_program_folder_for_tests(path_.string());
    }
    ~ProgramFolder() {
        bw_vr_set_program_folder_for_tests("");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

} // namespace vrtest
