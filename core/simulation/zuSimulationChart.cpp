#include "core/simulation/zuSimulationChart.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/bignum/BigInteger.h"
#include "core/simulation/zuSimulation.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/SdlHandles.h"
#include "ui/lists/zuUiAmount.h"

namespace zuSimulationChart {

namespace {

using Surface = engine::SdlSurface;

constexpr SDL_Color kBackground{250, 250, 247, 255};
constexpr SDL_Color kInk{40, 40, 40, 255};
constexpr SDL_Color kGrid{222, 222, 216, 255};
constexpr SDL_Color kGold{212, 150, 0, 255};
constexpr SDL_Color kTotal{47, 111, 214, 255};
constexpr SDL_Color kPerMinute{46, 158, 91, 255};
constexpr SDL_Color kHire{200, 50, 50, 255};
constexpr SDL_Color kUpgrade{150, 150, 150, 255};

// The plot's rectangle inside the picture: room for the amount labels on the left, the
// heading and legend above, the time labels and the purchase strip below.
constexpr int kLeft = 120;
constexpr int kRight = kWidth - 30;
constexpr int kTop = 80;
constexpr int kBottom = kHeight - 110;
constexpr int kStripTop = kBottom + 42;  // purchases, below the time labels
constexpr int kStripHeight = 26;

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// log10 of an amount, an amount below 1 drawn at 1 (the axis starts there).
double Decades(const BigInteger& amount) {
    return amount.Sign() > 0 ? BigInteger::Log10(amount) : 0.0;
}

class Canvas {
public:
    Canvas(SDL_Renderer* renderer, TTF_Font* font, TTF_Font* heading)
        : _renderer(renderer), _font(font), _heading(heading) {}

    void Color(SDL_Color c) { SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a); }
    void Line(float x0, float y0, float x1, float y1) {
        SDL_RenderDrawLineF(_renderer, x0, y0, x1, y1);
    }
    void Fill(int x, int y, int w, int h) {
        const SDL_Rect r{x, y, w, h};
        SDL_RenderFillRect(_renderer, &r);
    }
    // Two pixels wide, so the series read at a glance.
    void Polyline(const std::vector<SDL_FPoint>& points) {
        if (points.size() < 2) return;
        SDL_RenderDrawLinesF(_renderer, points.data(), static_cast<int>(points.size()));
        std::vector<SDL_FPoint> below(points);
        for (SDL_FPoint& p : below)
            p.y += 1;
        SDL_RenderDrawLinesF(_renderer, below.data(), static_cast<int>(below.size()));
    }
    enum class Align { Left, Centre, Right };
    // Text with its vertical middle at y.
    void Text(const std::string& text, int x, int y, Align align, SDL_Color color,
              bool big = false) {
        TTF_Font* font = big ? _heading : _font;
        if (!font || text.empty()) return;
        Surface surface(TTF_RenderUTF8_Blended(font, text.c_str(), color));
        if (!surface) return;
        engine::SdlTexture texture(
            SDL_CreateTextureFromSurface(_renderer, surface.get()));
        if (!texture) return;
        SDL_Rect at{x, y - surface->h / 2, surface->w, surface->h};
        if (align == Align::Centre) at.x -= surface->w / 2;
        if (align == Align::Right) at.x -= surface->w;
        SDL_RenderCopy(_renderer, texture.get(), nullptr, &at);
    }

private:
    SDL_Renderer* _renderer;
    TTF_Font* _font;
    TTF_Font* _heading;
};

// A round step that puts at most about `most` ticks on the time axis.
double TimeStep(double seconds, int most) {
    static constexpr double kSteps[] = {1,   2,    5,    10,   15,   30,    60,    120,  300,
                                        600, 900,  1800, 3600, 7200, 10800, 21600, 43200, 86400};
    for (double step : kSteps)
        if (seconds / step <= most) return step;
    return std::ceil(seconds / most / 86400) * 86400;
}

// h:mm for runs of an hour or more, m:ss below.
std::string TimeLabel(double seconds, bool hours) {
    const long s = std::lround(seconds);
    char text[32];
    if (hours)
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 3600, s / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

bool Write(const std::filesystem::path& file, std::span<const zuSimulationRow> rows,
           const std::string& title, std::string* error) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return Fail(error, SDL_GetError());
    engine::SdlRenderer renderer(
        SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return Fail(error, SDL_GetError());
    engine::FontLibrary& fonts = engine::FontLibrary::Get();
    TTF_Font* font = fonts.Open(nullptr, 15);
    TTF_Font* heading = fonts.Open(nullptr, 20);
    if (!font || !heading) return Fail(error, "no font for the chart's labels");
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    Canvas canvas(renderer.get(), font, heading);

    canvas.Color(kBackground);
    SDL_RenderClear(renderer.get());

    // Ranges: time from 0 to the last row, amounts from 1 to the next whole decade above all.
    const double end = rows.empty() ? 1 : std::max(rows.back().time, 1.0);
    double top = 1;
    for (const zuSimulationRow& row : rows)
        top = std::max({top, Decades(row.gold), Decades(row.totalIncome),
                        Decades(row.incomePerMinute)});
    const int decades = std::max(1, static_cast<int>(std::ceil(top - 1e-9)));
    const int decadeStep = std::max(1, (decades + 9) / 10);
    const int axisTop = (decades + decadeStep - 1) / decadeStep * decadeStep;
    auto xAt = [&](double t) {
        return static_cast<float>(kLeft + (kRight - kLeft) * std::clamp(t / end, 0.0, 1.0));
    };
    auto yAt = [&](double d) {
        return static_cast<float>(kBottom - (kBottom - kTop) * std::clamp(d / axisTop, 0.0, 1.0));
    };

    // Amount axis: one line per decade step, labelled in the game's notation.
    for (int d = 0; d <= axisTop; d += decadeStep) {
        const float y = yAt(d);
        canvas.Color(kGrid);
        canvas.Line(kLeft, y, kRight, y);
        const std::string label = zuUiAmount::Evaluate(BigInteger::Pow(BigInteger(10), d), 1, 1);
        canvas.Text(label, kLeft - 10, static_cast<int>(y), Canvas::Align::Right, kInk);
    }
    // Time axis.
    const bool hours = end >= 3600;
    const double step = TimeStep(end, 12);
    for (double t = 0; t <= end + 1e-6; t += step) {
        const float x = xAt(t);
        canvas.Color(kGrid);
        canvas.Line(x, kTop, x, kBottom);
        canvas.Text(TimeLabel(t, hours), static_cast<int>(x), kBottom + 16, Canvas::Align::Centre,
                    kInk);
    }
    canvas.Color(kInk);
    canvas.Line(kLeft, kTop, kLeft, kBottom);
    canvas.Line(kLeft, kBottom, kRight, kBottom);
    canvas.Text(hours ? "game time (h:mm)" : "game time (m:ss)", (kLeft + kRight) / 2,
                kBottom + 34, Canvas::Align::Centre, kInk);

    // Purchases: a tick each along the strip, hires taller and red.
    canvas.Text("purchases", kLeft - 10, kStripTop + kStripHeight / 2, Canvas::Align::Right, kInk);
    for (const zuSimulationRow& row : rows) {
        if (row.bought.empty()) continue;
        const bool hire = row.bought.starts_with("hire.");
        canvas.Color(hire ? kHire : kUpgrade);
        const float x = xAt(row.time);
        canvas.Line(x, static_cast<float>(kStripTop + (hire ? 0 : kStripHeight / 3)), x,
                    static_cast<float>(kStripTop + kStripHeight));
        if (hire) canvas.Line(x, kTop, x, kBottom);  // a hire changes the slope: show where
    }

    // The three series, every row in time order.
    std::vector<SDL_FPoint> gold, total, perMinute;
    for (const zuSimulationRow& row : rows) {
        const float x = xAt(row.time);
        gold.push_back({x, yAt(Decades(row.gold))});
        total.push_back({x, yAt(Decades(row.totalIncome))});
        perMinute.push_back({x, yAt(Decades(row.incomePerMinute))});
    }
    // Gold saws between each purchase and the next, so it goes beneath, half seen through.
    canvas.Color({kGold.r, kGold.g, kGold.b, 130});
    canvas.Polyline(gold);
    canvas.Color(kTotal);
    canvas.Polyline(total);
    canvas.Color(kPerMinute);
    canvas.Polyline(perMinute);

    // Heading and legend.
    canvas.Text(title, kLeft, 24, Canvas::Align::Left, kInk, true);
    struct Key {
        const char* name;
        SDL_Color color;
    };
    const Key keys[] = {{"gold", kGold},
                        {"total income", kTotal},
                        {"income per minute", kPerMinute},
                        {"hire", kHire},
                        {"upgrade", kUpgrade}};
    int x = kLeft;
    for (const Key& key : keys) {
        canvas.Color(key.color);
        canvas.Fill(x, 52, 22, 4);
        canvas.Text(key.name, x + 28, 54, Canvas::Align::Left, kInk);
        int w = 0;
        TTF_SizeUTF8(font, key.name, &w, nullptr);
        x += 28 + w + 26;
    }

    SDL_RenderFlush(renderer.get());
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0)
        return Fail(error, "cannot write " + file.string() + ": " + IMG_GetError());
    return true;
}

}  // namespace zuSimulationChart
