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

#include "pc_port/vr_audio/audio_counters.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

constexpr size_t kEndpointCacheMost = 32;

// This platform's audio endpoints have no friendly names to look up: SDL's
// device names are the only names there are.
std::string noFriendlyName(const std::string&) { return {}; }

struct DeviceChoiceState {
    std::mutex endpointCacheLock;
    std::vector<std::pair<std::string, std::string>> endpointCache;
    std::string (*lookup)(const std::string&) = noFriendlyName;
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

std::vector<std::string> bw_audio_list_capture_devices() {
    std::vector<std::string> names;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

// SDL here reports no default recording device: the choice takes the first
// listed instead.
std::string bw_audio_default_capture_name() { return {}; }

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
    choice().lookup = lookup ? lookup : noFriendlyName;
}

void bw_audio_device_choice_reset_for_tests() {
    DeviceChoiceState& s = choice();
    std::lock_guard<std::mutex> lock(s.endpointCacheLock);
    s.endpointCache.clear();
    s.lookup = noFriendlyName;
    s.lastWarned.clear();
    std::lock_guard<std::mutex> summary(s.summaryLogLock);
    s.lastSummary.assign(1, '-');
}
