// The search of one creature's collision tree against another's
// (CollTree::checkCollisionMulti) over trees of grouping parts nested 1 to 16
// deep, every part touching every other (the search's most work), against a
// plain loop testing every part of one tree against every part of the other
// with the same pair test and the same delegate.
#include <deque>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "CollInfo.h"
#include "Delegate.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kDepths[] = {1, 2, 4, 8, 16};

struct Counter {
    int pairs = 0;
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
    explicit Pair(int levels) : one(levels, 0), other(levels, 3) {}
};

Pair& pairOf(int levels) {
    static std::deque<Pair> made;
    for (Pair& p : made) {
        if (int(p.one.parts.size()) == 2 * levels + 3) return p;
    }
    return made.emplace_back(levels);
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
}

BENCHMARK(Search)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Repetitions(zbbench::repetitions(9));
BENCHMARK(AllPairs)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        std::vector<zbbench::Ratio> ratios;
        for (int depth : kDepths) {
            const std::string arg = "/" + std::to_string(depth);
            ratios.push_back({"A tree search of groups " + std::to_string(depth) + " deep against all pairs",
                              "Search" + arg, "AllPairs" + arg, 2.0});
        }
        return ratios;
    });
}
