// The row self-test over the rows' fake: one line per row, the summary, and
// everything it touched put back.
#include <cstring>
#include <new>

#include "pc_port/settings/menu/row_self_test.h"
#include "tests/pc_port/settings/rows/rows_fake.h"

using namespace rowstest;

namespace {

std::string run_self_test_logged() {
    testing::internal::CaptureStdout();
    f1menu_run_self_test();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST_F(RowsTest, SelfTestStepsEveryRowAndPutsEverythingBack) {
    settings_store.vr.easterEggs = false;
    settings_store.dayLength = 30;
    settings_menu_copy = settings_store;
    settings_menu_copy.gamma = 1.3f; // the menu's own unsaved change comes back too
    *bw_vr_settings() = settings_store.vr;
    bw_vr_settings()->turnMode = 1; // the live record, as the VR code left it
    const pcvr::VrSettings liveBefore = *bw_vr_settings();
    const std::string log = run_self_test_logged();

    EXPECT_NE(log.find("[PC Settings] row test: done - "), std::string::npos) << log;
    EXPECT_NE(log.find(" not changed (actions, off now, costly)\n"), std::string::npos) << log;
    // Render Resolution and Quality are never stepped here.
    EXPECT_NE(log.find("Render Resolution: \""), std::string::npos) << log;
    EXPECT_NE(log.find("- not changed (costly: its own case)\n"), std::string::npos) << log;
    // A toggle changes on its first step, and the next row starts again from
    // the saved settings.
    EXPECT_NE(log.find("[PC Settings] row test: Cheats > Day Length: \"30 min\" -> \"Infinite\"\n"), std::string::npos)
        << log;
    // The Experience row changes at once instead of asking.
    EXPECT_EQ(log.find("switch to"), std::string::npos) << log;
    EXPECT_FALSE(f1menu_experience_ask().open);

    EXPECT_EQ(settings_menu_copy.gamma, 1.3f);
    EXPECT_EQ(settings_store.dayLength, 30);
    EXPECT_FALSE(settings_store.vr.easterEggs);
    EXPECT_TRUE(*bw_vr_settings() == liveBefore);
    EXPECT_EQ(fake.music, 7);
    EXPECT_EQ(fake.effects, 5);
}

TEST_F(RowsTest, SelfTestSummaryWithoutFailuresEndsInTwoEmptyTexts) {
    const std::string log = run_self_test_logged();
    const std::size_t done = log.find("[PC Settings] row test: done - ");
    ASSERT_NE(done, std::string::npos) << log;
    const std::string summary = log.substr(done);
    int changed = -1, didNot = -1, notChanged = -1;
    ASSERT_EQ(
        std::sscanf(summary.c_str(), "[PC Settings] row test: done - %d rows changed, %d did not", &changed, &didNot),
        2)
        << summary;
    EXPECT_GT(changed, 10);
    if (didNot == 0) {
        EXPECT_NE(summary.find(", 0 did not, "), std::string::npos) << summary;
    } else {
        EXPECT_NE(summary.find(" did not: "), std::string::npos) << summary;
    }
    (void)notChanged;
}

TEST_F(RowsTest, SelfTestDoesNothingInTheSettingsTool) {
    settings_tool_mode = true;
    EXPECT_EQ(run_self_test_logged(), "");
}

// Two VR records that hold the same values but different bytes between
// their fields are the same record: the live check compares fields.
TEST(VrSettingsCompare, PaddingBytesDoNotMakeRecordsDiffer) {
    alignas(pcvr::VrSettings) unsigned char zeroed[sizeof(pcvr::VrSettings)];
    alignas(pcvr::VrSettings) unsigned char filled[sizeof(pcvr::VrSettings)];
    std::memset(zeroed, 0, sizeof zeroed);
    std::memset(filled, 0xAB, sizeof filled);
    auto* a = new (zeroed) pcvr::VrSettings; // default-initialised: the padding keeps its bytes
    auto* b = new (filled) pcvr::VrSettings;
    EXPECT_NE(std::memcmp(zeroed, filled, sizeof zeroed), 0) << "the record has padding to tell apart";
    EXPECT_TRUE(*a == *b);
    b->nearFade = 3;
    EXPECT_FALSE(*a == *b);
    b->nearFade = a->nearFade;
    b->handRotationR[2] = 0.5f;
    EXPECT_FALSE(*a == *b);
}
