// The search of one creature's collision tree against another's
// (CollTree::checkCollisionMulti) over trees of grouping parts nested 1 to 16
// deep, every part touching every other (the search's most work), against a
// plain loop testing every part of one tree against every part of the other
// with the same pair test and the same delegate.
//
// The search's rules set a floor above that loop: the visits that put the
// other tree's chain first take most pairs in both orders, so the search
// must test 1.2 to 1.9 times the loop's pairs (more with depth) and hand
// some on twice, once each way. The floor line makes the tests the rules
// make (each pair of parts once, in the order the rules first come to it)
// and the calls they hand on, bare from a list; the search's aim is 1.5x
// that floor, and the line against all pairs prints for scale.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "CollInfo.h"
#include "Delegate.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/coll_pair_rules.h"

namespace {

constexpr int kDepths[] = {1, 2, 4, 8, 16};

struct Counter {
    int64_t pairs = 0;
    void onPair(CollPart*, CollPart*, Vector3f&) { ++pairs; }
};

// Groups nested `levels` deep below the root, each holding a leaf sphere and
// then the next group, the last two leaves: 2 × levels + 3 parts, their
// centres a little apart and all within each other's reach.
struct Body {
    std::deque<CollPart> parts;
    CollTree tree;
    std::vector<CollPart*> all;

    Body(int levels, float z) {
        CollPart* group = make(z);
        tree.root = group;
        for (int level = 0; level < levels; ++level) {
            group->add(make(z));
            CollPart* inner = make(z);
            group->add(inner);
            group = inner;
        }
        group->add(make(z));
        group->add(make(z));
        for (CollPart& p : parts) all.push_back(&p);
    }
    CollPart* make(float z) {
        CollPart& p = parts.emplace_back();
        p.center = Vector3f(0.5f * float(parts.size()), 0, z);
        p.radius = p.baseRadius = 40;
        return &p;
    }
};

struct Pair {
    Body one, other;
    // The rules' tests of a search of `one` against `other`, in order.
    std::vector<zbtest::CollPairStep> steps;
    explicit Pair(int levels)
        : one(levels, 0), other(levels, 3), steps(zbtest::CollPairRules::stepsOf(one.tree, other.tree)) {}
};

Pair& pairOf(int levels) {
    static std::deque<Pair> made;
    for (Pair& p : made) {
        if (int(p.one.parts.size()) == 2 * levels + 3) return p;
    }
    return made.emplace_back(levels);
}

// Each side hands on at least the pairs the rules hand on, every call.
void requirePairs(benchmark::State& state, const Pair& p, const Counter& counter) {
    double handedOn = 0;
    for (const zbtest::CollPairStep& step : p.steps) handedOn += step.handedOn ? 1.0 : 0.0;
    zbbench::require_work(state, "pairs_a_call", double(counter.pairs) / double(state.iterations()), handedOn);
}

void Search(benchmark::State& state) {
    Pair& p = pairOf(int(state.range(0)));
    Counter counter;
    Delegate3<Counter, CollPart*, CollPart*, Vector3f&> onPair(&counter, &Counter::onPair);
    for (auto _ : state) {
        p.one.tree.checkCollisionMulti(&p.other.tree, &onPair);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.pairs);
    requirePairs(state, p, counter);
}

void AllPairs(benchmark::State& state) {
    Pair& p = pairOf(int(state.range(0)));
    Counter counter;
    Delegate3<Counter, CollPart*, CollPart*, Vector3f&> onPair(&counter, &Counter::onPair);
    IDelegate3<CollPart*, CollPart*, Vector3f&>* delegate = &onPair;
    for (auto _ : state) {
        for (CollPart* a : p.one.all) {
            for (CollPart* b : p.other.all) {
                Vector3f push;
                if (a->collide(b, push)) delegate->invoke(a, b, push);
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.pairs);
    requirePairs(state, p, counter);
}

// The floor: the pair tests the rules make, and the calls of the pairs they
// hand on, bare in a loop.
void RulesTests(benchmark::State& state) {
    Pair& p = pairOf(int(state.range(0)));
    Counter counter;
    Delegate3<Counter, CollPart*, CollPart*, Vector3f&> onPair(&counter, &Counter::onPair);
    IDelegate3<CollPart*, CollPart*, Vector3f&>* delegate = &onPair;
    for (auto _ : state) {
        for (const zbtest::CollPairStep& step : p.steps) {
            Vector3f push;
            if (step.a->collide(step.b, push) && step.handedOn) delegate->invoke(step.a, step.b, push);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.pairs);
    requirePairs(state, p, counter);
    state.counters["tests"] = double(p.steps.size());
    state.counters["all"] = double(p.one.all.size() * p.other.all.size());
}

BENCHMARK(Search)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Repetitions(zbbench::repetitions(9));
BENCHMARK(AllPairs)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Repetitions(zbbench::repetitions(9));
BENCHMARK(RulesTests)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        std::vector<zbbench::Ratio> ratios;
        for (int depth : kDepths) {
            const std::string arg = "/" + std::to_string(depth);
            const std::string deep = "groups " + std::to_string(depth) + " deep";
            // For scale: the rules' own tests sit above what the loop makes.
            ratios.push_back(
                {"A tree search of " + deep + " against all pairs", "Search" + arg, "AllPairs" + arg, 0.0});
            ratios.push_back({"The rules' pair tests bare (the floor) of " + deep + " against all pairs",
                              "RulesTests" + arg, "AllPairs" + arg, 0.0});
            ratios.push_back({"A tree search of " + deep + ": x the floor, the rules' pair tests bare", "Search" + arg,
                              "RulesTests" + arg, 1.5});
        }
        return ratios;
    });
}
