// The fallback installer window's state (for the window itself and its tests).
#pragma once

#include "launcher/ui/installer_window.h"

#include <SDL.h>
#include <string>
#include <string_view>

namespace zibbet::launcher {

inline constexpr int kInstallerLogicalWidth = 760;
inline constexpr int kInstallerLogicalHeight = 430;
inline constexpr const char* kInstallerTitle = "Project Brimwater 2 Installer";
inline constexpr const char* kInstallerSetupLine = "Choose your copy of Zibbet 2 and where to install";

struct InstallerWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string copyText;   // the copy chosen in the set-up
    std::string folderText; // the install folder accepted in the set-up
    std::string statusLine = kInstallerSetupLine;
    unsigned percent = 0;
    bool busy = false; // an installation step runs: the bar shows, Install reads "Installing"
    SDL_Rect copyField{45, 125, 520, 44};
    SDL_Rect copyButton{580, 125, 135, 44};
    SDL_Rect folderField{45, 218, 520, 44};
    SDL_Rect folderButton{580, 218, 135, 44};
    SDL_Rect installButton{265, 300, 230, 54};
    Uint32 lastDrawTicks = 0; // 0: never drawn

    // One whole frame, presented.
    void draw();
    // Handles one released left button of the set-up; true when Install
    // was accepted (the outputs are set).
    bool release(int x, int y, const Chooser& chooseCopy, const Chooser& chooseFolder, std::string& copyPath,
                 std::string& installFolder);
    // A folder that holds other files puts the game into a folder of its own
    // inside it: the window says so and asks. True to install there (also
    // when there is no notice, or no box could ask).
    bool confirmSubfolder(const std::string& notice);
    // A message box over the window; the pressed button's id, or -1 when no
    // box could be shown.
    int messageBox(Uint32 flags, const char* title, const std::string& message, const SDL_MessageBoxButtonData* buttons,
                   int buttonCount);

private:
    void setColour(Uint8 r, Uint8 g, Uint8 b);
    void fill(const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue);
    void glyphs(int x, int y, std::string_view text, int scale);
    void drawText(int x, int y, std::string_view text, Uint8 r, Uint8 g, Uint8 b);
    void drawSmallText(int y, std::string_view text);
    void drawField(const SDL_Rect& field, const std::string& text, const char* placeholder);
    void drawButton(const SDL_Rect& button, std::string_view label, bool enabled, bool hovered);
    void drawProgressBar();
    bool mouseOver(const SDL_Rect& r) const;
};

} // namespace zibbet::launcher
