#pragma once
// ui::View: the platform's view. A rectangle in its superview's coordinates
// that owns its subviews (shared_ptr) and knows its superview weakly, draws
// itself through drawRect() onto a Canvas, lays its subviews out in
// layoutSubviews(), and takes touches through hit-testing.
//
// Differences from the platform: there is no separate layer tree; the
// layer-ish properties (corner radius, border, transform) are on the view.
// Lifecycle hooks are protected virtuals called by non-virtual drivers.
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Canvas;
class GestureRecognizer;
class Window;
struct Touch;
class ViewController;

// How a subview follows its superview's size changes (the platform's
// autoresizing mask): the flexible parts of each axis share the change in
// proportion to their sizes.
namespace AutoresizingMask {
constexpr unsigned None = 0;
constexpr unsigned FlexibleLeftMargin = 1u << 0;
constexpr unsigned FlexibleWidth = 1u << 1;
constexpr unsigned FlexibleRightMargin = 1u << 2;
constexpr unsigned FlexibleTopMargin = 1u << 3;
constexpr unsigned FlexibleHeight = 1u << 4;
constexpr unsigned FlexibleBottomMargin = 1u << 5;
} // namespace AutoresizingMask

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    template<typename T = View, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) { return std::make_shared<T>(std::forward<Args>(args)...); }

    // Geometry. The frame is derived from centre, bounds size and transform,
    // like the platform's: with a transform set, frame is the bounding box.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    AffineTransform transform() const { return m_transform; }
    void setTransform(const AffineTransform& t);

    double left() const { return frame().origin.x; }
    double top() const { return frame().origin.y; }
    double right() const { return frame().maxX(); }
    double bottom() const { return frame().maxY(); }
    double centerX() const { return m_center.x; }
    double centerY() const { return m_center.y; }
    double width() const { return frame().size.width; }
    double height() const { return frame().size.height; }
    Point origin() const { return frame().origin; }
    Size size() const { return frame().size; }
    void setLeft(double x);
    void setTop(double y);
    void setRight(double right);   // moves the view so its right edge lies at `right`
    void setBottom(double bottom); // moves the view so its bottom edge lies at `bottom`
    void setCenterX(double x);
    void setCenterY(double y);
    void setWidth(double w);
    void setHeight(double h);
    void setOrigin(Point p);
    void setSize(Size s);

    // Tree.
    View* superview() const { return m_superview; }
    std::shared_ptr<View> superviewShared() const { return m_superview ? m_superview->weak_from_this().lock() : nullptr; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    // Overridable so that a view may leave in its own way (a sheet slides
    // out first and then calls the base). Moving a view to another parent
    // does not go through it.
    virtual void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOf(const View* view) const;
    Window* window() const;
    virtual Window* asWindow() { return nullptr; }
    std::shared_ptr<View> shared() { return shared_from_this(); }

    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }
    View* viewWithTag(int64_t tag);

    // Appearance.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    const Color& tintColor() const;
    void setTintColor(const Color& color);

    // Interaction.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool e) { m_exclusiveTouch = e; }
    // The deepest visible, interactive descendant containing `point` (in this
    // view's coordinates): hidden views, alpha below 0.01 and views with user
    // interaction off take no touches; a clipping view rejects points outside.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;
    Point convertPointTo(Point point, const View* view) const;   // nullptr: window/screen
    Point convertPointFrom(Point point, const View* view) const; // nullptr: window/screen
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;

    // Defined beside GestureRecognizer, which must know its view.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestures; }

    // Touches reach the hit view and travel up the responder chain when a
    // view does not handle them (the default passes them to the superview).
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

    // First responder (text input). The window keeps the one first responder.
    virtual bool canBecomeFirstResponder() const { return false; }
    // A responder may refuse to give up (a text input whose delegate says no).
    virtual bool canResignFirstResponder() { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<View> currentFirstResponder();
    // Keyboard input delivered to the first responder by the window shell.
    virtual void insertText(const std::string& text) { (void)text; }
    virtual void setMarkedText(const std::string& text) { (void)text; }
    virtual void deleteBackward() {}
    virtual void keyReturn() {}

    // The controller whose root view this is (set by the controller).
    ViewController* viewController() const { return m_viewController; }
    void setViewController(ViewController* vc) { m_viewController = vc; }

    // Layout.
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool v) { m_autoresizesSubviews = v; }
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    // Sized to fit, but no wider than maxWidth (a long text then cut).
    void sizeToFit(double maxWidth);
    virtual Size intrinsicContentSize() const { return { -1, -1 }; }

    // Drawing: the renderer calls draw() for each visible view, children
    // after parents, with the canvas in this view's bounds coordinates.
    // draw() paints background, drawRect() and border (ViewDrawing.cpp).
    void setNeedsDisplay();
    void draw(Canvas& canvas);

    // Visual changes anywhere bump this counter; the window shell redraws
    // when it moves.
    static uint64_t displayGeneration();
    static void bumpDisplayGeneration();

    // A name for debugging and test look-ups.
    const std::string& accessibilityIdentifier() const { return m_identifier; }
    void setAccessibilityIdentifier(std::string id) { m_identifier = std::move(id); }
    View* viewWithIdentifier(const std::string& id);
    virtual std::string className() const { return "View"; }

    // Values attached to the view under a key (the runtime's associated
    // objects): they live as long as the view. An empty value removes the
    // key.
    const std::any* associatedValue(const std::string& key) const;
    void setAssociatedValue(const std::string& key, std::any value);

protected:
    virtual void layoutSubviews() {}
    // Draws the view's own content. The base draws nothing, and draw()
    // learns from its running that the view draws nothing of its own, so
    // an override draws everything itself and never calls the base.
    virtual void drawRect(Canvas& canvas, const Rect& rect);
    // Where drawRect() may have drawn (bounds space), when the view knows a
    // bound; nothing for unknown. The canvas then keeps what it knows of
    // the pixels elsewhere.
    virtual std::optional<Rect> drawnArea(const Rect& bounds) const;
    // True when drawRect() keeps itself inside the rounded corners, so that
    // draw() need not clip a rounded view that has no subviews (a clip to a
    // rounded path costs a mask on every frame; a view that draws a kept,
    // rounded copy of its content does not need one).
    virtual bool roundsItsOwnCorners() const { return false; }
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }
    virtual void boundsDidChange(const Rect& old) { (void)old; }
    // After this view became or stopped being the first responder (also
    // when it lost the role by leaving the tree or being hidden).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

    std::vector<std::shared_ptr<GestureRecognizer>>& mutableGestureRecognizers() { return m_gestures; }

private:
    void attach(const std::shared_ptr<View>& view, size_t index);
    // keepFocus: a move to another superview in the same window, where a
    // focused input stays focused.
    void detachFromSuperview(bool keepFocus = false);
    void resizeSubviews(Size oldSize);
    void notifyMoveToWindow(Window* oldWindow);

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    // The owner. A plain pointer rather than a weak one, so that subviews
    // added in a constructor (where weak_from_this() is still empty) know
    // their parent; the parent clears it when the child leaves or the
    // parent goes.
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestures;
    ViewController* m_viewController = nullptr;
    int64_t m_tag = 0;
    bool m_hidden = false;
    double m_alpha = 1;
    Color m_backgroundColor = Color::clear();
    bool m_clipsToBounds = false;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    Color m_borderColor = Color::black();
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    bool m_opaque = false;
    bool m_hasTint = false;
    Color m_tintColor;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    bool m_needsLayout = true;
    unsigned m_autoresizingMask = AutoresizingMask::None;
    bool m_autoresizesSubviews = true;
    std::string m_identifier;
    Window* m_lastWindow = nullptr;
    std::map<std::string, std::any> m_associated;

private:
    // Set once the base drawRect() has run for this view: it draws nothing
    // of its own (ViewDrawing.cpp).
    bool m_drawsNothingItself = false;
    // Whether `view` (a subview, frame in its parent's bounds space), drawn
    // as it stands, paints every pixel of `area` opaquely.
    static bool paintsOver(const View& view, const Rect& area);
};

} // namespace ui
