#pragma once
// Who answers the store's purchase confirmation. The window draws the confirmation and
// implements this; headless and in tests the scripted presenter answers.

#include <deque>
#include <functional>

#include "platform/services/StoreTypes.h"

namespace engine {

class PurchasePresenter {
public:
    using Answer = std::function<void(PurchaseChoice)>;
    virtual ~PurchasePresenter() = default;
    // Shows the confirmation of `product`; `answer` is called once, on this or a later frame.
    virtual void Present(const StoreProduct& product, Answer answer) = 0;
};

// Answers at once with the next scripted choice; once the script is used up, with the setting
// "store.purchase_answer" (buy, cancel or fail; buy when unset or unknown).
class ScriptedPurchasePresenter final : public PurchasePresenter {
public:
    void Present(const StoreProduct& product, Answer answer) override;
    void Script(PurchaseChoice choice) { _script.push_back(choice); }

    // "buy", "cancel", "fail"; nullopt for anything else.
    static std::optional<PurchaseChoice> ParseChoice(std::string_view text);

private:
    std::deque<PurchaseChoice> _script;
};

}  // namespace engine
