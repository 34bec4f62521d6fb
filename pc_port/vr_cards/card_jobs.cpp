// The build jobs: one thread per build, the images handed back
// through the job's atomic state, and their upload into textures with a full
// mipmap chain. A builder that throws (an allocation failure while painting)
// is caught on its thread: the card is logged as not built and simply not
// shown for that picture; a later picture tries again.
#include "pc_port/vr_cards/card_jobs.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/comfort_gl.h"

namespace {

// Runs each card's builder on a thread of its own and brings the images back to the drawing side.
// A job goes from Idle to Building in bw_comfort_start_build, to Built at the end of buildThread,
// and back to Idle in bw_comfort_take_finished, which uploads the images or drops them. The three
// variant numbers of a job tell which picture is being built, shown or given up. The job's plain
// fields have no lock; the order of writes around its atomic state is what keeps the two threads
// apart.
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;

struct CardJobsHome {
    CardJob jobs[static_cast<int>(CardSlot::Count)];
    std::atomic<int> running{0};
    float anisotropy = -1.0f; // not decided yet
};

// Never destroyed: a build may still be painting at exit.
CardJobsHome& jobsHome() {
    static CardJobsHome* h = [] {
        auto* made = new CardJobsHome;
        // In the order of CardSlot. A new slot needs its name here too, or the loop below reads
        // past the end of the list.
        const char* names[] = {"controls",         "welcome",   "tutorial",           "gloves",
                               "cutscene warning", "skip hint", "microphone question"};
        for (int i = 0; i < static_cast<int>(CardSlot::Count); ++i) made->jobs[i].name = names[i];
        return made;
    }();
    return *h;
}

std::vector<CardImage> runBuild(CardJob& job, const CardBuild& build) {
    try {
        // An exception that left the thread's function would end the program, so it is turned into
        // a failed job with no images.
        return build();
    } catch (const std::exception& e) {
        std::printf("[VR] cards: the %s card could not be built (%s)\n", job.name, e.what());
    } catch (...) {
        std::printf("[VR] cards: the %s card could not be built (%s)\n", job.name, "unknown error");
    }
    std::fflush(stdout);
    job.failed = true;
    return {};
}

void buildThread(CardJob* job, std::string fontPath, CardBuild build) {
    pc_set_thread_uses_malloc(true);
    bw_comfort_load_card_font(fontPath.c_str());
    std::vector<CardImage> images = runBuild(*job, build);
    // The lambda's copies go before the hand-over, so nothing of this
    // thread outlives the job's state change but the images.
    build = nullptr;
    job->images.swap(images);
    images = {};
    // The last touch of the job: the store publishes the images and the failed flag written before
    // it, and the main thread may take the job over at once.
    job->state.store(CardJobState::Built);
    // Lowered after Built is stored, so a count of 0 means that no started build has yet to
    // publish.
    jobsHome().running.fetch_sub(1);
}

bool imageUsable(const CardImage& image) {
    // GL reads width x height x 4 bytes whatever the vector holds, so a short buffer is refused:
    // 400 x 146 needs 233600.
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() >= static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

float anisotropyLevel() {
    float& level = jobsHome().anisotropy;
    if (level >= 0.0f) return level;
    // Asked of GL once and kept. A limit of 16 gives 8; without the extension 1 stays, and
    // uploadOne then leaves the parameter unset.
    level = 1.0f;
    if (bw_comfort_gl_has_extension("GL_EXT_texture_filter_anisotropic") ||
        bw_comfort_gl_has_extension("GL_ARB_texture_filter_anisotropic")) {
        float most = 1.0f;
        bw_comfort_gl().glGetFloatv(kMaxTextureMaxAnisotropy, &most);
        if (most > 1.0f) level = std::min(most, 8.0f);
    }
    return level;
}

void uploadOne(const CardImage& image, CardTexture& entry) {
    const CardGl& gl = bw_comfort_gl();
    if (!entry.texture) gl.glGenTextures(1, &entry.texture);
    gl.glBindTexture(GL_TEXTURE_2D, entry.texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.rgba.data());
    // Needed after each new level 0, since the minifying filter reads the smaller levels, which
    // would otherwise be missing or still show the previous picture.
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const float level = anisotropyLevel();
    if (level > 1.0f) gl.glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, level);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    entry.width = image.width;
    entry.height = image.height;
    entry.hasHoldBar = image.hasHoldBar;
    entry.holdBar = image.holdBar;
    entry.hasButton = image.hasButton;
    entry.button = image.button;
}

} // namespace

CardJob& bw_comfort_job(CardSlot slot) { return jobsHome().jobs[static_cast<int>(slot)]; }

void bw_comfort_take_finished(CardJob& job, int64_t wanted) {
    if (job.worker.joinable()) job.worker.join();
    // Only the picture still asked for is uploaded; a stale one is dropped
    // with its images.
    if (job.failed) {
        // Kept under the variant that was built, so ensureCards may still start another one at
        // once.
        job.failedVariant = job.buildingVariant;
    } else if (job.buildingVariant == wanted) {
        uploadCardImages(job);
        job.shownVariant = job.buildingVariant;
    }
    job.failed = false;
    job.images.clear();
    job.images.shrink_to_fit();
    job.state.store(CardJobState::Idle);
}

void bw_comfort_start_build(CardJob& job, int64_t variant, CardBuild build) {
    job.buildingVariant = variant;
    job.buildStart = bw_vr_frame()->time;
    // State and count are set before the thread starts; set afterwards, Building could overwrite
    // the Built of a quick build and the job would never be taken.
    job.state.store(CardJobState::Building);
    jobsHome().running.fetch_add(1);
    try {
        // The previous worker must have been joined by now, as assigning over a joinable
        // std::thread ends the program.
        job.worker = std::thread(buildThread, &job, bw_comfort_read_font_file(), std::move(build));
    } catch (const std::system_error& e) {
        jobsHome().running.fetch_sub(1);
        std::printf("[VR] cards: the %s card could not be built (%s)\n", job.name, e.what());
        std::fflush(stdout);
        job.failedVariant = variant;
        job.state.store(CardJobState::Idle);
    }
}

bool bw_comfort_job_current(const CardJob& job, int64_t variant) {
    return variant == job.shownVariant && !job.textures.empty();
}

void uploadCardImages(CardJob& job) {
    job.textures.resize(job.images.size());
    const CardImage* first = nullptr;
    for (size_t i = 0; i < job.images.size(); ++i) {
        CardTexture& entry = job.textures[i];
        // Cleared first, so an unusable image leaves a size of 0 at its own index while the
        // texture name stays for a later upload.
        entry.width = entry.height = 0;
        entry.hasHoldBar = 0;
        if (!imageUsable(job.images[i])) continue;
        uploadOne(job.images[i], entry);
        if (!first) first = &job.images[i];
    }
    // Runs from the frame time at the start to that of the upload, so it includes the wait for the
    // frame that picked the images up.
    const double ms = (bw_vr_frame()->time - job.buildStart) * 1000.0;
    std::printf("[VR] cards: the %s card%s ready, %dx%d%s, built in %.0f ms (variant %lld)\n", job.name,
                job.images.size() > 1 ? "s" : "", first ? first->width : 0, first ? first->height : 0,
                bw_comfort_font_is_truetype() ? "" : " (the bitmap font)", ms,
                static_cast<long long>(job.buildingVariant));
    std::fflush(stdout);
}

int bw_comfort_builds_running() { return jobsHome().running.load(); }

void bw_comfort_reset_jobs_for_tests() {
    CardJobsHome& h = jobsHome();
    for (CardJob& job : h.jobs) {
        if (job.worker.joinable()) job.worker.join();
        job.state.store(CardJobState::Idle);
        job.buildingVariant = job.shownVariant = job.failedVariant = -1;
        job.failed = false;
        job.buildStart = 0.0;
        job.images.clear();
        job.textures.clear();
    }
    h.anisotropy = -1.0f;
}
