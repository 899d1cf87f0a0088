#include "ui/shop/zuUiAdItem.h"

#include "core/economy/zuGame.h"
#include "framework/runtime/Debug.h"
#include "platform/ui/Text.h"
#include "ui/shop/zuUiShopLinks.h"

std::string zuUiAdItem::description() const {
    const engine::ui::Text* label = _description.get();
    return label ? label->text() : std::string();
}

void zuUiAdItem::set_description(std::string text) {
    if (engine::ui::Text* label = _description.get()) label->set_text(std::move(text));
}

void zuUiAdItem::ViewRewardAd() {
    CUtility::Debug::LogFormat("{0} : {1}", kTypeName, "void ViewRewardAd()");
    if (!zuUiShopLinks::IsAdReady()) return;
    zuGame::set_idleEarnType(2);
    // The advertisement pauses the application; the return from that pause may already have
    // paid its idle earnings (at once, type 2). Paying them again here would pay the pause twice.
    const BigInteger creditedBefore = credited();
    const engine::Ref<zuUiAdItem> self(this);
    zuUiShopLinks::ShowAd([self, creditedBefore](zuUiShopLinks::AdResult result) {
        if (zuUiAdItem* item = self.get()) {
            switch (result) {
                case zuUiShopLinks::AdResult::Finished:
                    item->_onRewardedAdsFinished.Invoke();
                    break;
                case zuUiShopLinks::AdResult::Skipped:
                    item->_onRewardedAdsSkipped.Invoke();
                    break;
                case zuUiShopLinks::AdResult::Failed:
                    item->_onRewardedAdsFailed.Invoke();
                    break;
            }
        }
        // The pause the advertisement caused is paid once, whether or not the entry lives.
        if (zuGame::isCreated() && credited() == creditedBefore)
            zuGame::Instance()->GetIdleEarning(true);
        zuGame::set_idleEarnType(1);
    });
}

BigInteger zuUiAdItem::credited() {
    return zuGame::isCreated() ? zuGame::Instance()->idleEarningsCredited() : BigInteger(0);
}
