// The back end's start-up: its report in order, the settings it reads once
// (each configuration in a child process of its own), a shader that does not
// compile, and a driver that lacks an entry point.
#include <SDL_opengl.h>

#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shaders.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_fixture.h"

using namespace gxtest;

namespace {

// Whether `lines` appear in `out` in this order.
bool in_order(const std::string& out, const std::vector<std::string>& lines, std::string* missing) {
    // `lines` holds pieces of text, not whole lines, so a prefix is enough where the rest depends
    // on the machine. On failure `missing` gets the first piece not found; on success it is left
    // alone. It must not be null.
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = out.find(line, at);
        if (found == std::string::npos) {
            *missing = line;
            return false;
        }
        // The search goes on behind the match, so a piece listed twice must also appear twice, and
        // text between two pieces is allowed.
        at = found + line.size();
    }
    return true;
}

// `test` is the bare name of a GxBackendChild test; `env` holds the variables set for that child.
zbtest::ChildResult start_child(const char* test, std::map<std::string, std::string> env = {}) {
    zbtest::ChildOptions opt;
    opt.env = std::move(env);
    // emplace does not replace an existing key, so a case that sets ZIBBET_SHADER_CACHE itself
    // keeps its value and every other child runs with the cache off.
    opt.env.emplace("ZIBBET_SHADER_CACHE", "0");
    opt.timeout_ms = 120000;
    return zbtest::run_self(std::string("GxBackendChild.") + test, opt);
}

// The children: each starts the back end in a fresh process and prints what
// the parent checks.
TEST(GxBackendChild, StartUp) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxBackend";
    ASSERT_TRUE(zbtest::gl_context());
    GXInit(nullptr, 0);
    // Printed by the child because glGetString needs a current context, which the parent never
    // makes here. The parent compares this text with the version in the start-up report.
    std::printf("[test] driver version: %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    std::printf("[test] started=%d unusable=%d\n", g_gx_backend.started, g_gx_backend.unusable);
    std::fflush(stdout);
}

TEST(GxBackendChild, BrokenFragmentShader) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxBackend";
    ASSERT_TRUE(zbtest::gl_context());
    // Only the fragment text is broken: it assigns the undeclared name `nothing` on its fourth
    // line. The vertex text is the real one, so any complaint about the vertex stage would be
    // wrong.
    pc_gx_gl_init_with_texts(pc_gx_ubershader_vertex_source(),
                             "#version 140\nout vec4 fragColor;\nvoid main() {\n    fragColor = nothing;\n}\n");
}

TEST(GxBackendChild, MissingEntryPoint) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxBackend";
    ASSERT_TRUE(zbtest::gl_context());
    // Has to come before GXInit, so that start-up already finds the entry point missing.
    pc_gx_withhold_gl_entry_point("glUseProgram");
    GXInit(nullptr, 0);
    use_float_positions();
    // Two primitives, each flushed, give the back end two chances to report that it cannot draw;
    // the parent checks that it does so once.
    for (int i = 0; i < 2; ++i) {
        GXBegin(GX_PRIM_TRIANGLES, 0, 3);
        vertex(0, 0);
        vertex(1, 0);
        vertex(1, 1);
        GXEnd();
        pc_gx_flush_batch();
    }
    std::printf("[test] unusable=%d draws=%llu\n", g_gx_backend.unusable,
                static_cast<unsigned long long>(pc_gx_batch_stats().draws));
    std::fflush(stdout);
}

TEST(GxBackend, StartUpReportsInOrder) {
    for (const char* version : {"", "3.3"}) {
        std::map<std::string, std::string> env;
        // Mesa reports the version given here, so this round runs the start-up against a driver
        // that calls itself 3.3.
        if (*version) env["MESA_GL_VERSION_OVERRIDE"] = version;
        const zbtest::ChildResult r = start_child("StartUp", env);
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        const size_t v = r.out.find("[test] driver version: ");
        ASSERT_NE(v, std::string::npos) << r.out;
        // 23 is the length of the marker "[test] driver version: ". The rest up to the line break
        // is the version: with the marker at 100 and the break at 126, three characters remain.
        const std::string driver = r.out.substr(v + 23, r.out.find('\n', v) - v - 23);
        if (*version) {
            // rfind with position 0 can match only at the very beginning, so this tests for a
            // prefix.
            EXPECT_EQ(driver.rfind("3.3", 0), 0u) << driver;
        }
        std::string missing;
        EXPECT_TRUE(in_order(r.out,
                             {"[PC Port] OpenGL context: " + driver + "; GLSL: ", "[PC Port] GPU: ",
                              "[PC Port] TEV specialisation: on, up to 16 stage(s); the rest use the ubershader.\n",
                              "[PC Port] Shader binary cache disabled (ZIBBET_SHADER_CACHE=0)\n",
                              "[PC Port] TEV evaluator shaders compiled and linked OK\n",
                              "[PC Port] Scalable render target: active (scale 0.67), depth: texture (readable)\n",
                              "[PC Port] Resident mesh arena: ready (48 MB)\n",
                              "[PC Port] OpenGL backend and GLSL shaders initialized successfully\n",
                              "[PC Port] GXInit() - OpenGL 3.3 backend initialized\n", "[test] started=1 unusable=0"},
                             &missing))
            << "missing " << missing << " in\n"
            << r.out;
        // in_order ignores whatever stands between its pieces, so errors and warnings have to be
        // ruled out separately.
        EXPECT_EQ(r.out.find("Shader Error"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("WARNING"), std::string::npos); // llvmpipe without the PRIME request
    }
}

TEST(GxBackend, SettingsAreClampedAndReported) {
    struct Case {
        const char* variable;
        const char* value;
        const char* line;
    };
    // Each row sets one variable. Stage counts are held to 0..16 and the scale to 0.25..4, so 40
    // becomes 16 and 10 becomes 4.00. Text that is no number acts as 0 before the limits apply:
    // "abc" gives 0 stages, but a scale of 0.25. In the same way "0x" switches the shader cache
    // off as "0" does.
    const Case cases[] = {
        {"ZIBBET_TEV_MAX_STAGES", "-3", "TEV specialisation: on, up to 0 stage(s)"},
        {"ZIBBET_TEV_MAX_STAGES", "40", "TEV specialisation: on, up to 16 stage(s)"},
        {"ZIBBET_TEV_MAX_STAGES", "abc", "TEV specialisation: on, up to 0 stage(s)"},
        {"ZIBBET_TEV_SPECIALIZE", "0", "TEV specialisation: off, up to 16 stage(s)"},
        {"ZIBBET_RENDER_SCALE", "10", "Internal render scale forced to 4.00 by ZIBBET_RENDER_SCALE"},
        {"ZIBBET_RENDER_SCALE", "0.1", "Internal render scale forced to 0.25 by ZIBBET_RENDER_SCALE"},
        {"ZIBBET_RENDER_SCALE", "abc", "Internal render scale forced to 0.25 by ZIBBET_RENDER_SCALE"},
        {"ZIBBET_MESH_CACHE", "0", "Scalable render target: active"},
        {"ZIBBET_SHADER_CACHE", "0x", "Shader binary cache disabled (ZIBBET_SHADER_CACHE=0)"},
        // On: the driver here offers a binary format.
        {"ZIBBET_SHADER_CACHE", "", "[PC Port] Shader binary cache: "},
        {"ZIBBET_SHADER_CACHE", "1", "[PC Port] Shader binary cache: "},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = start_child("StartUp", {{c.variable, c.value}});
        ASSERT_TRUE(r.exited_with(0)) << c.variable << "=" << c.value << "\n" << r.out << r.err;
        // The table can only ask for text that is present; what must be absent needs a check of
        // its own, as for the arena below.
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.variable << "=" << c.value << "\n" << r.out;
    }
    // Without the mesh cache the arena is not even tried.
    const zbtest::ChildResult r = start_child("StartUp", {{"ZIBBET_MESH_CACHE", "0"}});
    EXPECT_EQ(r.out.find("Resident mesh arena"), std::string::npos) << r.out;
}

TEST(GxBackend, BrokenShaderPrintsItsLogAndNumberedSource) {
    const zbtest::ChildResult r = start_child("BrokenFragmentShader");
    // A shader that fails to compile is reported but does not end the process, so the child still
    // exits with 0.
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(in_order(r.out,
                         {"[PC Port Shader Error] fragment shader failed to compile:\n", "   1: #version 140\n",
                          "   2: out vec4 fragColor;\n", "   4:     fragColor = nothing;\n", "   5: }\n\n",
                          "[PC Port Error] Shader compilation failed - rendering will be broken!\n",
                          "[PC Port Shader Error] Program link failed:\n"},
                         &missing))
        << "missing " << missing << " in\n"
        << r.out;
    // No sixth line number after the final newline.
    EXPECT_EQ(r.out.find("   6: "), std::string::npos);
    EXPECT_EQ(r.out.find("vertex shader failed"), std::string::npos);
}

TEST(GxBackend, MissingEntryPointSwitchesDrawingOffOnce) {
    const zbtest::ChildResult r = start_child("MissingEntryPoint");
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The list of missing entry points goes to stderr, while the notice that nothing is drawn is
    // looked for on stdout.
    EXPECT_NE(r.err.find("[PC GX] OpenGL entry point missing: glUseProgram\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[PC GX] 1 OpenGL entry point(s) unavailable."), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("[test] unusable=1 draws=0"), std::string::npos) << r.out;
    const std::string said = "nothing is drawn";
    const size_t first = r.out.find(said);
    EXPECT_NE(first, std::string::npos) << r.out;
    // Searching again from one past the first match finds any repeat. If there was no first match,
    // npos + 1 wraps to 0 and this check passes, so the one above it is what reports a notice that
    // never came.
    EXPECT_EQ(r.out.find(said, first + 1), std::string::npos) << r.out;
}

} // namespace
