// The balance run's files: the CSV's rows as written, and the chart as a PNG that decodes at
// its size with the series and the hire drawn, amounts far beyond 64 bits included.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/simulation/zuSimulation.h"
#include "core/simulation/zuSimulationChart.h"
#include "server/ServerHarness.h"

namespace {

zuSimulationRow Row(double time, const char* gold, const char* total, const char* perMinute,
                    std::string bought = {}, int level = 0, const char* cost = "0") {
    return {time,  BigInteger::Parse(gold), BigInteger::Parse(total), BigInteger::Parse(perMinute),
            bought, level, BigInteger::Parse(cost)};
}

TEST(SimulationCsv, SampleRowsLeaveThePurchaseColumnsEmpty) {
    const std::vector<zuSimulationRow> rows = {
        Row(0, "0", "0", "0"),
        Row(2.0333, "0", "10", "303", "mart.sellPrice", 1, "10"),
        Row(10, "123456789012345678901234567890", "2", "3", "hire.worker1", 2, "81000"),
    };
    EXPECT_EQ(zuSimulation::ToCsv(rows),
              "time,gold,totalIncome,incomePerMinute,bought,level,cost\n"
              "0.000,0,0,0,,,\n"
              "2.033,0,10,303,mart.sellPrice,1,10\n"
              "10.000,123456789012345678901234567890,2,3,hire.worker1,2,81000\n");
}

struct Pixels {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{nullptr, SDL_FreeSurface};
    SDL_Color at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
        SDL_Color c;
        SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // Pixels within a few steps of the colour, in columns [x0, x1).
    int count(SDL_Color want, int x0, int x1) const {
        int n = 0;
        for (int y = 0; y < surface->h; ++y)
            for (int x = x0; x < x1; ++x) {
                const SDL_Color c = at(x, y);
                if (std::abs(c.r - want.r) < 8 && std::abs(c.g - want.g) < 8 &&
                    std::abs(c.b - want.b) < 8)
                    ++n;
            }
        return n;
    }
};

Pixels Load(const std::filesystem::path& file) {
    Pixels p;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return p;
    p.surface.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    return p;
}

TEST(SimulationChart, DecodesAtItsSizeWithTheSeriesAndTheHireDrawn) {
    webtest::TempDir dir;
    std::vector<zuSimulationRow> rows;
    // Gold climbing 40 decades, the other two lines apart from it, over an hour, a hire at its middle.
    std::string amount = "1";
    for (int i = 0; i <= 40; ++i) {
        rows.push_back(Row(i * 90.0, amount.c_str(), (amount + "00").c_str(),
                           ("5" + amount).c_str()));
        if (i == 20) rows.push_back(Row(1800, amount.c_str(), amount.c_str(), "1", "hire.w1", 2));
        amount += "0";
    }
    const auto file = dir / "chart.png";
    std::string error;
    ASSERT_TRUE(zuSimulationChart::Write(file, rows, "test run", &error)) << error;
    const Pixels png = Load(file);
    ASSERT_TRUE(png.surface) << IMG_GetError();
    EXPECT_EQ(png.surface->w, zuSimulationChart::kWidth);
    EXPECT_EQ(png.surface->h, zuSimulationChart::kHeight);
    const int width = png.surface->w;
    // Gold is drawn half through over the background.
    EXPECT_GT(png.count({231, 199, 121, 255}, 0, width), 500) << "the gold line";
    EXPECT_GT(png.count({47, 111, 214, 255}, 0, width), 500) << "the total income line";
    // The hire's mark sits at the middle of the time axis, and only there.
    const int middle = (120 + (width - 30)) / 2;
    EXPECT_GT(png.count({200, 50, 50, 255}, middle - 2, middle + 3), 100);
    EXPECT_LT(png.count({200, 50, 50, 255}, middle + 10, width), 10);
}

TEST(SimulationChart, AnEmptyOrZeroRunStillDrawsAndAnUnwritablePathIsReported) {
    webtest::TempDir dir;
    std::string error;
    EXPECT_TRUE(zuSimulationChart::Write(dir / "empty.png", {}, "", &error)) << error;
    const std::vector<zuSimulationRow> zeros = {Row(0, "0", "0", "0"), Row(10, "0", "0", "0")};
    EXPECT_TRUE(zuSimulationChart::Write(dir / "zeros.png", zeros, "", &error)) << error;
    EXPECT_TRUE(Load(dir / "zeros.png").surface);

    EXPECT_FALSE(zuSimulationChart::Write(dir / "missing" / "chart.png", zeros, "", &error));
    EXPECT_NE(error.find("missing/chart.png"), std::string::npos) << error;
}

}  // namespace
