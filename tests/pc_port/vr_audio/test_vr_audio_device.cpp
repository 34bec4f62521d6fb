// The microphone's device choice and the endpoint name cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/vr_audio/vr_audio.h"

namespace {

struct DeviceFixture : ::testing::Test {
    void SetUp() override { bw_audio_reset_for_tests(); }
    void TearDown() override { bw_audio_reset_for_tests(); }
};

const std::vector<std::string> kDevices = {"Desk Microphone", "Headset (Bluetooth Hands-Free)", "VR HMD Mic", "Webcam"};

struct ChoiceCase {
    const char* name;
    std::vector<std::string> list;
    std::string steamvr, byDefault, passOver;
    std::string want;
    const char* reason;
};

TEST_F(DeviceFixture, TheChoicePrefersTheHeadset) {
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
        const pcvr::audio::MicChoice m = bw_audio_choose_mic(c.list, c.steamvr, c.byDefault, true, c.passOver);
        EXPECT_EQ(m.name, c.want);
        EXPECT_STREQ(m.reason, c.reason);
    }
}

TEST_F(DeviceFixture, HeadsetNames) {
    EXPECT_TRUE(bw_audio_is_headset_name("VR HMD Mic"));
    EXPECT_TRUE(bw_audio_is_headset_name("VIVE Pro Mic"));
    EXPECT_FALSE(bw_audio_is_headset_name("Headset (Bluetooth Hands-Free)"));
    EXPECT_FALSE(bw_audio_is_headset_name("Car head unit HFP"));
    EXPECT_FALSE(bw_audio_is_headset_name("Desk Microphone"));
}

TEST_F(DeviceFixture, AnUnlistedSteamVrNameIsWarnedOnceAndKept) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_audio_steamvr_mic_checked(kDevices, "Gone"), "Gone");
    EXPECT_EQ(bw_audio_steamvr_mic_checked(kDevices, "Gone"), "Gone");
    EXPECT_EQ(bw_audio_steamvr_mic_checked(kDevices, "VR HMD Mic"), "VR HMD Mic");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "SteamVR names the headset's microphone \"Gone\", but no listed microphone";
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_EQ(out.find(line), out.rfind(line));
}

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
    EXPECT_EQ(bw_audio_endpoint_name_cached(""), "");
    EXPECT_EQ(g_lookups, 1);
    for (int i = 0; i < 32; ++i) bw_audio_endpoint_name_cached("{x" + std::to_string(i) + "}");
    EXPECT_EQ(bw_audio_endpoint_name_cached("{a}"), "Mic A");
    EXPECT_EQ(g_lookups, 33) << "33 pairs stay cached";
    bw_audio_endpoint_name_cached("{y}");
    EXPECT_EQ(bw_audio_endpoint_name_cached("{a}"), "Mic A");
    EXPECT_EQ(g_lookups, 35) << "the 34th id emptied the cache";
}

std::string fakeSteamVrEndpoints(const std::string& id) {
    if (id == "{rec}") return "VR HMD Mic";
    if (id == "{play}") return "VR HMD Phones";
    return "";
}

TEST_F(DeviceFixture, SteamVrIdsBecomeListedNamesLoggedOnce) {
    bw_audio_set_endpoint_lookup_for_tests(fakeSteamVrEndpoints);
    AudioDeviceInfo info;
    info.valid = true;
    info.recordingId = "{rec}";
    info.playbackOverride = "{unknown}";
    info.playbackId = "{play}";
    bw_audio_publish_device_info(info);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_audio_steamvr_mic_name(kDevices), "VR HMD Mic");
    const AudioDeviceInfo seen = bw_audio_steamvr_devices();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR audio] SteamVR: the headset's microphone VR HMD Mic (the headset), its speakers VR HMD Phones "
              "(the headset)\n");
    EXPECT_EQ(seen.speakersName, "VR HMD Phones") << "an override with no name falls back to the headset's id";

    bw_audio_clear_device_info();
    EXPECT_EQ(bw_audio_steamvr_mic_name(kDevices), "") << "no SteamVR, no name";
}

} // namespace
