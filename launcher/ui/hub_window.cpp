// The hub window's set-up and frame loop: opening at the display's scale, the
// fonts and the banner, one frame of events, drawing and presenting, the
// re-scale when the window moves to another display, and the test hooks
// (clicks, re-scales and pixel snapshots).

#include "launcher/ui/hub_impl.h"

#include "launcher/platform/platform.h"
#include "launcher/ui/launcher_art.h"
#include "launcher/ui/window_icon.h"
#include "launcher/ui/window_scale.h"
#include "launcher/update/update_package.h"
#include "pc_port/platform/platform.h"

#include <SDL_opengl.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image.h>

namespace zibbet::launcher {
namespace {

// A variable that is set but empty counts as not set.
const char* setValue(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Rounds to the nearest pixel, for values that are not negative: 17 units at 1.5 are 25.5 and
// become 26.
int pixels(float units, float scale) { return int(units * scale + 0.5f); }

// A snapshot's layout size "<w>x<h>" in units. Sides that are not numbers, or
// that no window could have, keep the usual layout.
void snapshotLayout(const char* text, int layout[2]) {
    // The layout is written only after both numbers pass, so a half-valid text such as "1280x"
    // cannot change one side alone.
    int w = 0, h = 0;
    if (std::sscanf(text, "%dx%d", &w, &h) < 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
    layout[0] = w;
    layout[1] = h;
}

// The limit is fixed in units but SDL is given pixels, so it has to be set again whenever the
// scale changes.
void setMinimumSize(SDL_Window* window, float scale) {
    SDL_SetWindowMinimumSize(window, pixels(kHubMinimumWidth, scale), pixels(kHubMinimumHeight, scale));
}

// These sizes are in units. The frame's framebuffer scale enlarges them, so a re-scale leaves the
// style alone.
void applyStyle() {
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowPadding = {20, 18};
    s.WindowRounding = 18;
    s.WindowBorderSize = 0;
    s.ChildRounding = 16;
    s.ChildBorderSize = 0;
    s.PopupRounding = 14;
    s.PopupBorderSize = 2;
    s.FramePadding = {10, 6};
    s.FrameRounding = 10;
    s.FrameBorderSize = 2;
    s.ItemSpacing = {12, 12};
    s.ScrollbarSize = 14;
    s.ScrollbarRounding = 14;
    s.GrabRounding = 10;
    ImVec4* c = s.Colors;
    c[ImGuiCol_Text] = {0.961f, 0.937f, 0.863f, 1};
    c[ImGuiCol_TextDisabled] = {0.62f, 0.6f, 0.7f, 1};
    // Windows have no background of their own, so whatever was drawn beneath them shows through.
    c[ImGuiCol_WindowBg] = c[ImGuiCol_BorderShadow] = {0, 0, 0, 0};
    c[ImGuiCol_ChildBg] = {0.08f, 0.07f, 0.2f, 0.7f};
    c[ImGuiCol_PopupBg] = {0.1f, 0.09f, 0.24f, 0.97f};
    c[ImGuiCol_Border] = {0.851f, 0.541f, 0.071f, 0.85f};
    c[ImGuiCol_FrameBg] = {0.12f, 0.11f, 0.3f, 0.95f};
    c[ImGuiCol_FrameBgHovered] = {0.18f, 0.17f, 0.42f, 0.95f};
    c[ImGuiCol_FrameBgActive] = {0.22f, 0.2f, 0.5f, 1};
    c[ImGuiCol_ScrollbarBg] = {0, 0, 0, 0.15f};
    c[ImGuiCol_ScrollbarGrab] = c[ImGuiCol_Button] = {0.29f, 0.267f, 0.659f, 1};
    c[ImGuiCol_ScrollbarGrabHovered] = c[ImGuiCol_ButtonHovered] = {0.369f, 0.341f, 0.78f, 1};
    c[ImGuiCol_ScrollbarGrabActive] = c[ImGuiCol_ButtonActive] = {0.169f, 0.157f, 0.42f, 1};
    // This Dear ImGui names the keyboard's cursor colour NavHighlight.
    c[ImGuiCol_CheckMark] = c[ImGuiCol_NavHighlight] = {0.965f, 0.651f, 0.137f, 1};
    c[ImGuiCol_Separator] = {0.851f, 0.541f, 0.071f, 0.45f};
}

// Needs the GL context to be current. Clearing the record makes a second call harmless.
void deleteBanner(BannerTexture& banner) {
    if (banner.texture) {
        GLuint name = banner.texture;
        glDeleteTextures(1, &name);
    }
    banner = {};
}

// The offscreen target's GL entry points, looked up on first need.
struct FramebufferCalls {
    using Gen = void(APIENTRY*)(GLsizei, GLuint*);
    using Bind = void(APIENTRY*)(GLenum, GLuint);
    using Attach = void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint, GLint);
    using Delete = void(APIENTRY*)(GLsizei, const GLuint*);
    Gen gen = nullptr;
    Bind bind = nullptr;
    Attach attach = nullptr;
    Delete del = nullptr;
    // Set at the first attempt, successful or not, so missing entry points are not looked up every
    // frame.
    bool looked = false;

    // The first call needs a current GL context. del does not count here, because a target can be
    // made and used without it; code that deletes a target checks del itself.
    bool available() {
        if (!looked) {
            looked = true;
            gen = reinterpret_cast<Gen>(SDL_GL_GetProcAddress("glGenFramebuffers"));
            bind = reinterpret_cast<Bind>(SDL_GL_GetProcAddress("glBindFramebuffer"));
            attach = reinterpret_cast<Attach>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
            del = reinterpret_cast<Delete>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
        }
        return gen && bind && attach;
    }
};

FramebufferCalls& framebufferCalls() {
    static FramebufferCalls calls; // trivially destructible: safe beside running workers at exit
    return calls;
}

constexpr GLenum kFramebuffer = 0x8D40;       // GL_FRAMEBUFFER
constexpr GLenum kColourAttachment0 = 0x8CE0; // GL_COLOR_ATTACHMENT0

} // namespace

// --- the mouse ------------------------------------------------------------------------

void MouseFeed::take(const SDL_Event& e) {
    // Events arrive here with their positions already turned into units by pollEvents. The button
    // states are kept from frame to frame until an event changes them.
    switch (e.type) {
    case SDL_MOUSEMOTION:
        known = true;
        x = float(e.motion.x);
        y = float(e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        known = true;
        x = float(e.button.x);
        y = float(e.button.y);
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        // Other buttons still update the position, but have no slot in the arrays.
        if (b < 0) break;
        bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
        down[b] = pressed;
        // Remembers the press even if the release arrives before the frame is drawn; otherwise a
        // quick click would be lost.
        if (pressed) pressedThisFrame[b] = true;
        break;
    }
    case SDL_WINDOWEVENT:
        // The pointer's position means nothing once it is outside the window. The next motion or
        // button event makes it known again.
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) known = false;
        break;
    default: break;
    }
}

// Call this after the SDL backend's NewFrame and before ImGui::NewFrame, so that these values are
// the ones the frame works with. A position of -FLT_MAX is Dear ImGui's sign for no mouse.
void MouseFeed::apply(ImGuiIO& io) {
    io.MousePos = known ? ImVec2(x, y) : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 3; ++i) {
        // For a press and release within one frame, down is false and pressedThisFrame true: the
        // button reads as down now and as up in the next frame, which makes a full click.
        io.MouseDown[i] = down[i] || pressedThisFrame[i];
        pressedThisFrame[i] = false;
    }
}

// Keeps the position. A button that is still physically held counts as up until its next press
// event.
void MouseFeed::releaseButtons() {
    for (int i = 0; i < 3; ++i) down[i] = pressedThisFrame[i] = false;
}

// --- fonts, banner, scale -------------------------------------------------------------

void loadFonts(HomeScreen& home, float scale) {
    // Glyphs are built at their size in pixels and scaled back to units. At a scale of 2 the body
    // font is built at 42 and shown as 21 units, which the framebuffer scale doubles again, so the
    // text stays sharp.
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false; // the embedded bytes are never copied or freed
    config.OversampleH = 3;
    // The cast only satisfies the parameter's type; the atlas reads the bytes.
    void* data = const_cast<unsigned char*>(art::fontData);
    int size = int(art::fontSize);
    home.bodyFont = io.Fonts->AddFontFromMemoryTTF(data, size, 21 * scale, &config);
    home.titleFont = io.Fonts->AddFontFromMemoryTTF(data, size, 30 * scale, &config);
    home.smallFont = io.Fonts->AddFontFromMemoryTTF(data, size, 17 * scale, &config);
    // The font pointers in home belong to the atlas and die when it is cleared, so every clear
    // must be followed by this function.
    io.FontDefault = home.bodyFont;
    io.FontGlobalScale = 1.0f / scale;
}

// Halves the picture until it is at most twice the target width, since linear filtering alone
// would skip pixels in a stronger reduction. For a target of 760, a width of 4000 becomes 2000 and
// then 1000. The result is never narrower than the target unless the picture already was.
void reduceBanner(std::vector<unsigned char>& rgba, int& width, int& height, int targetWidth) {
    // A height of 3 still halves to 1. Below that the loop stops, so the height cannot reach zero.
    while (width > 2 * targetWidth && height >= 3) {
        int w = width / 2, h = height / 2;
        std::vector<unsigned char> half(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Reads channel c with the old width as the row length. In an odd width or
                    // height the last column or row is left out, so 2 * x + 1 and 2 * y + 1 stay
                    // inside the picture.
                    auto at = [&](int px, int py) {
                        return unsigned(rgba[(size_t(py) * size_t(width) + size_t(px)) * 4 + size_t(c)]);
                    };
                    unsigned sum =
                        at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                    // Adding 2 rounds to the nearest value: a sum of 10 gives 3 instead of 2. The
                    // largest sum, 1020, gives 255 and still fits the byte.
                    half[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = (unsigned char)((sum + 2) / 4);
                }
        rgba.swap(half);
        width = w;
        height = h;
    }
}

// Needs a current GL context. The caller owns the texture and frees it with deleteBanner. If the
// picture cannot be decoded, the result is an empty record with texture 0.
BannerTexture loadBanner(int targetWidth) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the picture holds, which the size
    // calculations below rely on.
    stbi_uc* decoded = stbi_load_from_memory(art::bannerData, int(art::bannerSize), &w, &h, &channels, 4);
    if (!decoded) return {};
    std::vector<unsigned char> rgba(decoded, decoded + size_t(w) * size_t(h) * 4);
    stbi_image_free(decoded);
    reduceBanner(rgba, w, h, targetWidth);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only one level is uploaded. GL's default minifying filter expects mipmaps and would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at an edge from mixing in colours from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return {texture, w, h};
}

// Sets fixed when the scale was given from outside; pollEvents then ignores moves to another
// display. If the first display cannot be read, the scale is 1.
float openingScale(bool& fixed) {
    if (auto scale = fixedUiScale()) {
        fixed = true;
        return *scale;
    }
    fixed = false;
    auto display = readDisplayFacts(0);
    if (!display) return 1.0f;
    float scale = fitScale(*display, float(kHubLayoutWidth), float(kHubLayoutHeight));
    printScaleLine(scale, *display);
    return scale;
}

// Must run outside a Dear ImGui frame, because the atlas is locked between NewFrame and Render.
// Both callers, frame and displayChanged, get here before NewFrame.
void HubWindow::Impl::rescale(float scale) {
    uiScale = scale;
    home->scale = scale;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    // Every font pointer is invalid from here until loadFonts has stored the new ones in home.
    ImGui::GetIO().Fonts->Clear();
    loadFonts(*home, scale);
    // This Dear ImGui makes the font texture only with its other device
    // objects, so it is made again here rather than at the next frame.
    ImGui_ImplOpenGL3_CreateFontsTexture();
    deleteBanner(home->banner);
    // Decoded afresh from the embedded picture, so repeated re-scales do not add up their losses.
    home->banner = loadBanner(pixels(760, scale));
    setMinimumSize(window, scale);
}

// Keeps the present scale if the display cannot be read.
void HubWindow::Impl::displayChanged(int displayIndex) {
    auto display = readDisplayFacts(displayIndex);
    if (!display) return;
    // A display 2160 pixels high gives 1.5, unless its DPI factor is larger.
    float s = std::max(float(display->height) / 1440.0f, display->dpiFactor);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // A window w pixels wide shows w / s units. Limiting s this way keeps at least the minimum
    // layout visible in the window as it is now.
    if (w > 0 && h > 0) s = std::min({s, float(w) / kHubMinimumWidth, float(h) / kHubMinimumHeight});
    s = clampDisplayScale(s);
    // A smaller difference is not worth building the fonts and the banner again.
    if (std::fabs(s - uiScale) >= 0.01f) rescale(s);
}

// --- the frame ------------------------------------------------------------------------

void HubWindow::Impl::pushTestClick() {
    // Plays one click by frame number: the move at 10, the press at 12, the release at 14 and the
    // close at 40. The frames between let the hover and the press each be drawn before the next
    // step.
    SDL_Event e{};
    Uint32 id = SDL_GetWindowID(window);
    if (frameCount == 10) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        // In pixels, like a real event, because pollEvents divides by the scale afterwards.
        e.motion.x = testClick[0];
        e.motion.y = testClick[1];
        SDL_PushEvent(&e);
        std::printf("test click at pixels %d,%d = units %.1f,%.1f (scale %.2f)\n", testClick[0], testClick[1],
                    double(float(testClick[0]) / uiScale), double(float(testClick[1]) / uiScale), double(uiScale));
        std::fflush(stdout);
    } else if (frameCount == 12 || frameCount == 14) {
        e.type = frameCount == 12 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = frameCount == 12 ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = testClick[0];
        e.button.y = testClick[1];
        SDL_PushEvent(&e);
    } else if (frameCount == 40) {
        closeRequested = true;
    }
}

// Runs before the Dear ImGui frame begins, which is what allows a display change to rebuild the
// fonts from inside this loop.
void HubWindow::Impl::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Dear ImGui works in units.
        if (uiScale != 1.0f) {
            // The event itself is changed, so the backend and the mouse feed see the same
            // position. At a scale of 1.5, pixel 300 becomes unit 200 and pixel 301 rounds to 201.
            if (e.type == SDL_MOUSEMOTION) {
                e.motion.x = int(std::lroundf(float(e.motion.x) / uiScale));
                e.motion.y = int(std::lroundf(float(e.motion.y) / uiScale));
            } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                e.button.x = int(std::lroundf(float(e.button.x) / uiScale));
                e.button.y = int(std::lroundf(float(e.button.y) / uiScale));
            }
        }
        ImGui_ImplSDL2_ProcessEvent(&e);
        mouse.take(e);
        if (e.type == SDL_QUIT) closeRequested = true;
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window)) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested = true;
            // data1 is the index of the new display. Events still in the queue are then divided by
            // the new scale.
            if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED && !scaleFixed) displayChanged(e.window.data1);
        }
    }
}

// Runs one pass: test hooks and events first, then layout in units, then GL drawing in pixels. In
// a snapshot run the end of the pass may also end the process.
void HubWindow::Impl::frame() {
    ++frameCount;
    if (frameCount == 3 && testRescale > 0) {
        std::printf("test rescale: %.2f -> %.2f\n", double(uiScale), double(testRescale));
        std::fflush(stdout);
        rescale(testRescale);
    }
    // A negative x means that no test click was asked for.
    if (testClick[0] >= 0) pushTestClick();
    pollEvents();
    // A minimized window is not drawn, so no buffer swap slows the loop; the delay keeps it from
    // spinning. lastCounter is left alone, and the limit on dt absorbs the gap.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
        SDL_Delay(50);
        return;
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double frequency = double(SDL_GetPerformanceFrequency());
    // After a pause of three seconds the animations advance by 0.1 seconds, not by three. t is not
    // limited and keeps real time.
    float dt = float(std::min(double(now - lastCounter) / frequency, 0.1));
    float t = float(double(now - startCounter) / frequency);
    lastCounter = now;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    mouse.apply(io);
    int pw = 0, ph = 0;
    // A snapshot has the size that was asked for, whatever size the window really got.
    if (!snapshotPath.empty() && snapshotSize[0] > 0) {
        pw = pixels(float(snapshotSize[0]), uiScale);
        ph = pixels(float(snapshotSize[1]), uiScale);
    } else {
        SDL_GL_GetDrawableSize(window, &pw, &ph);
    }
    // takeSnapshot reads back exactly this many pixels.
    framePixels[0] = pw;
    framePixels[1] = ph;
    // The GL backend multiplies the size by the scale again and drops the fraction. Without the
    // extra quarter pixel, 1000 could come back as 999.99 and lose a column; with it, 1000.25
    // gives 1000.
    ImVec2 display((float(pw) + 0.25f) / uiScale, (float(ph) + 0.25f) / uiScale);
    io.DisplaySize = display;
    io.DisplayFramebufferScale = ImVec2(uiScale, uiScale);
    ImGui::NewFrame();
    // The last argument is true only while no overlay is open.
    drawHome(*home, display, t, dt, overlay == HubOverlay::None);
    // A snapshot's overlay stands still (the progress bar's sheen at its
    // start, hidden), so that the picture does not depend on when it was
    // taken.
    drawOverlay(display, snapshotPath.empty() ? t : 0.0f);
    ImGui::Render();

    // Bound before the viewport and the clear, so that the whole picture goes to the target and
    // can be read from it afterwards.
    if (!snapshotPath.empty()) bindSnapshotTarget(pw, ph);
    glViewport(0, 0, pw, ph);
    glClearColor(0.1f, 0.09f, 0.27f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // A snapshot run does not swap here: the pixels must be read first, and snapshotStep swaps
    // only if it is not yet time.
    if (snapshotPath.empty()) {
        SDL_GL_SwapWindow(window);
        return;
    }
    snapshotStep();
}

// --- snapshots ------------------------------------------------------------------------

void HubWindow::Impl::bindSnapshotTarget(int width, int height) {
    FramebufferCalls& gl = framebufferCalls();
    if (!gl.available()) return; // the window's own back buffer is read instead
    // A new size needs new storage. The names are set to zero so that the block below builds the
    // target again.
    if (snapshotFbo && (snapshotFboSize[0] != width || snapshotFboSize[1] != height)) {
        if (gl.del) {
            GLuint fbo = snapshotFbo;
            gl.del(1, &fbo);
        }
        GLuint tex = snapshotTexture;
        glDeleteTextures(1, &tex);
        snapshotFbo = snapshotTexture = 0;
    }
    if (!snapshotFbo) {
        GLuint tex = 0, fbo = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Only reserves the storage; the frame's clear fills it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.gen(1, &fbo);
        gl.bind(kFramebuffer, fbo);
        gl.attach(kFramebuffer, kColourAttachment0, GL_TEXTURE_2D, tex, 0);
        snapshotFbo = fbo;
        snapshotTexture = tex;
        snapshotFboSize[0] = width;
        snapshotFboSize[1] = height;
        // The new framebuffer is already bound at this point.
        return;
    }
    gl.bind(kFramebuffer, snapshotFbo);
}

// Takes the picture only after 30 frames and 1.5 seconds, so that the screen has settled. Until
// then it presents the frame and returns.
void HubWindow::Impl::snapshotStep() {
    ++snapshotFrames;
    float t = float(double(SDL_GetPerformanceCounter() - startCounter) / double(SDL_GetPerformanceFrequency()));
    // A worker that is still running holds the picture back, but only until 12 seconds after the
    // start. A search that ends after 5 seconds delays it to about that moment.
    bool pending = (discSearch && !discSearch->done.load()) || (home->releaseCheck && !home->releaseCheck->done.load());
    if (snapshotFrames < 30 || t < 1.5f || (pending && t < 12.0f)) {
        SDL_Delay(10);
        SDL_GL_SwapWindow(window);
        return;
    }
    const auto& check = home->releaseCheck;
    // Opens the release notes panel once, if a newer release was found. If none is newer, the
    // picture is taken without the panel.
    if (home->testWhatsNew && check && check->done.load() && !home->showWhatsNew) {
        // The worker sets done while it still holds this lock, so taking it waits until the worker
        // has finished with the record. The fields are copied, and the panel can be drawn without
        // the lock.
        std::lock_guard<std::mutex> lock(check->mutex);
        if (check->newer) {
            home->testWhatsNew = false;
            home->shownVersion = check->info.version;
            home->shownNotes = check->info.notes;
            home->shownDate = check->info.date;
            home->shownDownloadPage = check->info.downloadPage;
            home->showWhatsNew = true;
            snapshotFrames = 20; // ten more frames with the panel up
            SDL_GL_SwapWindow(window);
            return;
        }
    }
    takeSnapshot();
}

// Writes the frame as a binary PPM and ends the process, with code 0 on success and 1 on failure.
// It never returns.
void HubWindow::Impl::takeSnapshot() {
    const int width = framePixels[0], height = framePixels[1];
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads whichever framebuffer is bound: the offscreen target, or the back buffer if there is
    // none.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::FILE* f = std::fopen(snapshotPath.c_str(), "wb");
    bool written = f != nullptr;
    if (f) {
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        // GL's rows run from the bottom; the file's from the top.
        std::vector<unsigned char> row(size_t(width) * 3);
        for (int y = height - 1; y >= 0 && written; --y) {
            const unsigned char* src = rgba.data() + size_t(y) * size_t(width) * 4;
            // The file has no alpha, so three of every four bytes are kept: source bytes 4 to 6 go
            // to row bytes 3 to 5.
            for (int x = 0; x < width; ++x) std::memcpy(&row[size_t(x) * 3], src + size_t(x) * 4, 3);
            written = std::fwrite(row.data(), 1, row.size(), f) == row.size();
        }
        // Buffered data may fail to reach the disk only at the close, so its result counts too.
        // fclose stands first because the && would skip it after a failed write.
        written = std::fclose(f) == 0 && written;
    }
    // _Exit does not flush the streams, so output has to be flushed by hand before it.
    std::fflush(stdout);
    if (!written) {
        // A snapshot that a test waits for must not pass for taken.
        std::fprintf(stderr, "launcher snapshot: %s could not be written\n", snapshotPath.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::printf("launcher snapshot: %s (%dx%d)\n", snapshotPath.c_str(), width, height);
    std::fflush(stdout);
    // The snapshot ends the process in the middle of a frame, with the GL
    // driver's and the background tasks' threads still running: leaving
    // through the exit handlers would tear them down under those threads.
    std::_Exit(0);
}

// --- the window -----------------------------------------------------------------------

HubWindow::HubWindow() : impl_(std::make_unique<Impl>()) {}

// Undoes open in reverse. Without a window there is nothing to release, because a failed open has
// already cleaned up after itself.
HubWindow::~HubWindow() {
    Impl& d = *impl_;
    if (!d.window) return;
    if (d.glContext) {
        // The deletions below act on the current context, so it has to be this one.
        SDL_GL_MakeCurrent(d.window, d.glContext);
        // Must come before home is reset, since home holds the only record of the texture's name.
        if (d.home) deleteBanner(d.home->banner);
        if (d.snapshotTexture) {
            GLuint tex = d.snapshotTexture;
            glDeleteTextures(1, &tex);
        }
        if (d.snapshotFbo && framebufferCalls().del) {
            GLuint fbo = d.snapshotFbo;
            framebufferCalls().del(1, &fbo);
        }
        d.home.reset();
        // The backends keep their state in the Dear ImGui context and use GL, so they shut down
        // before either context goes.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        SDL_GL_DeleteContext(d.glContext);
    }
    SDL_DestroyWindow(d.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure, error holds SDL's message, and whatever was set up so far is taken down again.
bool HubWindow::open(const HubStartInfo& start, std::string& error) {
    Impl& d = *impl_;
    d.start = start;
    // SDL reads the hint when its video part starts, so it must be set before that.
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // The attributes apply to windows and contexts created afterwards. GL 3.0 matches the shader
    // version 130 given to the backend below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // The test settings are read before the window exists because they decide whether it is hidden
    // and how large it is.
    if (const char* v = setValue("SAPPHEL_LAUNCHER_SNAPSHOT")) d.snapshotPath = v;
    if (const char* v = setValue("SAPPHEL_LAUNCHER_TEST_CLICK")) {
        // Text with only one number, such as "100", turns the click off.
        if (std::sscanf(v, "%d,%d", &d.testClick[0], &d.testClick[1]) < 2) d.testClick[0] = -1;
    }
    if (const char* v = setValue("SAPPHEL_LAUNCHER_TEST_RESCALE"))
        d.testRescale = std::clamp(float(std::atof(v)), 0.0f, 4.0f);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!d.snapshotPath.empty() || setValue("SAPPHEL_LAUNCHER_TEST_PRESS") || d.testClick[0] >= 0 || isHiddenTestRun())
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

    int layout[2] = {kHubLayoutWidth, kHubLayoutHeight};
    if (!d.snapshotPath.empty())
        if (const char* v = setValue("SAPPHEL_LAUNCHER_SNAPSHOT_SIZE")) snapshotLayout(v, layout);
    // The scale must be known first, since the window is created in pixels from a layout in units.
    d.uiScale = openingScale(d.scaleFixed);
    if (!d.snapshotPath.empty()) {
        d.snapshotSize[0] = layout[0];
        d.snapshotSize[1] = layout[1];
    }

    d.window = SDL_CreateWindow("Project Brimwater 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                pixels(float(layout[0]), d.uiScale), pixels(float(layout[1]), d.uiScale), flags);
    if (!d.window) {
        // The message is fetched before the clean-up, because later SDL calls may replace it.
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    setMinimumSize(d.window, d.uiScale);
    setWindowIcon(d.window);
    d.glContext = SDL_GL_CreateContext(d.window);
    if (!d.glContext) {
        error = SDL_GetError();
        SDL_DestroyWindow(d.window);
        // Tells the destructor that nothing is left, so the window and the video part are not
        // released twice.
        d.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    pcplat::keep_gl_libraries_mapped();
    SDL_GL_MakeCurrent(d.window, d.glContext);
    // Waiting for the display at each swap is what paces the frame loop.
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini is read or written
    ImGui_ImplSDL2_InitForOpenGL(d.window, d.glContext);
    ImGui_ImplOpenGL3_Init("#version 130");
    applyStyle();

    d.home = std::make_unique<HomeScreen>();
    // home points into this object, so the object must outlive it; the destructor resets home
    // first.
    d.home->start = &d.start;
    d.home->action = &d.action;
    d.home->scale = d.uiScale;
    loadFonts(*d.home, d.uiScale);
    // The same 760 units as in rescale, so the banner is equally sharp before and after a change
    // of scale.
    d.home->banner = loadBanner(pixels(760, d.uiScale));

    removeUpdateFolder();
    // Nothing is asked when isDownload is set or when no game is installed.
    if (!d.start.isDownload && d.start.installed) d.startReleaseCheck();
    // Both clocks start here, so the time spent on loading does not count as part of the first
    // frame.
    d.startCounter = d.lastCounter = SDL_GetPerformanceCounter();

    // These hooks come last because they work on the finished home screen.
    if (const char* press = setValue("SAPPHEL_LAUNCHER_TEST_PRESS")) d.applyTestPress(press);
    if (!d.snapshotPath.empty())
        if (const char* screen = setValue("SAPPHEL_LAUNCHER_SNAPSHOT_SCREEN")) d.runSnapshotScreen(screen);
    return true;
}

} // namespace zibbet::launcher
