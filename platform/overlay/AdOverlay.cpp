/*
 * Shows one advertisement panel at a time and reports through the caller's answer how it ended.
 * Present builds an OverlayPanel and puts an AdCountdown on its root, whose Update lowers the time
 * left and rewrites the texts. The close button and the panel's cancel both lead to close, which
 * reads the time left, takes the panel down and then answers. The countdown belongs to the panel's
 * object, so the overlay holds only a Ref to it.
 */
#include "platform/overlay/AdOverlay.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {
constexpr Color kSkip{0.45f, 0.45f, 0.50f, 1};
constexpr Color kClose{0.20f, 0.62f, 0.32f, 1};
constexpr Color kAdArt{0.93f, 0.55f, 0.20f, 1};

// Replaces the first {0} only; a format without one comes back unchanged. "Reward in {0} s" with 5
// gives "Reward in 5 s".
std::string WithValue(std::string format, long long value) {
    const std::string number = std::to_string(value);
    if (auto at = format.find("{0}"); at != std::string::npos) format.replace(at, 3, number);
    return format;
}
}  // namespace

// Counts the advertisement down in unscaled time, which runs while the game is paused, and
// shows the whole seconds left; at the end the close button turns from skip into close.
class AdCountdown final : public Component {
public:
    std::string_view fullTypeName() const override { return "engine.AdCountdown"; }

    double remaining = 0;
    Ref<ui::Text> label;
    Ref<ui::Text> buttonLabel;
    Ref<ui::Image> buttonImage;
    std::string countdownFormat, doneText, closeText;

    void Refresh() {
        // Rounded up, so 4.2 seconds left shows 5, and 0 appears only once nothing is left. The
        // texts are rewritten just when this whole number changes, not every frame.
        const long long shown = static_cast<long long>(std::ceil(remaining));
        if (shown == _shown) return;
        _shown = shown;
        if (ui::Text* text = label.get())
            text->set_text(shown > 0 ? WithValue(countdownFormat, shown) : doneText);
        if (shown > 0) return;
        if (ui::Text* text = buttonLabel.get()) text->set_text(closeText);
        if (ui::Image* image = buttonImage.get()) image->set_color(kClose);
    }

    void Update() override {
        // The clamp makes the end exactly 0, which close tests to tell Finished from Skipped.
        remaining = std::max(0.0, remaining - Time::unscaledDeltaTime());
        Refresh();
    }

private:
    // No count is negative, so -1 makes the first Refresh write the texts, even for a length of 0.
    long long _shown = -1;
};

AdOverlay::~AdOverlay() = default;

double AdOverlay::remaining() const {
    const AdCountdown* countdown = _countdown.get();
    return showing() && countdown ? countdown->remaining : 0.0;
}

void AdOverlay::Present(double seconds, Answer answer) {
    if (showing()) {
        if (answer) answer(AdShowResult::Failed);
        return;
    }
    _answer = std::move(answer);
    _panel = std::make_unique<OverlayPanel>(std::string(kName), Vector2{940, 1500});
    OverlayPanel& panel = *_panel;
    panel.AddLabel("Heading", 40, 90, 44, LookupText(_lookup, "overlay_ad_title", "Advertisement"));

    // The advertisement itself: a poster of the game.
    panel.AddBlock("Poster", 160, 880, kAdArt);
    if (ui::Text* poster =
            panel.AddLabel("Slogan", 160, 880, 96, LookupText(_lookup, "app_title", "Idle Mart")))
        poster->set_color(Color::white());
    ui::Text* countdownLabel = panel.AddLabel("Countdown", 1070, 110, 52, "");
    ui::Button* closeButton =
        panel.AddButton("Close", {0, -580}, {420, 140}, kSkip,
                        LookupText(_lookup, "overlay_ad_skip", "Skip"), [this] { close(); });
    panel.SetDefault(closeButton);
    panel.SetCancel([this] { close(); });

    auto* countdown = panel.root()->AddComponent<AdCountdown>();
    countdown->remaining = seconds > 0 ? seconds : 0;
    countdown->label = countdownLabel;
    if (closeButton) {
        countdown->buttonLabel = closeButton->gameObject().GetComponentInChildren<ui::Text>();
        countdown->buttonImage = closeButton->gameObject().GetComponent<ui::Image>();
    }
    countdown->countdownFormat = LookupText(_lookup, "overlay_ad_countdown", "Reward in {0} s");
    countdown->doneText = LookupText(_lookup, "overlay_ad_done", "Reward earned");
    countdown->closeText = LookupText(_lookup, "overlay_ad_close", "Close");
    // Fills the label at once, since it was created empty and would stay so until the first
    // Update.
    countdown->Refresh();
    _countdown = countdown;
}

void AdOverlay::close() {
    // The answer is moved out by the first close, so a second press finds none and does nothing.
    if (!_answer) return;
    const AdCountdown* countdown = _countdown.get();
    const AdShowResult result =
        countdown && countdown->remaining > 0 ? AdShowResult::Skipped : AdShowResult::Finished;
    // Taken out, and the panel dropped, before the call: showing() is then false, so the answer
    // may present the next advertisement.
    Answer reply = std::move(_answer);
    _answer = nullptr;
    _countdown.reset();
    _panel.reset();
    reply(result);
}

}  // namespace engine
