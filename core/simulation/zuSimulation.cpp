/*
 * Collects rows about the running game in memory and writes them out once at the end. Observe adds
 * timed rows and the handler set by Attach adds purchase rows, both built by sample, so _rows
 * stays in the order things happened. Finish closes the record with a row for the end time, then
 * hands the same rows to ToCsv and to the chart. Game time decides when rows are taken, wall time
 * when the progress line is redrawn.
 */
#include "core/simulation/zuSimulation.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/autoplay/zuAutoplay.h"
#include "core/autoplay/zuOffers.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayer.h"
#include "core/simulation/zuSimulationChart.h"
#include "platform/time/Time.h"

namespace {

// A run shorter than this in wall time shows no progress line.
constexpr auto kQuietFor = std::chrono::seconds(2);
// The line is written at most this often.
constexpr auto kProgressEvery = std::chrono::milliseconds(250);

bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

zuSimulation::zuSimulation(Options options)
    : _options(std::move(options)), _startedAt(std::chrono::steady_clock::now()) {
    _shownAt = _startedAt;
}

// The handler captures this, so the simulation must outlive the player's last purchase.
void zuSimulation::Attach(zuAutoplay& player) {
    player.onPurchase = [this](const zuMart& mart, const zuOffer& offer) {
        zuSimulationRow row = sample(engine::Time::unscaledTime());
        row.bought = offer.name(mart);
        row.level = offer.level;
        row.cost = offer.cost;
        _rows.push_back(std::move(row));
    };
}

// Without a game, player or mart the matching fields keep their defaults, so a row can be taken at
// any point of the run.
zuSimulationRow zuSimulation::sample(double time) const {
    zuSimulationRow row;
    row.time = time;
    zuGame* game = zuGame::isCreated() ? zuGame::Instance() : nullptr;
    const zuPlayer* player = game ? game->player() : nullptr;
    const zuMart* mart = game ? game->currentMart() : nullptr;
    if (player) {
        row.gold = player->status().gold.value();
        row.totalIncome = player->status().totalIncome.value();
    }
    if (mart) row.incomePerMinute = zuOffers::IncomePerMinute(*mart);
    return row;
}

void zuSimulation::Observe() {
    const double now = engine::Time::unscaledTime();
    // A frame's time lands within a step of the mark; the small margin keeps 10.000 s from
    // being read as 9.999.
    if (now + 1e-6 >= _nextSample) {
        _rows.push_back(sample(now));
        // Skips every mark already passed, so a long frame gives one row: with marks 10 apart,
        // mark 10 and now 35, the next mark is 40. The margin matches the test above, or a mark
        // reached slightly early would be recorded twice. An interval of zero or less becomes 10,
        // as the loop would otherwise never end.
        while (_nextSample <= now + 1e-6)
            _nextSample += _options.sampleEvery > 0 ? _options.sampleEvery : 10;
    }
    showProgress(now, false);
}

void zuSimulation::showProgress(double time, bool last) {
    if (!_options.progress) return;
    const auto wall = std::chrono::steady_clock::now();
    if (!last && (wall - _startedAt < kQuietFor || wall - _shownAt < kProgressEvery)) return;
    // The closing line appears only if an earlier one did, so a short run prints nothing.
    if (last && !_progressShown) return;
    _shownAt = wall;
    _progressShown = true;
    const double share = _options.seconds > 0 ? 100.0 * time / _options.seconds : 0;
    const double elapsed = std::chrono::duration<double>(wall - _startedAt).count();
    std::fprintf(stderr, "\rsimulating: %.0f of %.0f s of game time (%.0f %%) in %.1f s%s", time,
                 _options.seconds, share, elapsed, last ? "\n" : "   ");
    std::fflush(stderr);
}

std::string zuSimulation::Title(const std::string& strategy, float tapsPerSecond,
                                long long seed, double seconds) {
    char text[160];
    // 5400 seconds read as "1.5 h"; a negative seed is left out. Text beyond the buffer is cut
    // off, not overrun.
    std::snprintf(text, sizeof text, "Idle Mart balance, %.4g h: %s autoplay, %g taps/s%s",
                  seconds / 3600, strategy.c_str(), static_cast<double>(tapsPerSecond),
                  seed >= 0 ? (", seed " + std::to_string(seed)).c_str() : "");
    return text;
}

std::string zuSimulation::ToCsv(const std::vector<zuSimulationRow>& rows) {
    std::string csv = "time,gold,totalIncome,incomePerMinute,bought,level,cost\n";
    char time[32];
    for (const zuSimulationRow& row : rows) {
        std::snprintf(time, sizeof time, "%.3f", row.time);
        csv += time;
        csv += ',' + row.gold.ToString() + ',' + row.totalIncome.ToString() + ',' +
               row.incomePerMinute.ToString() + ',';
        if (!row.bought.empty())
            csv += row.bought + ',' + std::to_string(row.level) + ',' + row.cost.ToString();
        else
            csv += ",,";
        // A timed row ends in three commas, one from above and two from the empty branch, which
        // keeps seven columns. Names are written unquoted, so they must not contain commas.
        csv += '\n';
    }
    return csv;
}

bool zuSimulation::Finish(std::string* error) {
    const double end = engine::Time::unscaledTime();
    // A purchase row at the end time does not count as the closing sample, so a plain row still
    // follows it.
    if (_rows.empty() || _rows.back().time != end || !_rows.back().bought.empty())
        _rows.push_back(sample(end));
    showProgress(end, true);

    std::error_code failure;
    std::filesystem::create_directories(_options.outDir, failure);
    if (failure)
        return Fail(error, "cannot make " + _options.outDir.string() + ": " + failure.message());
    {
        std::ofstream out(csvPath(), std::ios::binary | std::ios::trunc);
        out << ToCsv(_rows);
        // Closed before the check because buffered text may fail only when it is flushed.
        out.close();
        if (!out) return Fail(error, "cannot write " + csvPath().string());
    }
    return zuSimulationChart::Write(chartPath(), _rows, _options.title, error);
}
