// The game's data tables read and checked together, as the start-up loads them.
//   input: settings NUL mart items NUL workers NUL worker items NUL customers
// Bad data gives zuGameDataError and nothing else; data that loads is within the checked bounds.
#include <string>

#include "core/data/GameData.h"
#include "fuzz/FuzzTarget.h"

IDLEMART_FUZZ_TARGET(game_data) {
    const auto pieces = idlemart::fuzz::SplitPieces(idlemart::fuzz::AsText(data, size), 5);
    zuGameDataLoader::Texts texts;
    texts.settings = std::string(pieces[0]);
    texts.martItems = std::string(pieces[1]);
    texts.workers = std::string(pieces[2]);
    texts.workerItems = std::string(pieces[3]);
    texts.customers = std::string(pieces[4]);
    try {
        const zuGameData loaded = zuGameDataLoader::Parse(texts);
        for (const zuMartItemConfig& item : loaded.mart.items)
            FUZZ_CHECK(item.maxLevel >= 1);
        for (const zuWorkerConfig& worker : loaded.workers)
            FUZZ_CHECK(worker.items.size() == 3);
        FUZZ_CHECK(loaded.game.autoSaveInterval > 0 && loaded.idle.maxIdleTime > 0 &&
                   loaded.queue.maxAmount >= 1);
    } catch (const zuGameDataError&) {
    }
    return 0;
}
