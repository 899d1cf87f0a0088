#include "ui/panels/zuUiDataNotice.h"

#include "framework/runtime/Format.h"
#include "platform/loop/Engine.h"
#include "platform/save/DataNotices.h"
#include "platform/ui/Text.h"
#include "ui/panels/zuUiLayoutKit.h"
#include "ui/tree/CTreeUIRoot.h"

std::string_view zuUiDataNotice::KeyOf(const engine::DataNotice& notice) {
    using engine::DataFile;
    const bool damaged = notice.kind == engine::DataNotice::Kind::Damaged;
    switch (notice.file) {
        case DataFile::Save:
            return damaged ? "notice_save_damaged" : "notice_save_failed";
        case DataFile::StoreTransactions:
            return damaged ? "notice_transactions_damaged" : "notice_transactions_failed";
        case DataFile::Notifications:
            return damaged ? "notice_notifications_damaged" : "notice_notifications_failed";
    }
    return "notice_save_failed";
}

std::string zuUiDataNotice::TextOf(const engine::DataNotice& notice) {
    const std::string format = zuUiLayoutKit::Translate("{" + std::string(KeyOf(notice)) + "}");
    // The file's name only: the full path is in the line on standard error, and a long path
    // would crowd the dialog.
    const std::string kept = notice.keptAs.filename().string();
    try {
        return CUtility::Format(format, kept);
    } catch (const std::exception&) {
        return format;  // a translation with a broken placeholder still says something
    }
}

void zuUiDataNotice::Fill(const engine::DataNotice& notice) {
    if (engine::ui::Text* text = _description.get()) text->set_text(TextOf(notice));
}

void zuUiDataNoticeWatch::Update() {
    if (_onlyInWindow && engine::Engine::headless()) return;
    CUtility::CTreeUIRoot* tree = _tree.get();
    zuUiDataNotice* dialog = _dialog.get();
    if (!tree || !dialog) return;
    // Only over the bare game screen: the tree drops requests made during a transition, and
    // another dialog (the idle earnings) goes first.
    if (tree->isTransiting() || !tree->curNode() || tree->curNode() != tree->rootNode()) return;
    const auto notice = engine::DataNotices::TakePending();
    if (!notice) return;
    dialog->Fill(*notice);
    tree->Enter(dialog);
}
