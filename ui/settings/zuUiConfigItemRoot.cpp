/*
 * Connects the settings controls to the audio player and the notification switch. Start first puts
 * the stored notification state on its toggles, then Initialize flips toggles to raise their
 * change events, adds the listeners and fills the audio controls. The order of flipping and
 * listening differs between the mute and notification toggles, and decides what reaches the
 * settings.
 */
#include "ui/settings/zuUiConfigItemRoot.h"

#include <optional>

#include "framework/audio/CAudioPlayer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/shop/zuUiShopLinks.h"

using CUtility::CAudioPlayer;

namespace {

// Two flips end in the starting state but raise the change event for listeners already attached.
void flipTwice(engine::ui::Toggle* toggle) {
    if (!toggle) return;
    toggle->set_isOn(!toggle->isOn());
    toggle->set_isOn(!toggle->isOn());
}

}  // namespace

void zuUiConfigItemRoot::Start() {
    ShowStoredNotification();
    Initialize();
}

void zuUiConfigItemRoot::ShowStoredNotification() {
    const std::optional<bool> on = zuUiShopLinks::UseNotification();
    // With no stored value to read, the toggles keep their layout state.
    if (!on) return;
    if (auto* t = _tgNotificationOn.get()) t->SetIsOnWithoutNotify(*on);
    if (auto* t = _tgNotificationOff.get()) t->SetIsOnWithoutNotify(!*on);
}

void zuUiConfigItemRoot::Initialize() {
    if (_initialized) return;
    _initialized = true;
    // Done before the mute listeners are added below, so these passing flips do not reach the
    // audio player through them.
    flipTwice(_tgMuteBgm.get());
    flipTwice(_tgMuteSfx.get());
    if (auto* t = _tgNotificationOn.get()) {
        // Added before the flip on purpose: with the toggle on, the switch receives false and then
        // true, ending equal to the toggle.
        t->onValueChanged.AddListener(this, [](bool on) { zuUiShopLinks::SetUseNotification(on); });
        // In a group that keeps one toggle on, switching back off would be refused and leave
        // the switch on: the flip may switch off, and the other toggle is matched after it.
        engine::ui::ToggleGroup* group = t->group();
        const bool allowSwitchOff = group && group->allowSwitchOff;
        if (group) group->allowSwitchOff = true;
        flipTwice(t);
        if (group) group->allowSwitchOff = allowSwitchOff;
        if (auto* off = _tgNotificationOff.get()) off->SetIsOnWithoutNotify(!t->isOn());
    }
    if (auto* s = _sliderBgm.get())
        s->onValueChanged.AddListener(
            this, [](float v) { CAudioPlayer::SetVolume(CAudioPlayer::Category::Bgm, v); });
    if (auto* s = _sliderSfx.get())
        s->onValueChanged.AddListener(
            this, [](float v) { CAudioPlayer::SetVolume(CAudioPlayer::Category::Sfx, v); });
    if (auto* t = _tgMuteBgm.get())
        t->onValueChanged.AddListener(
            this, [](bool on) { CAudioPlayer::SetMute(CAudioPlayer::Category::Bgm, on); });
    if (auto* t = _tgMuteSfx.get())
        t->onValueChanged.AddListener(
            this, [](bool on) { CAudioPlayer::SetMute(CAudioPlayer::Category::Sfx, on); });
    // Comes after the listeners, so a control it changes reports back to the audio player a value
    // the player has just supplied.
    ShowAudioSettings();
}

void zuUiConfigItemRoot::ShowAudioSettings() {
    if (auto* s = _sliderBgm.get()) s->set_value(CAudioPlayer::volumeBgm());
    if (auto* s = _sliderSfx.get()) s->set_value(CAudioPlayer::volumeSfx());
    if (auto* t = _tgMuteBgm.get()) t->set_isOn(CAudioPlayer::isBgmMute());
    if (auto* t = _tgMuteSfx.get()) t->set_isOn(CAudioPlayer::isSfxMute());
}
