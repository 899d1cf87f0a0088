// The settings list: audio controls bound to the audio player, the notification toggles
// keeping the stored switch, and the save and load buttons.

#include <optional>
#include <vector>

#include "core/economy/GlobalUtility.h"
#include "core/economy/zuPlayer.h"
#include "framework/audio/CAudioPlayer.h"
#include "platform/audio/AudioSettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/ui/lists/ListsFixture.h"
#include "ui/lists/zuUiMenuPanel.h"

using CUtility::CAudioPlayer;

namespace {

// Wires the notification hooks to two members: stored plays the saved switch, and writes logs each
// value set. The log tells a binding that wrote the same value back from one that never wrote.
class SettingsListTest : public ListsTest {
protected:
    static constexpr const char* kConfig = "Canvas/pnGame/pnConfig/pnBody";
    void SetUp() override {
        ListsTest::SetUp();
        engine::AudioDeviceOptions options;
        options.driver = "none";
        engine::AudioSettings::Configure(options);
        zuUiShopLinks::Hooks hooks;
        // The lambda reads stored when it is called, so a test can still change it between SetUp
        // and opening the panel.
        hooks.useNotification = [this]() -> std::optional<bool> { return stored; };
        hooks.setUseNotification = [this](bool on) {
            stored = on;
            writes.push_back(on);
        };
        zuUiShopLinks::Wire(hooks);
    }
    engine::ui::Toggle* ToggleAt(const char* name) {
        return driver.FindComponent<engine::ui::Toggle>(std::string(kConfig) + "/" + name);
    }
    engine::ui::Slider* SliderAt(const char* name) {
        return driver.FindComponent<engine::ui::Slider>(std::string(kConfig) + "/" + name);
    }
    std::string Path(const char* name) { return std::string(kConfig) + "/" + name; }

    bool stored = true;
    std::vector<bool> writes;
};

}  // namespace

TEST_F(SettingsListTest, OpeningShowsTheSavedAudioSettingsAndKeepsThem) {
    // Music and effects get different volumes and opposite mute states, so controls bound to the
    // wrong channel would fail the checks.
    CAudioPlayer::set_volumeBgm(0.3f);
    CAudioPlayer::set_isBgmMute(false);
    CAudioPlayer::set_volumeSfx(0.8f);
    CAudioPlayer::set_isSfxMute(true);
    Open("btnConfig");
    EXPECT_FLOAT_EQ(SliderAt("sliderBgm")->value(), 0.3f);
    EXPECT_FLOAT_EQ(SliderAt("sliderSfx")->value(), 0.8f);
    EXPECT_FALSE(ToggleAt("tgMuteBgm")->isOn());
    EXPECT_TRUE(ToggleAt("tgMuteSfx")->isOn());
    // The player is read again after the controls, because binding a slider or toggle could push
    // the control's own initial value into the player.
    EXPECT_FLOAT_EQ(CAudioPlayer::volumeBgm(), 0.3f);
    EXPECT_FLOAT_EQ(CAudioPlayer::volumeSfx(), 0.8f);
    EXPECT_FALSE(CAudioPlayer::isBgmMute());
    EXPECT_TRUE(CAudioPlayer::isSfxMute());

    const auto dragged = driver.DragSlider(Path("sliderBgm"), 0.7f);
    ASSERT_TRUE(dragged) << dragged.detail;
    // A drag places the handle by pointer position, so the volume is only compared to within 0.02,
    // while the values shown on opening must match as floats.
    EXPECT_NEAR(CAudioPlayer::volumeBgm(), 0.7f, 0.02f);
    ASSERT_TRUE(driver.Click(Path("tgMuteBgm")));
    EXPECT_TRUE(CAudioPlayer::isBgmMute());
}

// Binding ends with the switch equal to the toggle: the toggle must first show the stored
// switch, or a stored "off" would come back on.
TEST_F(SettingsListTest, AStoredOffStaysOffWhenTheSettingsOpen) {
    stored = false;
    Open("btnConfig");
    EXPECT_FALSE(ToggleAt("tgNotificationOn")->isOn());
    EXPECT_TRUE(ToggleAt("tgNotificationOff")->isOn());
    EXPECT_FALSE(writes.empty());  // the binding ran
    EXPECT_FALSE(stored);
    // One click has to move three things together: this toggle goes on, the stored switch follows
    // and the opposite toggle goes off.
    ASSERT_TRUE(driver.Click(Path("tgNotificationOn")));
    EXPECT_TRUE(stored);
    EXPECT_FALSE(ToggleAt("tgNotificationOff")->isOn());
}

// Relies on stored starting as true in the fixture, so nothing is set before the panel opens.
TEST_F(SettingsListTest, AStoredOnStaysOnAndTheOffToggleSwitchesItOff) {
    Open("btnConfig");
    EXPECT_TRUE(ToggleAt("tgNotificationOn")->isOn());
    EXPECT_FALSE(ToggleAt("tgNotificationOff")->isOn());
    EXPECT_TRUE(stored);
    ASSERT_TRUE(driver.Click(Path("tgNotificationOff")));
    EXPECT_FALSE(stored);
    EXPECT_FALSE(ToggleAt("tgNotificationOn")->isOn());
}

TEST_F(SettingsListTest, LoadBringsBackTheSavedGameOnly) {
    wallet().gold.setValue(BigInteger(1000));
    mart->status()._items[0].level.set(1);
    CAudioPlayer::set_volumeBgm(0.4f);
    Open("btnConfig");
    ASSERT_TRUE(driver.Click(Path("btnSave")));
    // Taken before gold is raised to 5000, so if that change also counts as income, the load has
    // to undo it.
    const BigInteger income = wallet().totalIncome.value();

    wallet().gold.setValue(BigInteger(5000));  // played on after the save
    // Each kind of state moves away from its saved value: the item level from 1 to 3, a worker to
    // hired, the volume from 0.4 to 0.9. A load that missed one of them would show below.
    mart->status()._items[0].level.set(3);
    mart->workers()[1]->set_isHired(true);
    CAudioPlayer::set_volumeBgm(0.9f);
    // The second press loads over a state that is already restored. It must give the same result,
    // so a load may neither use up the save nor add to what is there.
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(driver.Click(Path("btnLoad")));
        EXPECT_EQ(wallet().gold.value(), BigInteger(1000)) << press;
        EXPECT_EQ(wallet().totalIncome.value(), income);
        EXPECT_EQ(mart->status()._items[0].level.value(), 1);
        EXPECT_FALSE(mart->workers()[1]->isHired());
        EXPECT_FLOAT_EQ(CAudioPlayer::volumeBgm(), 0.4f);
        // The panel stays open during the load, so the slider has to be refreshed along with the
        // player's volume.
        EXPECT_FLOAT_EQ(SliderAt("sliderBgm")->value(), 0.4f);
        // The hire cost depends on the number of workers. With the worker hired after the save
        // gone again, the cost must match one computed from the restored count.
        EXPECT_EQ(
            mart->status().hireCost.value(),
            GlobalUtility::GetHireCost(mart->status().primaryHireCost,
                                       mart->status().hireCostPerAmount, mart->workerCount()));
    }
}

TEST_F(SettingsListTest, ErasingAsksFirstAndCancelGoesBack) {
    Open("btnConfig");
    wallet().gold.setValue(BigInteger(77));
    ASSERT_TRUE(driver.Click(Path("btnClearData")));
    // The menu tree gets a few frames to finish the switch before its current node is read.
    driver.RunFrames(3);
    EXPECT_EQ(screen.tree->curNode(), screen.menus.clearData);
    ASSERT_TRUE(driver.Click("Canvas/pnClearData/pnWindow/btnCancel"));
    driver.RunFrames(3);
    EXPECT_EQ(screen.tree->curNode(), screen.menus.config);
    // The amount set before the dialog opened is still there, so neither asking nor cancelling
    // erased anything.
    EXPECT_EQ(wallet().gold.value(), BigInteger(77));
}
