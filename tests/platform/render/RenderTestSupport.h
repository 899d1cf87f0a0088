#pragma once
// A headless engine drawn on SDL's software renderer into a surface the test reads back, with
// the real font measuring layout, and helpers for the scenes tests draw.

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlHandles.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextLayout.h"
#include "platform/resources/Texture.h"
#include "platform/ui/UiTestSupport.h"

using SurfacePtr = engine::SdlSurface;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    // Sum of the colour differences, with alpha left out: (255,0,0,255) against (250,5,0,0) gives
    // 10.
    int distance(const Rgba& o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
};

class RenderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::InstallFontMeasurer();
        // The window sets linear filtering for the whole process, and the software renderer
        // stretches linearly through a temporary surface on every copy: pin nearest, so a test's
        // pixels and allocations do not depend on whether a window was opened before it.
        const char* scale = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        _scaleQuality = scale ? scale : "";
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        Target(1080, 1920);
    }
    void TearDown() override {
        drawer.reset();
        software.reset();
        surface.reset();
        engine::ui::Text::SetMeasurer({});
        if (_scaleQuality.empty())
            SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        else
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, _scaleQuality.c_str());
        UiTest::TearDown();
    }

    // A fresh output of this many pixels (the canvas letterboxed into it).
    void Target(int width, int height) {
        // The new engine renderer starts with an empty text cache and fresh counters; pointers
        // taken from the old one are dead.
        drawer.reset();
        software.reset();
        // RGBA32 means the bytes R, G, B, A in memory on either endianness, which is what Pixel
        // reads.
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        software.reset(SDL_CreateSoftwareRenderer(surface.get()));
        drawer = std::make_unique<engine::Renderer>(software.get());
    }

    void Draw() {
        engine::ui::UiSystem::UpdateLayout();
        drawer->Draw();
        // SDL may batch draw commands; until the flush the surface can lack them.
        SDL_RenderFlush(software.get());
    }

    Rgba Pixel(int x, int y) const {
        // Rows are pitch bytes apart, which may exceed width * 4. The point must lie inside the
        // surface.
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The output pixel showing a logical canvas point.
    Rgba PixelAt(engine::Vector2 logical) const {
        // Logical y grows upwards, so at 1080 x 1920 a y of 0 maps to row 1920, one past the last.
        const engine::Vector2 w = drawer->letterbox().ToWindow(logical);
        return Pixel(static_cast<int>(w.x), static_cast<int>(w.y));
    }
    // For looking at a failing scene.
    void Save(const std::string& name) const {
        IMG_SavePNG(surface.get(), (std::filesystem::temp_directory_path() / name).c_str());
    }

    static engine::Camera* MakeCamera(engine::Color background, float orthographicSize = 5) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->tag = std::string(engine::Camera::kMainCameraTag);
        go->transform().setPosition({0, 0, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = background;
        camera->orthographicSize = orthographicSize;
        return camera;
    }

    // An image of solid colour blocks, decoded as the resources decode a file.
    static std::shared_ptr<engine::Texture> MakeTexture(int width, int height,
                                                        std::vector<SDL_Color> columns) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        // Whole-pixel bands: width 10 with three colours gives bands of 3 and leaves the last
        // column unfilled. At least one colour is required.
        const int band = width / static_cast<int>(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            SDL_Rect r{static_cast<int>(i) * band, 0, band, height};
            const SDL_Color c = columns[i];
            SDL_FillRect(s.get(), &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        }
        // The process id keeps test processes running side by side from sharing a file.
        const auto file = std::filesystem::temp_directory_path() /
                          ("render_test_" + std::to_string(getpid()) + ".bmp");
        SDL_SaveBMP(s.get(), file.c_str());
        std::vector<std::uint8_t> bytes;
        if (FILE* f = std::fopen(file.c_str(), "rb")) {
            // An int, so that the byte 0xFF stays distinct from EOF.
            int c;
            while ((c = std::fgetc(f)) != EOF)
                bytes.push_back(static_cast<std::uint8_t>(c));
            std::fclose(f);
        }
        std::filesystem::remove(file);
        std::string error;
        return engine::Texture::Decode("blocks", bytes, error);
    }

    SurfacePtr surface;
    engine::SdlRenderer software;
    std::unique_ptr<engine::Renderer> drawer;

private:
    std::string _scaleQuality;
};
