// The hub window's private state and the pieces its source files share: the
// window and frame loop (hub_window.cpp), the screens (hub_screens.cpp), the
// blocking operations and questions (hub_operations.cpp), the drawing
// helpers (hub_widgets.cpp) and the background tasks (hub_tasks.cpp).
#pragma once

#include "launcher/ui/hub_window.h"
#include "launcher/update/release_check.h"

#include <SDL.h>
#include <atomic>
#include <filesystem>
#include <imgui.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zibbet::launcher {

enum class HubOverlay : int { None = 0, InstallCard = 1, Progress = 2, Question = 3 };
enum class InstallCardRequest : int { None = 0, BrowseCopy = 1, BrowseFolder = 2, Install = 3, Cancel = 4 };

// The layout every screen is drawn in, in units.
inline constexpr int kHubLayoutWidth = 1180;
inline constexpr int kHubLayoutHeight = 780;
inline constexpr int kHubMinimumWidth = 960;
inline constexpr int kHubMinimumHeight = 720;

// The colours of the style that recur across the screens.
namespace hub_colour {
inline const ImVec4 kCream{0.961f, 0.937f, 0.863f, 1.0f};
inline const ImVec4 kAmber{0.965f, 0.651f, 0.137f, 1.0f};
inline const ImVec4 kDeepAmber{0.851f, 0.541f, 0.071f, 1.0f};
inline const ImVec4 kViolet{0.29f, 0.267f, 0.659f, 1.0f};
inline const ImVec4 kLightViolet{0.369f, 0.341f, 0.78f, 1.0f};
inline const ImVec4 kDarkViolet{0.169f, 0.157f, 0.42f, 1.0f};
inline const ImVec4 kErrorRed{1.0f, 0.62f, 0.5f, 1.0f};
inline const ImVec4 kFoundGreen{0.431f, 0.769f, 0.282f, 1.0f};
} // namespace hub_colour

struct BannerTexture {
    unsigned texture = 0; // GL name; 0: no banner
    int width = 0, height = 0;
};

// One release check, shared by the window and its worker. The worker fills
// everything under the mutex and sets `done` last; nothing changes after.
struct ReleaseCheck {
    std::mutex mutex;
    ReleaseInfo info;
    std::atomic<bool> done{false};
    bool newer = false;    // the release is newer than this launcher
    bool answered = false; // a valid release description was read
};

// The home screen's own state.
struct HomeScreen {
    const HubStartInfo* start = nullptr;
    HubAction* action = nullptr;
    ImFont* bodyFont = nullptr;
    ImFont* titleFont = nullptr;
    ImFont* smallFont = nullptr;
    BannerTexture banner;
    std::shared_ptr<ReleaseCheck> releaseCheck;
    bool updateCheck = true; // the installation's update_check setting
    std::string updateCheckError;
    bool showWhatsNew = false;
    std::string shownVersion, shownNotes, shownDate, shownDownloadPage;
    bool actionChosen = false;
    // Test presses, each cleared when used.
    bool pressInstall = false, pressAddSteam = false, pressShortcuts = false, pressPlay = false, pressSite = false,
         pressFolder = false, pressKofi = false;
    bool testWhatsNew = false;
    float scale = 1.0f;
    float playGlow = 0.0f; // the main button's hover glow, 0 to 1
};

// The mouse as the window's events tell it, in units. Dear ImGui's SDL back
// end reads the mouse from SDL's global state, which knows neither events
// pushed into the queue nor the division by the scale; this feeds what the
// events said instead.
struct MouseFeed {
    bool known = false; // a position is known (the mouse is over the window)
    float x = 0, y = 0;
    bool down[3] = {false, false, false};
    bool pressedThisFrame[3] = {false, false, false}; // a press and release within one frame still counts

    void take(const SDL_Event& e); // after the scale's division
    void apply(ImGuiIO& io);       // between the back end's new frame and Dear ImGui's
    void releaseButtons();
};

struct HubWindow::Impl {
    // What the disc search publishes; `done` is set last, and the worker
    // never touches the other fields after it.
    struct DiscSearch {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::filesystem::path path;
        std::string where;
        std::string gameId;
        bool found = false;
    };

    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    HubStartInfo start;
    HubAction action = HubAction::None;
    std::unique_ptr<HomeScreen> home;
    Uint64 startCounter = 0, lastCounter = 0;
    bool closeRequested = false;
    bool backToHub = false; // the next runSetup starts on the home screen
    bool playChosen = false, updateChosen = false;
    bool testUpdatePress = false;
    HubOverlay overlay = HubOverlay::None;
    std::string copyPath, folderChoice, cardError;
    // Said and asked before an install into the folder of its own that the
    // chosen folder, which holds other files, gets (empty: nothing to ask).
    std::string folderNotice;
    InstallCardRequest cardRequest = InstallCardRequest::None;
    unsigned progressPercent = 0; // above 100: no figure
    std::string progressPhase, progressDetail, statusText;
    std::string askTitle, askText, askButton0, askButton1, askLink;
    bool askIsError = false;
    std::vector<ShortcutChoice>* askBoxes = nullptr;
    int askAnswer = -1; // -1 while unanswered
    float uiScale = 1.0f;
    bool scaleFixed = false; // SAPPHEL_LAUNCHER_UI_SCALE: never follows the display
    int snapshotSize[2] = {0, 0};
    int frameCount = 0;
    int testClick[2] = {-1, -1}; // pixels; x = -1: none
    float testRescale = 0.0f;
    std::shared_ptr<DiscSearch> discSearch;
    bool testInstallPress = false;
    bool searchConsumed = false; // the search's result was taken (or the user browsed)
    std::string foundIn;
    std::string snapshotPath;
    int snapshotFrames = 0;
    unsigned snapshotFbo = 0, snapshotTexture = 0;
    int snapshotFboSize[2] = {0, 0};
    int framePixels[2] = {0, 0}; // the pixel size of the last frame drawn
    MouseFeed mouse;
    int testAnswersAsked = 0; // questions asked while SAPPHEL_LAUNCHER_TEST_ANSWER is set
    int testBoxesAsked = 0;   // questions with tick boxes while SAPPHEL_LAUNCHER_TEST_BOXES is set

    // hub_window.cpp
    void frame();
    void rescale(float scale);
    // hub_tasks.cpp
    void startReleaseCheck();
    void startDiscSearch();
    void stopDiscSearch();
    // hub_screens.cpp and hub_operations.cpp
    void drawOverlay(ImVec2 display, float t);
    void applyTestPress(const std::string& press);
    void runSnapshotScreen(const std::string& screen);
    int questionLoop(); // frames until the question is answered or the window closed
    // The set-up's two screens.
    enum class CardEnd { Install, Home, Closed };
    CardEnd installCard(const Chooser& chooseCopy, const Chooser& chooseFolder, std::string& copyOut,
                        std::string& folderOut);
    HubAction homeInsideSetup();

private:
    void browseCopy(const Chooser& chooseCopy);
    void browseFolder(const Chooser& chooseFolder);
    bool acceptInstall(std::string& copyOut, std::string& folderOut);
    void afterDialog();
    void pollEvents();
    void pushTestClick();
    void displayChanged(int displayIndex);
    void bindSnapshotTarget(int width, int height);
    void snapshotStep();
    void takeSnapshot();
};

// --- hub_window.cpp ---------------------------------------------------------------
void loadFonts(HomeScreen& home, float scale);
BannerTexture loadBanner(int targetWidth);
// Halves the picture (2 x 2 means, rounded) while it is more than twice the
// target width and at least 3 rows high.
void reduceBanner(std::vector<unsigned char>& rgba, int& width, int& height, int targetWidth);
// The scale the window opens at, from the fixed scale or the display.
float openingScale(bool& fixed);

// --- hub_widgets.cpp --------------------------------------------------------------
// A colour of the current window, dimmed with it when it is disabled.
ImU32 uiColour(const ImVec4& c, float alphaScale = 1.0f);
ImU32 uiColour(float r, float g, float b, float a);
ImVec2 textSize(ImFont* font, float size, const std::string& text, float wrapWidth = -1.0f);
// A button drawn on the window's draw list at the cursor; true when pressed.
bool bigButton(ImFont* font, const char* label, ImVec2 size, bool primary, float fontSize, bool enabled = true);
// The dimmed full-display window "##modal" with a panel in its centre; the
// panel's content origin (the caller ends the window).
ImVec2 beginModalPanel(ImVec2 display, ImVec2 panel);
// The text with "..." for its beginning when it is wider than `maxWidth`.
std::string elideLeft(ImFont* font, float size, const std::string& text, float maxWidth);
bool browseField(ImFont* font, ImVec2 pos, float width, const char* label, const std::string& value,
                 const char* placeholder, const char* id);
// Wrapped lines, each centred on `centreX`; the bottom of the last line.
float centredWrappedText(ImDrawList* dl, ImFont* font, float size, const std::string& text, float centreX, float top,
                         float wrapWidth, ImU32 colour);
// A link label with an invisible button around it (amber and underlined
// under the mouse); true when pressed.
bool linkLabel(ImFont* font, float size, const char* id, const std::string& label, ImVec2 textPos, ImVec2 padding,
               float idleAlpha, bool alwaysUnderlined);

// --- hub_screens.cpp --------------------------------------------------------------
void drawHome(HomeScreen& home, ImVec2 display, float t, float dt, bool interactive);
void drawWhatsNew(HomeScreen& home, ImVec2 display);
// The What's new text, line by line, without the notes' inline marks.
struct NoteLine {
    bool bullet = false;
    std::string text;
};
std::vector<NoteLine> noteLines(const std::string& notes);
// The text of the completion question.
std::string completionText(const std::string& folder, const std::string& statusText, bool opensLauncherNext,
                           bool withShortcuts);

// --- hub_tasks.cpp -----------------------------------------------------------------
enum class ReleaseCheckStart { TurnedOff, NotAsked, Start };
// Whether the release check may ask the site: not when turned off, and not
// offline or in a test run while the address is the site's own.
ReleaseCheckStart releaseCheckDecision(bool updateCheck, bool defaultAddress);
void releaseCheckThread(std::shared_ptr<ReleaseCheck> check);

} // namespace zibbet::launcher
