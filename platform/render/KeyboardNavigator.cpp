/*
 * Moves the UI selection by keyboard: Tab steps through the controls in reading order, and the
 * arrow keys jump to a near one in their direction. Navigate gathers the controls that pass
 * Reachable along with their screen centres, picks one from these by geometry alone, and hands it
 * to the event system. Nothing is kept between calls, so a changed layout takes effect at the next
 * key press.
 */
#include "platform/render/KeyboardNavigator.h"

#include <cmath>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/object/GameObject.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectUtility.h"
#include "platform/ui/Selectable.h"

namespace engine {

bool KeyboardNavigator::Reachable(const ui::Selectable& s, Vector2& centre) {
    ui::EventSystem* es = ui::EventSystem::current();
    const RectTransform* rect = s.gameObject().rectTransform();
    if (!es || !rect || !s.IsActive() || !s.IsInteractable() ||
        s.navigation == ui::Selectable::Navigation::None)
        return false;
    const Rect screen =
        ui::RectUtility::ScreenRect(*rect, ui::RectUtility::EventCameraFor(s.gameObject()));
    centre = screen.center();
    if (centre.x < 0 || centre.y < 0 || centre.x > Screen::width() || centre.y > Screen::height())
        return false;
    ui::PointerEventData probe(es);
    probe.position = centre;
    std::vector<ui::RaycastResult> hits;
    // Casts as if a pointer were at the centre, so a control covered there by something else is
    // left out.
    es->RaycastAll(probe, hits);
    if (hits.empty()) return false;
    const GameObject* top = hits.front().gameObject.get();
    // The topmost hit may be a child, such as a label on a button, and still counts as the
    // control.
    return top && (top == &s.gameObject() || top->IsChildOf(&s.gameObject()));
}

bool KeyboardNavigator::Navigate(KeyCode key, bool backwards) {
    Vector2 direction;
    switch (key) {
        case KeyCode::Tab:
            // Tab leaves the direction at zero; its branch below goes by reading order instead.
            break;
        case KeyCode::UpArrow:
            direction = {0, 1};
            break;
        case KeyCode::DownArrow:
            direction = {0, -1};
            break;
        case KeyCode::LeftArrow:
            direction = {-1, 0};
            break;
        case KeyCode::RightArrow:
            direction = {1, 0};
            break;
        default:
            return false;
    }
    ui::EventSystem* es = ui::EventSystem::current();
    if (!es) return false;
    struct Candidate {
        ui::Selectable* selectable;
        Vector2 centre;
    };
    std::vector<Candidate> candidates;
    for (ui::Selectable* s : ui::Selectable::allSelectables()) {
        Vector2 centre;
        if (Reachable(*s, centre)) candidates.push_back({s, centre});
    }
    if (candidates.empty()) return false;
    const GameObject* current = es->currentSelectedGameObject();
    const Candidate* from = nullptr;
    // Stays null when nothing is selected or the selected object is not reachable. The pointer
    // holds because candidates no longer grows.
    for (const auto& c : candidates)
        if (&c.selectable->gameObject() == current) from = &c;

    // Reading order: top to bottom, then left to right (rows within a few pixels are one row).
    auto before = [](const Candidate& a, const Candidate& b) {
        // Screen y grows upwards, so the larger y comes first. Centres at y 300 and 303 share a
        // row and are ordered by x.
        if (std::abs(a.centre.y - b.centre.y) > 4) return a.centre.y > b.centre.y;
        return a.centre.x < b.centre.x;
    };
    const Candidate* chosen = nullptr;
    if (key == KeyCode::Tab) {
        // The next after the current one in reading order, wrapping around.
        const Candidate* first = nullptr;
        for (const auto& c : candidates) {
            // Tracks the end of the order to wrap to: the earliest control, or the latest when
            // going backwards.
            const bool precedes = !first || (backwards ? before(*first, c) : before(c, *first));
            if (precedes) first = &c;
            if (!from || &c == from) continue;
            const bool after = backwards ? before(c, *from) : before(*from, c);
            if (!after) continue;
            // Of the controls past the current one, keeps the closest in order. With A, B, C and B
            // selected, Tab picks C; from C nothing follows, so the wrap gives A.
            if (!chosen || (backwards ? before(*chosen, c) : before(c, *chosen))) chosen = &c;
        }
        if (!chosen) chosen = first;
    } else {
        // With no starting point, an arrow key selects the first control in reading order,
        // whatever its direction.
        if (!from) {
            for (const auto& c : candidates)
                if (!chosen || before(c, *chosen)) chosen = &c;
        } else {
            // The nearest ahead, sideways distance weighing more than distance ahead.
            float best = 0;
            for (const auto& c : candidates) {
                if (&c == from) continue;
                const Vector2 d = c.centre - from->centre;
                const float ahead = d.x * direction.x + d.y * direction.y;
                // Drops controls behind or level with the current one, which a sideways offset
                // alone would otherwise let in.
                if (ahead <= 1) continue;
                const float side = std::abs(d.x * direction.y - d.y * direction.x);
                // Going right from (100, 100), a control at (200, 100) scores 100 and one at (150,
                // 140) scores 50 + 2 * 40 = 130, so the farther but aligned one wins.
                const float score = ahead + 2 * side;
                if (!chosen || score < best) {
                    chosen = &c;
                    best = score;
                }
            }
        }
    }
    // Reached when an arrow key finds nothing ahead; the selection stays where it was.
    if (!chosen) return false;
    es->SetSelectedGameObject(&chosen->selectable->gameObject());
    return true;
}

}  // namespace engine
