#include "pc_port/photo/photo_writer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/hooks/photo.h"
#include "pc_port/photo/note_card.h"
#include "pc_port/photo/photo_folder.h"
#include "pc_port/photo/photo_testing.h"
#include "pc_port/photo/png_encoder.h"
#include "pc_port/platform/platform.h"

namespace pcvr::photo {

namespace {

constexpr int kPhotoWriterMostInFlight = 3;
constexpr size_t kPhotoWriterMostNotes = 4;
constexpr auto kPhotoWriterExitWait = std::chrono::seconds(3);

// One photo being written; shared by savePhoto while it starts the thread and
// by the thread until its writer returns.
struct Job {
    std::vector<unsigned char> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t number = 0;
    std::filesystem::path folder;
    std::string folderName;
};

// The writer's process-wide state. Made once and never destroyed: a writer
// still running when the exit wait gives up must not find its lock or its
// queue gone.
struct WriterState {
    std::atomic<int> inFlight{0};
    std::atomic<int> saved{0};
    std::mutex photoLock; // the claimed names and the note queue
    std::set<std::string> claimed;
    std::set<std::filesystem::path> swept; // folders cleared of earlier runs' ".part" files
    std::atomic<void (*)()> partWritten{nullptr};
    std::deque<Note> notes;
    bool exitWaitRegistered = false; // main thread only
    std::mutex doneLock;             // with `done`: the exit wait's wake-up
    std::condition_variable done;
    std::atomic<std::time_t (*)()> clock{nullptr};
    std::mutex holdLock;
    std::condition_variable holdChanged;
    bool hold = false;
    // The writers' threads not yet joined, each with its flag set as the
    // last thing it does. They are joined once done (by the next photo, and
    // by the wait below), so that a writer that has finished is gone, not a
    // thread still ending beside the caller: a process that forks or counts
    // its threads after the wait sees none of them.
    std::mutex threadsLock;
    std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> threads;
};

WriterState& photoWriterState() {
    static WriterState* state = new WriterState;
    return *state;
}

std::string photoWriterStamp() {
    WriterState& s = photoWriterState();
    std::time_t (*clock)() = s.clock.load();
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    return stamp;
}

bool photoWriterExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec) && !ec;
}

// A name no writer of this run chose and no file on disk has: the stamp, then
// _2, _3, ... Held under the photo lock, checks included, so two writers of
// one second never choose the same name.
std::string photoWriterClaimName(const Job& job, const std::string& stamp) {
    WriterState& s = photoWriterState();
    std::lock_guard<std::mutex> lock(s.photoLock);
    std::string suffix;
    for (int k = 1;; ++k) {
        if (k > 1) {
            char number[16];
            std::snprintf(number, sizeof number, "_%d", k);
            suffix = number;
        }
        std::string name = "brimwater2_";
        name += stamp;
        name += suffix;
        name += ".png";
        if (s.claimed.count(name) || photoWriterExists(job.folder / name)) continue;
        s.claimed.insert(name);
        return name;
    }
}

// RGB rows from the top out of RGBA rows from the bottom.
std::vector<uint8_t> photoWriterRgb(const Job& job) {
    const size_t w = size_t(job.width), h = size_t(job.height);
    std::vector<uint8_t> rgb(w * h * 3);
    for (size_t r = 0; r < h; ++r) {
        const unsigned char* src = job.pixels.data() + (h - 1 - r) * w * 4;
        uint8_t* dst = rgb.data() + r * w * 3;
        for (size_t x = 0; x < w; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return rgb;
}

constexpr const char* kPhotoPartSuffix = ".part";

// A "<photo>.part" no writer of this run claimed is what a run stopped
// between the write and the rename left: it never becomes a photo.
bool photoWriterIsStalePart(const WriterState& s, const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (!name.starts_with("brimwater2_") || !name.ends_with(std::string(".png") + kPhotoPartSuffix)) return false;
    return !s.claimed.count(name.substr(0, name.size() - std::strlen(kPhotoPartSuffix)));
}

// Once a run for each folder, at its first photo, under the photo lock (so no
// writer of this run claims a name meanwhile).
void photoWriterSweepParts(const std::filesystem::path& folder) {
    WriterState& s = photoWriterState();
    std::lock_guard<std::mutex> lock(s.photoLock);
    if (!s.swept.insert(folder).second) return;
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (photoWriterIsStalePart(s, it->path())) stale.push_back(it->path());
    }
    for (const auto& file : stale) std::filesystem::remove(file, ec);
}

// The file appears under its name only once it is complete and on the disk:
// the bytes go to "<name>.part" beside it, are synced, and the part is
// renamed over the name; it is removed on any failure.
bool photoWriterWriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    std::filesystem::path part = path;
    part += kPhotoPartSuffix;
    std::error_code ec;
    if (pcplat::write_file_synced(part, bytes.data(), bytes.size())) {
        if (auto hook = photoWriterState().partWritten.load()) hook();
        std::filesystem::rename(part, path, ec);
        if (!ec) {
            pcplat::sync_folder(path.parent_path());
            return true;
        }
    }
    std::filesystem::remove(part, ec);
    return false;
}

void photoWriterQueueNote(Note&& note) {
    WriterState& s = photoWriterState();
    std::lock_guard<std::mutex> lock(s.photoLock);
    s.notes.push_back(std::move(note));
    while (s.notes.size() > kPhotoWriterMostNotes) s.notes.pop_front();
}

void photoWriterReport(const Job& job, const std::string& name, bool saved, size_t pngBytes, double ms) {
    std::printf("[VR photo] photo %d %s %s%s%s (%dx%d, %.0f KB, %.0f ms on its own thread)\n", job.number,
                saved ? "saved:" : "could not be written:", job.folderName.c_str(), "\\", name.c_str(), job.width,
                job.height, double(pngBytes) / 1024.0, ms);
    std::fflush(stdout);
}

Note photoWriterNote(const Job& job, const std::string& name, bool saved) {
    Note note;
    note.saved = saved;
    note.number = job.number;
    note.title = saved ? "Photo saved" : "Photo not saved";
    if (saved) {
        note.second = job.folderName;
    } else {
        note.second = "Could not write to ";
        note.second += job.folderName;
    }
    note.third = name;
    note.pictureWidth = kNoteCardWidth;
    note.pictureHeight = kNoteCardHeight;
    note.picture = bw_photo_draw_note_card(saved ? NoteOutcome::Saved : NoteOutcome::NotSaved, note.title, note.second,
                                           note.third);
    return note;
}

void photoWriterWaitWhileHeld() {
    WriterState& s = photoWriterState();
    std::unique_lock<std::mutex> lock(s.holdLock);
    s.holdChanged.wait(lock, [&] { return !s.hold; });
}

void photoWriterWriteJob(const std::shared_ptr<Job>& job) {
    photoWriterWaitWhileHeld();
    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    std::filesystem::create_directories(job->folder, ec); // a failure shows as a failed write
    photoWriterSweepParts(job->folder);
    const std::string name = photoWriterClaimName(*job, photoWriterStamp());
    std::vector<uint8_t> rgb = photoWriterRgb(*job);
    std::vector<unsigned char>().swap(job->pixels);
    std::string error;
    const std::vector<uint8_t> png = encodePng(rgb, job->width, job->height, error);
    std::vector<uint8_t>().swap(rgb);
    const bool saved = photoWriterWriteFile(job->folder / name, png);
    if (saved) photoWriterState().saved.fetch_add(1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    photoWriterReport(*job, name, saved, png.size(), ms);
    photoWriterQueueNote(photoWriterNote(*job, name, saved));
}

// A writer that throws (memory, a name the file system refuses) reports the
// photo as not written with its note, rather than ending the game.
void photoWriterFailed(const Job& job) {
    try {
        photoWriterReport(job, "", false, 0, 0.0);
        photoWriterQueueNote(photoWriterNote(job, "", false));
    } catch (...) {}
}

void photoWriterThread(std::shared_ptr<Job> job, std::shared_ptr<std::atomic<bool>> ended) {
    PcHostHeapScope hostHeap;
    try {
        photoWriterWriteJob(job);
    } catch (...) {
        photoWriterFailed(*job);
    }
    job.reset();
    WriterState& s = photoWriterState();
    {
        std::lock_guard<std::mutex> lock(s.doneLock);
        s.inFlight.fetch_sub(1);
    }
    s.done.notify_all();
    ended->store(true);
}

// Joins the writers that have ended, or every writer when `All` (each has
// passed its count's end and is about to return). A writer never joins
// itself (an exit reached on its own thread).
enum class WhichWriters { Ended, All };
void photoWriterJoin(WhichWriters which) {
    WriterState& s = photoWriterState();
    std::lock_guard<std::mutex> lock(s.threadsLock);
    auto& threads = s.threads;
    for (auto it = threads.begin(); it != threads.end();) {
        const bool self = it->first.get_id() == std::this_thread::get_id();
        if (self || (which == WhichWriters::Ended && !it->second->load())) {
            ++it;
            continue;
        }
        it->first.join();
        it = threads.erase(it);
    }
}

void photoWriterAtExit() { bw_photo_wait_for_writers(); }

} // namespace

bool savePhoto(std::vector<unsigned char>&& pixels, int width, int height, int number) {
    if (width < 1 || height < 1) return false;
    if (uint64_t(pixels.size()) < uint64_t(width) * uint64_t(height) * 4) return false;
    WriterState& s = photoWriterState();
    if (s.inFlight.load() >= kPhotoWriterMostInFlight) return false;
    if (!s.exitWaitRegistered) {
        s.exitWaitRegistered = true;
        std::atexit(photoWriterAtExit);
    }
    bw_photo_resolve_folder();
    auto job = std::make_shared<Job>();
    job->pixels = std::move(pixels);
    job->width = width;
    job->height = height;
    job->number = number;
    job->folder = bw_photo_folder_path();
    job->folderName = bw_photo_folder_name();
    photoWriterJoin(WhichWriters::Ended);
    s.inFlight.fetch_add(1);
    try {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard<std::mutex> lock(s.threadsLock);
        // Room first: once started, the thread must reach the list.
        s.threads.reserve(s.threads.size() + 1);
        s.threads.emplace_back(std::thread(photoWriterThread, job, ended), ended);
    } catch (...) {
        s.inFlight.fetch_sub(1);
        return false;
    }
    return true;
}

} // namespace pcvr::photo

using pcvr::photo::photoWriterState;

int bw_photo_writers_in_flight() { return photoWriterState().inFlight.load(); }
int bw_photo_saved_count() { return photoWriterState().saved.load(); }

bool bw_photo_pop_note(pcvr::photo::Note* out) {
    auto& s = photoWriterState();
    std::lock_guard<std::mutex> lock(s.photoLock);
    if (s.notes.empty()) return false;
    if (out) *out = std::move(s.notes.front());
    s.notes.pop_front();
    return true;
}

void bw_photo_wait_for_writers() {
    using namespace pcvr::photo;
    auto& s = photoWriterState();
    bool allDone = false;
    {
        std::unique_lock<std::mutex> lock(s.doneLock);
        allDone = s.done.wait_for(lock, kPhotoWriterExitWait, [&] { return s.inFlight.load() <= 0; });
    }
    // A writer still running when the wait gave up is left to the exit.
    photoWriterJoin(allDone ? WhichWriters::All : WhichWriters::Ended);
}

void bw_photo_testing_set_clock(std::time_t (*now)()) { photoWriterState().clock.store(now); }

void bw_photo_testing_hold_writers(bool hold) {
    auto& s = photoWriterState();
    {
        std::lock_guard<std::mutex> lock(s.holdLock);
        s.hold = hold;
    }
    s.holdChanged.notify_all();
}

void bw_photo_testing_set_part_written_hook(void (*hook)()) { photoWriterState().partWritten.store(hook); }

void bw_photo_testing_forget() {
    auto& s = photoWriterState();
    std::lock_guard<std::mutex> lock(s.photoLock);
    s.claimed.clear();
    s.swept.clear();
    s.notes.clear();
}
