#pragma once
// The settings list: music and effects volume sliders (0 to 1) and mute toggles bound to the
// audio player, and the notification toggles bound to the notification switch. It binds once,
// on its first frame. The notification toggles first take the stored switch: binding ends
// with the switch equal to the toggle's state, so a toggle left in its layout state would
// turn a stored "off" back on. The save and load buttons are bound by the layout.

#include <string_view>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace engine::ui {
class Button;
class Slider;
class Toggle;
}  // namespace engine::ui

class zuUiConfigItemRoot : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiConfigItemRoot";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<engine::ui::Slider> _sliderBgm;
    engine::Ref<engine::ui::Toggle> _tgMuteBgm;
    engine::Ref<engine::ui::Slider> _sliderSfx;
    engine::Ref<engine::ui::Toggle> _tgMuteSfx;
    engine::Ref<engine::ui::Toggle> _tgNotificationOn;
    engine::Ref<engine::ui::Toggle> _tgNotificationOff;
    engine::Ref<engine::ui::Button> _btnSave;
    engine::Ref<engine::ui::Button> _btnLoad;

    // Binds the controls; the list calls it on its first frame. A second call binds nothing.
    void Initialize();
    // The sliders and mute toggles to the audio player's current settings (after a load).
    void ShowAudioSettings();
    // The notification toggles to the stored switch, without telling their listeners.
    void ShowStoredNotification();

protected:
    void Start() override;

private:
    bool _initialized = false;
};
