// The run's census of made managers, in one fixed record: the game makes
// them on its loader thread while the playing thread may quit, so the
// record is guarded.
#include "Game/MadeManagers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "pc_port/bramlow_stubs/os/os_report.h"

namespace Game::madeManagers {

namespace {

constexpr size_t kRoom = 32;

struct Record {
    std::mutex guard;
    std::array<const char*, kRoom> names{};
    size_t count = 0;
    int dropped = 0;
};

Record& record() {
    // Built on first use, and the language makes that first construction safe between threads.
    static Record r;
    return r;
}

// Does not lock, so the caller must already hold the guard. It compares text, so equal names at
// different addresses count as one.
bool known(const Record& r, const char* name) {
    return std::any_of(r.names.begin(), r.names.begin() + long(r.count),
                       [&](const char* kept) { return std::strcmp(kept, name) == 0; });
}

} // namespace

// Keeps the pointer and not a copy, so the name must outlive the record, as a string literal does.
// Null, empty and repeated names are ignored; once 32 are kept, a new one only raises the dropped
// count.
void note(const char* name) {
    if (!name || !*name) return;
    Record& r = record();
    std::lock_guard lock(r.guard);
    if (known(r, name)) return;
    if (r.count == kRoom) {
        ++r.dropped;
        return;
    }
    r.names[r.count++] = name;
}

std::string line() {
    Record& r = record();
    std::lock_guard lock(r.guard);
    // Sorts a copy, leaving the record in the order the managers were noted. Noting "b" and then
    // "a" yields "managers made: a, b".
    std::array<const char*, kRoom> sorted = r.names;
    std::sort(sorted.begin(), sorted.begin() + long(r.count),
              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    std::string text = "[Brimwater] managers made:";
    for (size_t i = 0; i < r.count; ++i) text += std::string(i ? ", " : " ") + sorted[i];
    if (r.count == 0) text += " none";
    if (r.dropped) text += " (and " + std::to_string(r.dropped) + " more not kept)";
    return text;
}

void write() {
    // line() has released the guard by the time printing starts, so slow output does not hold up
    // note().
    std::printf("%s\n", line().c_str());
    std::fflush(stdout);
}

void writeAtQuit() { pc_os_set_quit_note(&write); }

size_t count() {
    Record& r = record();
    std::lock_guard lock(r.guard);
    return r.count;
}

bool made(const char* name) {
    Record& r = record();
    std::lock_guard lock(r.guard);
    return name && known(r, name);
}

void resetForTest() {
    Record& r = record();
    std::lock_guard lock(r.guard);
    r.names.fill(nullptr);
    r.count = 0;
    r.dropped = 0;
}

} // namespace Game::madeManagers
