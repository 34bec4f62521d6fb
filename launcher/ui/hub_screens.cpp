// What the hub window shows and how the user moves through it: the home
// screen (main button, cards, the update-check tick box, the release banner,
// the links), the What's new panel, the overlays the flows drive (the install
// card, the progress panel, questions) and the test presses and snapshot
// screens. The blocking operations that run them are in hub_operations.cpp.
#include "launcher/ui/hub_impl.h"

#include "launcher/disc/disc_check.h"
#include "launcher/install/install_folder.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/update/launcher_conf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <imgui_internal.h>
#include "hub_screens_local.h"

namespace zibbet::launcher {

namespace {

// A link at the bottom right: a pill behind its label, the label's right
// edge at `right`. Returns the label's left edge through `left`.
bool bottomLink(HomeScreen& home, const char* id, const std::string& label, float right, float H, const char* tip,
                float& left) {
    // The label is measured first, since its place is worked out from the right edge. A label 100
    // wide with right at 1256 starts at 1156, and its pill runs from 1146 to 1266. The pill goes
    // into the draw list before the label, or it would cover the text.
    ImVec2 ts = textSize(home.smallFont, 16, label);
    ImVec2 tp(right - ts.x, H - 33);
    left = tp.x;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(tp.x - 10, tp.y - 5), ImVec2(tp.x + ts.x + 10, tp.y + ts.y + 5),
                                              uiColour(16 / 255.0f, 14 / 255.0f, 44 / 255.0f, 200 / 255.0f), 14);
    bool pressed = linkLabel(home.smallFont, 16, id, label, tp, ImVec2(8, 4), 0.7f, false);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
    return pressed;
}

// The ids are what drawCards acts on, so the texts can change freely but the ids must not. Both
// update cards have id 1. The result has at least one card, which the row's width sum relies on.
std::vector<HubCard> cardsFor(bool installedHere, const ReleaseState& release) {
    if (!installedHere)
        return {{"Update an installation",
                 "Already installed? Choose its folder: this download's game goes into it. Saves and settings stay.",
                 1}};
    // A version is named on the card only once the release check has finished and found something
    // newer.
    bool newer = release.known && release.newer;
    return {
        {newer ? "Update to " + release.version : "Update",
         "Install a newer Project Brimwater 2 you downloaded from " + kSiteHost +
             ": choose the file as it is. Your saves and settings stay.",
         1},
        {"Add to Steam",
         "Adds Project Brimwater 2 to your Steam library as a non-Steam game, so you can start it from Steam and from "
         "SteamVR's library in the headset. On Windows, Steam must be closed meanwhile.",
         2},
        {"Shortcuts", "A desktop shortcut and a Start menu entry (on Linux: the applications menu).", 3},
        {"Game Folder", "Opens the game's folder: its saves (save) and its log, zibbet2.log.", 4},
    };
}

void choose(HomeScreen& home, HubAction action) {
    *home.action = action;
    // This flag is what ends the wait in runHub and homeInsideSetup, once the current frame is
    // finished.
    home.actionChosen = true;
}

void openWhatsNew(HomeScreen& home) {
    const auto& check = home.releaseCheck;
    // The texts are copied under the lock, so the panel can draw from its own copies in later
    // frames without holding it. releaseCheck must not be null here; drawReleaseBanner calls this
    // after releaseState has reported a known release, which implies that.
    std::lock_guard<std::mutex> lock(check->mutex);
    home.shownVersion = check->info.version;
    home.shownNotes = check->info.notes;
    home.shownDate = check->info.date;
    home.shownDownloadPage = check->info.downloadPage;
    home.showWhatsNew = true;
}

ReleaseState releaseState(const HomeScreen& home) {
    ReleaseState s;
    const auto& check = home.releaseCheck;
    // Without a check, or while it is still running, the default state is returned. Testing done
    // before taking the lock keeps the frame from waiting for a check in progress.
    if (!check || !check->done.load()) return s;
    std::lock_guard<std::mutex> lock(check->mutex);
    s.known = true;
    s.version = check->info.version;
    s.newer = check->newer;
    return s;
}

// Takes components from 0 to 255, whereas uiColour takes fractions from 0 to 1.
ImU32 rgb(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }

// A test press is used once, and only when its element is on the screen.
bool takePress(bool& flag) {
    // Reading the flag clears it, so callers put this after their conditions in an && chain.
    // Called earlier, it would use up the press while the element is hidden or disabled.
    bool was = flag;
    flag = false;
    return was;
}

} // namespace

namespace {

// The home screen's backdrop: a dusk gradient, a glow from below and stars
// that stay put (the generator starts afresh every frame) but twinkle.
void drawBackground(ImVec2 display, float t) {
    // This list is drawn behind all ImGui windows, so the hub window must not paint a background
    // of its own over it.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float W = display.x, H = display.y;
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(W, 0.72f * H), rgb(58, 52, 136), rgb(58, 52, 136), rgb(26, 24, 68),
                                rgb(26, 24, 68));
    dl->AddRectFilledMultiColor(ImVec2(0, 0.72f * H), ImVec2(W, H), rgb(26, 24, 68), rgb(26, 24, 68), rgb(110, 60, 70),
                                rgb(110, 60, 70));
    // Six faint discs share a centre below the bottom edge and add up to the glow. The largest has
    // a radius of 0.66 H and reaches up to 0.44 H; the smallest just passes the bottom edge at
    // 0.99 H. Where all overlap the amber is strongest.
    for (int k = 6; k >= 1; --k)
        dl->AddCircleFilled(ImVec2(W / 2, 1.1f * H), 0.11f * H * float(k),
                            ImGui::ColorConvertFloat4ToU32(ImVec4(kAmber.x, kAmber.y, kAmber.z, 0.03f)), 96);
    std::uint32_t state = 0x5EED;
    auto next = [&state] {
        // A linear congruential generator, with the overflow of the unsigned 32-bit state as its
        // modulus. The upper 24 bits divided by 2^24 give a value from 0 up to but not including
        // 1, which a float holds exactly.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) * (1.0f / 16777216.0f);
    };
    for (int i = 0; i < 70; ++i) {
        // Each star draws four numbers in a fixed order: x, y, radius, phase. An extra call, or a
        // call that depends on time, would move every star after it. Only the phase has t added,
        // so the stars twinkle in place.
        float x = next() * W, y = next() * 0.62f * H;
        float radius = next() * 1.4f + 0.6f;
        float phase = next() * 6.2832f + 0.8f * t;
        // The sine is brought to 0 to 1, then scaled, so alpha runs from 0.25 to 0.6 and no star
        // goes out completely.
        float alpha = (std::sin(phase) * 0.5f + 0.5f) * 0.35f + 0.25f;
        dl->AddCircleFilled(ImVec2(x, y), radius,
                            ImGui::ColorConvertFloat4ToU32(ImVec4(kCream.x, kCream.y, kCream.z, alpha)), 8);
    }
}

void drawCards(HomeScreen& home, float W, float top, bool installedHere, bool interactive) {
    ReleaseState release = releaseState(home);
    std::vector<HubCard> cards = cardsFor(installedHere, release);
    std::vector<float> widths;
    float total = 0;
    // The first pass only measures, because the row can be centred only once its full width is
    // known.
    for (const HubCard& c : cards) {
        widths.push_back(std::max(textSize(home.bodyFont, 20, c.label).x + 46, 170.0f));
        total += widths.back();
    }
    // There is one gap fewer than cards. Four cards at the minimum of 170 take 680 + 42 = 722, so
    // in a window 1280 wide the row starts at 279.
    total += 14.0f * float(cards.size() - 1);
    float x = (W - total) / 2;
    for (size_t i = 0; i < cards.size(); ++i) {
        const HubCard& card = cards[i];
        ImGui::PushID(card.id);
        ImGui::SetCursorScreenPos(ImVec2(x, top));
        // The update card is highlighted while a newer release is known; at other times it looks
        // like its neighbours.
        bool primary = card.id == 1 && release.known && release.newer;
        bool pressed = bigButton(home.bodyFont, card.label.c_str(), ImVec2(widths[i], 50), primary, 20);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", card.description.c_str());
        ImGui::PopID();
        x += widths[i] + 14;
        // There is no test press to look for here: the one for updating is handled by runHub and
        // homeInsideSetup before they draw.
        if (card.id == 1 && pressed) choose(home, HubAction::Update);
        // The test flags are not ImGui input, so BeginDisabled does not hold them back;
        // interactive has to be asked separately.
        if (card.id == 2 && (pressed || (interactive && takePress(home.pressAddSteam))))
            choose(home, HubAction::AddToSteam);
        if (card.id == 3 && (pressed || (interactive && takePress(home.pressShortcuts))))
            choose(home, HubAction::Shortcuts);
        // The folder is opened on the spot without choosing an action, so the hub stays up and its
        // loop goes on.
        if (card.id == 4 && (pressed || (interactive && takePress(home.pressFolder))))
            openFolder(pathFromUtf8(home.start->installFolder));
    }
}

void drawInstallLine(const HomeScreen& home, float W, float H) {
    const HubStartInfo& start = *home.start;
    std::string line;
    if (start.installed && !start.installFolder.empty())
        line = "Installed in: " + start.installFolder;
    else if (start.isDownload)
        line = "Not installed yet";
    // An installed game without a folder, in a launcher that is not a download, has nothing to
    // tell, and then no pill is drawn either.
    if (line.empty()) return;
    // Shortened before it is measured, so the pill fits what is shown. The text starts at 22 and
    // the pill spans 12 to the text width plus 32, which leaves 10 on either side.
    line = elideLeft(home.smallFont, 16, line, 0.62f * W);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImVec2 ts = textSize(home.smallFont, 16, line);
    dl->AddRectFilled(ImVec2(12, H - 38), ImVec2(ts.x + 32, H - 10), rgb(16, 14, 44, 200), 14);
    dl->AddText(home.smallFont, 16, ImVec2(22, H - 33),
                ImGui::ColorConvertFloat4ToU32(ImVec4(kCream.x, kCream.y, kCream.z, 0.85f)), line.c_str());
}

void drawLinks(HomeScreen& home, float W, float H, bool interactive) {
    float siteLeft = 0, kofiLeft = 0;
    // bottomLink has to come first in the condition: it draws the link and sets siteLeft, which
    // places the next one. With the test press first, a true value would skip the drawing.
    if (bottomLink(home, "##site", kSiteHost, W - 24, H, "The project's site: downloads and the bug form.", siteLeft) ||
        (interactive && takePress(home.pressSite)))
        openUrl("https://" + kSiteHost + "/");
    const std::string tip =
        std::string("Project Brimwater 2 is free. Donations are optional and unlock nothing.\n") + kDonationPage;
    // Taken into a variable because it is needed twice: to open the page, and to tell a test press
    // from a real click afterwards.
    bool kofiPress = interactive && takePress(home.pressKofi);
    // The 32 off siteLeft are this pill's right padding of 10, a gap of 12 and the site pill's
    // left padding of 10.
    if (bottomLink(home, "##kofi", "Support on Ko-fi", siteLeft - (10 + 12 + 10), H, tip.c_str(), kofiLeft) ||
        kofiPress) {
        openUrl(kDonationPage);
        // Choosing None ends the hub's wait with None, the same result as a closed window.
        if (kofiPress) choose(home, HubAction::None); // a test run ends here
    }
}

void drawReleaseBanner(HomeScreen& home, float W, float t) {
    ReleaseState release = releaseState(home);
    if (!release.known || !release.newer) return;
    const std::string text = "Project Brimwater 2 " + release.version + " is out";
    ImVec2 ts = textSize(home.bodyFont, 19, text);
    // The box is built leftwards from 18 off the right edge: the text's width plus 20 of padding
    // on each side, 40 high.
    ImVec2 p0(W - 18 - ts.x - 40, 18), p1(W - 18, 58);
    ImGui::SetCursorScreenPos(p0);
    // The button only takes the mouse; the look is drawn by hand below, after the hover state is
    // known, since that picks the fill colour.
    bool clicked = ImGui::InvisibleButton("##release", ImVec2(p1.x - p0.x, p1.y - p0.y));
    bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // A halo 4 wider on every side, with an alpha that swings between 0.1 and 0.22.
    dl->AddRectFilled(ImVec2(p0.x - 4, p0.y - 4), ImVec2(p1.x + 4, p1.y + 4),
                      uiColour(kAmber, (std::sin(3 * t) * 0.5f + 0.5f) * 0.12f + 0.1f), 24);
    dl->AddRectFilled(p0, p1, uiColour(hovered ? kLightViolet : kViolet), 20);
    dl->AddRect(p0, p1, uiColour(kAmber), 20, 0, 2.5f);
    dl->AddText(home.bodyFont, 19, ImVec2(p0.x + 20, p0.y + (p1.y - p0.y - ts.y) / 2), uiColour(kCream), text.c_str());
    if (clicked) openWhatsNew(home);
}

void drawUpdateCheckBox(HomeScreen& home, float W, float top) {
    // Pushed rather than passed along, because CalcTextSize, Checkbox and the tooltip use ImGui's
    // current font. It has to be popped at the end, or the wrong font would carry over to what
    // follows.
    ImGui::PushFont(home.smallFont);
    const std::string label = "Check " + kSiteHost + " for a newer version when the launcher opens";
    float width = ImGui::CalcTextSize(label.c_str()).x + 40;
    ImGui::SetCursorScreenPos(ImVec2((W - width) / 2, top));
    // The box works on a copy, and home.updateCheck changes only after the file was written. If
    // saving fails, the next frame shows the old tick again, with the error below it until a later
    // save succeeds.
    bool value = home.updateCheck;
    if (ImGui::Checkbox(label.c_str(), &value)) {
        if (setUpdateCheck(pathFromUtf8(home.start->installFolder), value)) {
            home.updateCheck = value;
            home.updateCheckError.clear();
            std::printf("update check: turned %s (launcher.conf)\n", value ? "on" : "off");
            std::fflush(stdout);
        } else {
            home.updateCheckError = "That choice couldn't be saved in launcher.conf.";
        }
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "Reads one small file (no identifier, no cookie); nothing is downloaded or installed.\nOff: the launcher "
            "never goes online.");
    ImGui::PopFont();
}

} // namespace

using namespace hub_colour;

// --- the home screen ------------------------------------------------------------------

void drawHome(HomeScreen& home, ImVec2 display, float t, float dt, bool interactive) {
    const float W = display.x, H = display.y;
    drawBackground(display, t);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    // Without NoBringToFrontOnFocus a click on this full-size window could raise it above the
    // panels.
    ImGui::Begin("##hub", nullptr, kFullDisplayFlags | ImGuiWindowFlags_NoBringToFrontOnFocus);
    // The home screen also goes quiet while the What's new panel is open, so neither clicks nor
    // test presses reach what lies under it.
    const bool enabled = interactive && !home.showWhatsNew;
    ImGui::BeginDisabled(!enabled);
    ImDrawList* dl = ImGui::GetWindowDrawList();

    const BannerTexture& banner = home.banner;
    float bw = std::min(0.62f * W, 760.0f);
    // The height follows the picture's proportions: 1520 by 760 shown 760 wide becomes 380 high,
    // and the tagline's row starts at 56 + 380 + 14 = 450. A height of zero is not divided by; the
    // width is used instead.
    float bh = banner.height > 0 ? bw / (float(banner.width) / float(banner.height)) : bw;
    if (banner.texture)
        dl->AddImage(reinterpret_cast<ImTextureID>(std::uintptr_t(banner.texture)), ImVec2((W - bw) / 2, 56),
                     ImVec2((W + bw) / 2, 56 + bh), ImVec2(0, 0), ImVec2(1, 1), uiColour(1, 1, 1, 1));
    float y1 = 56 + bh + 14;
    const std::string tagline =
        std::string(kLauncherVersion) + " preview  -  Zibbet 2 on the PC, on Open Sapphel 1.0.4";
    ImVec2 ts = textSize(home.smallFont, 18, tagline);
    dl->AddText(home.smallFont, 18, ImVec2((W - ts.x) / 2, y1 + 9 - ts.y / 2), uiColour(kAmber), tagline.c_str());

    const HubStartInfo& start = *home.start;
    // A downloaded launcher offers Install even when the game is already installed, and then shows
    // the single card for updating that installation.
    const bool installedHere = start.installed && !start.isDownload;
    float y2 = y1 + 40 + 18;
    ImVec2 b0((W - 380) / 2, y2), b1(b0.x + 380, y2 + 86);
    float target = ImGui::IsMouseHoveringRect(b0, b1) && enabled ? 1.0f : 0.0f;
    // Moves the glow part of the way to its target, by a share that depends on the time passed, so
    // the fade takes equally long at any frame rate. With dt at 0.1 the share is 1 - e^-1, about
    // 0.63.
    home.playGlow += (target - home.playGlow) * (1.0f - std::exp(-10.0f * dt));
    // Four rings, each 5 further out and fainter, as alpha is divided by k. The radius grows with
    // them from 43, half the button's height of 86, so the ends stay round.
    for (int k = 1; k <= 4; ++k) {
        float grow = 5.0f * float(k);
        dl->AddRect(ImVec2(b0.x - grow, b0.y - grow), ImVec2(b1.x + grow, b1.y + grow),
                    uiColour(kAmber, (0.12f * home.playGlow + 0.1f) / float(k)), 43 + grow, 0, 4.0f);
    }
    ImGui::SetCursorScreenPos(b0);
    bool mainPressed = bigButton(home.bodyFont, installedHere ? "Play" : "Install", ImVec2(380, 86), true, 34);
    // Each press waits until its own button is shown and enabled: a Play press is kept, not spent,
    // while the button says Install.
    if (enabled && installedHere && takePress(home.pressPlay)) mainPressed = true;
    if (enabled && !installedHere && takePress(home.pressInstall)) mainPressed = true;
    if (mainPressed) choose(home, installedHere ? HubAction::Play : HubAction::Install);

    const char* hint =
        installedHere ? "For VR, start SteamVR first (on a Quest: Link, Air Link or Virtual Desktop). README.txt in "
                        "the game's folder has the keys and pad buttons."
                      : "You need your own copy of Zibbet 2 (Vantor, USA). The launcher reads it once and installs "
                        "the game from it; nothing is downloaded and nothing is sent anywhere.";
    // The bottom of the wrapped text is returned, and all that follows is placed from it, so a
    // narrow window pushes the cards down instead of overlapping them.
    float hintBottom = centredWrappedText(dl, home.smallFont, 17, hint, W / 2, y2 + 86 + 22, std::min(W - 120, 760.0f),
                                          uiColour(kCream, 0.85f));

    float y3 = hintBottom + 26;
    drawCards(home, W, y3, installedHere, enabled);
    // The tick box is saved in the installation's folder, so it is offered only where the game is
    // installed.
    if (installedHere) {
        drawUpdateCheckBox(home, W, y3 + 76);
        if (!home.updateCheckError.empty()) {
            ImVec2 es = textSize(home.smallFont, 17, home.updateCheckError);
            dl->AddText(home.smallFont, 17, ImVec2((W - es.x) / 2, y3 + 116 - es.y / 2), uiColour(kErrorRed),
                        home.updateCheckError.c_str());
        }
    }
    drawReleaseBanner(home, W, t);
    drawLinks(home, W, H, enabled);
    ImGui::EndDisabled();
    ImGui::End();

    // Drawn after End() because it uses the foreground list and needs no window of its own.
    drawInstallLine(home, W, H);
    // The panel opens its own full-size window, so it comes after this one has ended. When the
    // home screen isn't interactive the panel is left out, though showWhatsNew stays set.
    if (interactive && home.showWhatsNew) drawWhatsNew(home, display);
}

// --- What's new -----------------------------------------------------------------------

std::vector<NoteLine> noteLines(const std::string& notes) {
    std::vector<NoteLine> lines;
    size_t start = 0;
    // The <= lets the last line through without a newline at its end: end becomes the size, start
    // goes one past it and the loop stops. Empty notes take one turn and give no lines.
    while (start <= notes.size()) {
        size_t end = notes.find('\n', start);
        if (end == std::string::npos) end = notes.size();
        std::string line = notes.substr(start, end - start);
        start = end + 1;
        // Notes with Windows line ends leave a carriage return here, which would otherwise become
        // part of the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(' ');
        // Blank lines are dropped, so paragraphs are not set apart by empty space in the panel.
        if (first == std::string::npos) continue;
        line.erase(0, first);
        NoteLine out;
        // The space is part of the test: a line starting with "**" is bold text, not a bullet.
        if (line.starts_with("- ") || line.starts_with("* ")) {
            out.bullet = true;
            line.erase(0, 2);
        }
        // Inline marks: "**" and backquotes vanish; "[text](target)" keeps its text.
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line.compare(i, 2, "**") == 0) {
                // Steps over the second star; the loop's own step takes the first.
                ++i;
                continue;
            }
            if (line[i] == '`') continue;
            if (line[i] == '[') {
                // In "See [log](x) now" the bracket is at 4, close at 8 and paren at 11: "log" is
                // copied and i jumps to 11, so reading resumes after the parenthesis. If either
                // part is missing, paren is npos and the bracket is kept as ordinary text.
                size_t close = line.find("](", i + 1);
                size_t paren = close == std::string::npos ? close : line.find(')', close + 2);
                if (paren != std::string::npos) {
                    text += line.substr(i + 1, close - i - 1);
                    i = paren;
                    continue;
                }
            }
            text += line[i];
        }
        out.text = std::move(text);
        lines.push_back(std::move(out));
    }
    return lines;
}

void drawWhatsNew(HomeScreen& home, ImVec2 display) {
    const float W = display.x, H = display.y;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    // The window covers the whole display, not just the panel, so the dimming reaches every edge
    // and clicks beside the panel don't reach the home screen.
    ImGui::Begin("##whatsnew", nullptr, kFullDisplayFlags);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(0, 0), display, rgb(8, 6, 24, 170));
    ImVec2 size(std::min(860.0f, W - 80), H - 110);
    ImVec2 p0((W - size.x) / 2, (H - size.y) / 2), p1(p0.x + size.x, p0.y + size.y);
    // The shadow comes first in the draw list, offset to the lower right, so that the panel covers
    // all but its edge.
    dl->AddRectFilled(ImVec2(p0.x + 8, p0.y + 12), ImVec2(p1.x + 8, p1.y + 12), rgb(0, 0, 0, 110), 22);
    dl->AddRectFilled(p0, p1, rgb(30, 27, 78, 250), 22);
    dl->AddRect(p0, p1, uiColour(kAmber), 22, 0, 3.0f);

    const std::string title = "What's new in " + home.shownVersion;
    dl->AddText(home.titleFont, 32, ImVec2(p0.x + 34, p0.y + 28), uiColour(kAmber), title.c_str());
    if (!home.shownDate.empty())
        dl->AddText(home.smallFont, 16, ImVec2(p0.x + 50 + textSize(home.titleFont, 32, title).x, p0.y + 42),
                    uiColour(kAmber, 0.7f), home.shownDate.c_str());

    ImGui::SetCursorScreenPos(ImVec2(p0.x + 34, p0.y + 80));
    // A child window of its own lets long notes scroll while the title and buttons stay put. The
    // 174 taken off the height are 80 above for the title and 94 below for the buttons.
    ImGui::BeginChild("##notes", ImVec2(size.x - 68, size.y - 174), false, ImGuiWindowFlags_NoBackground);
    const std::string notes =
        home.shownNotes.empty() ? "The site's download page has this version's notes." : home.shownNotes;
    for (const NoteLine& line : noteLines(notes)) {
        if (line.bullet) {
            ImGui::Indent(8);
            ImGui::Bullet();
            ImGui::SameLine();
        }
        // Passed through "%s" because the notes are outside text: a percent sign in them must not
        // be read as a format.
        ImGui::TextWrapped("%s", line.text.c_str());
        if (line.bullet) ImGui::Unindent(8);
    }
    ImGui::Dummy(ImVec2(0, 10));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(kAmber.x, kAmber.y, kAmber.z, 0.9f));
    ImGui::TextWrapped(
        "To update: download it from the site, then press Update in this launcher and choose the file you downloaded "
        "(no need to extract it). Your saves and settings stay as they are.");
    ImGui::PopStyleColor();
    ImGui::EndChild();

    const char* open = "Open the download page";
    float openWidth = textSize(home.bodyFont, 21, open).x + 50;
    float top = p1.y - 76;
    ImGui::SetCursorScreenPos(ImVec2(p1.x - 34 - openWidth, top));
    // The panel closes as the page opens, so the user comes back to the home screen and its Update
    // card.
    if (bigButton(home.bodyFont, open, ImVec2(openWidth, 50), true, 21)) {
        home.showWhatsNew = false;
        openUrl(home.shownDownloadPage);
    }
    ImGui::SetCursorScreenPos(ImVec2(p1.x - 34 - openWidth - 14 - 130, top));
    // The button stands first in the condition so that it is drawn every frame; Escape is looked
    // at when it was not pressed.
    if (bigButton(home.bodyFont, "Close", ImVec2(130, 50), false, 21) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true))
        home.showWhatsNew = false;
    ImGui::End();
}

// --- the overlays ---------------------------------------------------------------------

namespace {

void drawInstallCard(HubWindow::Impl& d, ImVec2 display) {
    HomeScreen& home = *d.home;
    ImVec2 panel(std::min(display.x - 80, 720.0f), 440);
    ImVec2 o = beginModalPanel(display, panel);
    const float iw = panel.x - 68;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddText(home.titleFont, 32, o, uiColour(kAmber), "Install Project Brimwater 2");
    // Wrapped: with this typeface the line is wider than the panel.
    dl->AddText(home.smallFont, 16, ImVec2(o.x, o.y + 42), uiColour(kCream, 0.8f),
                "Your own copy of Zibbet 2 (Vantor, USA): an ISO, GCM, CISO or NKit file; RVZ, WIA and GCZ need "
                "Bramlow.",
                nullptr, iw);

    // The disc search's result, taken once.
    if (d.discSearch && !d.searchConsumed && d.discSearch->done.load()) {
        d.searchConsumed = true;
        if (d.discSearch->found && d.copyPath.empty()) {
            d.copyPath = toUtf8(d.discSearch->path);
            d.foundIn = d.discSearch->where;
        }
    }
    // A click is only noted in cardRequest. installCard opens the dialog after the frame, since a
    // blocking dialog must not run between Begin and End.
    if (browseField(home.bodyFont, ImVec2(o.x, o.y + 80), iw, "Your Zibbet 2", d.copyPath, "Not chosen yet", "rom"))
        d.cardRequest = InstallCardRequest::BrowseCopy;
    // The press stays pending over as many frames as it takes for the search to end and both
    // fields to be filled. If no copy is found, it goes on waiting.
    if (d.testInstallPress && d.searchConsumed && !d.copyPath.empty() && !d.folderChoice.empty()) {
        d.testInstallPress = false;
        std::printf("install card: %s -> %s\n", d.copyPath.c_str(), d.folderChoice.c_str());
        std::fflush(stdout);
        d.cardRequest = InstallCardRequest::Install;
    }
    std::string searchLine;
    ImU32 searchColour = 0;
    // A found copy comes first; "Looking" is shown only while the search runs and no copy is set.
    // Otherwise the line stays empty and nothing is drawn.
    if (!d.foundIn.empty()) {
        searchLine = "Found in " + d.foundIn;
        searchColour = uiColour(kFoundGreen);
    } else if (d.discSearch && !d.discSearch->done.load() && d.copyPath.empty()) {
        searchLine = "Looking for your copy...";
        searchColour = uiColour(kCream, 0.7f);
    }
    if (!searchLine.empty()) {
        // Right-aligned from its measured width; the 132 keeps it clear of the right end of the
        // row.
        float w = textSize(home.smallFont, 16, searchLine).x;
        dl->AddText(home.smallFont, 16, ImVec2(o.x + iw - 132 - w, o.y + 84), searchColour, searchLine.c_str());
    }
    if (browseField(home.bodyFont, ImVec2(o.x, o.y + 170), iw, "Install to", d.folderChoice, "No folder chosen", "dir"))
        d.cardRequest = InstallCardRequest::BrowseFolder;
    if (!d.cardError.empty())
        dl->AddText(home.smallFont, 16, ImVec2(o.x, o.y + 262), uiColour(kErrorRed), d.cardError.c_str());
    dl->AddText(home.smallFont, 15, ImVec2(o.x, o.y + 292), uiColour(kCream, 0.6f),
                "Your file is only read: it is not copied, changed or sent anywhere.");
    ImGui::SetCursorScreenPos(ImVec2(o.x + iw - 330, o.y + 330));
    if (bigButton(home.bodyFont, "Cancel", ImVec2(150, 50), false, 21)) d.cardRequest = InstallCardRequest::Cancel;
    ImGui::SetCursorScreenPos(ImVec2(o.x + iw - 168, o.y + 330));
    // Install needs both paths. This checks only that they are set; the folder itself is checked
    // in acceptInstall.
    bool ready = !d.copyPath.empty() && !d.folderChoice.empty();
    if (bigButton(home.bodyFont, "Install", ImVec2(168, 50), true, 21, ready))
        d.cardRequest = InstallCardRequest::Install;
    ImGui::End();
}

void drawProgress(HubWindow::Impl& d, ImVec2 display, float t) {
    HomeScreen& home = *d.home;
    const float width = std::min(display.x - 80, 720.0f), iw = width - 68;
    float height = 260;
    // The panel grows by the wrapped height of the status text, measured at the same width it is
    // drawn with below.
    if (!d.statusText.empty()) height += 20 + textSize(home.smallFont, 16, d.statusText, iw).y;
    ImVec2 o = beginModalPanel(display, ImVec2(width, height));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddText(home.titleFont, 32, o, uiColour(kAmber), "Installing Project Brimwater 2");
    const unsigned percent = d.progressPercent;
    // A percent above 100 means the share isn't known: "Preparing..." instead of "Extracting
    // 42%", and a sliding block instead of a filled bar.
    const std::string phase =
        percent > 100 ? d.progressPhase + "..." : d.progressPhase + "  " + std::to_string(percent) + "%";
    dl->AddText(home.bodyFont, 21, ImVec2(o.x, o.y + 54), uiColour(kCream), phase.c_str());

    ImVec2 t0(o.x, o.y + 92), t1(o.x + iw, o.y + 126);
    dl->AddRectFilled(t0, t1, uiColour(16 / 255.0f, 14 / 255.0f, 44 / 255.0f, 235 / 255.0f), 17);
    if (percent <= 100) {
        // The fill is never narrower than 34, or its rounded ends would not fit. With iw at 652,
        // 42 percent gives about 274, while 3 percent would give under 20 and is raised to 34.
        float f = std::max(float(percent) * iw / 100.0f, 34.0f);
        ImVec2 f0(o.x + 3, o.y + 95), f1(o.x + f - 3, o.y + 123);
        // Remembers where the fill's vertices begin, so that the gradient recolours these and
        // nothing drawn earlier. Nothing else may be added to the list between here and the
        // shading.
        int first = dl->VtxBuffer.Size;
        dl->AddRectFilled(f0, f1, IM_COL32_WHITE, 14);
        ImGui::ShadeVertsLinearColorGradientKeepAlpha(dl, first, dl->VtxBuffer.Size, f0, ImVec2(f0.x, f1.y),
                                                      uiColour(1.0f, 0.8f, 0.4f, 1), uiColour(kDeepAmber));
        // A sheen sweeps over the filled part, its rounded ends left out.
        float s = std::fmod(180.0f * t, f + 60.0f);
        // The max keeps the clip's right edge from falling left of its left one. At the smallest
        // fill of 34 both lie at o.x + 17 and no sheen shows.
        dl->PushClipRect(ImVec2(f0.x + 14, t0.y), ImVec2(std::max(f0.x + 14, f1.x - 14), t1.y), true);
        dl->AddRectFilled(ImVec2(o.x + s - 30, t0.y), ImVec2(o.x + s, t1.y), IM_COL32(255, 255, 255, 50));
        dl->PopClipRect();
    } else {
        // The block takes 0.28 of the width and its left edge swings over the other 0.72, so it
        // turns exactly at the bar's two ends.
        float left = o.x + (std::sin(2.2f * t) * 0.5f + 0.5f) * 0.72f * iw;
        dl->AddRectFilled(ImVec2(left, o.y + 95), ImVec2(left + 0.28f * iw, o.y + 123), uiColour(kAmber), 14);
    }
    dl->AddRect(t0, t1, uiColour(kAmber), 17, 0, 2.5f);
    if (!d.progressDetail.empty())
        dl->AddText(home.smallFont, 16, ImVec2(o.x, o.y + 142), uiColour(kCream, 0.7f),
                    elideLeft(home.smallFont, 16, d.progressDetail, iw).c_str());
    dl->AddText(home.smallFont, 16, ImVec2(o.x, o.y + 182), uiColour(kCream, 0.55f),
                "This takes a few minutes. Keep the window open.");
    if (!d.statusText.empty())
        dl->AddText(home.smallFont, 16, ImVec2(o.x, o.y + 210), uiColour(kCream, 0.85f), d.statusText.c_str(), nullptr,
                    iw);
    ImGui::End();
}

void drawQuestion(HubWindow::Impl& d, ImVec2 display) {
    HomeScreen& home = *d.home;
    const float width = std::min(display.x - 80, 660.0f), iw = width - 68;
    // The text is measured wrapped before the panel is opened, because the height depends on it. A
    // text 100 high with two boxes gives 100 + 170 + 96 = 366, held to 40 less than the display's
    // height.
    const float th = textSize(home.bodyFont, 20, d.askText, iw).y;
    const size_t boxes = d.askBoxes ? d.askBoxes->size() : 0;
    const float block = boxes ? 40.0f * float(boxes) + 16 : 0;
    const float height = std::min(th + 170 + block, display.y - 40);
    ImVec2 o = beginModalPanel(display, ImVec2(width, height));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddText(home.titleFont, 32, o, uiColour(kAmber), d.askTitle.c_str());
    dl->AddText(home.bodyFont, 20, ImVec2(o.x, o.y + 52), uiColour(d.askIsError ? kErrorRed : kCream),
                d.askText.c_str(), nullptr, iw);
    ImGui::PushFont(home.bodyFont);
    for (size_t i = 0; i < boxes; ++i) {
        // A reference into the caller's list: a tick is written there directly and is still there
        // after ask() returns, whichever button was pressed.
        ShortcutChoice& choice = (*d.askBoxes)[i];
        // The index keeps the boxes apart for ImGui even if two labels are the same.
        ImGui::PushID(int(i));
        ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + 52 + th + 16 + 40 * float(i)));
        ImGui::Checkbox(choice.label.c_str(), &choice.ticked);
        ImGui::PopID();
    }
    ImGui::PopFont();

    const float top = o.y + height - 96;
    float w0 = std::max(textSize(home.bodyFont, 21, d.askButton0).x + 50, 150.0f);
    ImGui::SetCursorScreenPos(ImVec2(o.x + iw - w0, top));
    // The "##b0" and "##b1" suffixes keep the two ids apart when the texts are equal. The answer
    // ends questionLoop once this frame is done.
    if (bigButton(home.bodyFont, (d.askButton0 + "##b0").c_str(), ImVec2(w0, 50), true, 21)) d.askAnswer = 0;
    // An empty text means the question has no second button, as in showFailure.
    if (!d.askButton1.empty()) {
        float w1 = std::max(textSize(home.bodyFont, 21, d.askButton1).x + 50, 130.0f);
        ImGui::SetCursorScreenPos(ImVec2(o.x + iw - w0 - 14 - w1, top));
        if (bigButton(home.bodyFont, (d.askButton1 + "##b1").c_str(), ImVec2(w1, 50), false, 21)) d.askAnswer = 1;
    }
    if (!d.askLink.empty()) {
        ImVec2 ls = textSize(home.smallFont, 16, d.askLink);
        if (linkLabel(home.smallFont, 16, "##cardlink", d.askLink, ImVec2(o.x, top + (50 - ls.y) / 2), ImVec2(6, 6),
                      0.75f, true))
            d.askAnswer = 2;
    }
    ImGui::End();
}

} // namespace

void HubWindow::Impl::drawOverlay(ImVec2 display, float t) {
    switch (overlay) {
    case HubOverlay::None: break;
    case HubOverlay::InstallCard: drawInstallCard(*this, display); break;
    case HubOverlay::Progress: drawProgress(*this, display, t); break;
    case HubOverlay::Question: drawQuestion(*this, display); break;
    }
}

// --- test presses and snapshot screens --------------------------------------------------

void HubWindow::Impl::applyTestPress(const std::string& press) {
    if (press == "update") testUpdatePress = true;
    // Installing takes two presses: one on the home screen's main button, which leads to the card,
    // and one on the card itself.
    if (press == "install") {
        home->pressInstall = true;
        testInstallPress = true;
    }
    if (press == "addsteam") home->pressAddSteam = true;
    if (press == "shortcuts") home->pressShortcuts = true;
    if (press == "play") home->pressPlay = true;
    if (press == "site") home->pressSite = true;
    if (press == "folder") home->pressFolder = true;
    if (press == "kofi") home->pressKofi = true;
}

void HubWindow::Impl::runSnapshotScreen(const std::string& screen) {
    // Returning leaves the caller to go on with the normal home screen; the same happens for a
    // name not known below.
    if (screen == "home") return;
    if (screen == "whatsnew") {
        home->testWhatsNew = true;
        return;
    }
    // The snapshot ends the process from inside a frame; until then the
    // screen stays (a close request included).
    auto untilSnapshot = [this]() {
        // This never returns, so the local boxes that askBoxes points to stay alive for as long as
        // frames are drawn.
        for (;;) {
            closeRequested = false;
            frame();
        }
    };
    // Fills the question's fields directly instead of calling ask(), which could answer from the
    // test variables without drawing anything.
    auto question = [&](const std::string& title, const std::string& text, const std::string& b0, const std::string& b1,
                        bool isError, std::vector<ShortcutChoice>* boxes) {
        askTitle = title;
        askText = text;
        askButton0 = b0;
        askButton1 = b1;
        askIsError = isError;
        askBoxes = boxes;
        overlay = HubOverlay::Question;
        untilSnapshot();
    };
    std::vector<ShortcutChoice> boxes = {{"Add a desktop shortcut", true, kDesktopShortcut},
                                         {"Add to the Start menu", true, kStartMenuShortcut}};
    if (screen == "paths-search") {
        folderChoice = toUtf8(defaultInstallFolder());
        overlay = HubOverlay::InstallCard;
        // This screen runs the real search, so what it shows depends on the machine and the
        // moment; "paths" below uses fixed values.
        startDiscSearch();
        untilSnapshot();
    } else if (screen == "paths") {
        copyPath = "D:\\Games\\Zibbet 2 (USA).iso";
        folderChoice = "D:\\Games\\Project Brimwater 2";
        foundIn = "Downloads";
        // Marks the search as already taken, so that no result is picked up over these sample
        // values.
        searchConsumed = true;
        overlay = HubOverlay::InstallCard;
        untilSnapshot();
    } else if (screen == "progress") {
        DiscImageInfo info;
        info.kind = 1;
        info.nkit = true;
        // A status text is set so that the picture includes the taller panel with its notice.
        statusText = paddingFreeCopyNotice(info);
        overlay = HubOverlay::Progress;
        progressPercent = 42;
        progressDetail = "user/example/file.szs";
        progressPhase = "Extracting";
        untilSnapshot();
    } else if (screen == "complete") {
        const std::string folder = "D:\\Games\\Project Brimwater 2";
        start.installed = true;
        start.installFolder = folder;
        question("Installation complete", completionText(folder, statusText, true, true), "Open the launcher", "",
                 false, &boxes);
    } else if (screen == "shortcuts") {
        // One box ticked and one not, so that both states are in the picture.
        boxes[1].ticked = false;
        question("Shortcuts",
                 "Start Project Brimwater 2 from your desktop or the Start menu, without opening its folder.", "OK", "",
                 false, &boxes);
    } else if (screen == "mismatch") {
        question("This copy isn't the one we know",
                 "This copy of Zibbet 2 (USA) isn't byte for byte the copy the project tests with. It may have been "
                 "damaged while copying (copy it again from your own disc), or it was made with a tool that pads the "
                 "disc differently, which plays the same. You can install it anyway: every file is still checked as "
                 "it is extracted.",
                 "Choose another", "Install anyway", true, nullptr);
    }
    // Any other screen: the home screen.
}

} // namespace zibbet::launcher
