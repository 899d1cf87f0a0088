#pragma once
// The data notice: a pop-up on the game screen that tells the player what happened to their
// data files (DataNotices): a damaged file kept aside, a save that could not be written. Its
// watcher, on the always-active canvas, takes one notice at a time from the board and enters
// the dialog when nothing else is open over the game, so it never drops another dialog's
// request; the close button leaves it. Headless runs only print the notice's line, so by
// default the watcher does nothing there.

#include <string>
#include <string_view>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "ui/tree/CTreeUINodeBase.h"

namespace engine {
struct DataNotice;
}
namespace engine::ui {
class Text;
}
namespace CUtility {
class CTreeUIRoot;
}

class zuUiDataNotice : public CUtility::CTreeUINodeBase {
public:
    static constexpr std::string_view kTypeName = "zuUiDataNotice";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout value.
    engine::Ref<engine::ui::Text> _description;

    // The player's text of a notice: its language key's text with the kept file's name.
    static std::string TextOf(const engine::DataNotice& notice);
    // The language key of a notice's text.
    static std::string_view KeyOf(const engine::DataNotice& notice);

    // Shows the notice's text; entering and leaving are the base routines.
    void Fill(const engine::DataNotice& notice);
};

class zuUiDataNoticeWatch : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiDataNoticeWatch";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<CUtility::CTreeUIRoot> _tree;
    engine::Ref<zuUiDataNotice> _dialog;
    bool _onlyInWindow = true;

protected:
    void Update() override;
};
