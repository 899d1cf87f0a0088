// idlemart-full-shop OUT_DIR: writes OUT_DIR/save.db, the save of a shop that has bought
// everything: every worker hired, every mart item and every worker row at its maximum level,
// and a large stock of both jars. The game itself plays the purchases (through the economy
// operations the upgrade lists' buttons call) and saves at quit, so the save holds exactly the
// keys and types the game writes. Run it again after the save's keys or the shop's data change.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "bench/FullShop.h"
#include "core/bignum/BigInteger.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"

namespace {

// Enough for many hours of jars used back to back (60 s each).
constexpr int kJarStock = 1000000;

// Buys every level the lists offer; false when a purchase the gold should cover is refused.
bool BuyEverything(zuGame& game) {
    zuMart& mart = *game.currentMart();
    // More than everything costs: purchases never run out of gold.
    game.player()->status().gold.setValue(BigInteger::Parse("1" + std::string(60, '0')));
    for (const auto& ref : mart.workers())
        if (zuWorker* worker = ref.get(); worker && !worker->isHired() && !mart.TryHire(*worker))
            return false;
    auto& items = mart.status()._items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto& item = items[static_cast<std::size_t>(i)];
        if (item.level.value() == 0 && item.maxLevel > 0 && !mart.TryBuy(i)) return false;
        while (item.level.value() < item.maxLevel)
            if (!mart.TryUpgrade(i)) return false;
    }
    for (const auto& ref : mart.workers()) {
        zuWorker* worker = ref.get();
        if (!worker) continue;
        auto& rows = worker->status()._items;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            while (rows[static_cast<std::size_t>(r)].level.value() <
                   rows[static_cast<std::size_t>(r)].maxLevel)
                if (!worker->TryUpgrade(r)) return false;
    }
    game.AddFreePurpleJar(kJarStock);
    game.AddFreeGoldJar(kJarStock);
    // Round sums to start from, the same at every regeneration (the spent gold counted as
    // income above: the total is set back to what the gold says).
    const BigInteger start = BigInteger::Parse("1" + std::string(15, '0'));
    game.player()->status().gold.setValue(start);
    game.player()->status().totalIncome.setValue(start);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: idlemart-full-shop OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        fullshop::FolderCopy scratch({});
        {
            fullshop::Session session(scratch.path(), 1);
            if (!BuyEverything(session.game())) {
                std::fprintf(stderr, "idlemart-full-shop: a purchase was refused\n");
                return 1;
            }
        }  // quitting saves
        std::filesystem::create_directories(out);
        std::filesystem::copy_file(scratch.path() / "save.db", out / "save.db",
                                   std::filesystem::copy_options::overwrite_existing);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "idlemart-full-shop: %s\n", e.what());
        return 1;
    }
    std::printf("%s\n", (out / "save.db").c_str());
    return 0;
}
