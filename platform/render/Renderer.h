#pragma once
// Draws the loaded scenes on an SDL renderer, at the output's real pixel size:
//   1. the portrait canvas letterboxed into the output (black bars);
//   2. cameras by depth: each clears its viewport and draws, by sorting layer then order,
//      the sprites of its culling mask and the canvases it shows (camera and world modes);
//      a sprite beneath a canvas draws with that canvas instead, in hierarchy order, sized
//      as an image of its pixels would be;
//   3. overlay canvases by sorting order, on top.
// Inside a canvas, controls draw in hierarchy order: images (sprite, slicing, fill), texts
// (rasterised at the size they are shown, through the text cache), tinted by the state of
// the control they belong to, faded by canvas groups and clipped by masks. An image whose
// transform turns it in the screen plane draws turned about its pivot. A nested canvas
// that overrides sorting draws in its own place. The control with keyboard focus gets an
// outline when the keyboard moved it there.
//
// What nothing changed in draws from caches: a frame like the last allocates nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/object/Object.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class Camera;
class GameObject;
class SpriteRenderer;
class TextCache;
class TextureStore;

namespace ui {
class Canvas;
class Graphic;
class Image;
class Text;
}  // namespace ui

class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame of the loaded scenes into the whole output (the caller presents it).
    void Draw();

    // How the canvas sits in the output, as of the last Draw.
    const Letterbox& letterbox() const { return _box; }
    TextCache& textCache() { return *_texts; }
    // Textures made so far, for texts and images together.
    std::uint64_t texturesCreated() const;

    // The control under the mouse (nullptr: none) and whether keyboard focus is shown.
    void set_hovered(GameObject* object);
    void set_focusVisible(bool visible) { _focusVisible = visible; }

    // The tint of a control in each selection state (normal, highlighted, pressed, selected,
    // disabled).
    static Color StateTint(int selectionState);

    // In a canvas, one unit of a sprite spans this many canvas units: a sprite of the default
    // 100 pixels per unit shows at its pixel size, as an image would.
    static constexpr float kCanvasUnitsPerSpriteUnit = Sprite::kDefaultPixelsPerUnit;

private:
    // World to logical canvas points: p * scale + offset; clip in window pixels.
    struct View {
        float scale = 1;
        Vector2 offset;
        Rect clip;
    };
    struct Item {
        int layer;
        int order;
        std::uint32_t sequence;
        SpriteRenderer* sprite;  // or
        ui::Canvas* canvas;
    };
    struct Tint {
        const ui::Graphic* graphic;
        Color color;
    };

    void CollectTints();
    void DrawCamera(Camera& camera);
    void DrawItems(std::vector<Item>& items, const View& view);
    void DrawCanvas(ui::Canvas& canvas, const View& view);
    void DrawTree(GameObject& object, const ui::Canvas& canvas, const View& view);
    void DrawGraphic(ui::Graphic& graphic, const View& view);
    void DrawImage(ui::Image& image, const Rect& windowRect, Color color);
    // An image whose transform turns it in the screen plane, drawn turned (its whole sprite;
    // slicing and fills apply to upright images). False when it is upright.
    bool DrawTurnedImage(ui::Image& image, const View& view, Color color);
    SDL_Texture* WhiteTexture();
    void DrawRadial(SDL_Texture* texture, const SDL_Rect& src, const Rect& dst, Color color,
                    Vector2 centre, float start, float direction, float sweep);
    void DrawText(ui::Text& text, const Rect& windowRect, float pixelsPerUnit, Color color);
    // unitScale: view units per world unit of the sprite (1 for cameras).
    void DrawSprite(SpriteRenderer& sprite, const View& view, float unitScale = 1);
    void DrawFocus();
    View CameraView(const Camera& camera) const;
    Rect ToWindow(const View& view, const Rect& world) const;
    void SetClip(const Rect& windowRect);
    void FillRect(const Rect& windowRect, Color color);
    void Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);

    SDL_Renderer* _renderer;
    std::unique_ptr<TextCache> _texts;
    std::unique_ptr<TextureStore> _images;
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const;
    };
    std::unique_ptr<SDL_Texture, TextureDeleter> _white;
    Letterbox _box;
    Rect _canvasRect;
    Rect _clip{-1, -1, -1, -1};
    std::vector<Camera*> _cameras;
    std::vector<Item> _items;
    std::vector<Item> _overlays;
    std::vector<Tint> _tints;
    Ref<GameObject> _hovered;
    bool _focusVisible = false;
    bool _focusFound = false;
    Rect _focusRect;
};

}  // namespace engine
