// The build jobs: a build held on a gate shows when and what the main
// thread sees; a builder that throws is logged and dropped.
#include <atomic>
#include <new>

#include "tests/pc_port/vr_cards/flow/card_flow_fixture.h"

namespace zbtest::cardflow {
namespace {

using JobsTest = CardFlowTest;

// A build that paints a w x h card once its gate opens.
struct Gate {
    // Atomic because the test opens it on the main thread while the build reads it on another. It
    // starts closed.
    std::atomic<bool> open{false};
};

// The builder keeps only the pointer, so the gate must outlive the build. Passing a builder to
// ensureCards() does not mean it runs: the tests hand one over on each call, and it is used only
// when a build starts.
auto heldBuild(Gate* gate, int32_t w, int32_t h) {
    return [gate, w, h] {
        while (!gate->open.load()) std::this_thread::yield();
        CardImage image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
        std::vector<CardImage> out;
        out.push_back(std::move(image));
        return out;
    };
}

// Waits until the builder is done but its result has not been taken up, which is left to the next
// ensureCards(). It would wait for ever on a closed gate or on a job with no build running.
void waitBuilt(const CardJob& job) {
    while (job.state.load() != CardJobState::Built) std::this_thread::yield();
}

TEST_F(JobsTest, AVariantChangedWhileBuildingDropsTheStaleBuildAndStartsTheNewOne) {
    CardJob& job = bw_comfort_job(CardSlot::Welcome);
    Gate first, second, third;
    EXPECT_FALSE(ensureCards(job, 1, heldBuild(&first, 8, 4)));
    EXPECT_EQ(bw_comfort_builds_running(), 1);
    first.open = true;
    waitBuilt(job);
    // The call that finds the build done uploads it and returns true at once. This leaves variant
    // 1 as the shown picture for the steps below.
    EXPECT_TRUE(ensureCards(job, 1, heldBuild(&first, 8, 4)));
    ASSERT_EQ(cardgl::record().uploads.size(), 1u);
    EXPECT_EQ(cardgl::record().mipmaps, 1);

    EXPECT_FALSE(ensureCards(job, 2, heldBuild(&second, 16, 4)));
    EXPECT_FALSE(ensureCards(job, 3, heldBuild(&third, 32, 4))) << "hidden while 2 builds";
    EXPECT_EQ(job.buildingVariant, 2) << "nothing more starts while one runs";
    // Asking for the picture already uploaded succeeds even while variant 2 is being built, and
    // leaves that build alone.
    EXPECT_TRUE(ensureCards(job, 1, heldBuild(&first, 8, 4))) << "the shown picture at once";
    second.open = true;
    waitBuilt(job);
    // Opened before the call that starts variant 3, so that build runs through without waiting.
    third.open = true;
    // One call does two things here: it finds variant 2 finished but no longer wanted and drops
    // it, then starts variant 3. It still returns false, as 3 has no picture yet.
    EXPECT_FALSE(ensureCards(job, 3, heldBuild(&third, 32, 4)));
    EXPECT_EQ(cardgl::record().uploads.size(), 1u) << "the stale build is not uploaded";
    EXPECT_EQ(job.buildingVariant, 3) << "the new build starts in the same call";
    waitForBuilds();
    EXPECT_TRUE(ensureCards(job, 3, heldBuild(&third, 32, 4)));
    ASSERT_EQ(cardgl::record().uploads.size(), 2u);
    EXPECT_EQ(cardgl::record().uploads[1].width, 32);
    EXPECT_EQ(cardgl::record().uploads[1].texture, cardgl::record().uploads[0].texture) << "the texture is reused";
    EXPECT_NE(output().find("[VR] cards: the welcome card ready, 8x4 (the bitmap font), built in 0 ms (variant 1)\n"),
              std::string::npos)
        << output();
}

TEST_F(JobsTest, ABuilderThatThrowsIsLoggedAndALaterVariantTriesAgain) {
    CardJob& job = bw_comfort_job(CardSlot::Tutorial);
    // The exception is thrown where the build runs, so it has to be caught there. The job still
    // reaches Built, which is why waitBuilt() returns.
    auto throwing = []() -> std::vector<CardImage> { throw std::bad_alloc(); };
    EXPECT_FALSE(ensureCards(job, 7, throwing));
    waitBuilt(job);
    // This call takes up the failure: it logs it, sets the job back to Idle and remembers variant
    // 7 as failed. Otherwise a card asked for in each frame would start a hopeless build each
    // time.
    EXPECT_FALSE(ensureCards(job, 7, throwing));
    EXPECT_EQ(bw_comfort_builds_running(), 0) << "the same picture is not tried again";
    EXPECT_EQ(job.state.load(), CardJobState::Idle);
    EXPECT_NE(output().find("[VR] cards: the tutorial card could not be built (std::bad_alloc)\n"), std::string::npos)
        << output();
    Gate open;
    open.open = true;
    EXPECT_FALSE(ensureCards(job, 8, heldBuild(&open, 4, 4)));
    waitForBuilds();
    EXPECT_TRUE(ensureCards(job, 8, heldBuild(&open, 4, 4)));
}

TEST_F(JobsTest, TheControlsJobReadyLineCountsItsCardsAndAnisotropyIsAskedOnce) {
    struct Case {
        bool extension;
        int sets;
    };
    // With the extension anisotropy is set once for each of the three textures, without it not at
    // all.
    for (const Case c : {Case{true, 3}, Case{false, 0}}) {
        fresh();
        // Set after fresh() and before the first upload, so the answer is in place when the
        // textures are made.
        cardgl::record().anisotropic = c.extension;
        CardJob& job = bw_comfort_job(CardSlot::Controls);
        auto three = [] {
            std::vector<CardImage> out(3);
            for (int i = 0; i < 3; ++i) {
                // The widths 10, 11 and 12 differ so that the ready line shows whose size it
                // gives: the first card's, 10x6.
                out[i].width = 10 + i;
                out[i].height = 6;
                out[i].rgba.assign(static_cast<size_t>(out[i].width) * 6 * 4, 255);
            }
            return out;
        };
        ensureCards(job, 5, three);
        waitForBuilds();
        EXPECT_TRUE(ensureCards(job, 5, three));
        EXPECT_EQ(job.textures.size(), 3u);
        EXPECT_EQ(cardgl::record().anisotropySets, c.sets) << c.extension;
        EXPECT_NE(output().find("[VR] cards: the controls cards ready, 10x6 (the bitmap font)"), std::string::npos);
    }
}

TEST_F(JobsTest, AnEmptyImageUploadsNothingAndKeepsItsEntry) {
    CardJob& job = bw_comfort_job(CardSlot::Gloves);
    auto empty = [] {
        std::vector<CardImage> out(1);
        out[0].width = 4;
        out[0].height = 4; // but no pixels
        return out;
    };
    ensureCards(job, 1, empty);
    waitForBuilds();
    // An image without pixels still counts as built, so the call returns true. Its entry stays in
    // the list with width 0, which keeps the textures in step with the images, and the ready line
    // gives 0x0 and not the 4x4 the image claimed.
    EXPECT_TRUE(ensureCards(job, 1, empty));
    ASSERT_EQ(job.textures.size(), 1u);
    EXPECT_EQ(job.textures[0].width, 0);
    EXPECT_TRUE(cardgl::record().uploads.empty());
    EXPECT_NE(output().find("[VR] cards: the gloves card ready, 0x0"), std::string::npos);
}

} // namespace
} // namespace zbtest::cardflow
