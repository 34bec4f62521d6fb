// The card-reader link on a scripted handheld, in forked children: no
// handheld ends a probe with result 1 on the second tick; a handheld that
// answers the probe and the handshake takes every word of the program
// (an odd-length program padded with zeros); one that fails the handshake
// ends with result 2; a missing program stops naming its file, and so does
// a missing screen archive of the saving, options and extras screens.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "FrameTiming.h"
#include "QSystem/QKernel/QKRThread.h"
#include "System.h"
#include "qil/CardTessel.h"
#include "qil/Omake.h"
#include "qil/Option.h"
#include "qil/SaveMenu.h"
#include "qil/ScreenProgre.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace ct = qil::CardTessel;

// A handheld on port 2 that answers the handshake as its program expects,
// or one that stops answering after the reset.
struct Handheld {
    bool present = true;
    bool answers = true;
    int phase = 0; // 0 hello, 1 code read, 2 code echoed, 3 size written, 4 words
    std::vector<std::uint8_t> received;
    std::uint32_t size = 0;
};
Handheld gHandheld;

std::uint32_t handheldType(std::int32_t port) { return gHandheld.present && port == 2 ? ct::TMgr::kHandheldType : 0; }
std::int32_t handheldReset(std::int32_t, std::uint8_t*) {
    gHandheld.phase = 0;
    return 0;
}
std::int32_t handheldStatus(std::int32_t, std::uint8_t* status) {
    if (!gHandheld.answers) {
        *status = 0;
        return 0;
    }
    static constexpr std::uint8_t kByPhase[5] = {0x28, 0x20, 0x30, 0x30, 0x00};
    *status = kByPhase[gHandheld.phase < 4 ? gHandheld.phase : 4];
    return 0;
}
std::int32_t handheldRead(std::int32_t, void* buffer, std::uint8_t*) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::uint32_t word = gHandheld.phase == 0 ? ct::TMgr::kProgramCode : gHandheld.size;
    out[0] = std::uint8_t(word >> 24), out[1] = std::uint8_t(word >> 16), out[2] = std::uint8_t(word >> 8);
    out[3] = std::uint8_t(word);
    if (gHandheld.phase == 0) gHandheld.phase = 1;
    return 0;
}
std::int32_t handheldWrite(std::int32_t, const void* buffer, std::uint8_t*) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    switch (gHandheld.phase) {
    case 1: gHandheld.phase = 2; break;
    case 2:
        gHandheld.size = std::uint32_t(in[0]) << 24 | std::uint32_t(in[1]) << 16 | std::uint32_t(in[2]) << 8 | in[3];
        gHandheld.phase = 4;
        break;
    default: gHandheld.received.insert(gHandheld.received.end(), in, in + 4); break;
    }
    return 0;
}

const std::vector<std::uint8_t> kOdd = {1, 2, 3, 4, 5, 6, 7};

std::unique_ptr<zbtest::AssetsTree> programs(bool all = true) {
    auto tree = std::make_unique<zbtest::AssetsTree>();
    tree->write("user/Quillory/card_tessel/pp1.dwn", std::vector<std::uint8_t>(16, 0xAB));
    tree->write("user/Quillory/card_tessel/pp2.dwn", kOdd);
    if (all) tree->write("user/Quillory/card_tessel/pp3.dwn", std::vector<std::uint8_t>(8, 0x11));
    return tree;
}

template <class Body>
zbtest::ChildResult withCardTessel(Body body) {
    const auto tree = programs();
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        zbtest::fake::reset_all();
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        gHandheld = Handheld{};
        ct::TMgr* mgr = ct::TMgr::createInstance();
        mgr->link = {handheldType, handheldReset, handheldStatus, handheldRead, handheldWrite};
        mgr->initSync();
        mgr->loadData(root);
        QKRTask* task = QKRTask::create(64, 18, 0x4000, root);
        HCHECK(task && task->request(ct::TMgr::taskEntry, mgr, nullptr));
        body(*mgr);
    });
}

// Frames until the manager is idle (the transfer thread ends a transfer on
// its own time); whether it came. The bound is far above what a transfer
// takes: on a loaded machine the new thread may wait long for its first turn.
bool untilIdle(ct::TMgr& mgr, int limit = 20000000) {
    for (int i = 0; i < limit && !mgr.isIdle(); ++i) {
        mgr.update();
        std::this_thread::yield();
    }
    return mgr.isIdle();
}

} // namespace

TEST(CardTessel, NoHandheldEndsOnTheSecondTick) {
    EXPECT_CHILD_OK(withCardTessel([](ct::TMgr& mgr) {
        gHandheld.present = false;
        for (const bool sending : {false, true}) {
            if (sending)
                mgr.send(1);
            else
                mgr.probe();
            mgr.update();
            HCHECK(!mgr.isIdle());
            mgr.update();
            HCHECK(mgr.isIdle() && mgr.result.load() == ct::TMgr::kNoHandheld && mgr.port == -1);
        }
    }));
}

// The odd program is kept at 8 bytes, its last one zero, and sent so.
TEST(CardTessel, AScriptedHandheldTakesTheWholeProgram) {
    EXPECT_CHILD_OK(withCardTessel([](ct::TMgr& mgr) {
        HCHECK_EQ(mgr.sizes[0], 16u);
        HCHECK_EQ(mgr.sizes[1], 8u);
        HCHECK(mgr.data[1][7] == 0 && std::memcmp(mgr.data[1], kOdd.data(), kOdd.size()) == 0);
        mgr.probe();
        mgr.update();
        HCHECK(mgr.isIdle() && mgr.result.load() == ct::TMgr::kFound && mgr.port == 2);
        mgr.send(1);
        mgr.update();
        HCHECK(mgr.state.load() == ct::TMgr::kWaking || mgr.state.load() == ct::TMgr::kTransferring);
        HCHECK(untilIdle(mgr));
        HCHECK(mgr.result.load() == ct::TMgr::kFound);
        HCHECK(gHandheld.size == 8 && gHandheld.received.size() == 8);
        HCHECK(std::memcmp(gHandheld.received.data(), kOdd.data(), kOdd.size()) == 0 && gHandheld.received[7] == 0);
    }));
}

TEST(CardTessel, AHandheldThatFailsTheHandshakeEndsWithTwo) {
    EXPECT_CHILD_OK(withCardTessel([](ct::TMgr& mgr) {
        gHandheld.answers = false;
        mgr.send(0);
        HCHECK(untilIdle(mgr));
        HCHECK(mgr.result.load() == ct::TMgr::kFailed && gHandheld.received.empty());
    }));
}

TEST(CardTessel, AMissingProgramIsToldToThePlayer) {
    const auto tree = programs(false);
    const zbtest::ChildResult r = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        ct::TMgr::createInstance()->loadData(root);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.err.find("pp3.dwn"), std::string::npos) << r.err;
}

// Each screen's archive missing from the disc stops the program with the
// line that names it to the player.
TEST(FrontEndArchives, AMissingArchiveIsToldToThePlayer) {
    const struct {
        const char* file;
        void (*load)(QKRHeap* heap);
    } rows[] = {
        {"info_window.szs", [](QKRHeap* heap) { (new qil::Screen::TSaveMenu)->loadResource(heap); }},
        {"option_us.szs", [](QKRHeap*) { (new qil::Screen::TOption)->loadResource(); }},
        {"progre.szs", [](QKRHeap*) { (new qil::TScreenProgre)->loadResource(); }},
        {"omake.szs", [](QKRHeap*) { (new qil::Omake::TMgr)->loadResource(); }},
    };
    const auto empty = std::make_unique<zbtest::AssetsTree>();
    for (const auto& row : rows) {
        const zbtest::ChildResult r = heaptest::inChild([&] {
            QKRHeap* root = heaptest::makeRoot(8u << 20);
            sys = zbtest::standInSystem(1.0f / 60.0f);
            row.load(root);
        });
        EXPECT_FALSE(r.exited_with(0)) << row.file;
        EXPECT_NE(r.err.find(row.file), std::string::npos) << row.file << r.err;
    }
}
