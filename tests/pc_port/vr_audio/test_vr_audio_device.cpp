// The microphone's device choice and the endpoint name cache.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

// Cases below count lookups and expect lines to be logged once, so each needs audio state that no
// earlier case has touched.
struct DeviceFixture : ::testing::Test {
    void SetUp() override { bw_audio_reset_for_tests(); }
    void TearDown() override { bw_audio_reset_for_tests(); }
};

// The order matters: the hands-free headset stands before the HMD microphone, so a name search
// that wrongly accepted it would pick it first. The webcam is last, so a choice by default cannot
// be mistaken for the first listed.
const std::vector<std::string> kDevices = {"Desk Microphone", "Headset (Bluetooth Hands-Free)", "VR HMD Mic", "Webcam"};

struct ChoiceCase {
    const char* name;
    std::vector<std::string> list;
    // An empty string means no name from that source, or no device to pass over.
    std::string steamvr, byDefault, passOver;
    std::string want;
    const char* reason;
};

TEST_F(DeviceFixture, TheChoicePrefersTheHeadset) {
    // The order tested is SteamVR's name, a headset by name, the default, then the first listed. A
    // SteamVR name that cannot be used still switches the name search off: with "Gone" the default
    // Webcam wins although VR HMD Mic is listed. Hands-free devices are refused only by the name
    // search, so "SteamVR's passed over" can end on one as the first listed that remains.
    const ChoiceCase cases[] = {
        {"SteamVR names the desk microphone", kDevices, "Desk Microphone", "", "", "Desk Microphone",
         "SteamVR's headset microphone"},
        {"unlisted SteamVR name skips the name search", kDevices, "Gone", "Webcam", "", "Webcam",
         "the default recording device"},
        {"hands-free refused, HMD taken", kDevices, "", "", "", "VR HMD Mic", "a headset microphone by its name"},
        {"headset passed over", kDevices, "", "Webcam", "VR HMD Mic", "Webcam", "the default recording device"},
        {"default passed over, the headset by name", kDevices, "", "Webcam", "Webcam", "VR HMD Mic",
         "a headset microphone by its name"},
        {"first listed", {"Desk Microphone", "Webcam"}, "", "", "", "Desk Microphone", "the first listed"},
        {"first passed over", {"Desk Microphone", "Webcam"}, "", "", "Desk Microphone", "Webcam", "the first listed"},
        {"SteamVR's passed over", kDevices, "Desk Microphone", "", "Desk Microphone", "Headset (Bluetooth Hands-Free)",
         "the first listed"},
        {"empty list", {}, "Desk Microphone", "Desk Microphone", "", "", ""},
        {"only one, passed over", {"Webcam"}, "", "", "Webcam", "", ""},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth argument is true in every case, so this table says nothing about the choice
        // with false.
        const pcvr::audio::MicChoice m = bw_audio_choose_mic(c.list, c.steamvr, c.byDefault, true, c.passOver);
        EXPECT_EQ(m.name, c.want);
        EXPECT_STREQ(m.reason, c.reason);
    }
}

// The word "head" is not enough, and even "Headset" does not help a hands-free device.
TEST_F(DeviceFixture, HeadsetNames) {
    EXPECT_TRUE(bw_audio_is_headset_name("VR HMD Mic"));
    EXPECT_TRUE(bw_audio_is_headset_name("VIVE Pro Mic"));
    EXPECT_FALSE(bw_audio_is_headset_name("Headset (Bluetooth Hands-Free)"));
    EXPECT_FALSE(bw_audio_is_headset_name("Car head unit HFP"));
    EXPECT_FALSE(bw_audio_is_headset_name("Desk Microphone"));
}

// The unlisted name comes back unchanged, with only a warning; the choice above depends on seeing
// such a name to skip its name search.
TEST_F(DeviceFixture, AnUnlistedSteamVrNameIsWarnedOnceAndKept) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_audio_steamvr_mic_checked(kDevices, "Gone"), "Gone");
    EXPECT_EQ(bw_audio_steamvr_mic_checked(kDevices, "Gone"), "Gone");
    EXPECT_EQ(bw_audio_steamvr_mic_checked(kDevices, "VR HMD Mic"), "VR HMD Mic");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "SteamVR names the headset's microphone \"Gone\", but no listed microphone";
    EXPECT_NE(out.find(line), std::string::npos);
    // First and last match at the same place means the warning appears once. Both searches would
    // also agree if it were missing, which the check before rules out.
    EXPECT_EQ(out.find(line), out.rfind(line));
}

// Counts the questions that get past the cache. The test sets it to zero itself, as the fixture
// does not.
int g_lookups = 0;
std::string fakeEndpoint(const std::string& id) {
    ++g_lookups;
    return id == "{a}" ? "Mic A" : "";
}

TEST_F(DeviceFixture, TheEndpointCacheEmptiesAtThe34thId) {
    g_lookups = 0;
    bw_audio_set_endpoint_lookup_for_tests(fakeEndpoint);
    EXPECT_EQ(bw_audio_endpoint_name_cached("{a}"), "Mic A");
    EXPECT_EQ(bw_audio_endpoint_name_cached("{a}"), "Mic A");
    // An empty id is answered without a lookup, so the count stays at 1.
    EXPECT_EQ(bw_audio_endpoint_name_cached(""), "");
    EXPECT_EQ(g_lookups, 1);
    // With {a} these make 33 ids and 33 lookups. Ids that resolve to no name take up room as well,
    // otherwise {y} would not be the 34th.
    for (int i = 0; i < 32; ++i) bw_audio_endpoint_name_cached("{x" + std::to_string(i) + "}");
    EXPECT_EQ(bw_audio_endpoint_name_cached("{a}"), "Mic A");
    EXPECT_EQ(g_lookups, 33) << "33 pairs stay cached";
    // {y} is lookup 34 and empties the cache, so asking for {a} again costs lookup 35.
    bw_audio_endpoint_name_cached("{y}");
    EXPECT_EQ(bw_audio_endpoint_name_cached("{a}"), "Mic A");
    EXPECT_EQ(g_lookups, 35) << "the 34th id emptied the cache";
}

// Any other id, such as {unknown}, has no name, which is what forces the fallback to the headset's
// own speakers.
std::string fakeSteamVrEndpoints(const std::string& id) {
    if (id == "{rec}") return "VR HMD Mic";
    if (id == "{play}") return "VR HMD Phones";
    return "";
}

TEST_F(DeviceFixture, SteamVrIdsBecomeListedNamesLoggedOnce) {
    bw_audio_set_endpoint_lookup_for_tests(fakeSteamVrEndpoints);
    // The published record carries ids only; the names are looked up when it is used.
    AudioDeviceInfo info;
    info.valid = true;
    info.recordingId = "{rec}";
    info.playbackOverride = "{unknown}";
    info.playbackId = "{play}";
    bw_audio_publish_device_info(info);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_audio_steamvr_mic_name(kDevices), "VR HMD Mic");
    // This second use falls inside the capture, so the exact comparison below also proves that the
    // line is not logged again.
    const AudioDeviceInfo seen = bw_audio_steamvr_devices();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR audio] SteamVR: the headset's microphone VR HMD Mic (the headset), its speakers VR HMD Phones "
              "(the headset)\n");
    EXPECT_EQ(seen.speakersName, "VR HMD Phones") << "an override with no name falls back to the headset's id";

    // The lookup could still name {rec}, so the empty answer comes from the cleared record.
    bw_audio_clear_device_info();
    EXPECT_EQ(bw_audio_steamvr_mic_name(kDevices), "") << "no SteamVR, no name";
}

// The loaded runtime library as the reading sees it: its two tables and
// the answers a headset and its settings give.
struct FakeRuntime {
    bool systemRefused = false;
    bool settingsRefused = false;
    std::map<std::int32_t, std::string> properties;
    // Reported beside the text, which is still written to the buffer, so a reading that ignored
    // the error would pick up an id and fail the test.
    std::int32_t propertyError = 0;
    std::map<std::string, bool> switches;
    std::map<std::string, std::string> texts;
    // Each settings read as "section/key", in call order, so a test can also show that a key was
    // never read.
    std::vector<std::string> asked;
};
FakeRuntime g_runtime;

// Devices other than the headset get an empty text, so asking the wrong index yields no id.
std::uint32_t fakeProperty(pcvr::ovr::TrackedDeviceIndex device, std::int32_t prop, char* buffer, std::uint32_t size,
                           std::int32_t* error) {
    const auto it = g_runtime.properties.find(prop);
    const std::string text = device == pcvr::ovr::kHmd && it != g_runtime.properties.end() ? it->second : "";
    *error = g_runtime.propertyError;
    // A text as long as the buffer fills it with no terminator.
    if (text.size() >= size) {
        std::memcpy(buffer, text.data(), size);
        // The whole buffer counts as used, leaving the reader to end the text itself.
        return size;
    }
    std::snprintf(buffer, size, "%s", text.c_str());
    // The length includes the terminator: "{rec}" returns 6.
    return std::uint32_t(text.size() + 1);
}
bool fakeGetBool(const char* section, const char* key, std::int32_t* error) {
    g_runtime.asked.push_back(std::string(section) + "/" + key);
    *error = 0;
    // A key not scripted is added as false, so unknown switches are off. The section only shows up
    // in asked, not in the answer.
    return g_runtime.switches[key];
}
void fakeGetString(const char* section, const char* key, char* buffer, std::uint32_t size, std::int32_t* error) {
    g_runtime.asked.push_back(std::string(section) + "/" + key);
    *error = 0;
    std::snprintf(buffer, size, "%s", g_runtime.texts[key].c_str());
}
pcvr::ovr::SystemTable g_fakeSystem = [] {
    pcvr::ovr::SystemTable t{};
    t.GetStringTrackedDeviceProperty = fakeProperty;
    return t;
}();
// Filled by position, so it depends on the field order of SettingsTable. The first entry is null,
// and the reading must not call it.
pcvr::ovr::SettingsTable g_fakeSettings = {nullptr, fakeGetBool, fakeGetString};
// Stands in for the library's interface lookup. The names must match to the version number; any
// other name gets 105 and null, the same answer as a refused table.
void* fakeInterface(const char* version, std::int32_t* error) {
    const std::string name = version;
    const bool system = name == "FnTable:IVRSystem_026", settings = name == "FnTable:IVRSettings_003";
    const bool refused = (system && g_runtime.systemRefused) || (settings && g_runtime.settingsRefused);
    *error = refused || (!system && !settings) ? 105 : 0;
    if (*error) return nullptr;
    // The casts give both branches one type, as the two table pointers have none in common. The
    // caller casts back according to the name it asked for.
    return system ? static_cast<void*>(&g_fakeSystem) : static_cast<void*>(&g_fakeSettings);
}

// Puts the fakes behind the process-wide SteamVR handles for one case. By default every read
// succeeds, and each test then spoils what it needs.
struct SteamVrAudioFixture : DeviceFixture {
    void SetUp() override {
        DeviceFixture::SetUp();
        // Must be copied before the two fields below are overwritten, since TearDown restores from
        // it.
        kept = *bw_vr_steamvr();
        g_runtime = FakeRuntime{};
        // The reading returns 2301 as the recording id and 2300 as the playback id.
        g_runtime.properties = {{2301, "{rec}"}, {2300, "{play}"}};
        // The playback switch is off although its text "{tv}" exists, so a reading that skipped
        // the switch would show it.
        g_runtime.switches = {{"enableRecordingDeviceOverride", true}, {"enablePlaybackDeviceOverride", false}};
        g_runtime.texts = {{"recordingDeviceOverride", "{desk}"}, {"playbackDeviceOverride", "{tv}"}};
        // Any non-null pointer counts as a loaded library here; calls go through
        // getGenericInterface.
        bw_vr_steamvr()->library = &g_runtime;
        bw_vr_steamvr()->getGenericInterface = fakeInterface;
    }
    void TearDown() override {
        *bw_vr_steamvr() = kept;
        DeviceFixture::TearDown();
    }
    pcvr::SteamVrHandles kept;
};

// The headset's two endpoint ids and the overrides whose switches are on;
// a setting whose switch is off is not read.
TEST_F(SteamVrAudioFixture, TheReadingTakesTheHeadsetsIdsAndTheSwitchedOnOverrides) {
    const AudioDeviceInfo info = bw_audio_read_steamvr_audio();
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.recordingId, "{rec}");
    EXPECT_EQ(info.playbackId, "{play}");
    EXPECT_EQ(info.recordingOverride, "{desk}");
    EXPECT_EQ(info.playbackOverride, "") << "its switch is off";
    // Comparing the full list fixes the order, each switch before its text, and shows that the
    // playback text was not requested.
    EXPECT_EQ(g_runtime.asked,
              (std::vector<std::string>{"audio/enableRecordingDeviceOverride", "audio/recordingDeviceOverride",
                                        "audio/enablePlaybackDeviceOverride"}));
    EXPECT_EQ(info.micName, "") << "names are resolved when the record is used";
}

// What the runtime refuses or lacks leaves its fields empty: no library
// or no system table, no record at all; no settings table, ids only; a
// failed or empty property, no id.
TEST_F(SteamVrAudioFixture, WhatTheRuntimeRefusesStaysEmpty) {
    const struct Case {
        const char* name;
        // Runs after SetUp and changes one thing in an otherwise working runtime.
        void (*script)();
        bool valid;
        // "511 x" is shorthand for 511 letters x; other values are compared as written.
        const char* recordingId;
        const char* recordingOverride;
    } cases[] = {
        {"no library loaded", [] { bw_vr_steamvr()->library = nullptr; }, false, "", ""},
        {"no system table", [] { g_runtime.systemRefused = true; }, false, "", ""},
        {"no settings table", [] { g_runtime.settingsRefused = true; }, true, "{rec}", ""},
        {"a property read fails", [] { g_runtime.propertyError = 1; }, true, "", "{desk}"},
        {"an empty property", [] { g_runtime.properties[2301] = ""; }, true, "", "{desk}"},
        {"a property that fills the buffer", [] { g_runtime.properties[2301] = std::string(600, 'x'); }, true, "511 x",
         "{desk}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the working runtime. TearDown has to come first: a second
        // SetUp on its own would save the fakes into kept, and the real handles would be lost. The
        // pairs balance because gtest runs the first SetUp and the last TearDown.
        TearDown();
        SetUp();
        c.script();
        // Ids and overrides fail separately: a failed property read empties the id but still
        // yields "{desk}", while refused settings keep "{rec}".
        const AudioDeviceInfo info = bw_audio_read_steamvr_audio();
        EXPECT_EQ(info.valid, c.valid);
        // The 600 letters overfill the buffer, and the reading keeps 511 of them, giving up the
        // last place to the terminator.
        const std::string wanted = std::string(c.recordingId) == "511 x" ? std::string(511, 'x') : c.recordingId;
        EXPECT_EQ(info.recordingId, wanted);
        EXPECT_EQ(info.recordingOverride, c.recordingOverride);
    }
}

// With SteamVR as the back end the poll publishes the runtime's reading.
TEST_F(SteamVrAudioFixture, ThePollPublishesTheRuntimesReading) {
    // The fixture saves the handles but not the back end, so this case restores it itself.
    const pcvr::Backend was = bw_vr_backend();
    bw_vr_set_backend(pcvr::Backend::SteamVr);
    bw_audio_poll_device_overrides(true);
    const AudioDeviceInfo seen = bw_audio_device_info();
    bw_vr_set_backend(was);
    EXPECT_TRUE(seen.valid);
    EXPECT_EQ(seen.recordingOverride, "{desk}");
    EXPECT_EQ(seen.playbackId, "{play}");
}

// A driver that names no default recording device (this machine's dummy
// one) gives none: the choice falls to the first listed.
TEST_F(DeviceFixture, WithoutADefaultRecordingDeviceTheNameIsEmpty) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    char* name = nullptr;
    SDL_AudioSpec format{};
    // The expected name comes from SDL itself, so the test also holds on a machine with a default
    // microphone. The last argument, 1, asks for recording devices.
    const bool driverNamesOne = SDL_GetDefaultAudioInfo(&name, &format, 1) == 0 && name;
    // Copied into a string before SDL_free releases the name.
    const std::string expected = driverNamesOne ? name : "";
    SDL_free(name);
    EXPECT_EQ(bw_audio_default_capture_name(), expected);
    // Balances the SDL_InitSubSystem above, as SDL counts the uses of each subsystem.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
