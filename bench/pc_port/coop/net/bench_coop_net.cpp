// The friend link's work in one frame against the 11.1 ms of a 90 Hz frame:
// a host frame that finds 256 pose datagrams waiting, an ordinary one that
// finds the one of this frame, and the avatar's figure build. The friend's
// datagrams are sent from a second link's socket over 127.0.0.1 while the
// timer is paused.
#include <string>

#include "pc_port/coop/net/net_avatar.h"
#include "pc_port/coop/net/net_link.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/loopback_port.h"

namespace {

void benchQuiet(void*, const char*) {}

// A host and a joiner linked over loopback, on a clock of their own.
struct BenchPair {
    CoopNetLink host, joiner;
    double now = 100;
    NetOwnInput own;

    BenchPair() {
        host.log = joiner.log = benchQuiet;
        const unsigned port = zbtest::freeLoopbackPort();
        const std::string h = "host:" + std::to_string(port), j = "join:127.0.0.1:" + std::to_string(port);
        NetConfigInput in;
        in.net = h.c_str();
        bw_coop_net_configure(host, in, now);
        in.net = j.c_str();
        bw_coop_net_configure(joiner, in, now);
        own.vrMode = 2;
        own.mapped = true;
        own.headTracked = true;
        own.head.m[1][3] = 1.6f;
        for (int i = 0; i < 3; ++i) step();
    }
    void step() {
        bw_coop_net_link_frame(joiner, now, own);
        bw_coop_net_link_frame(host, now, own);
        now += 1.0 / 90;
    }
    // `n` poses from the joiner, each a new packet with a newer sequence.
    void queuePoses(int n) {
        std::uint8_t b[kNetOverheadBytes + kNetPosePayloadBytes];
        for (int i = 0; i < n; ++i) {
            bw_coop_net_pose pose = joiner.own;
            pose.senderTime = now + i * 1e-4;
            bw_coop_net_write_pose(pose, b + kNetHeaderBytes);
            const std::size_t size = bw_coop_net_build_packet(b, NetKind::pose, kNetPosePayloadBytes, joiner.session,
                                                              ++joiner.nextSequence, joiner.key);
            bw_coop_net_send(joiner.socket, joiner.peer, b, size);
        }
    }
};

BenchPair& benchPair() {
    static BenchPair pair;
    return pair;
}

void hostFrameWithQueued(benchmark::State& state, int queued) {
    BenchPair& pair = benchPair();
    const std::uint32_t gotBefore = pair.host.counters.got;
    for (auto _ : state) {
        state.PauseTiming();
        pair.queuePoses(queued);
        pair.now += 1.0 / 90;
        state.ResumeTiming();
        bw_coop_net_link_frame(pair.host, pair.now, pair.own);
    }
    // A frame that took none of the waiting poses off the socket timed an
    // empty read: the host's own count of datagrams it got says.
    zbbench::require_work(state, "poses_a_frame",
                          double(pair.host.counters.got - gotBefore) / double(state.iterations()), queued * 0.9);
}

void BM_NetFrame256Queued(benchmark::State& state) { hostFrameWithQueued(state, 256); }
void BM_NetFrameOrdinary(benchmark::State& state) { hostFrameWithQueued(state, 1); }

void BM_NetAvatarBuild(benchmark::State& state) {
    bw_coop_net_friend_view view;
    view.drawn = true;
    view.alpha = 1;
    view.headValid = true;
    view.headPosition[1] = 20;
    view.colour = 0x1C48CCFFu;
    NetAvatarFigure figure;
    figure.logged = true;
    const NetAvatarGloveCalls noGloves = {nullptr, nullptr};
    double builds = 0;
    for (auto _ : state) {
        ++view.frameNumber;
        builds += bw_coop_net_avatar_build(figure, view, noGloves) ? 1 : 0;
        benchmark::DoNotOptimize(figure.opaque.data());
    }
    // Each frame is new, so each call builds the figure; a build that left
    // no body behind built nothing.
    if (zbbench::require_work(state, "builds_a_frame", builds / double(state.iterations()), 1.0))
        zbbench::require_work(state, "body_vertices", double(figure.opaque.size()), 3.0);
}

BENCHMARK(BM_NetFrame256Queued)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_NetFrameOrdinary)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_NetAvatarBuild)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv, [] { return std::vector<zbbench::Ratio>{}; },
        [] {
            return std::vector<zbbench::Limit>{
                {"a link frame with 256 queued datagrams", "BM_NetFrame256Queued", 0.5e-3},
                {"an ordinary link frame", "BM_NetFrameOrdinary", 0.05e-3},
                {"the avatar's figure build", "BM_NetAvatarBuild", 0.3e-3},
            };
        });
}
