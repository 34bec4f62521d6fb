// The job record the background readers and the swap-in share (one per
// requested name), for the swap-in's slice upload. Main thread reads the
// image only after it has seen state 2.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/texture/texpack.h"

struct PcTexAsyncJob {
    std::string name;
    std::vector<std::string> paths;
    std::atomic<int32_t> state{1}; // 1 queued or reading, 2 ready, -1 failed
    bool cancelled = false;        // under the background lock
    PackImage image;
    std::string error;
    uint64_t bytes = 0;
    // The slice upload's progress (main thread).
    uint32_t gl_texture = 0;
    uint32_t next_level = 0;
    uint32_t rows_done = 0;
    bool storage_made = false;
};

// The job of a name, or null (main thread).
PcTexAsyncJob* pc_texpack_job(const std::string& name);
bool pc_texpack_jobs_exist();
// Dropped images the readers have not freed yet.
size_t pc_texpack_images_to_release();
// Stops the readers and forgets every job (tests; pc_texpack_reset).
void pc_texpack_reset_async();
