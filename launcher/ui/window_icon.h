// The icon both launcher windows show.
#pragma once

struct SDL_Window;

namespace zibbet::launcher {

// Sets the launcher's icon on the window; a picture that cannot be decoded
// leaves the window without one.
void setWindowIcon(SDL_Window* window);

} // namespace zibbet::launcher
