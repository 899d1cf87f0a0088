#pragma once
// The screen as the game sees it: a portrait canvas in logical pixels, the safe area, and
// the screen-sleep and background-running settings of the application.
// A simulated notch (the setting "screen.notch", pixels at the top, read when the engine
// starts) takes that many pixels off the top of the safe area, so layouts that respect the
// safe area can be seen doing so on the desktop.

#include "platform/math/Vector.h"

namespace engine {

class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static int width() { return _width; }
    static int height() { return _height; }
    static void SetSize(int width, int height) {
        _width = width;
        _height = height;
        set_notch(_notch);
    }
    static Rect safeArea() { return _safeArea; }
    static void set_safeArea(Rect area) { _safeArea = area; }
    // Pixels taken off the top of the safe area, clamped to 0..height; resets the safe area.
    static int notch() { return _notch; }
    static void set_notch(int pixels) {
        _notch = pixels < 0 ? 0 : (pixels > _height ? _height : pixels);
        _safeArea = {0, 0, static_cast<float>(_width), static_cast<float>(_height - _notch)};
    }

    static int sleepTimeout() { return _sleepTimeout; }
    static void set_sleepTimeout(int value) { _sleepTimeout = value; }
    static bool runInBackground() { return _runInBackground; }
    static void set_runInBackground(bool value) { _runInBackground = value; }

private:
    static inline int _width = 1080;
    static inline int _height = 1920;
    static inline Rect _safeArea{0, 0, 1080, 1920};
    static inline int _notch = 0;
    static inline int _sleepTimeout = kSystemSetting;
    static inline bool _runInBackground = false;
};

}  // namespace engine
