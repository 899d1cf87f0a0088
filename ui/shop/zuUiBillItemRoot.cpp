/*
 * Fills the shop list from the store in three passes whose order matters. The first writes each
 * normal pack's description, price and jar count and raises _maxUnitPrice to the highest per-jar
 * price. The second needs that finished rate to write the reference prices, and the third fills
 * the promotions at the same rate and ties them to their purchase events. Null entries and entries
 * whose product is not in the store are skipped and left as they are.
 */
#include "ui/shop/zuUiBillItemRoot.h"

#include <algorithm>
#include <optional>

#include "framework/runtime/Debug.h"
#include "framework/runtime/Format.h"
#include "platform/ui/Text.h"
#include "ui/shop/zuUiBillItem.h"
#include "ui/shop/zuUiBillPricing.h"
#include "ui/shop/zuUiShopLinks.h"

using CUtility::Debug;

namespace {

void logProduct(const engine::StoreProduct& product) {
    Debug::Log(std::string(zuUiBillItemRoot::kTypeName) + " : Product(" + product.id + ") Price(" +
               product.price + ") Description(" + product.description + ")");
}

}  // namespace

std::string zuUiBillItemRoot::promotionDescription() const {
    const engine::ui::Text* label = _promotionDescription.get();
    return label ? label->text() : std::string();
}
void zuUiBillItemRoot::set_promotionDescription(std::string text) {
    if (engine::ui::Text* label = _promotionDescription.get()) label->set_text(std::move(text));
}
std::string zuUiBillItemRoot::normalDescription() const {
    const engine::ui::Text* label = _normalDescription.get();
    return label ? label->text() : std::string();
}
void zuUiBillItemRoot::set_normalDescription(std::string text) {
    if (engine::ui::Text* label = _normalDescription.get()) label->set_text(std::move(text));
}

void zuUiBillItemRoot::Initialize() {
    if (_initialized) return;
    // Set before the work and not cleared here, so a second call neither looks up missing products
    // again nor adds the sold-out actions twice.
    _initialized = true;
    namespace pricing = zuUiBillPricing;

    _maxUnitPrice = 0;
    for (const engine::Ref<zuUiBillItem>& ref : _normalProducts) {
        zuUiBillItem* entry = ref.get();
        if (!entry) continue;
        const std::optional<engine::StoreProduct> product =
            zuUiShopLinks::GetProduct(entry->productId());
        if (!product) {
            Debug::LogWarningFormat("{0} : Product({1}) is not in the store", kTypeName,
                                    entry->productId());
            continue;
        }
        logProduct(*product);
        entry->set_description(product->description);
        const double price = pricing::PriceValue(product->price);
        const std::int32_t jars = pricing::JarCount(product->description);
        // Packs of ₩1,000 for 10 jars and ₩5,000 for 60 give 100 and 83 (83.33 rounded), so the
        // rate becomes 100.
        _maxUnitPrice = std::max(_maxUnitPrice, pricing::UnitPrice(price, jars));
        entry->set_unitAmount(jars);
        entry->set_finalPrice(product->price);
    }

    for (const engine::Ref<zuUiBillItem>& ref : _normalProducts) {
        zuUiBillItem* entry = ref.get();
        if (!entry) continue;
        const std::optional<engine::StoreProduct> product =
            zuUiShopLinks::GetProduct(entry->productId());
        // The first pass has already logged the warning.
        if (!product) continue;
        Debug::Log(
            CUtility::Format("unitPrice({0}) unitAmount({1})", _maxUnitPrice, entry->unitAmount()));
        const std::string reference =
            pricing::ReferencePrice(product->price, _maxUnitPrice, entry->unitAmount());
        entry->set_rawPrice(reference);
        // At a rate of 100 the 60-jar pack priced ₩5,000 shows ₩6,000 beside it; the 10-jar pack
        // gets its own ₩1,000 back, so its label is hidden. The texts are compared, not the
        // numbers.
        entry->ShowRawPrice(reference != entry->finalPrice().value_or(std::string()));
    }

    for (const engine::Ref<zuUiBillItem>& ref : _promotionProducts) {
        zuUiBillItem* entry = ref.get();
        if (!entry) continue;
        const std::optional<engine::StoreProduct> product =
            zuUiShopLinks::GetProduct(entry->productId());
        if (!product) {
            Debug::LogWarningFormat("{0} : Product({1}) is not in the store", kTypeName,
                                    entry->productId());
            continue;
        }
        logProduct(*product);
        entry->set_description(product->description);
        (void)pricing::PriceValue(product->price);
        entry->set_unitAmount(pricing::JarCount(product->description));
        entry->set_finalPrice(product->price);
        // Promotions use the rate but do not raise it, so this price measures them against the
        // normal packs alone.
        entry->set_rawPrice(
            pricing::ReferencePrice(product->price, _maxUnitPrice, entry->unitAmount()));
        entry->set_isSoldOut(zuUiShopLinks::LoadSoldOut(entry->productId()));
        // The purchase event keeps the action and may outlive the entry, hence the Ref. For a
        // product without such an event nothing is added, and the false result is ignored.
        const engine::Ref<zuUiBillItem> soldOut(entry);
        zuUiShopLinks::AddPurchaseAction(entry->productId(), [soldOut] {
            if (soldOut) soldOut->set_isSoldOut(true);
        });
    }
}
