// The cards' build jobs: each card slot paints on a build thread of its own
// and hands its images to the main thread, which uploads them as mipmapped
// textures. The drawing asks `ensureCards` every frame for the picture it
// wants (a variant number that tells pictures apart) and draws only when the
// job's textures show that variant; while another variant is being built
// the card is not drawn.
//
// Hand-over: the main thread writes the variant and start time before it
// sets the state to building and starts the thread; the build thread touches
// only its copied inputs, the job's images and its state, and publishes the
// images by setting the state to built; the main thread reads the images
// only once it has seen built, then sets the state back to idle. The jobs
// are never destroyed, so a build still running at exit never writes freed
// memory; the main thread never waits for a build that is still painting.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "pc_port/vr_cards/card_frame.h"

struct CardTexture {
    uint32_t texture = 0; // kept and re-specified by later uploads
    int32_t width = 0, height = 0;
    uint8_t hasHoldBar = 0;
    CardRect holdBar;
    uint8_t hasButton = 0;
    CardRect button;
};

enum class CardJobState : int32_t { Idle = 0, Building = 1, Built = 2 };

struct CardJob {
    const char* name = "";
    std::atomic<CardJobState> state{CardJobState::Idle};
    int64_t buildingVariant = -1;
    int64_t shownVariant = -1;
    int64_t failedVariant = -1; // a build that threw is not tried again for it
    bool failed = false;        // set by the build thread before it publishes
    double buildStart = 0.0;
    std::vector<CardImage> images;
    std::vector<CardTexture> textures;
    // The last build's thread (main thread only). It is joined once it has
    // handed its images over, when only its exit is left to wait for; one
    // still painting at exit is left alone (the job is never destroyed).
    std::thread worker;
};

// The seven slots, each one object for the whole run.
enum class CardSlot : int32_t { Controls, Welcome, Tutorial, Gloves, Warning, SkipHint, MicQuestion, Count };
CardJob& bw_comfort_job(CardSlot slot);

using CardBuild = std::function<std::vector<CardImage>()>;

// The non-template halves of ensureCards.
void bw_comfort_take_finished(CardJob& job, int64_t wanted);
void bw_comfort_start_build(CardJob& job, int64_t variant, CardBuild build);
bool bw_comfort_job_current(const CardJob& job, int64_t variant);
// Uploads the job's images into its textures and logs the ready line.
void uploadCardImages(CardJob& job);

// True when the job's textures hold `variant`'s pictures and are not empty.
// `build` returns the card's images from copies of all its inputs.
template <class Build>
bool ensureCards(CardJob& job, int64_t variant, Build&& build) {
    if (job.state.load() == CardJobState::Built) bw_comfort_take_finished(job, variant);
    if (variant != job.shownVariant && variant != job.failedVariant && job.state.load() == CardJobState::Idle)
        bw_comfort_start_build(job, variant, CardBuild(std::forward<Build>(build)));
    return bw_comfort_job_current(job, variant);
}

// How many build threads are running now (tests wait for none).
int bw_comfort_builds_running();
// Every job back to its start (textures forgotten, not deleted; tests only,
// with no build running).
void bw_comfort_reset_jobs_for_tests();
