#pragma once
// One turn of the window's loop. While the application runs, a frame. While it is paused (in
// the background, or under a full-screen advertisement) frames run only for an overlay that
// shows, with the game's time stopped: time scale 0 for that frame, so only unscaled time (the
// overlay's countdown) moves on. Answers whether a frame ran; when none did the loop waits.

namespace engine {

bool RunWindowFrame(bool overlayShowing);

}  // namespace engine
