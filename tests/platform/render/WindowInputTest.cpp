// The window's events as the game's input: through the letterbox, touches once, keys with
// Escape as the back key, and keyboard focus moved by Tab and the arrows.

#include "platform/render/FramePacer.h"
#include "platform/render/KeyboardNavigator.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/WindowInput.h"

using engine::InputEvent;
using engine::KeyCode;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

// The which field tells a real mouse from SDL_TOUCH_MOUSEID, the id SDL puts on mouse events it
// makes from touches.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1 with y downwards, not in points
// like the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Wheel(float y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // Both fields are filled as SDL does; the whole one truncates, so 0.5 would give 0 there and
    // 0.5 in the precise one.
    e.wheel.preciseY = y;
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.direction = direction;
    return e;
}
SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Empties the queue, so each check sees only the events handled since the last call. The event is
// copied before Pop, because the pointer from Peek refers to the queue's own entry.
std::vector<InputEvent> Drain() {
    std::vector<InputEvent> out;
    while (const InputEvent* e = engine::InputQueue::Peek()) {
        out.push_back(*e);
        engine::InputQueue::Pop();
    }
    return out;
}

// A 1000 x 1000 window: the canvas at scale 1000/1920, centred with bars left and right;
// window points are half the output's pixels (a high-density display).
engine::InputMapping Mapping() {
    engine::InputMapping m;
    // The canvas comes out 562.5 pixels wide, leaving bars of 218.75 on each side. At two pixels
    // per point the window itself is 500 x 500 points.
    m.box = engine::Letterbox::Fit(1000, 1000, 1080, 1920);
    m.pixelsPerPoint = 2;
    m.outputWidth = 1000;
    m.outputHeight = 1000;
    return m;
}

}  // namespace

TEST(Letterbox, FitsThePortraitCanvasAndMapsBothWays) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    // The smaller of the two ratios sets the scale, and the spare space is split evenly. 1080 x
    // 2400 keeps scale 1 and gets (2400 - 1920) / 2 = 240 above and below.
    const Case cases[] = {
        {1080, 1920, 1, 0, 0},
        {540, 960, 0.5f, 0, 0},
        {1000, 1000, 1000.0f / 1920, (1000 - 1080 * 1000.0f / 1920) / 2, 0},
        {1080, 2400, 1, 0, 240},
    };
    for (const Case& c : cases) {
        const auto box = engine::Letterbox::Fit(c.w, c.h, 1080, 1920);
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_NEAR(box.offsetX, c.offsetX, 1e-3);
        EXPECT_NEAR(box.offsetY, c.offsetY, 1e-3);
        // The canvas's bottom left is the window's lower left corner of the canvas area.
        const Vector2 bottomLeft = box.ToWindow({0, 0});
        EXPECT_NEAR(bottomLeft.x, c.offsetX, 1e-3);
        EXPECT_NEAR(bottomLeft.y, c.offsetY + 1920 * c.scale, 1e-3);
        const Vector2 back = box.ToLogical(box.ToWindow({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
}

TEST(WindowInput, EventsBecomePointersAndKeysInCanvasPoints) {
    engine::InputQueue::Clear();
    engine::WindowInput input;
    const auto m = Mapping();
    // The canvas centre in window points (the output is twice as dense).
    const Vector2 centre = m.box.ToWindow({540, 960}) * 0.5f;
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    struct Case {
        const char* what;
        SDL_Event event;
        std::vector<InputEvent::Type> expected;
    };
    using T = InputEvent::Type;
    // The cases share one WindowInput and depend on their order. The second release yields nothing
    // because the first one ended the press, and finger 77 can move only because it went down
    // before; finger 5 never did.
    const Case cases[] = {
        {"left press", MouseButton(true, cx, cy), {T::PointerDown}},
        {"left release", MouseButton(false, cx, cy), {T::PointerUp}},
        {"a release with no press", MouseButton(false, cx, cy), {}},
        {"right button", MouseButton(true, cx, cy, SDL_BUTTON_RIGHT), {}},
        {"a mouse press made from a touch",
         MouseButton(true, cx, cy, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
         {}},
        {"finger down", Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), {T::PointerDown}},
        {"finger moves", Finger(SDL_FINGERMOTION, 77, 0.5f, 0.6f), {T::PointerMove}},
        {"finger up", Finger(SDL_FINGERUP, 77, 0.5f, 0.6f), {T::PointerUp}},
        {"an unknown finger moves", Finger(SDL_FINGERMOTION, 5, 0.5f, 0.6f), {}},
        {"wheel", Wheel(1), {T::Scroll}},
        {"escape", Key(true, SDLK_ESCAPE), {T::KeyDown}},
        {"escape up", Key(false, SDLK_ESCAPE), {T::KeyUp}},
        {"unmapped key", Key(true, SDLK_PRINTSCREEN), {}},
    };
    for (const Case& c : cases) {
        input.Handle(c.event, m);
        std::vector<T> got;
        for (const auto& e : Drain())
            got.push_back(e.type);
        EXPECT_EQ(got, c.expected) << c.what;
    }

    // Where and who: through the letterbox, fingers numbered from 0, wheel direction.
    input.Handle(MouseButton(true, cx, cy), m);
    auto e = Drain();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NEAR(e[0].position.x, 540, 2);
    EXPECT_NEAR(e[0].position.y, 960, 2);
    EXPECT_EQ(e[0].pointerId, 0);
    // Ends the mouse press, which held pointer 0, so that the finger checks start with nothing
    // down.
    input.Handle(MouseButton(false, cx, cy), m);
    Drain();
    input.Handle(Finger(SDL_FINGERDOWN, 900, 0.5f, 1.0f), m);  // bottom middle of the window
    // SDL's ids 900 and 901 become pointers 0 and 1 in order of arrival. The y fractions run
    // downwards, so 1.0 is canvas y 0 and 0.0 is canvas y 1920.
    input.Handle(Finger(SDL_FINGERDOWN, 901, 0.5f, 0.0f), m);
    e = Drain();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].pointerId, 0);
    EXPECT_EQ(e[1].pointerId, 1);
    EXPECT_NEAR(e[0].position.y, 0, 2);
    EXPECT_NEAR(e[1].position.y, 1920, 2);
    EXPECT_NEAR(e[0].position.x, 540, 2);
    // A flipped wheel reports the opposite sign, so 1 has to arrive as -1. The repeated Return is
    // still passed on, with its repeat flag set.
    input.Handle(Wheel(1, SDL_MOUSEWHEEL_FLIPPED), m);
    input.Handle(Key(true, SDLK_RETURN, true), m);
    e = Drain();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].scrollDelta.y, -1);
    EXPECT_EQ(e[1].key, KeyCode::Return);
    EXPECT_TRUE(e[1].repeat);
}

TEST(WindowInput, MapsTheKeysTheGameReads) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Escape and the system back key share one code, while Enter on the keypad keeps its own. A
    // key without a mapping gives None.
    const Case cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_TAB, KeyCode::Tab},       {SDLK_UP, KeyCode::UpArrow},
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},
        {SDLK_F12, KeyCode::F12},       {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::WindowInput::MapKey(c.sdl), c.key) << c.sdl;
}

TEST(FramePacer, VsyncOnlyWhereItKeepsTheTargetRate) {
    struct Case {
        bool vsync;
        int refresh, target;
        bool useVsync;
        double period;
    };
    // A target of 0 asks for no particular rate. Vsync is kept if the display is no faster than
    // the target or there is no target, and the period is then 0. Otherwise a timer paces the
    // frames: 30 on a 60 Hz display gives 1/30 s. With neither vsync nor a target the period is
    // 1/60 s, even at an unknown refresh rate of 0.
    const Case cases[] = {
        {true, 60, 0, true, 0},           {true, 60, 60, true, 0},
        {true, 60, 120, true, 0},         {true, 60, 30, false, 1.0 / 30},
        {true, 144, 60, false, 1.0 / 60}, {false, 60, 0, false, 1.0 / 60},
        {false, 0, 0, false, 1.0 / 60},   {false, 75, 30, false, 1.0 / 30},
    };
    for (const Case& c : cases) {
        const auto plan = engine::FramePacer::Choose(c.vsync, c.refresh, c.target);
        EXPECT_EQ(plan.vsync, c.useVsync) << c.vsync << " " << c.refresh << " " << c.target;
        EXPECT_DOUBLE_EQ(plan.period, c.period);
    }
}

TEST(FramePacer, AVsyncThatPresentsAtOnceIsGivenUp) {
    struct Case {
        double seconds;
        int frames, refresh;
        bool holds;
    };
    // At 60 Hz, 60 frames should take about 1 s, so 0.1 s shows that presenting did not wait. At
    // 144 Hz they need only 0.42 s, so 0.5 s holds. With the refresh rate unknown, 0.05 s is still
    // too quick, and zero frames prove nothing against vsync.
    const Case cases[] = {
        {1.0, 60, 60, true},  {0.98, 60, 60, true}, {0.1, 60, 60, false},
        {0.5, 60, 144, true}, {0.05, 60, 0, false}, {0.0, 0, 60, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::FramePacer::VsyncHolds(c.seconds, c.frames, c.refresh), c.holds)
            << c.seconds << " s for " << c.frames << " at " << c.refresh;
}

TEST(FramePacer, DeadlinesAreEvenAndALongStallStartsAfresh) {
    using namespace std::chrono;
    using Clock = engine::FramePacer::Clock;
    const double period = 1.0 / 30;
    // Converted to the clock's own ticks, so that the deadlines can be compared for exact
    // equality.
    const auto step = duration_cast<Clock::duration>(duration<double>(period));
    const Clock::time_point t0 = Clock::now();
    // A first frame starts the series; frames that finish early or a little late keep it.
    auto d1 = engine::FramePacer::NextDeadline({}, t0, period);
    EXPECT_EQ(d1, t0 + step);
    // The next deadline is counted from the last one, not from now. Finishing 20 ms early
    // therefore does not shorten the period, and finishing 10 ms late leaves about 23 ms for the
    // next frame.
    auto d2 = engine::FramePacer::NextDeadline(d1, d1 - milliseconds(20), period);
    EXPECT_EQ(d2, d1 + step);
    auto d3 = engine::FramePacer::NextDeadline(d2, d2 + milliseconds(10), period);
    EXPECT_EQ(d3, d2 + step) << "a slightly late frame is caught up, not shifted";
    // A stall of several periods does not make a burst of frames to catch up.
    const auto late = d3 + seconds(1);
    EXPECT_EQ(engine::FramePacer::NextDeadline(d3, late, period), late + step);
}

class KeyboardFocusTest : public RenderTest {};

TEST_F(KeyboardFocusTest, TabAndArrowsMoveOverReachableControlsAndEnterPresses) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    int clicks[4] = {};
    ui::Button* top = MakeButton("Top", &canvas->gameObject(), {100, 1500, 300, 120}, &clicks[0]);
    ui::Button* right =
        MakeButton("Right", &canvas->gameObject(), {600, 1500, 300, 120}, &clicks[1]);
    ui::Button* low = MakeButton("Low", &canvas->gameObject(), {100, 1000, 300, 120}, &clicks[2]);
    MakeButton("Covered", &canvas->gameObject(), {100, 500, 300, 120}, &clicks[3]);
    ui::Button* off = MakeButton("Off", &canvas->gameObject(), {600, 1000, 300, 120});
    off->set_interactable(false);
    ui::Canvas* popup = MakeCanvas("Popup", 5);
    // Spans y 400 to 700 across the full canvas width, and so hides the whole Covered button at y
    // 500 to 620.
    MakeImage("Blocker", &popup->gameObject(), {0, 400, 1080, 300});
    Frame();

    engine::WindowInput input;
    const auto m = Mapping();
    // Reads the selection afresh after each key. No Frame runs in between, so the key must move
    // the focus inside Handle itself.
    auto selected = [&] { return eventSystem->currentSelectedGameObject(); };
    // With nothing selected, Tab takes the first control in reading order: the upper row from left
    // to right, then the row below.
    input.Handle(Key(true, SDLK_TAB), m);
    EXPECT_EQ(selected(), &top->gameObject());
    EXPECT_TRUE(input.focusVisible());
    input.Handle(Key(true, SDLK_TAB), m);
    EXPECT_EQ(selected(), &right->gameObject());
    input.Handle(Key(true, SDLK_TAB), m);
    EXPECT_EQ(selected(), &low->gameObject()) << "disabled and covered controls are skipped";
    input.Handle(Key(true, SDLK_TAB), m);
    EXPECT_EQ(selected(), &top->gameObject()) << "Tab wraps around";
    input.Handle(Key(true, SDLK_TAB, false, KMOD_LSHIFT), m);
    EXPECT_EQ(selected(), &low->gameObject()) << "Shift+Tab goes back";
    input.Handle(Key(true, SDLK_UP), m);
    EXPECT_EQ(selected(), &top->gameObject());
    input.Handle(Key(true, SDLK_RIGHT), m);
    EXPECT_EQ(selected(), &right->gameObject());
    input.Handle(Key(true, SDLK_RIGHT), m);
    EXPECT_EQ(selected(), &right->gameObject()) << "nothing further right";
    // Discards what the navigation keys left in the queue, so that the frames below see only
    // Enter.
    Drain();

    // Enter presses the focused control, through the event system.
    input.Handle(Key(true, SDLK_RETURN), m);
    // Press and release get a frame each, so the event system handles them one after the other.
    Frame();
    input.Handle(Key(false, SDLK_RETURN), m);
    Frame();
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[0] + clicks[2] + clicks[3], 0);

    // The focus shows as an outline around the control, until the pointer is used.
    drawer->set_focusVisible(input.focusVisible());
    Draw();
    // The Right button covers x 600 to 900 and y 1500 to 1620. This point is at its middle, two
    // units above the top edge, where the button itself paints nothing.
    const Rgba outline = PixelAt({750, 1500 + 120 + 2});
    EXPECT_GT(outline.b, 200);
    EXPECT_LT(outline.r, 100);
    input.Handle(MouseButton(true, 10, 10), m);
    EXPECT_FALSE(input.focusVisible());
    Drain();
}
