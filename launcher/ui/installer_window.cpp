/*
 * Runs the fallback installer window on SDL2: a set-up form, a progress bar and modal message
 * boxes. The methods change the shared state in Impl (texts, percentage, busy flag) and then call
 * draw, which repaints the whole window from it. open must succeed first, since the others draw
 * through its renderer. runSetup blocks and hands mouse releases to release until both paths are
 * chosen and Install is clicked; the flow then reports through showProgress and finishes with a
 * failure or completion box.
 */
#include "launcher/ui/installer_window.h"

#include "launcher/install/install_folder.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/ui/installer_window_impl.h"
#include "launcher/ui/pixel_font.h"
#include "launcher/ui/window_icon.h"
#include "launcher/ui/window_scale.h"

#include <cstdio>
#include <vector>

namespace zibbet::launcher {
namespace {

// Redraws while the mouse moves or a step reports progress are at most this
// often: the font is drawn square by square.
constexpr Uint32 kRedrawMs = 33;

// The defaults are the unscaled size, used when the display can't be read.
struct WindowSize {
    int width = kInstallerLogicalWidth, height = kInstallerLogicalHeight;
};

// Adding 0.5 before the cast rounds to the nearest pixel: 950.5 becomes 951, where the cast alone
// would give 950.
WindowSize scaledSize(float f) {
    return {int(kInstallerLogicalWidth * f + 0.5f), int(kInstallerLogicalHeight * f + 0.5f)};
}

// A fixed scale wins over the display's own facts and skips the scale line in the log.
WindowSize windowSize() {
    if (auto fixed = fixedUiScale()) return scaledSize(*fixed);
    auto display = readDisplayFacts(0);
    if (!display) return {};
    float f = fitScale(*display, float(kInstallerLogicalWidth), float(kInstallerLogicalHeight));
    printScaleLine(f, *display);
    return scaledSize(f);
}

// The right and bottom edges are outside: x = 45 with w = 10 covers 45 to 54, so touching
// rectangles never both claim a point.
bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// A message box that nobody can answer blocks the launcher for ever: a hidden
// test run never shows one, and one that cannot be shown still reaches the
// error stream.
void reportUnshownBox(const char* title, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", title, message.c_str());
    std::fflush(stderr);
}

} // namespace

// --- drawing ---------------------------------------------------------------------

void InstallerWindow::Impl::setColour(Uint8 r, Uint8 g, Uint8 b) { SDL_SetRenderDrawColor(renderer, r, g, b, 255); }

// The fill colour stays set in the renderer, so whatever is drawn next must set its own.
void InstallerWindow::Impl::fill(const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue) {
    setColour(red, green, blue);
    SDL_RenderFillRect(renderer, &r);
}

// One s x s square per set bit, in the colour already set.
void InstallerWindow::Impl::glyphs(int x, int y, std::string_view text, int scale) {
    // Squares are gathered first so that the whole text costs one render call.
    std::vector<SDL_Rect> squares;
    for (size_t i = 0; i < text.size(); ++i) {
        const GlyphRows& rows = glyphRows(text[i]);
        // A character cell is 6 units wide, 5 columns and a gap: at scale 2 the third character
        // starts 24 units after x. Cells are counted per byte, so a multi-byte UTF-8 character
        // takes several.
        int left = x + int(i) * 6 * scale;
        // Bit 0x10 is the leftmost column, so a row value of 0x11 lights columns 0 and 4.
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (rows[size_t(row)] & (0x10 >> col))
                    squares.push_back({left + col * scale, y + row * scale, scale, scale});
    }
    if (!squares.empty()) SDL_RenderFillRects(renderer, squares.data(), int(squares.size()));
}

void InstallerWindow::Impl::drawText(int x, int y, std::string_view text, Uint8 r, Uint8 g, Uint8 b) {
    setColour(r, g, b);
    glyphs(x, y, text, 2);
}

void InstallerWindow::Impl::drawSmallText(int y, std::string_view text) {
    setColour(180, 197, 214);
    glyphs(45, y, text, 1);
}

void InstallerWindow::Impl::drawField(const SDL_Rect& field, const std::string& text, const char* placeholder) {
    fill(field, 238, 242, 246);
    setColour(96, 121, 151);
    SDL_RenderDrawRect(renderer, &field);
    // Taking 20 off the width leaves a margin of 10 on both sides, and fitText keeps a long path
    // within it.
    drawText(field.x + 10, field.y + 14, fitText(text.empty() ? placeholder : text, field.w - 20, 2), 28, 37, 49);
}

// SDL_GetMouseState reports window pixels while the rectangles are in logical units, so the
// position is converted first; without that, hovering would be off at any scale but 1.
bool InstallerWindow::Impl::mouseOver(const SDL_Rect& r) const {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
    return inside(r, int(lx), int(ly));
}

void InstallerWindow::Impl::drawButton(const SDL_Rect& button, std::string_view label, bool enabled, bool hovered) {
    if (!enabled)
        fill(button, 56, 65, 78);
    else if (hovered)
        fill(button, 137, 205, 106);
    else
        fill(button, 91, 161, 76);
    setColour(183, 225, 163);
    SDL_RenderDrawRect(renderer, &button);
    // Wide buttons get double-size letters. The label is centred by its cell width: "Browse" at
    // scale 1 is 36 units, so in a button 100 wide it starts 32 in.
    int s = button.w > 150 ? 2 : 1;
    int x = button.x + (button.w - 6 * s * int(label.size())) / 2;
    int y = button.y + (button.h - 7 * s) / 2;
    if (enabled)
        setColour(8, 24, 12);
    else
        setColour(139, 148, 158);
    glyphs(x, y, label, s);
}

// The sliding block's left edge moves through offsets 0 to 569, which keeps its 100 units inside
// the 670-unit track; it starts over every 4560 ms.
void InstallerWindow::Impl::drawProgressBar() {
    fill({45, 373, 670, 12}, 36, 50, 70);
    // Multiplying before dividing matters in whole numbers: 50 * 670 / 100 is 335, while 50 / 100
    // first would give 0.
    if (percent <= 100)
        fill({45, 373, int(percent * 670 / 100), 12}, 116, 185, 92);
    else // no figure: a block that slides right at 125 units a second
        fill({45 + int((SDL_GetTicks() / 8) % 570), 373, 100, 12}, 116, 185, 92);
}

void InstallerWindow::Impl::draw() {
    // Later fills cover earlier ones: background, header, then the stripe over the header's last 4
    // units. Everything is repainted because SDL doesn't promise to keep the old picture after a
    // present.
    fill({0, 0, kInstallerLogicalWidth, kInstallerLogicalHeight}, 10, 16, 31);
    fill({0, 0, kInstallerLogicalWidth, 82}, 24, 42, 75);
    fill({0, 78, kInstallerLogicalWidth, 4}, 116, 185, 92);

    const std::string_view title = kInstallerTitle;
    setColour(235, 244, 238);
    // 18 is the 6-unit cell at scale 3.
    glyphs((kInstallerLogicalWidth - 18 * int(title.size())) / 2, 29, title, 3);

    drawText(45, 101, "Your Zibbet 2", 174, 203, 221);
    drawText(45, 194, "Install to", 174, 203, 221);
    drawField(copyField, copyText, "Not chosen yet");
    drawField(folderField, folderText, "No folder chosen");

    drawButton(copyButton, "Browse", true, mouseOver(copyButton));
    drawButton(folderButton, "Browse", true, mouseOver(folderButton));
    // This governs the look alone; release checks the two paths again before it accepts the click.
    bool installEnabled = !busy && !copyText.empty() && !folderText.empty();
    drawButton(installButton, busy ? "Installing" : "Install", installEnabled,
               installEnabled && mouseOver(installButton));

    drawSmallText(279, "VR needs SteamVR. README.txt has the controls");
    if (busy) drawProgressBar();
    drawSmallText(400, fitText(statusLine, 670, 1));
    SDL_RenderPresent(renderer);
    // The redraw limits in runSetup and showProgress count from this moment.
    lastDrawTicks = SDL_GetTicks();
}

// --- the set-up -------------------------------------------------------------------

bool InstallerWindow::Impl::release(int x, int y, const Chooser& chooseCopy, const Chooser& chooseFolder,
                                    std::string& copyPath, std::string& installFolder) {
    // Only the place where the button is released counts. True means Install was accepted and both
    // outputs are filled; on every other path the outputs stay untouched.
    if (inside(copyButton, x, y)) {
        // A cancelled chooser returns an empty string, and the earlier choice stays.
        if (std::string copy = chooseCopy(); !copy.empty()) copyText = copy;
    } else if (inside(folderButton, x, y)) {
        if (std::string folder = chooseFolder(); !folder.empty()) {
            // The folder kept is the checked target, which may be a subfolder of the one picked.
            // After a refusal or a declined notice the earlier folder stays, so folderText never
            // holds an unchecked pick.
            std::filesystem::path target;
            std::string refusal;
            if (!checkInstallFolder(pathFromUtf8(folder), target, refusal))
                statusLine = refusal;
            else if (confirmSubfolder(subfolderNotice(pathFromUtf8(folder), target)))
                folderText = toUtf8(target);
        }
    } else if (inside(installButton, x, y)) {
        if (!copyText.empty() && !folderText.empty()) {
            // Set before draw so that the button already reads "Installing" and the bar is visible
            // while the flow starts.
            busy = true;
            statusLine = "Preparing...";
            copyPath = copyText;
            installFolder = folderText;
            draw();
            return true;
        }
        statusLine = "Choose your copy and a folder first";
    }
    // Redraws even after a click beside the buttons, which lets runSetup drop its pending redraw.
    draw();
    return false;
}

bool InstallerWindow::Impl::confirmSubfolder(const std::string& notice) {
    // An empty notice means there is nothing to confirm.
    if (notice.empty()) return true;
    enum { kInstallThere = 0, kChooseAnother = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kInstallThere, "Install there"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kChooseAnother, "Choose another"},
    };
    // Just an explicit "Choose another" declines. A box that was closed or couldn't be shown gives
    // -1 and counts as agreement, so a hidden test run gets past this question.
    const bool there = messageBox(SDL_MESSAGEBOX_INFORMATION, "Install folder", notice, buttons, 2) != kChooseAnother;
    statusLine = there ? notice : "Choose another folder";
    return there;
}

int InstallerWindow::Impl::messageBox(Uint32 flags, const char* title, const std::string& message,
                                      const SDL_MessageBoxButtonData* buttons, int buttonCount) {
    if (isHiddenTestRun()) {
        reportUnshownBox(title, message);
        return -1;
    }
    SDL_MessageBoxData box{};
    box.flags = flags;
    // Naming the parent keeps the box in front of the installer window.
    box.window = window;
    box.title = title;
    box.message = message.c_str();
    box.numbuttons = buttonCount;
    box.buttons = buttons;
    // Stays -1 when the box is closed without a button, so callers must use ids from 0 up.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        reportUnshownBox(title, message);
        return -1;
    }
    return pressed;
}

// --- the window ---------------------------------------------------------------------

InstallerWindow::InstallerWindow() : impl_(std::make_unique<Impl>()) {}

// The renderer belongs to the window and goes first. Either may be null when open stopped partway.
InstallerWindow::~InstallerWindow() {
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool InstallerWindow::open(std::string& error) {
    // SDL reads this hint while video starts, so it has to be set before SDL_InitSubSystem.
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    // Tells SDL that the program brings its own main function; this too must precede
    // initialisation.
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    WindowSize size = windowSize();
    Impl& d = *impl_;
    // Stored in Impl at once, so the destructor frees the window even if a later step of open
    // fails.
    d.window = SDL_CreateWindow(kInstallerTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                size.height, SDL_WINDOW_SHOWN);
    if (!d.window) {
        error = SDL_GetError();
        return false;
    }
    setWindowIcon(d.window);
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED);
    // Software rendering is the fallback where no accelerated renderer can be created; an error
    // reported below is that of this second try.
    if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    if (!d.renderer) {
        error = SDL_GetError();
        return false;
    }
    // From here on drawing uses logical units, and SDL scales them to the real window size.
    SDL_RenderSetLogicalSize(d.renderer, kInstallerLogicalWidth, kInstallerLogicalHeight);
    d.draw();
    return true;
}

bool InstallerWindow::runSetup(const Chooser& chooseCopy, const Chooser& chooseFolder, std::string& copyPath,
                               std::string& installFolder) {
    Impl& d = *impl_;
    // Clears what a failed attempt left behind. The chosen copy and folder are kept, so going back
    // to the set-up doesn't mean choosing them again.
    d.busy = false;
    d.percent = 0;
    d.statusLine = kInstallerSetupLine;
    d.draw();
    // Remembers a mouse movement whose redraw was held back, so that a button's hover colour
    // doesn't stay out of date.
    bool drawPending = false;
    for (;;) {
        SDL_Event e;
        // A motion 10 ms after a draw is held back; if no event follows for 33 ms, the wait ends
        // and the redraw is made here, about 43 ms after the last one.
        if (!SDL_WaitEventTimeout(&e, int(kRedrawMs))) {
            // A redraw that came too early is done once the mouse rests.
            if (drawPending && SDL_GetTicks() - d.lastDrawTicks >= kRedrawMs) {
                d.draw();
                drawPending = false;
            }
            continue;
        }
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) return false;
        if (e.type == SDL_MOUSEMOTION) {
            if (SDL_GetTicks() - d.lastDrawTicks >= kRedrawMs) {
                d.draw();
                drawPending = false;
            } else {
                drawPending = true;
            }
        } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
            // With a logical size set, SDL has already converted the event's position, so it needs
            // no conversion like the one in mouseOver.
            if (d.release(e.button.x, e.button.y, chooseCopy, chooseFolder, copyPath, installFolder)) return true;
            // release has just redrawn the window.
            drawPending = false;
        }
    }
}

void InstallerWindow::showProgress(unsigned percent, const std::string& detail, const std::string& title) {
    Impl& d = *impl_;
    d.busy = true;
    d.percent = percent;
    d.statusLine = percent > 100 ? title + "..." : title + " (" + std::to_string(percent) + "%)";
    // The detail gets what the title leaves over, with 2 cells for the colon and space. "Copying
    // (42%)" has 13 characters, so 670 - 6 * 15 = 580 units remain, room for 96 characters.
    if (!detail.empty()) d.statusLine += ": " + fitText(detail, 670 - 6 * (int(d.statusLine.size()) + 2), 1);
    // Nobody else pumps the window's events between the flow's calls.
    SDL_Event e;
    // The events are discarded, so clicks and close requests during a step have no effect.
    while (SDL_PollEvent(&e)) {}
    Uint32 now = SDL_GetTicks();
    // Zero means nothing has been drawn yet. A skipped draw loses nothing but time: the new state
    // is stored and appears with the next one. The unsigned subtraction stays right when the tick
    // counter wraps.
    if (d.lastDrawTicks == 0 || now - d.lastDrawTicks > 32) d.draw();
}

void InstallerWindow::showFailure(const std::string& message) {
    Impl& d = *impl_;
    // Removes the progress bar and enables Install again. The draw below has to come before the
    // box, which blocks until it is answered.
    d.busy = false;
    d.statusLine = "Installation did not finish";
    d.draw();
    const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      0, "OK"};
    d.messageBox(SDL_MESSAGEBOX_ERROR, kInstallerTitle, message, &ok, 1);
}

bool InstallerWindow::showFailureWithRetry(const std::string& message) {
    Impl& d = *impl_;
    d.busy = false;
    d.statusLine = "Installation did not finish";
    d.draw();
    enum { kClose = 0, kBackToSetup = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kClose, "Close"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kBackToSetup, "Back to setup"},
    };
    // Here -1 counts as "Close", the reverse of confirmSubfolder: an unanswered box must not send
    // the flow round for another attempt.
    return d.messageBox(SDL_MESSAGEBOX_ERROR, kInstallerTitle, message, buttons, 2) == kBackToSetup;
}

void InstallerWindow::showComplete(const std::string& installFolder, bool launcherOpensNext) {
    Impl& d = *impl_;
    // busy is left alone, so after a step that reported progress the full bar stays visible behind
    // the box.
    d.percent = 100;
    d.statusLine = "Installation complete";
    d.draw();
    std::string text = "Project Brimwater 2 is installed in:\n" + installFolder;
    // Whatever the flow last passed to setStatus is shown to the user here; the window doesn't
    // draw it earlier.
    if (!statusText.empty()) text += "\n\n" + statusText;
    text += "\n\n" + std::string(kVrToday) +
            "\nREADME.txt in that folder has the keys and pad buttons.\nFrom now on, "
            "open ProjectBrimwater2 in that folder to play.";
    if (launcherOpensNext) text += "\n\nThe launcher of that folder opens next: press Play there when you're ready.";
    const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      0, "OK"};
    d.messageBox(SDL_MESSAGEBOX_INFORMATION, "Installation complete", text, &ok, 1);
}

} // namespace zibbet::launcher
