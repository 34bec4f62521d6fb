// Shared set-up of the translator's tests: the state back at program start,
// the hook fakes cleared, and a spy on the submission hook.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/gx/gx_vertex.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/gx/hooks/present.h"
#include "tests/support/fakes/pc_port/gx/hooks/texture.h"
#include "tests/support/fakes/pc_port/gx/hooks/vr_render.h"

namespace gxtest {

struct Submitted {
    std::vector<BatchVertex> vertices;
    uint32_t primitive;
    int gl_mode;
    uint32_t state_gen;
};

std::vector<Submitted>& submissions();

// The translator back at program start, the fakes cleared, the spy on the
// submission hook and no submissions seen.
void reset_all();

class GxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Position only, float, direct, in format 0.
void use_float_positions();
void vertex(float x, float y, float z = 0.0f);

// How often `what` stands in `text` (overlapping counts too).
size_t occurrences(const std::string& text, const std::string& what);

} // namespace gxtest
