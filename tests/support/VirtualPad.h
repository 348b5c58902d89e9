#pragma once

// SDL's virtual game controllers, so that tests drive the real SDL path without hardware.
// Header-only: only the test folders that link SDL2 include it.
//
//   SDLGameControllers sdl;                // SDL's game-controller subsystem for this scope
//   if (!sdl.isStarted()) GTEST_SKIP() << "SDL game controllers unavailable: " << SDL_GetError();
//   VirtualPad pad("Wirloom Test Pad");    // listed by SDL like a plugged-in pad
//   ASSERT_TRUE(pad.isValid()) << SDL_GetError();
//   pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
//   pad.setButton(SDL_CONTROLLER_BUTTON_A, true);
//   pad.unplug();                          // also done by the destructor
//
// Declare the SDLGameControllers before the pads and engines that use it, so that it outlives
// them. New values apply when SDL is next pumped (SDL_GameControllerUpdate).
#include <SDL2/SDL.h>

class SDLGameControllers {
public:
    SDLGameControllers()
    {
        // The test program keeps its own signal handling.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        m_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    ~SDLGameControllers()
    {
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SDLGameControllers(const SDLGameControllers &) = delete;
    SDLGameControllers &operator=(const SDLGameControllers &) = delete;

    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};

class VirtualPad {
public:
    explicit VirtualPad(const char *name)
    {
        SDL_VirtualJoystickDesc description;
        SDL_zero(description);
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&description);
        if (index >= 0)
            m_joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad &) = delete;
    VirtualPad &operator=(const VirtualPad &) = delete;

    bool isValid() const { return m_joystick != nullptr; }

    // The pad's axes and buttons are SDL's controller axes and buttons, one to one.
    void setAxis(SDL_GameControllerAxis axis, Sint16 value)
    {
        SDL_JoystickSetVirtualAxis(m_joystick, axis, value);
    }
    void setButton(SDL_GameControllerButton button, bool pressed)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, pressed ? 1 : 0);
    }

    void unplug()
    {
        if (!m_joystick)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
        }
    }

private:
    SDL_Joystick *m_joystick = nullptr;
};
