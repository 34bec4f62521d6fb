// Which microphone to open: the one SteamVR names for the headset, else a
// device whose name looks like a headset microphone, else the default
// recording device, else the first listed, passing over a name that failed
// to open lately. Names are compared byte for byte: SDL lists each device
// under one exact name.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <utility>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_audio/audio_counters.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

constexpr size_t kEndpointCacheMost = 32;

struct DeviceChoiceState {
    std::mutex endpointCacheLock;
    std::vector<std::pair<std::string, std::string>> endpointCache;
    std::string (*lookup)(const std::string&) = bw_audio_endpoint_friendly_name;
    std::string lastWarned; // the worker thread's own
    std::mutex summaryLogLock;
    std::string lastSummary = "-";
};

DeviceChoiceState& choice() {
    static DeviceChoiceState s;
    return s;
}

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

pcvr::audio::MicChoice chosen(const std::string& name, bool byName, const char* reason) {
    pcvr::audio::MicChoice c;
    c.name = name;
    c.byName = byName;
    c.byDefault = !byName;
    c.reason = reason;
    return c;
}

} // namespace

// The desktop system's endpoint store, whose friendly names are the names
// the capture list uses, does not run here (a stand-in): an endpoint id has
// no name.
std::string bw_audio_endpoint_friendly_name(const std::string&) { return {}; }

bool bw_audio_is_headset_name(const std::string& name) {
    std::string low = name;
    for (char& ch : low) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* phone : {"hands-free", "hands free", "bluetooth", "head unit", "hfp", "hsp"})
        if (contains(low, phone)) return false;
    for (const char* headset : {"vive", "index", "headset", "hmd"})
        if (contains(low, headset)) return true;
    return false;
}

std::string bw_audio_find_listed(const std::vector<std::string>& list, const std::string& name) {
    return !name.empty() && listed(list, name) ? name : std::string();
}

pcvr::audio::MicChoice bw_audio_choose_mic(const std::vector<std::string>& list, const std::string& steamvrName,
                                           const std::string& defaultName, bool preferHeadset,
                                           const std::string& passOver) {
    const auto usable = [&](const std::string& n) { return n != passOver; };
    if (list.empty()) return {};
    if (preferHeadset) {
        if (!steamvrName.empty()) {
            if (listed(list, steamvrName) && usable(steamvrName))
                return chosen(steamvrName, true, "SteamVR's headset microphone");
        } else {
            for (const std::string& n : list)
                if (bw_audio_is_headset_name(n) && usable(n))
                    return chosen(n, true, "a headset microphone by its name");
        }
    }
    if (!defaultName.empty() && listed(list, defaultName) && usable(defaultName))
        return chosen(defaultName, false, "the default recording device");
    for (const std::string& n : list)
        if (usable(n)) return chosen(n, false, "the first listed");
    return {};
}

std::string bw_audio_steamvr_mic_checked(const std::vector<std::string>& list, const std::string& name) {
    if (name.empty()) return {};
    if (!bw_audio_find_listed(list, name).empty()) return name;
    DeviceChoiceState& s = choice();
    if (name != s.lastWarned && !list.empty()) {
        s.lastWarned = name;
        std::printf(
            "[VR audio] mic: SteamVR names the headset's microphone \"%s\", but no listed microphone "
            "matches it: the default recording device instead\n",
            name.c_str());
        std::fflush(stdout);
    }
    return name;
}

namespace {

// A device's name from SteamVR's override, else from the headset's own id.
void resolveName(const std::string& overrideId, const std::string& ownId, std::string& name, const char*& source) {
    if (overrideId.empty() && ownId.empty()) return; // a publisher may have filled the name
    name = bw_audio_endpoint_name_cached(overrideId);
    if (!name.empty()) {
        source = "SteamVR's audio settings";
        return;
    }
    name = bw_audio_endpoint_name_cached(ownId);
    source = name.empty() ? "" : "the headset";
}

std::string describe(const std::string& name, const char* source) {
    std::string text;
    if (name.empty()) {
        text.append("unknown").append(source);
    } else {
        text.append(name).append(" (").append(source).append(")");
    }
    return text;
}

void logSummary(const AudioDeviceInfo& info) {
    DeviceChoiceState& s = choice();
    std::string key;
    key.append(info.micName).append("|").append(info.micSource).append("|");
    key.append(info.speakersName).append("|").append(info.speakersSource);
    std::lock_guard<std::mutex> lock(s.summaryLogLock);
    if (key == s.lastSummary) return;
    s.lastSummary = key;
    std::printf("[VR audio] SteamVR: the headset's microphone %s, its speakers %s\n",
                describe(info.micName, info.micSource).c_str(),
                describe(info.speakersName, info.speakersSource).c_str());
    std::fflush(stdout);
}

} // namespace

AudioDeviceInfo bw_audio_steamvr_devices() {
    AudioDeviceInfo info = bw_audio_device_info();
    if (!info.valid) return info;
    resolveName(info.recordingOverride, info.recordingId, info.micName, info.micSource);
    resolveName(info.playbackOverride, info.playbackId, info.speakersName, info.speakersSource);
    logSummary(info);
    return info;
}

std::string bw_audio_steamvr_mic_name(const std::vector<std::string>& list) {
    return bw_audio_steamvr_mic_checked(list, bw_audio_steamvr_devices().micName);
}

namespace {

constexpr std::size_t kTableNameSize = 96;
constexpr std::size_t kTextSize = 512;
constexpr const char* kAudioSection = "audio";

// A function table of the loaded runtime library, asked for as
// "FnTable:<version>"; null when the library answers an error or none.
void* runtimeTable(const pcvr::SteamVrHandles& h, const char* version) {
    char name[kTableNameSize];
    std::snprintf(name, sizeof name, "FnTable:%s", version);
    std::int32_t error = 0;
    void* table = h.getGenericInterface(name, &error);
    return error == 0 ? table : nullptr;
}

// A string property of the headset: kept only without an error and with
// at least one character before the terminator.
std::string headsetText(const pcvr::ovr::SystemTable& system, std::int32_t prop) {
    if (!system.GetStringTrackedDeviceProperty) return {};
    char text[kTextSize] = {};
    std::int32_t error = 0;
    const std::uint32_t length =
        system.GetStringTrackedDeviceProperty(pcvr::ovr::kHmd, prop, text, sizeof text, &error);
    // A library that fills the whole buffer leaves no terminator of its own.
    text[kTextSize - 1] = '\0';
    return error == 0 && length >= 2 ? std::string(text) : std::string();
}

// An audio setting's text, read only while its switch is on.
std::string overrideText(const pcvr::ovr::SettingsTable& settings, const char* switchKey, const char* key) {
    if (!settings.GetBool || !settings.GetString) return {};
    std::int32_t error = 0;
    if (!settings.GetBool(kAudioSection, switchKey, &error) || error != 0) return {};
    char text[kTextSize] = {};
    error = 0;
    settings.GetString(kAudioSection, key, text, sizeof text, &error);
    text[kTextSize - 1] = '\0';
    return error == 0 ? std::string(text) : std::string();
}

} // namespace

// The library is the one the VR start loaded; it is never loaded here.
AudioDeviceInfo bw_audio_read_steamvr_audio() {
    AudioDeviceInfo info;
    const pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    if (!h.library || !h.getGenericInterface) return info;
    const auto* system = static_cast<const pcvr::ovr::SystemTable*>(runtimeTable(h, "IVRSystem_026"));
    if (!system) return info;
    const auto* settings = static_cast<const pcvr::ovr::SettingsTable*>(runtimeTable(h, "IVRSettings_003"));
    info.valid = true;
    info.recordingId = headsetText(*system, pcvr::ovr::kPropAudioRecordingDeviceId);
    info.playbackId = headsetText(*system, pcvr::ovr::kPropAudioPlaybackDeviceId);
    if (settings) {
        info.recordingOverride = overrideText(*settings, "enableRecordingDeviceOverride", "recordingDeviceOverride");
        info.playbackOverride = overrideText(*settings, "enablePlaybackDeviceOverride", "playbackDeviceOverride");
    }
    return info;
}

std::vector<std::string> bw_audio_list_capture_devices() {
    std::vector<std::string> names;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

std::string bw_audio_default_capture_name() {
    char* name = nullptr;
    SDL_AudioSpec format{};
    if (SDL_GetDefaultAudioInfo(&name, &format, 1) != 0 || !name) return {};
    std::string chosen(name);
    SDL_free(name);
    return chosen;
}

std::string bw_audio_endpoint_name_cached(const std::string& id) {
    if (id.empty()) return {};
    DeviceChoiceState& s = choice();
    {
        std::lock_guard<std::mutex> lock(s.endpointCacheLock);
        for (const auto& [key, name] : s.endpointCache)
            if (key == id) return name;
    }
    std::string name = s.lookup(id);
    std::lock_guard<std::mutex> lock(s.endpointCacheLock);
    if (s.endpointCache.size() > kEndpointCacheMost) s.endpointCache.clear();
    s.endpointCache.emplace_back(id, name);
    return name;
}

void bw_audio_set_endpoint_lookup_for_tests(std::string (*lookup)(const std::string&)) {
    choice().lookup = lookup ? lookup : bw_audio_endpoint_friendly_name;
}

void bw_audio_device_choice_reset_for_tests() {
    DeviceChoiceState& s = choice();
    std::lock_guard<std::mutex> lock(s.endpointCacheLock);
    s.endpointCache.clear();
    s.lookup = bw_audio_endpoint_friendly_name;
    s.lastWarned.clear();
    std::lock_guard<std::mutex> summary(s.summaryLogLock);
    s.lastSummary.assign(1, '-');
}
