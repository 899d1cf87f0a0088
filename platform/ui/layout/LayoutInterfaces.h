#pragma once
// The roles in automatic layout.
//
// A layout element reports the sizes it would like per axis: minimum, preferred and flexible
// (a share of leftover space; 0 = none), with a priority that decides which of several
// elements on one object speaks (-1 for a size = no opinion). A layout controller sets sizes
// and positions: self controllers (a content size fitter) their own rectangle, layout groups
// their children. A rebuild runs, per axis, horizontal first: the elements' input passes
// bottom up (children before parents), then the controllers top down.

namespace engine::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Sets the size of its own rectangle.
class ILayoutSelfController : public ILayoutController {};

// Sets the sizes and positions of its children.
class ILayoutGroup : public ILayoutController {};

// A child that its layout group leaves alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine::ui
