// The VR block between the store and the VR layer's record: the whole block
// goes out at start, and the few options the VR code changes in play come
// back and are saved, except those a test switch set for this run only.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>

#include "Game/hooks/settings.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/file/settings_vr.h"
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
    // A glove fit stored in play: without it the gloves would lose the fit
    // at the next start.
    {"handFitted", &pcvr::VrSettings::handFitted},
};
// Tabletop Size, set by pulling both grips apart or together.
constexpr SavedField<float> kSavedFloats[] = {
    {"tabletopScale", &pcvr::VrSettings::tabletopScale},
};
// The glove fit's two rotations.
using Rotation = float[4];
constexpr SavedField<Rotation> kSavedRotations[] = {
    {"handRotationL", &pcvr::VrSettings::handRotationL},
    {"handRotationR", &pcvr::VrSettings::handRotationR},
};

template <typename T>
void copy_value(T& to, const T& from) {
    if constexpr (std::is_array_v<T>)
        std::copy(std::begin(from), std::end(from), std::begin(to));
    else
        to = from;
}

template <typename T, std::size_t N>
void copy_back(const SavedField<T> (&fields)[N], const pcvr::VrSettings& from) {
    for (const SavedField<T>& f : fields) {
        if (vr_save_state().testSet.count(f.name)) continue;
        copy_value(settings_store.vr.*f.member, from.*f.member);
        copy_value(settings_menu_copy.vr.*f.member, from.*f.member);
    }
}

} // namespace

int settings_vr_saved_field_count() {
    return int(std::size(kSavedInts) + std::size(kSavedFlags) + std::size(kSavedFloats) + std::size(kSavedRotations));
}

void settings_push_vr_block() {
    if (settings_tool_mode) return;
    *bw_vr_settings() = settings_store.vr;
}

void settings_save_vr_changes() {
    PcHostHeapScope heap;
    const pcvr::VrSettings& live = *bw_vr_settings();
    copy_back(kSavedInts, live);
    copy_back(kSavedFlags, live);
    copy_back(kSavedFloats, live);
    copy_back(kSavedRotations, live);
    settings_save();
}

void settings_note_vr_test_setting(const char* name, double) {
    PcHostHeapScope heap;
    vr_save_state().testSet.insert(name ? name : "");
}

void settings_forget_vr_test_settings() { vr_save_state().testSet.clear(); }
