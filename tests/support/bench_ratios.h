// For benchmarks that hold a figure against its peer in one run: every
// benchmark runs with repetitions, the median of each one's repetitions is
// kept (the last repetition alone says little on a busy machine), and the
// ratios are printed after the table. Header only: only benchmark programs
// include it, and they link the benchmark library.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zbbench {

// The work of one run of a benchmark whose set-up alone takes long (files on
// disc, a million log lines): the whole of it where the figures are taken,
// a hundredth in a sanitizer tree, where CTest only sees that it runs.
constexpr int scaledWork(int full) {
#if defined(ZB_SANITIZE)
    return full / 100 > 0 ? full / 100 : 1;
#else
    return full;
#endif
}

// A benchmark's repetitions: as many as it asks where the figures are taken,
// one in a sanitizer tree, where CTest only sees that it runs (a benchmark's
// own Repetitions() outweighs the command line's --benchmark_repetitions).
constexpr int repetitions(int asked) {
#if defined(ZB_SANITIZE)
    return asked > 0 ? 1 : asked;
#else
    return asked;
#endif
}

// A benchmark's fixed iteration count (`->Iterations(n)`): as many as it
// asks where the figures are taken, one in a sanitizer tree, where CTest
// only sees that every case runs.
constexpr int iterations(int asked) {
#if defined(ZB_SANITIZE)
    return asked > 0 ? 1 : asked;
#else
    return asked;
#endif
}

// A benchmark's least running time (`->MinTime(s)`, which outweighs the
// command line's --benchmark_min_time): as long as it asks where the figures
// are taken; in a sanitizer tree the least the library accepts (it must be
// above zero), so that one iteration ends the run.
constexpr double minTime(double asked) {
#if defined(ZB_SANITIZE)
    return asked > 0 ? 1e-9 : asked;
#else
    return asked;
#endif
}

// Whether this tree takes figures: a sanitizer tree runs each benchmark once
// at a token size, so its times say nothing against a peer or a bound. The
// printers below print no ratio or limit there (a benchmark with a printer
// of its own asks the same).
constexpr bool figuresTaken() {
#if defined(ZB_SANITIZE)
    return false;
#else
    return true;
#endif
}

// The work a benchmark's time rests on, counted by the code it times (the
// pairs a collision pass handed on, the creatures a frame updated, the
// samples a mix wrote): a time of a frame that did none of that work says
// nothing about the frame. `require_work` shows the count as the
// benchmark's counter `what` and, when it is below `least` (or nothing at
// all), ends the benchmark with an error naming the shortfall, so that no
// figure is taken from it; the program's run then fails (run_and_print_ratios
// returns `work_exit_code()`).
inline int& work_shortfalls() {
    static int count = 0;
    return count;
}
// The counts the benchmarks of this program required, by the counter's name
// (printed beside the figures after the run). Each benchmark's least goes
// beside its count as the counter "<what> (least)".
inline std::set<std::string>& required_work() {
    static std::set<std::string> names;
    return names;
}
inline std::string least_counter(const std::string& what) { return what + " (least)"; }
inline bool require_work(benchmark::State& state, const std::string& what, double done, double least) {
    state.counters[what] = done;
    state.counters[least_counter(what)] = least;
    required_work().insert(what);
    if (done > 0 && done >= least) return true;
    ++work_shortfalls();
    char message[200];
    std::snprintf(message, sizeof message, "did too little of the work it times: %s %.2f, at least %.2f", what.c_str(),
                  done, least);
    state.SkipWithError(message);
    return false;
}
// A benchmark whose own check of what it timed failed (a wrong answer
// against its peer, lines lost, a merge that did not happen): like too
// little work, it ends with the error and no figure, and the program's run
// fails, where a bare SkipWithError would leave the run passing. A skip for
// what the machine lacks (no display, no program binaries) stays a skip.
inline void fail_check(benchmark::State& state, const char* what) {
    ++work_shortfalls();
    state.SkipWithError(what);
}

// The pixels of a picture (four bytes each) that show anything: alpha above
// zero. A paint or a card build that returned before its drawing leaves a
// clear picture, whatever its time.
inline double painted_pixels(const std::vector<std::uint8_t>& rgba) {
    double painted = 0;
    for (std::size_t i = 3; i < rgba.size(); i += 4) painted += rgba[i] != 0 ? 1 : 0;
    return painted;
}
// The pixels of another colour than the first: on a card of one background
// colour, what its text and marks cover.
inline double pixels_unlike_first(const std::vector<std::uint8_t>& rgba) {
    double unlike = 0;
    for (std::size_t i = 4; i + 4 <= rgba.size(); i += 4) unlike += std::memcmp(&rgba[i], &rgba[0], 4) != 0 ? 1 : 0;
    return unlike;
}

// The exit status of a benchmark program: a failure when any benchmark did
// less work than it names or failed its own check.
inline int work_exit_code() {
    if (work_shortfalls() == 0) return 0;
    std::printf("%d benchmark runs did too little of the work they time or failed their checks (their errors above)\n",
                work_shortfalls());
    std::fflush(stdout);
    return 1;
}

// A folder of the program's own in the temporary folder ("<prefix>-XXXXXX"),
// removed with everything in it when the object goes. Kept in a function's
// static, it goes when the program ends: its removal belongs to its own
// destructor, since a handler of the exit registered while the static was
// still being made would run after the static was gone and remove nothing.
class TempFolder {
public:
    explicit TempFolder(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Seconds per iteration: the median over the repetitions of each benchmark,
// by the benchmark's name as the table shows it (without "_median"). The
// wall-clock time of benchmarks that ask for it (UseRealTime: other threads
// or the file system take part), else the thread's processor time, which the
// other programs of a busy machine do not stretch.
class MedianRecorder : public benchmark::ConsoleReporter {
public:
    // The name without its "/repeats:N" part.
    static std::string plain_name(const Run& run) {
        std::string name = run.run_name.str();
        const std::size_t at = name.find("/repeats:");
        if (at == std::string::npos) return name;
        const std::size_t end = name.find('/', at + 1);
        return name.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }

    // Beside each benchmark's time, its thread's processor time ("<name>#cpu")
    // and each counter it sets ("<name>#<counter>", in seconds where the
    // counter holds a time).
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A run that ended in an error (too little work among them)
            // gives no figure.
            if (run.error_occurred) continue;
            if (run.aggregate_name == "median" && run.iterations > 0)
                keep(run, KeepAs::Median);
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1 && run.iterations > 0)
                keep(run, KeepAs::OnlyRun);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    static double seconds_of(const Run& run) {
        const double t = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
        return t / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    // Negative when the benchmark did not run (filtered out, or skipped). A
    // name may be a sum, "A + B" (a pass's own work with its peer's time in
    // the driver): negative when any term is missing.
    // Every kept benchmark (by its name) that set the counter `key`, with
    // the counter's value.
    std::vector<std::pair<std::string, double>> with_counter(const std::string& key) const {
        std::vector<std::pair<std::string, double>> found;
        const std::string suffix = "#" + key;
        for (const auto& [name, value] : medians_) {
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            found.emplace_back(name.substr(0, name.size() - suffix.size()), value);
        }
        return found;
    }
    double seconds(const std::string& name) const {
        static const std::string kPlus = " + ";
        const std::size_t plus = name.find(kPlus);
        if (plus != std::string::npos) {
            const double a = seconds(name.substr(0, plus)), b = seconds(name.substr(plus + kPlus.size()));
            return a < 0 || b < 0 ? -1.0 : a + b;
        }
        auto it = medians_.find(name);
        return it == medians_.end() ? -1.0 : it->second;
    }

private:
    // A median outweighs a single run of the same name.
    enum class KeepAs { Median, OnlyRun };
    void set(KeepAs as, const std::string& name, double value) {
        if (as == KeepAs::Median)
            medians_[name] = value;
        else
            medians_.try_emplace(name, value);
    }
    void keep(const Run& run, KeepAs as) {
        const std::string name = plain_name(run);
        set(as, name, seconds_of(run));
        set(as, name + "#cpu", run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
        for (const auto& [key, counter] : run.counters) set(as, name + "#" + key, counter.value);
    }

    std::map<std::string, double> medians_;
};

// One figure: the benchmark `ours` over its peer `peer`, at most `target`
// (0: no target, the ratio is printed for reading the figure against its
// peer).
struct Ratio {
    std::string what;
    std::string ours;
    std::string peer;
    double target;
};

// "12.3 us": seconds in the unit that suits them.
inline std::string human_time(double seconds) {
    char text[32];
    if (seconds >= 1.0)
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    return text;
}

// Prints the line "<what>: <ours> against <peer>, ratio R (target at most
// T): met|NOT met" (without a target, "(no target)"), the one shape the
// figures tool reads a ratio's aim from, for two times in seconds; whether
// the aim was missed.
inline bool print_ratio_line(const std::string& what, double ours, double peer, double target) {
    const double ratio = ours / peer;
    if (target <= 0) {
        std::printf("%s: %s against %s, ratio %.2f (no target)\n", what.c_str(), human_time(ours).c_str(),
                    human_time(peer).c_str(), ratio);
        return false;
    }
    const bool met = ratio <= target;
    std::printf("%s: %s against %s, ratio %.2f (target at most %.2f): %s\n", what.c_str(), human_time(ours).c_str(),
                human_time(peer).c_str(), ratio, target, met ? "met" : "NOT met");
    return !met;
}

// Prints a ratio line for every ratio whose two benchmarks ran; returns how
// many were not met. Nothing in a tree that takes no figures.
inline int print_ratios(const MedianRecorder& medians, const std::vector<Ratio>& ratios) {
    int missed = 0;
    if (!figuresTaken()) return missed;
    for (const Ratio& r : ratios) {
        const double ours = medians.seconds(r.ours), peer = medians.seconds(r.peer);
        if (ours < 0 || peer <= 0) continue;
        missed += print_ratio_line(r.what, ours, peer, r.target) ? 1 : 0;
    }
    std::fflush(stdout);
    return missed;
}

// A figure held against a fixed bound rather than a peer.
struct Limit {
    std::string what;
    std::string ours;
    double seconds; // at most
};

// Prints "<what>: T (target at most L): met|NOT met" for every limit whose
// benchmark ran; returns how many were not met. Nothing in a tree that
// takes no figures.
inline int print_limits(const MedianRecorder& medians, const std::vector<Limit>& limits) {
    int missed = 0;
    if (!figuresTaken()) return missed;
    for (const Limit& l : limits) {
        const double ours = medians.seconds(l.ours);
        if (ours < 0) continue;
        const bool met = ours <= l.seconds;
        missed += met ? 0 : 1;
        std::printf("%s: %s (target at most %s): %s\n", l.what.c_str(), human_time(ours).c_str(),
                    human_time(l.seconds).c_str(), met ? "met" : "NOT met");
    }
    std::fflush(stdout);
    return missed;
}

// Prints "work of <benchmark>: <what> <count> (at least <least>), <time>"
// for every count a benchmark required and did (its median), the one shape
// the figures tool reads the work beside the times from.
inline void print_work(const MedianRecorder& medians) {
    for (const std::string& what : required_work()) {
        for (const auto& [name, least] : medians.with_counter(least_counter(what))) {
            const double time = medians.seconds(name), done = medians.seconds(name + "#" + what);
            if (time < 0 || done < 0) continue;
            std::printf("work of %s: %s %.2f (at least %.2f), %s\n", name.c_str(), what.c_str(), done, least,
                        human_time(time).c_str());
        }
    }
    std::fflush(stdout);
}

// The whole main() of such a program: the benchmarks, then the ratios.
// `ratios` is called after the run, so that it may name benchmarks made at
// run time. Unless the command line says otherwise, the repetitions of all
// benchmarks are interleaved at random, so that a figure and its peer see
// the same load of a shared machine rather than its moments.
template <class RatiosFn>
int run_and_print_ratios(int argc, char** argv, RatiosFn ratios) {
    return run_and_print_ratios(argc, argv, ratios, [] { return std::vector<Limit>{}; });
}

// The same with fixed bounds printed after the ratios.
template <class RatiosFn, class LimitsFn>
int run_and_print_ratios(int argc, char** argv, RatiosFn ratios, LimitsFn limits) {
    return run_and_print_ratios(argc, argv, ratios, limits, [](const MedianRecorder&) {});
}

// The same with a program's own figures printed last, from the medians.
template <class RatiosFn, class LimitsFn, class ThenFn>
int run_and_print_ratios(int argc, char** argv, RatiosFn ratios, LimitsFn limits, ThenFn then) {
    std::vector<char*> args(argv, argv + argc);
    bool interleave_given = false;
    for (char* a : args) interleave_given |= std::string(a).find("random_interleaving") != std::string::npos;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!interleave_given) args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianRecorder medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    print_ratios(medians, ratios());
    print_limits(medians, limits());
    then(medians);
    print_work(medians);
    return work_exit_code();
}

} // namespace zbbench
