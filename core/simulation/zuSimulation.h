#pragma once
// A balance run's record. The headless frame loop runs the game as always; after each frame
// Observe() takes a row every sampleEvery seconds of game time, the autoplay player adds one
// per purchase, and Finish() writes simulation.csv and simulation.png to the output folder.
// It only reads the game, so a run with it ends exactly where the same run without it does.
//
// CSV columns: time (game seconds), gold, totalIncome, incomePerMinute (decimal integers),
// then bought, level, cost, filled on purchase rows only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bignum/BigInteger.h"

class zuAutoplay;
class zuMart;
struct zuOffer;

struct zuSimulationRow {
    double time = 0;
    BigInteger gold;
    BigInteger totalIncome;
    BigInteger incomePerMinute;
    // A purchase row: what, the level it led to and its price; empty `bought` otherwise.
    std::string bought;
    int level = 0;
    BigInteger cost;
};

class zuSimulation {
public:
    struct Options {
        double seconds = 3600;  // the run's length in game time, for the progress line
        double sampleEvery = 10;
        std::filesystem::path outDir;
        bool progress = true;  // a line on standard error once the run takes a while
        std::string title;     // the chart's heading
    };
    explicit zuSimulation(Options options);

    // Records the player's purchases.
    void Attach(zuAutoplay& player);
    // After every frame.
    void Observe();
    // A last row at the end time, then the two files; false with the reason in *error.
    bool Finish(std::string* error = nullptr);

    const std::vector<zuSimulationRow>& rows() const { return _rows; }
    std::filesystem::path csvPath() const { return _options.outDir / "simulation.csv"; }
    std::filesystem::path chartPath() const { return _options.outDir / "simulation.png"; }

    // The chart's heading for a run of this player.
    static std::string Title(const std::string& strategy, float tapsPerSecond, long long seed,
                             double seconds);
    // The rows as CSV text.
    static std::string ToCsv(const std::vector<zuSimulationRow>& rows);

private:
    zuSimulationRow sample(double time) const;
    void showProgress(double time, bool last);

    Options _options;
    std::vector<zuSimulationRow> _rows;
    double _nextSample = 0;
    std::chrono::steady_clock::time_point _startedAt;
    std::chrono::steady_clock::time_point _shownAt;
    bool _progressShown = false;
};
