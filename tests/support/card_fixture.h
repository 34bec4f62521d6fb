// Fixture for tests of the memory cards: one save folder for the whole test
// process (SAPPHEL_SAVE_DIR is set before the first card call), emptied before
// every test; the status sidecar's writer is in card_sidecar.h.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/card/pc_card.h"
#include "pc_port/bramlow_stubs/card/pc_save_folder.h"
#include "tests/support/card_sidecar.h"
#include "tests/support/fakes/pc_port/bramlow_stubs/hooks/modes.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace zbtest {

// The process's save folder. Forked children share it; they end through
// _exit, so the folder is removed only when the test process itself ends.
inline const std::filesystem::path& card_save_root() {
    static TempDir dir;
    static const bool set = setenv("SAPPHEL_SAVE_DIR", dir.path().c_str(), 1) == 0;
    (void)set;
    return dir.path();
}

inline std::string read_bytes(const std::filesystem::path& file) { return TempDir::read(file); }

class CardTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = card_save_root();
        fake::bramlow_stubs::modes().randomizer = false;
        pc_card_set_write_step_hook(nullptr);
        pc_card_forget_open_files_for_tests();
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(e.path(), ec);
        ASSERT_EQ(pc_card_get_save_folder(), root) << "the save folder was resolved before the card fixture set it";
    }
    void TearDown() override {
        fake::bramlow_stubs::modes().randomizer = false;
        pc_card_set_write_step_hook(nullptr);
    }

    std::filesystem::path card(int n = 0) const { return root / ("card" + std::to_string(n)); }
    // A data file (and optionally its sidecar) placed by hand on card 0.
    void put(const std::string& name, const std::string& bytes) const { writeFile(card() / name, bytes); }
    std::vector<std::string> listed(int chan = 0) const { return pc_card_list_files(chan); }

    std::filesystem::path root;
};

} // namespace zbtest
