#pragma once
// A scripted player: taps the act control and buys what the upgrade lists would let a player
// buy (no level past maxLevel, no hire of a hired worker), through the same economy operations
// the lists call. The balance check and the headless --autoplay run both play with it.
//
// Buying order: the next worker as soon as the gold allows, else the cheapest affordable
// upgrade among the mart's items and the hired workers' items (the first listed wins a tie).

#include <cstdint>

class zuGame;

class zuAutoPlayer {
public:
    explicit zuAutoPlayer(zuGame& game) : _game(game) {}

    void Tap();
    // One purchase; false when nothing is affordable.
    bool BuyOne();
    // Purchases until nothing is affordable; how many were made.
    int BuyAll();

    int hires() const { return _hires; }
    int upgrades() const { return _upgrades; }

private:
    zuGame& _game;
    int _hires = 0;
    int _upgrades = 0;
};
