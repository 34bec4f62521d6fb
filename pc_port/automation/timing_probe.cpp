// The timing probe's statistics and report (timing_probe.h).
#include "pc_port/automation/timing_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pc_port/automation/test_boot.h"
#include "pc_port/bramlow_stubs/env_switch.h"

namespace timing_probe {

namespace {

// Speeds at or above this are warps, not walking.
constexpr double kWarpSpeed = 2000.0;
// A walk-speed sample spans at least this much game time.
constexpr double kSampleSpan = 0.25;
// Rows of moves and playback need this much time behind them.
constexpr double kRowSeconds = 0.2;
// Walk-speed rows need more samples than this.
constexpr std::size_t kFewSamples = 7;
// In units per second of game time. A step of 0.05 units in 1/30 s is 1.5 per second: too slow to
// count for a creature, enough for a carried pellet.
constexpr float kCreatureThreshold = 3.0f;
constexpr float kPelletThreshold = 1.0f;
// Added to the animation ids of a creature's second slot: id 5 there becomes 261, clear of the
// first slot's 0 to 255.
constexpr std::uint64_t kAnimBase2 = 256;

// A table key holds the kind above its low 24 bits and the sub-key within them: 0x3000105 is kind
// 3, sub-key 261.
std::uint32_t keyKind(std::uint64_t k) { return std::uint32_t(k >> 24); }
long keySub(std::uint64_t k) { return long(k & 0xffffff); }

// Out of play: one line per wall-clock second, the window restarting when
// the mode changes.
void probeOutOfPlay(Probe& p, const FrameFacts& f, const Printer& print) {
    // A negative windowStart means that no window has been opened yet.
    if (f.mode != p.windowMode || p.windowStart < 0.0) {
        p.windowMode = f.mode;
        p.windowStart = f.wallSeconds;
        p.windowCalls = p.windowUpdates = p.windowTicks = 0;
        p.windowGame = 0.0;
    }
    // Each call is a pass, but only counted frames are updates, and only those add game time.
    ++p.windowCalls;
    if (f.counted) {
        ++p.windowUpdates;
        if (f.consoleTick) ++p.windowTicks;
        p.windowGame += f.frameTime;
    }
    // Rates divide by the real span, which may run past a second: 90 passes in 1.5 s print as
    // 60.0.
    const double span = f.wallSeconds - p.windowStart;
    if (span >= 1.0) {
        print(test_boot_format("[rate] mode=%d passes=%.1f/s updates=%.1f/s orig=%.1f/s game=%.3f s/s\n", f.mode,
                               double(p.windowCalls) / span, double(p.windowUpdates) / span,
                               double(p.windowTicks) / span, p.windowGame / span));
        p.windowStart = f.wallSeconds;
        p.windowCalls = p.windowUpdates = p.windowTicks = 0;
        p.windowGame = 0.0;
    }
    // The next frame of play then opens a new stretch, and the hour clock is measured afresh, so
    // time spent out of play does not enter its rate.
    p.playing = false;
    p.rebaseSpan = true;
}

// The sound starts of the frame into the tally; the first frame of a stretch
// of play drops those started before it.
void probeTallySounds(Probe& p, SoundList& s, bool discard) {
    // The count may run past what the list can hold, so reading stops at the list's size.
    const std::uint32_t n = std::min(s.count, kSoundListSize);
    if (!discard) {
        for (std::uint32_t i = 0; i < n; ++i) ++p.sounds[s.ids[i] & 0xffff];
        p.lineSounds += int(n);
    }
    // Emptied in both cases, or the discarded starts would be tallied on the next frame.
    s.count = 0;
}

void probeFollowClock(Probe& p, float hour) {
    // A negative hour means no reading, and the span keeps its last good end.
    if (hour < 0.0f) return;
    if (p.rebaseSpan || p.spanFirstT < 0.0) {
        p.spanFirstHour = hour;
        p.spanFirstT = p.t;
        p.rebaseSpan = false;
    }
    p.spanLastHour = hour;
    p.spanLastT = p.t;
}

void probeCreature(Probe& p, CreatureRecord& r, const Sighting& s, Kind kind, Kind animKind, double dt) {
    // Copied up front because motion, state and animation all need the same answer. The flag is
    // cleared only after the last of them.
    const bool first = r.first;
    r.stamp = p.stamp;
    // A negative state is filed under 0, since as an unsigned number it would spill into the
    // kind's bits of the key.
    recordMotion(p, r, kind, std::uint64_t(std::max(s.state, 0)), s.x, s.z, dt, first, kCreatureThreshold);
    recordState(p, r, kind, std::uint64_t(std::max(s.state, 0)), first);
    for (int i = 0; i < s.anims && i < 2; ++i)
        recordAnimation(p, r.anim[i], animKind, i * kAnimBase2, s.anim[i].id, s.anim[i].frame, dt, first);
    r.first = false;
}

void probeEnemy(Probe& p, CreatureRecord& r, const Sighting& s, double dt) {
    const bool first = r.first;
    r.stamp = p.stamp;
    // The type fills bits 8 to 15 and leaves the low byte for a state or an animation id: type 30
    // gives 7680, and its state 4 is filed as 7684.
    const std::uint64_t sub = (std::uint64_t(s.type) * 256) & 0xffff;
    recordMotion(p, r, Kind::Enemy, sub, s.x, s.z, dt, first, kCreatureThreshold);
    recordState(p, r, Kind::EnemyState, sub | (std::uint64_t(s.state) & 0xff), first);
    if (s.anims > 0) recordAnimation(p, r.anim[0], Kind::Enemy, sub, s.anim[0].id, s.anim[0].frame, dt, first);
    r.first = false;
}

void probePellet(Probe& p, CreatureRecord& r, const Sighting& s, double dt) {
    r.stamp = p.stamp;
    if (!s.carried) {
        // Only the position: a pellet picked up later measures from here.
        r.x = s.x;
        r.z = s.z;
        r.first = false;
        // Drops the open walk-speed sample, so that time spent lying still is not averaged into
        // the next carry.
        r.hasSample = false;
        return;
    }
    const bool first = r.first;
    recordMotion(p, r, Kind::Pellet, std::uint64_t(std::max(s.type, 0)), s.x, s.z, dt, first, kPelletThreshold);
    r.first = false;
}

// Whatever this update did not stamp has left the world. Its unfinished state and animation go
// uncounted, and a later object at the same address starts with a new record.
void probeDropUnseen(std::unordered_map<const void*, CreatureRecord>& records, std::uint32_t stamp) {
    for (auto it = records.begin(); it != records.end();)
        it = it->second.stamp == stamp ? std::next(it) : records.erase(it);
}

void probeEmitters(Probe& p, const World& w) {
    p.emittersNow = 0;
    p.particlesNow = 0;
    for (const EmitterReading& e : w.emitters) {
        ++p.emittersNow;
        p.particlesNow += int(e.particles + e.children);
        // Records are keyed by the emitter's address, which can be reused, so the resource and the
        // tick count decide below whether it is still the same one.
        auto [it, fresh] = p.emitters.try_emplace(e.emitter);
        EmitterRecord& r = it->second;
        if (!fresh && (r.resource != e.resource || e.ticks < r.lastTicks)) {
            // The slot holds another emitter now.
            recordEmitterEnd(p, r);
            fresh = true;
        }
        // Life is measured from the first sighting, not from the emitter's own age, which its
        // ticks carry.
        if (fresh) r = EmitterRecord{0, e.resource, p.t, e.ticks, e.ticks};
        r.stamp = p.stamp;
        r.lastTicks = e.ticks;
        r.maxTicks = std::max(r.maxTicks, e.ticks);
    }
    // Emitters need their own sweep instead of probeDropUnseen, because the end of each has to be
    // recorded before it is erased.
    for (auto it = p.emitters.begin(); it != p.emitters.end();) {
        if (it->second.stamp == p.stamp) {
            ++it;
            continue;
        }
        recordEmitterEnd(p, it->second);
        it = p.emitters.erase(it);
    }
}

void printRateLine(Probe& p, const World& w, const Printer& print) {
    print(test_boot_format("[rate] t=%.3f w=%.3f upd=%d orig=%d hour=%.4f em=%d pt=%d se=%d nav=%.1f,%.1f\n", p.t,
                           p.lineWall, p.lineUpdates, p.lineTicks, double(w.hour), p.emittersNow, p.particlesNow,
                           p.lineSounds, double(p.captainX), double(p.captainZ)));
    p.lineUpdates = p.lineTicks = p.lineSounds = 0;
    // Stepping by a whole second instead of from p.t keeps the lines on an even grid, so a late
    // one does not shift those after it.
    p.nextLine += 1.0;
}

} // namespace

bool flagOn(const char* value) { return pc_env_rule_holds(PcEnvRule::FirstIsOne, value); }

Switches readSwitches() {
    Switches s;
    s.flickAt = test_boot_env_decimal("BRIMWATER_TIMING_FLICK", -1.0f);
    s.slopeAt = test_boot_env_decimal("BRIMWATER_TIMING_SLOPE", -1.0f);
    // Kept beside the value because a slip given as 0 would otherwise look the same as none given.
    s.slopeSlipGiven = test_boot_env_text("BRIMWATER_TIMING_SLOPE_SLIP") != nullptr;
    s.slopeSlip = test_boot_env_integer("BRIMWATER_TIMING_SLOPE_SLIP", 0);
    s.slopeIdle = flagOn(std::getenv("BRIMWATER_TIMING_SLOPE_IDLE"));
    s.carryAt = test_boot_env_decimal("BRIMWATER_TIMING_CARRY", -1.0f);
    return s;
}

// Books a state's length when it is left, so the one still running does not appear in the table.
void recordState(Probe& p, CreatureRecord& r, Kind kind, std::uint64_t state, bool first) {
    if (int(state) == r.state) return;
    // With -2 there is no earlier state to close, and on a first sighting its length would be
    // unknown.
    if (r.state != -2 && !first) {
        CountTime& c = p.states[key(kind, std::uint64_t(r.state))];
        ++c.n;
        c.seconds += p.t - r.stateBegan;
    }
    r.state = int(state);
    r.stateBegan = p.t;
}

void recordMotion(Probe& p, CreatureRecord& r, Kind kind, std::uint64_t sub, float x, float z, double dt, bool first,
                  float threshold) {
    // There is no earlier position to measure from, so this sighting only sets one. The walk-speed
    // sample opens on the next call.
    if (first) {
        r.x = x;
        r.z = z;
        return;
    }
    // The first update of a stretch passes 0, which would otherwise be a divisor.
    if (dt > 0.0) {
        const double d = std::hypot(double(x - r.x), double(z - r.z));
        const double speed = d / dt;
        if (speed > threshold && speed < kWarpSpeed) {
            AmountTime& m = p.moves[key(kind, sub)];
            m.amount += d;
            m.seconds += dt;
        }
    }
    // Unlike the sum above, this takes the straight line between the ends of the sample, so jitter
    // within it cancels out. A changed sub-key opens a new sample instead of mixing two. At 30
    // updates a second a sample closes after 8 of them, about 0.27 s.
    if (r.hasSample && r.sampleSub == sub) {
        const double elapsed = p.t - r.sampleTime;
        if (elapsed >= kSampleSpan) {
            const double v = std::hypot(double(x - r.sampleX), double(z - r.sampleZ)) / elapsed;
            // A warp is left out of the speeds, but the sample still moves on below, so the next
            // one starts from the new place.
            if (v < kWarpSpeed) p.walkSpeeds[key(kind, sub)].push_back(float(v));
            r.sampleX = x, r.sampleZ = z, r.sampleTime = p.t;
        }
    } else {
        r.hasSample = true;
        r.sampleX = x, r.sampleZ = z, r.sampleTime = p.t, r.sampleSub = sub;
    }
    // Moved on even when nothing was counted, or the next step would include this one's distance.
    r.x = x;
    r.z = z;
}

void recordAnimation(Probe& p, AnimSlot& slot, Kind kind, std::uint64_t base, int id, float frame, double dt,
                     bool first) {
    // The id is cut to a byte so that it cannot run into the slot or enemy type held in the base.
    const auto animKey = [&](int animId) { return key(kind, base + (std::uint64_t(animId) & 0xff)); };
    // The animation may have been running for a while, so its count starts at this sighting.
    if (first) {
        slot = AnimSlot{id, frame, p.t};
        return;
    }
    if (id == slot.id) {
        // A frame that falls back, as at a loop from 28 to 2, adds neither frames nor time, so
        // looping does not lower the rate. Going from 10.0 to 10.5 in 1/60 s counts as 30 frames a
        // second.
        if (frame > slot.lastFrame && dt > 0.0) {
            AmountTime& a = p.playback[animKey(id)];
            a.amount += double(frame - slot.lastFrame);
            a.seconds += dt;
        }
    } else {
        // A negative id means that no animation was playing, so there is no segment to close.
        if (slot.id >= 0) {
            CountTime& s = p.segments[animKey(slot.id)];
            ++s.n;
            s.seconds += p.t - slot.began;
        }
        slot.id = id;
        slot.began = p.t;
    }
    slot.lastFrame = frame;
}

void recordEmitterEnd(Probe& p, const EmitterRecord& r) {
    const double life = p.t - r.start;
    // An emitter first seen and ended at the same game time has no measurable life and would only
    // pull the mean down.
    if (life <= 0.0) return;
    CountTime& l = p.lives[r.resource];
    ++l.n;
    l.seconds += life;
    // The fields serve another purpose here: amount counts emitters and seconds sums their highest
    // tick counts. printTable divides them the other way round to get mean ticks.
    AmountTime& k = p.ticks[r.resource];
    k.amount += 1.0;
    k.seconds += double(r.maxTicks);
}

void update(Probe& p, double dt, const World& w, const Printer& print) {
    // The new stamp comes before any sighting: the sweeps below keep just the records that carry
    // it, so they must also run after all sightings.
    ++p.stamp;
    probeFollowClock(p, w.hour);
    if (w.haveCaptain) {
        probeCreature(p, p.captain, w.captain, Kind::Captain, Kind::CaptainAnim, dt);
        p.captainX = w.captain.x;
        p.captainZ = w.captain.z;
    }
    for (const Sighting& s : w.zibbis) probeCreature(p, p.zibbis[s.object], s, Kind::Zibbi, Kind::ZibbiAnim, dt);
    for (const Sighting& s : w.enemies) probeEnemy(p, p.enemies[s.object], s, dt);
    for (const Sighting& s : w.pellets) probePellet(p, p.pellets[s.object], s, dt);
    probeEmitters(p, w);
    probeDropUnseen(p.zibbis, p.stamp);
    probeDropUnseen(p.enemies, p.stamp);
    probeDropUnseen(p.pellets, p.stamp);
    if (p.t >= p.nextLine) printRateLine(p, w, print);
    if (p.t >= p.nextTable) {
        printTable(p, print);
        p.nextTable += 5.0;
    }
    // Set only by a counted update, so uncounted frames before it still belong to the opening of
    // the stretch.
    p.playing = true;
}

// Reads without resetting, so each table covers the whole run so far, except the clock row, which
// covers the latest span.
void printTable(const Probe& p, const Printer& print) {
    print(test_boot_format("[rate-table] begin t=%.2f updates=%ld orig=%ld\n", p.t, p.runUpdates, p.runTicks));
    const double span = p.spanLastT - p.spanFirstT;
    if (p.spanFirstT >= 0.0 && span > 0.0)
        print(test_boot_format("[rate-table] clock %.6f h/s over %.1f s\n",
                               double(p.spanLastHour - p.spanFirstHour) / span, span));
    for (const auto& [k, c] : p.states)
        print(test_boot_format("[rate-table] state %u %ld n=%ld mean=%.4f\n", keyKind(k), keySub(k), c.n,
                               c.n ? c.seconds / double(c.n) : 0.0));
    for (const auto& [k, m] : p.moves)
        if (m.seconds >= kRowSeconds)
            print(test_boot_format("[rate-table] move %u %ld speed=%.3f time=%.2f\n", keyKind(k), keySub(k),
                                   m.amount / m.seconds, m.seconds));
    for (const auto& [k, samples] : p.walkSpeeds) {
        if (samples.size() <= kFewSamples) continue;
        // Sorted in a copy, as the probe is const here and goes on appending to its own list.
        std::vector<float> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        // The indices stay below n: with 50 samples they are 25, 45 and 49.
        print(test_boot_format("[rate-table] wspeed %u %ld p50=%.3f p90=%.3f p98=%.3f n=%d\n", keyKind(k), keySub(k),
                               double(sorted[n / 2]), double(sorted[n * 9 / 10]), double(sorted[n * 49 / 50]), int(n)));
    }
    for (const auto& [k, a] : p.playback)
        if (a.seconds >= kRowSeconds)
            print(test_boot_format("[rate-table] fps %u %ld fps=%.3f time=%.2f\n", keyKind(k), keySub(k),
                                   a.amount / a.seconds, a.seconds));
    for (const auto& [k, s] : p.segments)
        print(test_boot_format("[rate-table] seg %u %ld n=%ld mean=%.4f\n", keyKind(k), keySub(k), s.n,
                               s.n ? s.seconds / double(s.n) : 0.0));
    for (const auto& [res, l] : p.lives) {
        const auto t = p.ticks.find(res);
        const double ticks = t == p.ticks.end() || t->second.amount <= 0.0 ? 0.0 : t->second.seconds / t->second.amount;
        print(test_boot_format("[rate-table] emitter %ld n=%ld life=%.4f ticks=%.2f\n", long(res), l.n,
                               l.n ? l.seconds / double(l.n) : 0.0, ticks));
    }
    for (const auto& [id, n] : p.sounds)
        print(test_boot_format("[rate-table] se 0x%04lx n=%ld\n", (unsigned long)id, n));
    // A negative creep means there is no slope result to print.
    if (p.slope.creep >= 0.0f)
        print(test_boot_format("[rate-table] slope creep=%.4f time=%.2f grade=%.3f slide=%.4f\n", double(p.slope.creep),
                               p.slope.creepTime, double(p.slope.grade), double(std::max(p.slope.slide, 0.0f))));
    print("[rate-table] end\n");
}

void frame(Probe& p, SoundList& s, const FrameFacts& f, const std::function<const World&()>& world,
           const std::function<void(Probe&)>& experiments, const Printer& print) {
    const bool play = f.mode == 2 && f.managers;
    if (!play) {
        probeOutOfPlay(p, f, print);
        return;
    }
    // Set on the first frame of play and then kept, so the wall time in the rate lines includes
    // later breaks in play.
    if (p.wallStart < 0.0) p.wallStart = f.wallSeconds;
    const bool firstOfStretch = !p.playing;
    if (firstOfStretch) print(test_boot_format("[rate] play at retrace %u, game %.3f s\n", f.retrace, p.t));
    // Sounds and experiments are handled on every frame of play, counted or not. The rest waits
    // for a counted one.
    probeTallySounds(p, s, firstOfStretch);
    if (experiments) experiments(p);
    if (!f.counted) return;
    // The first counted update of a stretch only sets the baselines: game time and the update
    // counts stand still, and update gets a step of 0.
    if (p.playing) {
        ++p.lineUpdates;
        ++p.runUpdates;
        if (f.consoleTick) {
            ++p.lineTicks;
            ++p.runTicks;
        }
        p.t += double(f.frameTime);
    }
    p.lineWall = f.wallSeconds - p.wallStart;
    // The world is gathered only here, so frames that are not counted skip that work.
    update(p, firstOfStretch ? 0.0 : double(f.frameTime), world(), print);
}

} // namespace timing_probe
