#pragma once
// The advertisement stand-in in the window: a full-screen advertisement that counts down its
// length in unscaled time (the game is paused meanwhile) with a close button. Closed before
// the end it is Skipped, after the end Finished; it waits for the close after the end, as a
// rewarded advertisement does. Enter or Escape closes. A request while one shows fails at
// once.

#include <memory>

#include "platform/object/Object.h"
#include "platform/overlay/OverlayPanel.h"
#include "platform/services/AdPresenter.h"

namespace engine {

class AdCountdown;

class AdOverlay final : public AdPresenter {
public:
    static constexpr std::string_view kName = "Ad Overlay";

    explicit AdOverlay(TextLookup lookup) : _lookup(std::move(lookup)) {}
    ~AdOverlay() override;

    void Present(double seconds, Answer answer) override;
    bool showing() const { return _panel && _panel->alive(); }
    // Seconds left to watch; 0 once watched to the end or when nothing shows.
    double remaining() const;

private:
    void close();

    TextLookup _lookup;
    std::unique_ptr<OverlayPanel> _panel;
    Ref<AdCountdown> _countdown;
    Answer _answer;
};

}  // namespace engine
