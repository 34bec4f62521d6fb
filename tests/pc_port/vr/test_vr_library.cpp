// SteamVR's library: only while SteamVR runs the game, and the manifest's
// path in SteamVR's separators.
#include <gtest/gtest.h>

#include "pc_port/vr/vr_library.h"
#include "tests/pc_port/vr/vr_tables.h"
#include "tests/pc_port/vr/vr_test_env.h"

namespace {

using zbtest::captureStdout;

// The fixture leaves the scripted SteamVR to the tests, since the first one needs the back ends
// without it. The folder is where the manifest is looked for.
class VrLibrary : public zbtest::VrTest {
protected:
    vrtest::ProgramFolder folder_{"vr_library"};
};

TEST_F(VrLibrary, OnlyWhileSteamVrRunsTheGame) {
    // The manifest is absent here too, yet the message is about SteamVR, so the back end is
    // checked before the file.
    for (pcvr::Backend backend : {pcvr::Backend::Flat, pcvr::Backend::Emulated}) {
        bw_vr_set_backend(backend);
        const std::string out = captureStdout([] { EXPECT_FALSE(bw_vr_add_to_library(true)); });
        EXPECT_EQ(out, "[VR] SteamVR library: only while SteamVR runs the game\n");
        EXPECT_FALSE(bw_vr_app_in_library());
    }
}

TEST_F(VrLibrary, AMissingManifestIsNamedWithBackslashes) {
    vrtest::useScenarioTables();
    std::string expected = folder_.path() + "/vr/brimwater2.vrmanifest";
    // The slashes of the folder's own path are turned as well, not just the ones in the part added
    // to it.
    for (char& c : expected)
        if (c == '/') c = '\\';
    const std::string out = captureStdout([] { EXPECT_FALSE(bw_vr_add_to_library(true)); });
    EXPECT_EQ(out, "[VR] SteamVR library: " + expected + " is missing\n");
}

TEST_F(VrLibrary, AddingIdentifiesTheGameAndFailuresAreNamed) {
    vrtest::useScenarioTables();
    folder_.write("vr/brimwater2.vrmanifest", "{}");
    std::string out = captureStdout([] { EXPECT_TRUE(bw_vr_add_to_library(true)); });
    EXPECT_NE(out.find("[VR] SteamVR library: add done ("), std::string::npos);
    // To OpenVR, process id 0 means the calling process.
    EXPECT_EQ(scenario().identifiedProcess, 0u);
    EXPECT_EQ(std::string(scenario().lastAppManifest).find('/'), std::string::npos);

    scenario().removeManifestResult = 3;
    out = captureStdout([] { EXPECT_FALSE(bw_vr_add_to_library(false)); });
    // The error's name comes from the library's own text for the code, not from the number.
    EXPECT_EQ(out, "[VR] SteamVR library: remove failed (ScenarioApplicationError)\n");

    // The answer follows the library at each call; neither the earlier add nor the failed removal
    // is remembered in its place.
    scenario().appInstalled = true;
    EXPECT_TRUE(bw_vr_app_in_library());
    scenario().appInstalled = false;
    EXPECT_FALSE(bw_vr_app_in_library());
}

} // namespace
