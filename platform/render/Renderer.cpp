/*
 * Draws one frame of the world with SDL: cameras by depth, each with its sprites and canvases,
 * then the overlay canvases, then the focus frame. A position goes from world units through a View
 * (scale and offset) to logical points with y up, then through the letterbox to window pixels with
 * y down. Draw() must set up the letterbox, the clip and the sorted tints before anything else,
 * since the drawing methods read them. The focus rectangle is noted while the controls are drawn
 * and used at the end.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/app/Screen.h"
#include "platform/object/FindObjects.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextureStore.h"
#include "platform/resources/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// Clamped before the cast, so a colour above 1 stays at 255 instead of wrapping. 0.5 gives 127.5,
// rounded to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Rectangles that only touch do not overlap: {0, 0, 10, 10} and {10, 0, 5, 5} give false. On
// false, out is left as it was. out may be one of the inputs, because both are read before it is
// written; DrawGraphic relies on that.
bool Intersect(const Rect& a, const Rect& b, Rect& out) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

SDL_FRect ToSdl(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// A sprite's rectangle in its texture's rows, which count from the top (the sprite's from the
// bottom).
SDL_Rect TextureRect(const Sprite& sprite) {
    const Rect r = sprite.rect();
    // In a texture 256 high, a sprite at y 10 with height 40 starts at row 256 - 10 - 40 = 206.
    return {static_cast<int>(r.x), static_cast<int>(sprite.texture()->height() - r.y - r.height),
            static_cast<int>(r.width), static_cast<int>(r.height)};
}

// The modulation stays on the texture, and one texture serves many sprites or labels, so it has to
// be set before each draw.
void Modulate(SDL_Texture* texture, Color c) {
    SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.a));
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer)
    : _renderer(renderer),
      _texts(std::make_unique<TextCache>(renderer)),
      _images(std::make_unique<TextureStore>(renderer)) {
    // Room for an ordinary frame; the lists are cleared and refilled each time and keep their
    // capacity.
    _cameras.reserve(8);
    _items.reserve(256);
    _overlays.reserve(32);
    _tints.reserve(64);
    // Rules filled rectangles only; textures carry a blend mode of their own.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() = default;

void Renderer::TextureDeleter::operator()(SDL_Texture* t) const {
    SDL_DestroyTexture(t);
}

// The one-pixel texture of WhiteTexture() is not counted.
std::uint64_t Renderer::texturesCreated() const {
    return _texts->texturesCreated() + _images->texturesCreated();
}

void Renderer::set_hovered(GameObject* object) {
    _hovered = object;
}

// Factors to multiply a control's colour by, white meaning no change. Disabled also halves the
// alpha.
Color Renderer::StateTint(int state) {
    using S = ui::Selectable::SelectionState;
    switch (static_cast<S>(state)) {
        case S::Highlighted:
            return {0.88f, 0.88f, 0.88f, 1};
        case S::Pressed:
            return {0.7f, 0.7f, 0.7f, 1};
        case S::Selected:
            return {0.96f, 0.96f, 0.96f, 1};
        case S::Disabled:
            return {0.6f, 0.6f, 0.6f, 0.5f};
        case S::Normal:
        default:
            return Color::white();
    }
}

void Renderer::Draw() {
    int w = 0, h = 0;
    // Asked every frame, since the window may have been resized; the letterbox follows at once.
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    _box = Letterbox::Fit(w, h, Screen::width(), Screen::height());
    _canvasRect = _box.canvasInWindow();
    // The next line changes SDL's clip without SetClip(), so _clip gets a rectangle no caller asks
    // for. Otherwise SetClip() could take the canvas for already set and skip it.
    _clip = {-1, -1, -1, -1};
    SDL_RenderSetClipRect(_renderer, nullptr);
    // This black is what the letterbox bars show: everything drawn later is clipped to the canvas.
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    SetClip(_canvasRect);
    CollectTints();
    // Set again only if the selected control's graphic is drawn, so a hidden control gets no focus
    // frame.
    _focusFound = false;

    _cameras.clear();
    for (Component* c : World::Get().components()) {
        auto* camera = dynamic_cast<Camera*>(c);
        if (camera && detail::Findable(*camera, false) && camera->enabled())
            _cameras.push_back(camera);
    }
    // Lower depth first, so a camera with a higher one paints over it.
    std::sort(_cameras.begin(), _cameras.end(),
              [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : _cameras)
        DrawCamera(*camera);

    // Overlay canvases (and camera canvases without a camera) over everything.
    _overlays.clear();
    std::uint32_t sequence = 0;
    for (ui::Canvas* canvas : ui::Canvas::all()) {
        // A nested canvas without sorting of its own is reached by DrawTree from the canvas above
        // it; listing it here would draw it twice.
        if (!canvas->isRootCanvas() && !canvas->overrideSorting) continue;
        const ui::Canvas* root = canvas->rootCanvas();
        // A ScreenSpaceCamera canvas without a camera matches none in DrawCamera, so it has to be
        // taken here to be seen at all.
        const bool overlay =
            root->renderMode == ui::RenderMode::ScreenSpaceOverlay ||
            (root->renderMode == ui::RenderMode::ScreenSpaceCamera && !root->worldCamera);
        if (overlay)
            _overlays.push_back({0, canvas->effectiveSortingOrder(), sequence++, nullptr, canvas});
    }
    View screen;
    screen.clip = _canvasRect;
    DrawItems(_overlays, screen);
    DrawFocus();
    // Leaves SDL unclipped for whoever draws next. _clip no longer matches, which Draw() puts
    // right at its next start.
    SDL_RenderSetClipRect(_renderer, nullptr);
}

// Builds the list of graphics whose colour differs this frame because of their control's state.
void Renderer::CollectTints() {
    _tints.clear();
    GameObject* hovered = _hovered.get();
    for (ui::Selectable* s : ui::Selectable::allSelectables()) {
        const ui::Graphic* target = s->targetGraphic.get();
        if (!target) continue;
        auto state = s->currentSelectionState();
        // Hovering lifts only Normal and Selected; a pressed or disabled control keeps its own
        // look. The hovered object is often a child, such as the label of a button, hence the
        // IsChildOf test.
        if (hovered &&
            (state == ui::Selectable::SelectionState::Normal ||
             state == ui::Selectable::SelectionState::Selected) &&
            (hovered == &s->gameObject() || hovered->IsChildOf(&s->gameObject())))
            state = ui::Selectable::SelectionState::Highlighted;
        // Normal would multiply by white, so leaving it out changes nothing and keeps the list
        // short.
        if (state == ui::Selectable::SelectionState::Normal) continue;
        _tints.push_back({target, StateTint(static_cast<int>(state))});
    }
    // By address, the order the binary search in DrawGraphic needs.
    std::sort(_tints.begin(), _tints.end(),
              [](const Tint& a, const Tint& b) { return a.graphic < b.graphic; });
}

// Maps world units to logical points so that the camera's position lands in the middle of its
// viewport. Only the position is read, not the rotation.
Renderer::View Renderer::CameraView(const Camera& camera) const {
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    const Rect vp{camera.rect.x * sw, camera.rect.y * sh, camera.rect.width * sw,
                  camera.rect.height * sh};
    View view;
    // orthographicSize is half the visible height: a viewport 1920 high with size 5 gives 1920 /
    // 10 = 192 points per unit. A size of zero or less falls back to 1 and avoids the division.
    view.scale = camera.orthographicSize > 0 ? vp.height / (2 * camera.orthographicSize) : 1;
    const Vector3 eye = camera.transform().position();
    // With the camera at the origin and a full 1080 by 1920 viewport the offset is (540, 960), so
    // at 192 points per unit the world point (1, 0) comes to (732, 960).
    view.offset = {vp.x + vp.width / 2 - eye.x * view.scale,
                   vp.y + vp.height / 2 - eye.y * view.scale};
    // The viewport counts from the bottom left, so its top edge is y + height.
    const Vector2 topLeft = _box.ToWindow({vp.x, vp.y + vp.height});
    Rect inWindow{topLeft.x, topLeft.y, vp.width * _box.scale, vp.height * _box.scale};
    // A viewport wholly outside the canvas gets an empty clip, which makes DrawCamera return
    // early.
    if (!Intersect(inWindow, _canvasRect, view.clip)) view.clip = {0, 0, 0, 0};
    return view;
}

Rect Renderer::ToWindow(const View& view, const Rect& world) const {
    // The y axis turns over on the way, so the lower corner gets the larger y and the corners are
    // sorted again. At letterbox scale 0.5 without offsets, on a canvas 1920 high with an unscaled
    // view, {0, 0, 100, 50} becomes corners (0, 960) and (50, 935), thus {0, 935, 50, 25}.
    const Vector2 a = _box.ToWindow(world.min() * view.scale + view.offset);
    const Vector2 b = _box.ToWindow(world.max() * view.scale + view.offset);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Sets SDL's clip and remembers it in _clip, so repeated requests cost nothing. Copy() cuts by
// _clip, so a clip set on SDL directly must be matched by a reset of _clip, as in Draw().
void Renderer::SetClip(const Rect& r) {
    if (r.x == _clip.x && r.y == _clip.y && r.width == _clip.width && r.height == _clip.height)
        return;
    _clip = r;
    // Rounded outwards so that partly covered pixels stay: x 10.4 with width 5.2 becomes columns
    // 10 to 16.
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width));
    const int y1 = static_cast<int>(std::ceil(r.y + r.height));
    // An empty clip rectangle means "no clipping" to SDL: a one-pixel rectangle off the output.
    SDL_Rect clip =
        x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(_renderer, &clip);
}

void Renderer::Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    // Cut to the clip rectangle here: the software renderer's scaled copies that SDL clips
    // make temporary surfaces every time.
    Rect cut;
    // An empty destination fails the intersection too, so the divisions by dst.w and dst.h below
    // never meet zero.
    if (!Intersect({dst.x, dst.y, dst.w, dst.h}, _clip, cut) || src.w <= 0 || src.h <= 0) return;
    if (cut.width == dst.w && cut.height == dst.h) {
        SDL_RenderCopyF(_renderer, texture, &src, &dst);
        return;
    }
    // Texture pixels per window pixel. For a source 100 wide drawn 200 wide from x 0 and clipped
    // to 50..150, sx is 0.5 and columns 25 to 75 are copied.
    const float sx = src.w / dst.w, sy = src.h / dst.h;
    const int x0 = src.x + static_cast<int>(std::floor((cut.x - dst.x) * sx));
    const int y0 = src.y + static_cast<int>(std::floor((cut.y - dst.y) * sy));
    const int x1 = src.x + static_cast<int>(std::ceil((cut.x + cut.width - dst.x) * sx));
    const int y1 = src.y + static_cast<int>(std::ceil((cut.y + cut.height - dst.y) * sy));
    // Rounding outwards may step past the source, where a neighbour in the same texture would
    // show, so the end is held at the source's edge. At least one pixel remains.
    const SDL_Rect part{x0, y0, std::max(1, std::min(x1, src.x + src.w) - x0),
                        std::max(1, std::min(y1, src.y + src.h) - y0)};
    const SDL_FRect to = ToSdl(cut);
    SDL_RenderCopyF(_renderer, texture, &part, &to);
}

// Not cut here as Copy() does; SDL's clip does it, so SetClip() has to come first. A colour with
// alpha below 1 blends with what is there.
void Renderer::FillRect(const Rect& r, Color color) {
    SDL_SetRenderDrawColor(_renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    const SDL_FRect f = ToSdl(r);
    SDL_RenderFillRectF(_renderer, &f);
}

void Renderer::DrawCamera(Camera& camera) {
    const View view = CameraView(camera);
    if (view.clip.width <= 0 || view.clip.height <= 0) return;
    SetClip(view.clip);
    // Skybox is drawn as the plain background colour. Depth and Nothing fill nothing, so the
    // picture of the cameras before stays visible.
    if (camera.clearFlags == CameraClearFlags::SolidColor ||
        camera.clearFlags == CameraClearFlags::Skybox) {
        Color bg = camera.backgroundColor;
        // Opaque, or the background would blend with the earlier picture instead of replacing it.
        bg.a = 1;
        FillRect(view.clip, bg);
    }
    _items.clear();
    std::uint32_t sequence = 0;
    for (Component* c : World::Get().components()) {
        auto* sprite = dynamic_cast<SpriteRenderer*>(c);
        if (!sprite || !sprite->sprite || !detail::Findable(*sprite, false) || !sprite->enabled())
            continue;
        // The & 31 keeps the shift within the mask's 32 bits. Layer 5 asks for bit 0x20.
        if (!(camera.cullingMask & (1u << (sprite->gameObject().layer & 31)))) continue;
        if (sprite->gameObject().GetComponentInParent<ui::Canvas>()) continue;  // drawn with it
        _items.push_back({sprite->sortingLayer, sprite->sortingOrder, sequence++, sprite, nullptr});
    }
    for (ui::Canvas* canvas : ui::Canvas::all()) {
        if (!canvas->isRootCanvas() && !canvas->overrideSorting) continue;
        const ui::Canvas* root = canvas->rootCanvas();
        // Stays null for an overlay canvas, which therefore matches no camera and is left to
        // Draw().
        const Camera* shownBy = nullptr;
        if (root->renderMode == ui::RenderMode::ScreenSpaceCamera)
            shownBy = root->worldCamera.get();
        else if (root->renderMode == ui::RenderMode::WorldSpace)
            shownBy = root->worldCamera ? root->worldCamera.get() : Camera::main();
        if (shownBy != &camera) continue;
        if (!(camera.cullingMask & (1u << (canvas->gameObject().layer & 31)))) continue;
        // Canvases join at sorting layer 0 and are numbered after the sprites, so at equal layer
        // and order a canvas covers a sprite.
        _items.push_back({0, canvas->effectiveSortingOrder(), sequence++, nullptr, canvas});
    }
    DrawItems(_items, view);
}

void Renderer::DrawItems(std::vector<Item>& items, const View& view) {
    // std::sort does not keep the order of equals; the sequence number decides ties, so items
    // cannot swap places from frame to frame.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    for (const Item& item : items) {
        // Set again for each item, because a masked graphic in the one before may have left a
        // smaller clip.
        SetClip(view.clip);
        if (item.sprite)
            DrawSprite(*item.sprite, view);
        else
            DrawCanvas(*item.canvas, view);
    }
}

void Renderer::DrawSprite(SpriteRenderer& renderer, const View& view, float unitScale) {
    const Sprite& sprite = *renderer.sprite;
    Rect world = renderer.bounds();
    if (unitScale != 1) {
        // The same corners with the sprite's units scaled, about its pivot.
        const Vector2 size = sprite.size() * unitScale;
        // A flipped sprite turns about its pivot: pivot.x 0.25 becomes 0.75, which keeps the pivot
        // at the same place on the screen.
        Vector2 pivot = sprite.pivot();
        if (renderer.flipX) pivot.x = 1 - pivot.x;
        if (renderer.flipY) pivot.y = 1 - pivot.y;
        // A sprite of 2 by 1 units at unitScale 100 with a centred pivot has its corners at (-100,
        // -50) and (100, 50) before the transform.
        const Vector3 a =
            renderer.transform().TransformPoint({-pivot.x * size.x, -pivot.y * size.y, 0});
        const Vector3 b = renderer.transform().TransformPoint(
            {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y, 0});
        world = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    const Rect window = ToWindow(view, world);
    const SDL_FRect dst = ToSdl(window);
    const int mirror = (renderer.flipX ? TextureStore::kHorizontal : 0) |
                       (renderer.flipY ? TextureStore::kVertical : 0);
    // Copy() cannot flip, so a flipped sprite is taken from a mirrored copy of its texture.
    SDL_Texture* texture = _images->Get(sprite.texture(), mirror);
    if (!texture) {
        // A sprite without pixels shows as its tinted rectangle.
        FillRect(window, renderer.color);
        return;
    }
    const Rect r = sprite.rect();
    const int texWidth = sprite.texture()->width(), texHeight = sprite.texture()->height();
    // Sprite rectangles count from the texture's bottom row; in a mirrored copy the
    // rectangle is mirrored too.
    SDL_Rect src{static_cast<int>(r.x), static_cast<int>(texHeight - r.y - r.height),
                 static_cast<int>(r.width), static_cast<int>(r.height)};
    // In a texture 100 wide, a rectangle at x 0 with width 30 lies at x 70 in the mirrored copy.
    if (renderer.flipX) src.x = texWidth - src.x - src.w;
    if (renderer.flipY) src.y = texHeight - src.y - src.h;
    Modulate(texture, renderer.color);
    Copy(texture, src, dst);
}

void Renderer::DrawCanvas(ui::Canvas& canvas, const View& view) {
    DrawTree(canvas.gameObject(), canvas, view);
}

// Draws an object before its children and the children in order, so later ones cover earlier ones.
// An inactive object hides its whole subtree; one with a disabled graphic still has its children
// drawn.
void Renderer::DrawTree(GameObject& object, const ui::Canvas& canvas, const View& view) {
    if (!object.activeSelf()) return;
    // The canvas being drawn is exempt from the test: if it overrides sorting it would otherwise
    // skip itself and show nothing.
    if (&object != &canvas.gameObject()) {
        // A nested canvas that sorts itself draws in its own place.
        if (const auto* nested = object.GetComponent<ui::Canvas>();
            nested && nested->enabled() && nested->overrideSorting)
            return;
    }
    if (auto* graphic = object.GetComponent<ui::Graphic>(); graphic && graphic->enabled())
        DrawGraphic(*graphic, view);
    // A sprite placed among the controls draws in the canvas's space, in hierarchy order,
    // its pixels counted as an image's are (a unit is the canvas's reference pixels per unit).
    if (auto* sprite = object.GetComponent<SpriteRenderer>();
        sprite && sprite->enabled() && sprite->sprite) {
        // The graphic just drawn may have left a mask's clip; sprites are cut by the view only.
        SetClip(view.clip);
        DrawSprite(*sprite, view, kCanvasUnitsPerSpriteUnit);
    }
    for (const auto& child : object.children())
        DrawTree(*child, canvas, view);
}

void Renderer::DrawGraphic(ui::Graphic& graphic, const View& view) {
    RectTransform& rt = graphic.rectTransform();
    const Rect window = ToWindow(view, rt.worldRect());
    Rect clip = view.clip;
    Rect mask;
    if (graphic.GetClipRect(mask)) {
        // The mask arrives in world space, so it goes through the same view as the graphic. clip
        // is input and output here.
        if (!Intersect(clip, ToWindow(view, mask), clip)) return;  // masked out entirely
    }
    Rect visible;
    // Text may run over its rectangle, so a rectangle out of view does not prove that the text is.
    const bool isText = dynamic_cast<ui::Text*>(&graphic) != nullptr;
    if (!isText && !Intersect(window, clip, visible)) return;
    SetClip(clip);

    Color color = graphic.color();
    // inheritedAlpha() replaces the colour's own alpha; the two are not multiplied.
    color.a = graphic.inheritedAlpha();
    // _tints is sorted by address, so this finds the graphic's tint, or the place where it would
    // be.
    const auto found =
        std::lower_bound(_tints.begin(), _tints.end(), &graphic,
                         [](const Tint& t, const ui::Graphic* g) { return t.graphic < g; });
    if (found != _tints.end() && found->graphic == &graphic) color = Multiply(color, found->color);
    // Noted before the alpha test below, so a selected control with a fully transparent graphic
    // still gets its focus frame.
    if (_focusVisible) {
        if (auto* es = ui::EventSystem::current()) {
            GameObject* selected = es->currentSelectedGameObject();
            if (selected && (selected == &graphic.gameObject())) {
                _focusFound = true;
                _focusRect = window;
            }
        }
    }
    if (color.a <= 0) return;

    if (auto* text = dynamic_cast<ui::Text*>(&graphic)) {
        // Window pixels per unit of the text's own rectangle: letterbox 0.5, view 1 and object
        // scale 2 give 1. The absolute value keeps it positive for mirrored objects.
        const float ppu = view.scale * _box.scale * std::abs(rt.lossyScale().x);
        DrawText(*text, window, ppu, color);
    } else if (auto* image = dynamic_cast<ui::Image*>(&graphic)) {
        // Upright images come back as false and take the ordinary path.
        if (!DrawTurnedImage(*image, view, color)) DrawImage(*image, window, color);
    }
}

bool Renderer::DrawTurnedImage(ui::Image& image, const View& view, Color color) {
    const auto corners = image.rectTransform().GetWorldCorners();
    auto toWindow = [&](const Vector3& p) {
        return _box.ToWindow(Vector2{p.x, p.y} * view.scale + view.offset);
    };
    // Corner 0 is the bottom left, 1 the top left and 3 the bottom right, so two edges from one
    // corner describe size, turn and mirroring.
    const Vector2 bottomLeft = toWindow(corners[0]);
    const Vector2 up = toWindow(corners[1]) - bottomLeft;
    const Vector2 right = toWindow(corners[3]) - bottomLeft;
    const float height = std::hypot(up.x, up.y), width = std::hypot(right.x, right.y);
    // An edge without length has no direction to take an angle from.
    if (width <= 0 || height <= 0) return false;
    // Upright: the up edge points straight up (window rows grow downwards) and the right edge
    // right; a half turn has no slant either, so the directions count too.
    constexpr float kStraight = 1e-4f;
    // The tolerance grows with the edge: one 200 pixels long may slant by 0.02 pixels and still
    // count as straight. An image mirrored sideways has right.x below 0 and so is drawn here.
    if (std::abs(up.x) <= kStraight * height && std::abs(right.y) <= kStraight * width &&
        up.y < 0 && right.x > 0)
        return false;

    const Sprite* sprite = image.sprite().get();
    SDL_Texture* texture = sprite ? _images->Get(sprite->texture()) : nullptr;
    SDL_Rect src{0, 0, 1, 1};
    if (texture) {
        src = TextureRect(*sprite);
    } else {
        texture = WhiteTexture();  // a plain colour turns as a tinted white pixel
        if (!texture) return false;
    }
    Modulate(texture, color);
    // Turned about the rectangle's centre, which is where the turn about the pivot put it.
    const Vector2 centre = bottomLeft + (up + right) * 0.5f;
    // SDL expects the unturned rectangle and turns it about its centre, as a null centre asks. An
    // up edge pointing right, (1, 0), gives atan2(1, 0), a clockwise quarter turn.
    const SDL_FRect dst{centre.x - width / 2, centre.y - height / 2, width, height};
    // SDL turns clockwise on the screen; the angle takes the unturned up (0, -1) onto up.
    const double degrees = std::atan2(up.x, -up.y) * 180.0 / 3.14159265358979323846;
    // Right and up crossed the other way round: the control is mirrored.
    const bool mirrored = right.x * up.y - right.y * up.x > 0;
    // Unmirrored, right (1, 0) and up (0, -1) cross to -1. Mirrored top to bottom, up is (0, 1):
    // the cross is 1 and the angle 180, and a horizontal flip with a half turn is just that
    // vertical mirroring.
    SDL_RenderCopyExF(_renderer, texture, &src, &dst, degrees, nullptr,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return true;
}

// Made on first use and kept. If SDL cannot make it, the caller gets nullptr and the next call
// tries again.
SDL_Texture* Renderer::WhiteTexture() {
    if (!_white) {
        SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (!t) return nullptr;
        const Uint32 white = 0xffffffffu;
        SDL_UpdateTexture(t, nullptr, &white, 4);
        // Blending lets the alpha set by Modulate() count.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        _white.reset(t);
    }
    return _white.get();
}

// Chooses a source and a destination rectangle, then draws them as nine pieces, whole, as a
// straight part or as a sector. Without a texture the same shapes are filled with the colour.
void Renderer::DrawImage(ui::Image& image, const Rect& window, Color color) {
    const Sprite* sprite = image.sprite().get();
    SDL_Texture* texture = sprite ? _images->Get(sprite->texture()) : nullptr;
    Rect dst = window;
    SDL_Rect src{0, 0, 0, 0};
    if (texture) {
        const Rect r = sprite->rect();
        src = TextureRect(*sprite);
        // Shrinks the longer side and centres the result: a square sprite in a 200 by 100
        // rectangle is drawn 100 wide, moved 50 to the right. A sliced image is meant to stretch,
        // so it is left alone.
        if (image.preserveAspect && r.width > 0 && r.height > 0 &&
            image.type != ui::Image::Type::Sliced) {
            const float aspect = r.width / r.height;
            if (dst.width / dst.height > aspect) {
                const float w = dst.height * aspect;
                dst.x += (dst.width - w) / 2;
                dst.width = w;
            } else {
                const float h = dst.width / aspect;
                dst.y += (dst.height - h) / 2;
                dst.height = h;
            }
        }
        Modulate(texture, color);
    }
    auto copy = [&](const SDL_Rect& s, const Rect& d) {
        const SDL_FRect f = ToSdl(d);
        if (texture)
            Copy(texture, s, f);
        else
            FillRect(d, color);
    };

    using Type = ui::Image::Type;
    using Fill = ui::Image::FillMethod;
    if (image.type == Type::Sliced && texture && sprite->border().width + sprite->border().x > 0) {
        // Nine pieces: corners keep their pixels, edges and middle stretch.
        const Rect b = sprite->border();  // left, bottom, right, top
        // A border pixel covers one logical point: 20 pixels at letterbox scale 0.5 take 10 window
        // pixels.
        const float scale = _box.scale;
        const int sx[4] = {src.x, src.x + static_cast<int>(b.x),
                           src.x + src.w - static_cast<int>(b.width), src.x + src.w};
        // Rows count from the top, so the top border (height) comes first and the bottom one (y)
        // last.
        const int sy[4] = {src.y, src.y + static_cast<int>(b.height),
                           src.y + src.h - static_cast<int>(b.y), src.y + src.h};
        const float dx[4] = {dst.x, dst.x + b.x * scale, dst.x + dst.width - b.width * scale,
                             dst.x + dst.width};
        const float dy[4] = {dst.y, dst.y + b.height * scale, dst.y + dst.height - b.y * scale,
                             dst.y + dst.height};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const SDL_Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
                const Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
                // A missing border gives an empty piece, and a rectangle smaller than its corners
                // a negative middle; both are passed over.
                if (s.w > 0 && s.h > 0 && d.width > 0 && d.height > 0) copy(s, d);
            }
        return;
    }
    if (image.type != Type::Filled || image.fillAmount() >= 1) {
        copy(src, dst);
        return;
    }
    const float amount = image.fillAmount();
    if (amount <= 0) return;
    if (image.fillMethod == Fill::Horizontal || image.fillMethod == Fill::Vertical) {
        const bool horizontal = image.fillMethod == Fill::Horizontal;
        // Origin 0 fills from the left (bottom), 1 from the right (top).
        const bool fromFar = image.fillOrigin == 1;
        SDL_Rect s = src;
        Rect d = dst;
        if (horizontal) {
            d.width = dst.width * amount;
            // The source is cut by the same share, so the picture is uncovered rather than
            // squeezed: at 0.25, 25 of 100 columns fill a quarter of the width.
            s.w = static_cast<int>(std::lround(src.w * amount));
            if (fromFar) {
                // Both rectangles keep their right edge, so the visible part stays where it is in
                // the full picture.
                d.x = dst.x + dst.width - d.width;
                s.x = src.x + src.w - s.w;
            }
        } else {
            d.height = dst.height * amount;
            s.h = static_cast<int>(std::lround(src.h * amount));
            if (!fromFar) {  // from the bottom: window rows grow downwards
                d.y = dst.y + dst.height - d.height;
                s.y = src.y + src.h - s.h;
            }
        }
        // A small amount can round to no source pixels at all. A plain colour does not use the
        // source and is drawn anyway.
        if (!texture || (s.w > 0 && s.h > 0)) copy(s, d);
        return;
    }
    // Radial fills turn around the centre, a corner (90) or an edge's middle (180).
    Vector2 centre{0.5f, 0.5f};
    float start = 0, sweep = 0;
    constexpr float kPi = 3.14159265f;
    // Keeps the index within the four entries of the tables below.
    const int origin = image.fillOrigin & 3;
    // Angles grow anticlockwise in a unit square with y up, so clockwise counts down.
    const float direction = image.fillClockwise ? -1.0f : 1.0f;
    if (image.fillMethod == Fill::Radial360) {
        constexpr float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
        start = starts[origin];
        sweep = 2 * kPi;
    } else {
        // The sector's range of angles [low, low + sweep]; clockwise fills start at its top.
        const bool half = image.fillMethod == Fill::Radial180;
        // For a half turn the origins are bottom, left, top, right; for a quarter, bottom left,
        // top left, top right, bottom right.
        constexpr Vector2 halfCentres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        constexpr Vector2 quarterCentres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // The same for both: each origin's range starts a quarter turn further.
        constexpr float lows[4] = {0, -kPi / 2, kPi, kPi / 2};
        centre = half ? halfCentres[origin] : quarterCentres[origin];
        sweep = half ? kPi : kPi / 2;
        const float low = lows[origin];
        // A clockwise quarter from the bottom left at amount 0.5 starts at 90 degrees and sweeps
        // 45, so it covers 90 down to 45.
        start = image.fillClockwise ? low + sweep : low;
    }
    DrawRadial(texture, src, dst, color, centre, start, direction, sweep * amount);
}

// A radial fill drawn as horizontal spans, one output row at a time: a sector crosses a row
// in at most two intervals, found between the row's ends and the crossings of the sector's two
// edges. (Triangles would cost the software renderer temporary surfaces every frame.)
void Renderer::DrawRadial(SDL_Texture* texture, const SDL_Rect& src, const Rect& dst, Color color,
                          Vector2 centre, float start, float direction, float sweep) {
    constexpr float kTwoPi = 6.2831853f;
    // Measures the angle from start in the fill's direction, wrapped to 0 up to a full turn. It
    // works in the unit square, not in pixels, so a 45 degree edge from a corner meets the
    // opposite corner whatever the proportions.
    auto inside = [&](float ux, float uy) {
        float rel = (std::atan2(uy - centre.y, ux - centre.x) - start) * direction;
        rel = std::fmod(rel, kTwoPi);
        if (rel < 0) rel += kTwoPi;
        return rel <= sweep;
    };
    if (!texture)
        SDL_SetRenderDrawColor(_renderer, Byte(color.r), Byte(color.g), Byte(color.b),
                               Byte(color.a));
    const float edges[2] = {start, start + direction * sweep};
    const int top = static_cast<int>(std::floor(dst.y));
    const int bottom = static_cast<int>(std::ceil(dst.y + dst.height));
    for (int py = top; py < bottom; ++py) {
        // The middle of the pixel row, measured from the bottom: for a rectangle at y 0 and 100
        // high, row 0 gives 0.995. A row whose middle lies outside is not drawn.
        const float v = 1 - ((static_cast<float>(py) + 0.5f) - dst.y) / dst.height;
        if (v < 0 || v > 1) continue;
        // The row's two ends, with room for one crossing of each edge.
        std::array<float, 4> cuts{0, 1, 0, 0};
        int n = 2;
        for (float a : edges) {
            const float sa = std::sin(a);
            // A level edge has no single crossing with a row, and would divide by zero.
            if (std::abs(sa) < 1e-6f) continue;
            const float t = (v - centre.y) / sa;
            const float x = centre.x + std::cos(a) * t;
            // Only t above 0 lies on the edge itself rather than on its extension behind the
            // centre. With the centre at (0.5, 0.5) and an edge straight up, the row at 0.75 is
            // cut at x 0.5 and the row at 0.25 is not.
            if (t > 0 && x > 0 && x < 1) cuts[n++] = x;
        }
        for (int a = 1; a < n; ++a)  // at most four: insertion sort
            for (int b = a; b > 0 && cuts[b] < cuts[b - 1]; --b)
                std::swap(cuts[b], cuts[b - 1]);
        for (int k = 0; k + 1 < n; ++k) {
            float u0 = cuts[k], u1 = cuts[k + 1];
            // Between two neighbouring cuts nothing changes, so the midpoint answers for the whole
            // interval.
            if (u1 - u0 < 1e-6f || !inside((u0 + u1) / 2, v)) continue;
            // Takes in the next intervals while they are inside too, so one stretch is drawn as
            // one span without a seam at the cut.
            while (k + 2 < n && inside((cuts[k + 1] + cuts[k + 2]) / 2, v))
                u1 = cuts[++k + 1];
            const SDL_FRect span{dst.x + u0 * dst.width, static_cast<float>(py),
                                 (u1 - u0) * dst.width, 1};
            if (!texture) {
                SDL_RenderFillRectF(_renderer, &span);
                continue;
            }
            const int sx0 = src.x + static_cast<int>(std::floor(u0 * src.w));
            const int sx1 = src.x + static_cast<int>(std::ceil(u1 * src.w));
            // At v 0 the product equals src.h, one row too far, hence the limit.
            const int sy = src.y + std::min(src.h - 1, static_cast<int>((1 - v) * src.h));
            const SDL_Rect piece{sx0, sy, std::max(1, sx1 - sx0), 1};
            Copy(texture, piece, span);
        }
    }
}

void Renderer::DrawText(ui::Text& text, const Rect& window, float ppu, Color color) {
    if (text.text().empty() || ppu <= 0) return;
    // The key holds what shapes the rendered text. Colour and position stay out of it, so fading
    // or moving a label reuses its texture.
    TextKey key;
    key.face = FontLibrary::Get().FaceId(text.font().get());
    if (key.face < 0) return;
    key.layoutSize = text.fontSize();
    // Size 30 at 0.5 pixels per unit is rendered at 15 pixels; a tiny label still gets 1.
    key.pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize() * ppu)));
    const RectTransform& rt = text.rectTransform();
    const Rect local = rt.rect();
    // Measured in the label's own units, like layoutSize, not in window pixels; 0 stands for no
    // wrapping.
    key.wrapWidth = text.horizontalOverflow == ui::Text::HorizontalWrap::Wrap
                        ? static_cast<int>(std::ceil(local.width))
                        : 0;
    key.lineSpacing = text.lineSpacing();
    key.alignment = static_cast<int>(text.alignment) % 3;
    key.richText = text.richText;
    key.text = text.text();
    const TextImage* image = _texts->Get(key);
    if (!image || !image->texture) return;
    int lines = image->lineCount;
    if (text.verticalOverflow == ui::Text::VerticalWrap::Truncate && image->lineHeight > 0) {
        // Only whole lines that fit the rectangle (always the first).
        const int fit = static_cast<int>(std::floor(window.height / image->lineHeight + 0.05f));
        // The 0.05 forgives a rectangle slightly too low: 89 pixels with lines of 30 give 2.97 +
        // 0.05, so 3 lines show.
        lines = std::clamp(fit, 1, image->lineCount);
    }
    const int shownHeight =
        lines == image->lineCount
            ? image->height
            : std::min(image->height, static_cast<int>(std::ceil(image->lineHeight * lines)));
    // The fractions share out the spare room: 0.5 puts a text 120 wide in a rectangle of 200 at
    // 40. A text 260 wide has -60 to spare and sticks out by 30 on both sides.
    const float hx = ui::HorizontalFraction(text.alignment);
    const float vy = ui::VerticalFractionFromTop(text.alignment);
    // Whole pixels: the texture is drawn one to one, never rescaled.
    const SDL_FRect dst{std::round(window.x + (window.width - image->width) * hx),
                        std::round(window.y + (window.height - shownHeight) * vy),
                        static_cast<float>(image->width), static_cast<float>(shownHeight)};
    // Counted from the top of the texture, so truncation drops the last lines.
    const SDL_Rect src{0, 0, image->width, shownHeight};
    if (text.shadowColor.a > 0) {
        // The same texture, darkened by modulation: a shadow costs no texture of its own.
        Color shadow = text.shadowColor;
        // The shadow fades together with its text.
        shadow.a *= color.a;
        // The distance has y up and the window y down, hence the minus.
        const SDL_FRect under{dst.x + std::round(text.shadowDistance.x * ppu),
                              dst.y - std::round(text.shadowDistance.y * ppu), dst.w, dst.h};
        Modulate(image->texture, shadow);
        Copy(image->texture, src, under);
    }
    // Replaces the shadow's modulation on the shared texture.
    Modulate(image->texture, color);
    Copy(image->texture, src, dst);
}

void Renderer::DrawFocus() {
    if (!_focusVisible || !_focusFound) return;
    SetClip(_canvasRect);
    // 6 logical points but at least 2 pixels: scale 0.5 gives 3, scale 0.25 would give 1.5 and is
    // raised to 2.
    const float t = std::max(2.0f, 6 * _box.scale);
    const Rect r = _focusRect;
    const Color c{0.15f, 0.55f, 1, 0.95f};
    // Four bars outside the control, which stays uncovered. The top and bottom ones include the
    // corners and the side ones do not, so the slightly transparent bars never overlap.
    FillRect({r.x - t, r.y - t, r.width + 2 * t, t}, c);
    FillRect({r.x - t, r.y + r.height, r.width + 2 * t, t}, c);
    FillRect({r.x - t, r.y, t, r.height}, c);
    FillRect({r.x + r.width, r.y, t, r.height}, c);
}

}  // namespace engine
