// A virtual game controller attached through SDL's virtual joysticks (SDL's
// joystick subsystem must be running); detached when it goes.
#pragma once

#include <SDL.h>

namespace zbtest {

class VirtualPad {
public:
    explicit VirtualPad(const char* name = "Test Pad") {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = name;
        index_ = SDL_JoystickAttachVirtualEx(&d);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        id_ = joystick_ ? SDL_JoystickInstanceID(joystick_) : -1;
        // Triggers rest at their lowest raw value.
        set_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        set_trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    }
    ~VirtualPad() { detach(); }
    void detach() {
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (id_ >= 0) {
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        }
        id_ = -1;
    }
    bool ok() const { return joystick_ != nullptr; }
    int index() const { return index_; }
    SDL_JoystickID id() const { return id_; }
    void set_axis(SDL_GameControllerAxis axis, int value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, Sint16(value));
    }
    // SDL spreads a virtual trigger's -32768..32767 over 0..32767; this is
    // the raw value that reads back as `value`.
    void set_trigger(SDL_GameControllerAxis axis, int value) {
        long raw = (long(value) * 65535 + 32766) / 32767 - 32768;
        SDL_JoystickSetVirtualAxis(joystick_, axis, Sint16(raw));
    }
    void set_button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

} // namespace zbtest
