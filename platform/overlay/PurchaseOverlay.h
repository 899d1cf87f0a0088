#pragma once
// The store's purchase confirmation in the window: the product's title and price with Buy and
// Cancel. Enter buys (Buy holds the focus), Escape cancels. One confirmation at a time: a
// second request while one shows fails at once.

#include <memory>

#include "platform/overlay/OverlayPanel.h"
#include "platform/services/PurchasePresenter.h"

namespace engine {

class PurchaseOverlay final : public PurchasePresenter {
public:
    static constexpr std::string_view kName = "Purchase Overlay";

    explicit PurchaseOverlay(TextLookup lookup) : _lookup(std::move(lookup)) {}
    ~PurchaseOverlay() override;

    void Present(const StoreProduct& product, Answer answer) override;
    bool showing() const { return _panel && _panel->alive(); }

private:
    void respond(PurchaseChoice choice);

    TextLookup _lookup;
    std::unique_ptr<OverlayPanel> _panel;
    Answer _answer;
};

}  // namespace engine
