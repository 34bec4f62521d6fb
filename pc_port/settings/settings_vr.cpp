// The VR block between the store and the VR layer's record: the whole block
// goes out at start, and the few options the VR code changes in play come
// back and are saved, except those a test switch set for this run only.
#include <set>
#include <string>

#include "Game/hooks/settings.h"
#include "pc_port/bramlow_stubs/host_heap_flag.h"
#include "pc_port/settings/settings_file.h"
#include "pc_port/settings/settings_vr.h"
#include "pc_port/vr/hooks/settings.h"

namespace {

struct VrSaveState {
    std::set<std::string> testSet; // names (without "vr_") a test switch set
};
VrSaveState& vr_save_state() {
    static VrSaveState state;
    return state;
}

// The options the VR code changes at run time, by the test switch's names.
template <typename T>
struct SavedField {
    const char* name;
    T pcvr::VrSettings::*member;
};
constexpr SavedField<std::int32_t> kSavedInts[] = {
    {"turnMode", &pcvr::VrSettings::turnMode},
    {"micUse", &pcvr::VrSettings::micUse},
    {"tipsSeen", &pcvr::VrSettings::tipsSeen},
};
constexpr SavedField<bool> kSavedFlags[] = {
    {"welcomeDone", &pcvr::VrSettings::welcomeDone},
    {"hintsDone", &pcvr::VrSettings::hintsDone},
    {"cutsceneWarned", &pcvr::VrSettings::cutsceneWarned},
    {"micWhistle", &pcvr::VrSettings::micWhistle},
    {"zibbetHearYou", &pcvr::VrSettings::zibbetHearYou},
    {"zibbetParrot", &pcvr::VrSettings::zibbetParrot},
    {"tips", &pcvr::VrSettings::tips},
    {"coop", &pcvr::VrSettings::coop},
};

template <typename T, std::size_t N>
void copy_back(const SavedField<T> (&fields)[N], const pcvr::VrSettings& from) {
    for (const SavedField<T>& f : fields) {
        if (vr_save_state().testSet.count(f.name)) continue;
        settings_store.vr.*f.member = from.*f.member;
        settings_menu_copy.vr.*f.member = from.*f.member;
    }
}

} // namespace

int settings_vr_saved_field_count() { return int(std::size(kSavedInts) + std::size(kSavedFlags)); }

void settings_push_vr_block() {
    if (settings_tool_mode) return;
    *bw_vr_settings() = settings_store.vr;
}

void settings_save_vr_changes() {
    PcHostHeapScope heap;
    const pcvr::VrSettings& live = *bw_vr_settings();
    copy_back(kSavedInts, live);
    copy_back(kSavedFlags, live);
    settings_save();
}

void settings_note_vr_test_setting(const char* name, double) {
    PcHostHeapScope heap;
    vr_save_state().testSet.insert(name ? name : "");
}

void settings_forget_vr_test_settings() { vr_save_state().testSet.clear(); }
