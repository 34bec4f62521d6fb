// The store's instances and its two sets of defaults.
#include "pc_port/settings/file/settings_store.h"

#include <cstring>

#include "pc_port/coop/net/net_keys.h"

static_assert(sizeof kNetDefaultRoomKey <= sizeof SettingsRecord::netRoomKey);

// Both records start on the static defaults before the entry function runs;
// the reader's load defaults replace them at start.
constinit SettingsRecord settings_store{};
constinit SettingsRecord settings_menu_copy{};
constinit bool settings_file_found = false;
constinit bool settings_tool_mode = false;
constinit bool settings_quiet_apply = false;
constinit bool settings_changes_pending = false;
constinit SettingsGraphicsSnapshot settings_graphics_snapshot{};

pcvr::VrSettings settings_vr_load_defaults() {
    pcvr::VrSettings vr{};
    vr.walkSpeed = 0.55f;
    vr.cutsceneMode = 1;
    vr.tips = false;
    return vr;
}

void settings_apply_load_defaults(SettingsRecord& record) {
    SettingsRecord fresh = kStaticSettings;
    fresh.dayLength = 0;
    fresh.vr = settings_vr_load_defaults();
    // Copies that nobody gave a key of their own still link.
    std::memcpy(fresh.netRoomKey, kNetDefaultRoomKey, sizeof kNetDefaultRoomKey);
    // The speedrun keys keep what they hold: a file without them leaves the
    // speedrun screen's choices of this run alone.
    fresh.speedrunIntroHidden = record.speedrunIntroHidden;
    fresh.speedrunCategory = record.speedrunCategory;
    fresh.speedrunSplitsShown = record.speedrunSplitsShown;
    fresh.speedrunLiveSplit = record.speedrunLiveSplit;
    fresh.speedrunLsHideClock = record.speedrunLsHideClock;
    std::memcpy(fresh.speedrunLsHost, record.speedrunLsHost, sizeof fresh.speedrunLsHost);
    fresh.speedrunLsPort = record.speedrunLsPort;
    record = fresh;
}

bool settings_pack_name_ok(const char* name) {
    if (!name) return false;
    const std::size_t length = std::strlen(name);
    if (length < 1 || length > std::size_t(kPackNameBytes - 1)) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(name[i]) < 0x20) return false;
    return true;
}

bool settings_set_pack_name(SettingsRecord& record, const char* name) {
    if (!settings_pack_name_ok(name)) return false;
    std::memcpy(record.texturePack, name, std::strlen(name) + 1);
    return true;
}

void settings_take_graphics(SettingsRecord& to, const SettingsRecord& from) {
    to.colourGrading = from.colourGrading;
    to.antialiasing = from.antialiasing;
    to.fog = from.fog;
    to.perPixelLighting = from.perPixelLighting;
    to.shadows = from.shadows;
    to.bloom = from.bloom;
    to.ssao = from.ssao;
    to.dof = from.dof;
    to.anisotropy = from.anisotropy;
    to.hdModelsDisabled = from.hdModelsDisabled;
}

SettingsRecord settings_record_to_save() {
    SettingsRecord r = settings_store;
    if (settings_graphics_snapshot.on) settings_take_graphics(r, settings_graphics_snapshot.record);
    return r;
}
