/*
 * Asks the player to confirm one purchase and passes the choice to the caller's answer. Present
 * stores the answer and builds the panel; Buy, Cancel and the panel's cancel action all end in
 * respond, which takes the panel down before it answers.
 */
#include "platform/overlay/PurchaseOverlay.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {
constexpr Color kBuy{0.20f, 0.62f, 0.32f, 1};
constexpr Color kCancel{0.55f, 0.55f, 0.58f, 1};
constexpr Color kPrice{0.80f, 0.45f, 0.05f, 1};
}  // namespace

PurchaseOverlay::~PurchaseOverlay() = default;

void PurchaseOverlay::Present(const StoreProduct& product, Answer answer) {
    if (showing()) {
        if (answer) answer(PurchaseChoice::Fail);
        return;
    }
    _answer = std::move(answer);
    _panel = std::make_unique<OverlayPanel>(std::string(kName), Vector2{860, 640});
    OverlayPanel& panel = *_panel;
    panel.AddLabel("Heading", 50, 90, 44,
                   LookupText(_lookup, "overlay_purchase_title", "Confirm purchase"));
    panel.AddLabel("Title", 170, 110, 56, product.title);
    ui::Text* price = panel.AddLabel("Price", 290, 100, 64, product.price);
    // AddLabel returns nullptr when the panel's object is gone.
    if (price) price->set_color(kPrice);
    panel.AddButton("Cancel", {-200, -200}, {340, 130}, kCancel,
                    LookupText(_lookup, "overlay_purchase_cancel", "Cancel"),
                    [this] { respond(PurchaseChoice::Cancel); });
    ui::Button* buy = panel.AddButton("Buy", {200, -200}, {340, 130}, kBuy,
                                      LookupText(_lookup, "overlay_purchase_buy", "Buy"),
                                      [this] { respond(PurchaseChoice::Buy); });
    panel.SetDefault(buy);
    panel.SetCancel([this] { respond(PurchaseChoice::Cancel); });
}

void PurchaseOverlay::respond(PurchaseChoice choice) {
    // Only the first choice counts: it takes the answer away, so a further press finds none and
    // returns.
    if (!_answer) return;
    // Taken first: the answer may present the next confirmation.
    Answer reply = std::move(_answer);
    _answer = nullptr;
    // Must precede the reply, since Present refuses with Fail while showing() is true.
    _panel.reset();
    reply(choice);
}

}  // namespace engine
