// ui.cpp - UI components, layout and the pointer-event service.
//
// Sections: enum names | layout | components | UiSystem (hit testing and
// pointer events) | registration.
#include "platform/ui.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/ui_internal.h"

namespace eng {

// ================================================================ enum names

const char* const EnumNames<ImageType>::names[] = {"simple", "sliced", "tiled", "filled"};
// A name's position in its table is the number read_enum() stores and write_enum() looks up, so
// reordering names would make them stand for other values.
const char* const EnumNames<FillMethod>::names[] = {"horizontal", "vertical", "radial_90", "radial_180",
                                                   "radial_360"};
const char* const EnumNames<TextAnchor>::names[] = {"upper_left",  "upper_center",  "upper_right",
                                                   "middle_left", "middle_center", "middle_right",
                                                   "lower_left",  "lower_center",  "lower_right"};
const char* const EnumNames<SliderDirection>::names[] = {"left_to_right", "right_to_left", "bottom_to_top",
                                                        "top_to_bottom"};

namespace detail {
// Accepts a name or its number and changes `v` only on success. A number outside 0..count-1, an
// unknown name and any other JSON type all end in the error below.
bool read_enum(const Json& j, int& v, const char* const* names, int count, LoadContext& c) {
  if (int i = -1; j.is_number_integer() && json_int(j, i)) {
    if (i >= 0 && i < count) {
      v = i;
      return true;
    }
  } else if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (int i = 0; i < count; ++i)
      if (s == names[i]) {
        v = i;
        return true;
      }
  }
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
  // For the image types this reads "expected one of simple, sliced, tiled, filled (or 0..3), got
  // ...".
  c.error("expected one of " + list + " (or 0.." + std::to_string(count - 1) + "), got " + j.dump());
  return false;
}
void write_enum(Json& out, int v, const char* const* names, int count) {
  if (v >= 0 && v < count) out = names[v];
  else out = v;
}
}  // namespace detail

// ================================================================ layout

namespace ui_detail {

// Starts the chain of placements: the rectangle is in canvas units, and to_screen turns those into
// pixels by the scale alone.
Placement canvas_placement(const Canvas& cv, int sw, int sh) {
  Placement p;
  p.canvas = &cv;
  p.scale = cv.scale_factor(sw, sh);
  p.rect = cv.canvas_rect(sw, sh);
  p.to_screen = Affine::scale(p.scale, p.scale);
  return p;
}

// Lays an object out inside its parent's rectangle. Anchors pick a span of the parent, size and
// aspect shape the result, and the pivot fixes the point it hangs from; the outcome is a rectangle
// around the pivot plus a transform to the screen.
Placement child_placement(const SceneObject& o, const Placement& parent) {
  Rect pr = parent.rect;
  const RectTransform* rt = o.get_component<RectTransform>();
  if (rt && rt->safe_area && parent.scale > 0) {
    // The margin is in pixels and the rectangle in canvas units: 24 pixels at scale 2 take 12
    // units. The cap of a quarter on each side leaves at least half the width.
    const float m = std::min(float(screen::safe_margin()) / parent.scale, pr.width * 0.25f);
    pr.x += m;
    pr.width -= 2 * m;
  }
  Vec2 psize{pr.width, pr.height};
  // Without a RectTransform the object fills its parent, with the pivot in the middle.
  Vec2 amin{0, 0}, amax{1, 1}, pivot{0.5f, 0.5f}, offset{}, grow{};
  float fit = 0;
  if (rt) {
    amin = rt->anchor_min;
    amax = rt->anchor_max;
    pivot = rt->pivot;
    offset = rt->anchored_position;
    grow = rt->size;
    fit = rt->fit_aspect;
  }
  Vec2 lo{pr.x + amin.x * psize.x, pr.y + amin.y * psize.y};
  Vec2 hi{pr.x + amax.x * psize.x, pr.y + amax.y * psize.y};
  // `size` is added to the anchored span. Both anchors at 0.5 give a span of 0, so a size of 200
  // is 200 wide; anchors 0 and 1 in a parent 800 wide with a size of -40 give 760.
  Vec2 size{hi.x - lo.x + grow.x, hi.y - lo.y + grow.y};
  // The largest rectangle of the asked shape inside the anchored one, about
  // the same pivot point (a round lens stays round on any screen).
  if (fit > 0 && size.x > 0 && size.y > 0) {
    // `fit` is width over height, and only the side that is too long shrinks: with fit 1, both 300
    // x 100 and 100 x 300 become 100 x 100.
    if (size.x > size.y * fit)
      size.x = size.y * fit;
    else
      size.y = size.x / fit;
  }
  Vec3 lp = o.local_position();
  // The pivot lies at its fraction of the anchored span, not of the final size, and is then
  // shifted by the anchored position and the object's local position.
  Vec2 at{lo.x + (hi.x - lo.x) * pivot.x + offset.x + lp.x, lo.y + (hi.y - lo.y) * pivot.y + offset.y + lp.y};
  Vec3 ls = o.local_scale();
  // Most UI objects are not turned; skip the trigonometry for them.
  float rz = o.local_rotation() == Quat::identity() ? 0.f : o.local_euler_angles().z;
  Placement p;
  p.canvas = parent.canvas;
  p.scale = parent.scale;
  // Measured from the pivot, so that rotation and scale act about it: a 100 x 40 object with a
  // central pivot starts at (-50, -20).
  p.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  // Read from the right: a point is scaled, then turned, then moved to the pivot's place. Another
  // order would scale or turn the offset as well.
  Affine local = Affine::translate(at);
  if (rz != 0) local = local * Affine::rotate_deg(rz);
  if (ls.x != 1 || ls.y != 1) local = local * Affine::scale(ls.x, ls.y);
  p.to_screen = parent.to_screen * local;
  return p;
}

// Works out one object's placement without walking the whole canvas. `out` is written only on
// success; an inactive object, or one with no enabled canvas above it, gives false.
bool find_placement(const SceneObject* o, int sw, int sh, Placement& out) {
  if (!o || !o->active_in_hierarchy()) return false;
  // The outermost canvas above (or on) the object lays it out.
  const SceneObject* top = nullptr;
  // The loop does not stop at the first canvas, so the last one it meets, the outermost, remains.
  for (const SceneObject* a = o; a; a = a->parent())
    if (const Canvas* cv = a->get_component<Canvas>(); cv && cv->enabled()) top = a;
  if (!top) return false;
  // Gathered from the object upwards and applied in reverse, since each placement needs its
  // parent's. The canvas object is left out, as canvas_placement() covers it.
  std::vector<const SceneObject*> chain;
  for (const SceneObject* a = o; a != top; a = a->parent()) chain.push_back(a);
  Placement p = canvas_placement(*top->get_component<Canvas>(), sw, sh);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = child_placement(**it, p);
  out = p;
  return true;
}

// The corners go round the rectangle, so neighbours in the array share an edge. After a rotation
// the first one need not be the smallest in x or y.
void corners(const Placement& p, Vec2 out[4]) {
  const Rect& r = p.rect;
  out[0] = p.to_screen.apply({r.x, r.y});
  out[1] = p.to_screen.apply({r.x + r.width, r.y});
  out[2] = p.to_screen.apply({r.x + r.width, r.y + r.height});
  out[3] = p.to_screen.apply({r.x, r.y + r.height});
}

bool contains(const Placement& p, Vec2 screen_pos) {
  Affine inv;
  // With no inverse, as when an object is scaled to zero, no point counts as inside.
  if (!p.to_screen.inverse(inv)) return false;
  return p.rect.contains(inv.apply(screen_pos));
}

namespace {
void collect_canvases(SceneObject& o, std::vector<Canvas*>& out) {
  if (!o.active_in_hierarchy()) return;
  if (Canvas* cv = o.get_component<Canvas>(); cv && cv->enabled()) {
    out.push_back(cv);
    return;  // a canvas inside a canvas is laid out as part of it
  }
  for (SceneObject* c : o.children()) collect_canvases(*c, out);
}
}  // namespace

// Fills `out` from back to front: a higher sort_order comes later, and hit_test() reads the list
// from its end.
void root_canvases(World& w, std::vector<Canvas*>& out) {
  out.clear();
  for (SceneObject* r : w.roots()) collect_canvases(*r, out);
  // A stable insertion sort: a scene has a handful of canvases, and
  // std::stable_sort would take a buffer from the heap every frame.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    // The strict comparison keeps canvases of equal order as they stand in the scene: orders 2, 0,
    // 2 become 0, 2, 2 with the two 2s unswapped.
    for (; j > 0 && c->sort_order < out[j - 1]->sort_order; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

}  // namespace ui_detail

using namespace ui_detail;

// ================================================================ components

float Canvas::scale_factor(int sw, int sh) const {
  // A reference size of zero or less has no usable ratio, so the canvas stays at one unit per
  // pixel.
  if (!scale_with_screen || reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
  // The two ratios are blended as logarithms, so doubling and halving cancel out. With a 640 x 800
  // reference on a 1280 x 800 screen the logs are 1 and 0: match 0 gives 2, match 1 gives 1, and
  // 0.5 gives about 1.41.
  float lw = std::log2(float(std::max(sw, 1)) / reference_resolution.x);
  float lh = std::log2(float(std::max(sh, 1)) / reference_resolution.y);
  return std::exp2(lerp_unclamped(lw, lh, clamp01(match_width_or_height)));
}

Rect Canvas::canvas_rect(int sw, int sh) const {
  float s = scale_factor(sw, sh);
  // Dividing by the scale gives the size in canvas units: 1280 x 800 at scale 2 is laid out as 640
  // x 400.
  return {0, 0, float(sw) / s, float(sh) / s};
}

void RectTransform::fill_parent() {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  size = {};
  anchored_position = {};
}

// Gives the upright box around the four corners, so a turned object reports more than its own
// area. The result is empty when there is no UiSystem or the object cannot be placed.
Rect RectTransform::screen_rect() const {
  const UiSystem* ui = world().system<UiSystem>();
  Vec2 c[4];
  if (!ui || !ui->screen_corners(object(), c)) return {};
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// ---------------------------------------------------------------- Button

void Button::click() {
  if (!interactable || !is_active_and_enabled()) return;
  ++click_count;
  on_click.invoke(world());
}

Color Button::tint() const {
  if (!interactable) return disabled_color;
  return pressed ? pressed_color : normal_color;
}

void Button::on_pointer_down(const PointerEvent&) {
  if (!interactable) return;
  // Counts the presses held on the button. With two fingers down, lifting one leaves 1 and the
  // button stays pressed; held_frames restarts only with the first.
  ++press_count_;
  if (!pressed) held_frames = 0;
  pressed = true;
}

void Button::on_pointer_up(const PointerEvent&) {
  // The count can already be zero here: on_disable() may have cleared it, or the button was not
  // interactable when the finger went down.
  if (press_count_ > 0) --press_count_;
  pressed = press_count_ > 0;
}

void Button::on_pointer_click(const PointerEvent&) { click(); }

void Button::on_disable() {
  // Drops the presses without a release, so the button does not come back looking pressed.
  press_count_ = 0;
  pressed = false;
}

// ---------------------------------------------------------------- Slider

float Slider::clamp_value(float v) const {
  // The limits may be given in either order; sorting them gives the clamp a proper range.
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = clamp(v, lo, hi);
  if (whole_numbers) v = std::round(v);
  return v;
}

void Slider::set_value(float v) {
  float nv = clamp_value(v);
  // No event for an unchanged value, so a drag within one whole-number step does not notify again
  // and again.
  if (nv == value) return;
  value = nv;
  update_visuals();
  on_value_changed.invoke(world(), value);
}

void Slider::set_value_without_notify(float v) {
  value = clamp_value(v);
  update_visuals();
}

float Slider::normalized_value() const {
  // Equal limits would divide by zero. Reversed ones work: min 10, max 0 and value 4 give -6 /
  // -10, which is 0.6.
  if (max_value == min_value) return 0;
  return clamp01((value - min_value) / (max_value - min_value));
}

void Slider::set_normalized_value(float t) { set_value(lerp_unclamped(min_value, max_value, clamp01(t))); }

// Turns a screen point into a position along the track and sets the value through set_value(), so
// listeners hear of it. Nothing changes when the slider cannot be placed.
void Slider::set_from_pointer(Vec2 screen_pos) {
  Placement p;
  const UiSystem* ui = world().system<UiSystem>();
  if (!ui || !find_placement(object(), ui->screen_width(), ui->screen_height(), p)) return;
  Affine inv;
  if (!p.to_screen.inverse(inv)) return;
  // Worked out in the slider's own coordinates, so a turned or scaled slider still follows the
  // finger.
  Vec2 l = inv.apply(screen_pos);
  const Rect& r = p.rect;
  bool vertical = direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom;
  // A track starting at -100 and 200 wide, touched at 50, gives 0.75; right to left turns that
  // into 0.25. A track with no length gives 0 before the turn.
  float t = vertical ? (r.height > 0 ? (l.y - r.y) / r.height : 0) : (r.width > 0 ? (l.x - r.x) / r.width : 0);
  if (direction == SliderDirection::right_to_left || direction == SliderDirection::top_to_bottom) t = 1 - t;
  set_normalized_value(t);
}

void Slider::update_visuals() {
  // Remembers what is on show, so that late_update() can tell when `value` was written directly.
  shown_value_ = value;
  float t = normalized_value();
  bool vertical = direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom;
  bool reverse = direction == SliderDirection::right_to_left || direction == SliderDirection::top_to_bottom;
  // Returns a reference, so the same assignments below change y on a vertical slider and x on a
  // horizontal one, leaving the other axis alone.
  auto axis = [vertical](Vec2& v) -> float& { return vertical ? v.y : v.x; };
  if (RectTransform* f = fill_rect.get()) {
    axis(f->anchor_min) = reverse ? 1 - t : 0;
    axis(f->anchor_max) = reverse ? 1 : t;
  }
  if (RectTransform* h = handle_rect.get()) {
    float at = reverse ? 1 - t : t;
    axis(h->anchor_min) = at;
    axis(h->anchor_max) = at;
  }
}

void Slider::start() {
  value = clamp_value(value);
  update_visuals();
}

void Slider::late_update() {
  // Code may write `value` directly; the visuals follow at frame end.
  if (value != shown_value_) {
    // A direct write is brought into range and shown, but on_value_changed is not raised for it.
    value = clamp_value(value);
    update_visuals();
  }
}

void Slider::on_pointer_down(const PointerEvent& e) {
  // A press alone already moves the value to the touched point; no drag is needed.
  if (interactable) set_from_pointer(e.position);
}
void Slider::on_drag(const PointerEvent& e) {
  if (interactable) set_from_pointer(e.position);
}

// ---------------------------------------------------------------- EventTrigger

void EventTrigger::on_pointer_down(const PointerEvent&) { on_pointer_down_event.invoke(world()); }
// The triggers pass on only the world; finger and position from the PointerEvent do not reach the
// listeners.
void EventTrigger::on_pointer_up(const PointerEvent&) { on_pointer_up_event.invoke(world()); }
void EventTrigger::on_pointer_click(const PointerEvent&) { on_click_event.invoke(world()); }
void EventTrigger::on_begin_drag(const PointerEvent&) { on_begin_drag_event.invoke(world()); }
void EventTrigger::on_drag(const PointerEvent&) { on_drag_event.invoke(world()); }
void EventTrigger::on_end_drag(const PointerEvent&) { on_end_drag_event.invoke(world()); }

// ================================================================ UiSystem

namespace {

// Movement in pixels before a press becomes a drag.
constexpr float kDragThreshold = 5.f;

// An object takes the pointer through a graphic, not a handler: it needs an enabled Graphic with
// raycast_target set. The is_a() test comes first and makes the static_cast valid.
bool takes_pointer(const SceneObject& o) {
  for (Behaviour* b : o.behaviours())
    if (b->enabled() && b->class_info().is_a(&class_of<Graphic>()) && static_cast<Graphic*>(b)->raycast_target)
      return true;
  return false;
}

bool has_handler(const SceneObject& o) {
  for (Behaviour* b : o.behaviours())
    if (b->enabled() && dynamic_cast<PointerHandler*>(b)) return true;
  return false;
}

// Climbs from the object hit to the nearest one with an enabled handler, so a press on a label
// inside a button reaches the button. The canvas object itself is still tried before the climb
// stops.
SceneObject* handler_of(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent()) {
    if (has_handler(*o)) return o;
    if (o->get_component<Canvas>()) break;
  }
  return nullptr;
}

// The nearest ancestor of `h` (itself first) with a handler that takes the
// drags of the controls inside it, or null.
SceneObject* child_drag_taker(SceneObject* h) {
  for (SceneObject* o = h; o; o = o->parent()) {
    for (Behaviour* b : o->behaviours())
      if (auto* ph = dynamic_cast<PointerHandler*>(b); ph && b->enabled() && ph->takes_child_drags())
        return o;
    if (o->get_component<Canvas>()) break;
  }
  return nullptr;
}

// Calls `fn` on every enabled pointer handler of the object. Handlers may
// destroy or hide things, so the list is copied first.
template <class Fn>
void dispatch(SceneObject* o, Fn fn) {
  if (!o) return;
  // A few handlers per object: a fixed list, so a touch allocates nothing.
  constexpr size_t kMost = 16;
  Ref<Behaviour> fixed[kMost];
  std::vector<Ref<Behaviour>> more;
  size_t n = 0;
  for (Behaviour* b : o->behaviours())
    if (dynamic_cast<PointerHandler*>(b)) {
      // The first 16 handlers go into the fixed list and further ones into the vector; running
      // them in that order keeps the order on the object.
      if (n < kMost) fixed[n++] = b;
      else more.emplace_back(b);
    }
  auto run = [&](const Ref<Behaviour>& r) {
    // Checked again just before each call, since an earlier handler may have destroyed, disabled
    // or hidden this one.
    if (Behaviour* b = r.get(); b && b->enabled() && b->object()->active_in_hierarchy())
      fn(*dynamic_cast<PointerHandler*>(b));
  };
  for (size_t i = 0; i < n; ++i) run(fixed[i]);
  for (const auto& r : more) run(r);
}

// Finds the button whose tint applies to `g`: one that names it as its target or, when no target
// is set, one on the same object.
const Button* tinting_button(const SceneObject& o, const Graphic* g) {
  for (const SceneObject* a = &o; a; a = a->parent()) {
    if (const Button* btn = a->get_component<Button>()) {
      const Graphic* target = btn->target_graphic.get();
      if (target == g || (!target && a == &o)) return btn;
    }
    if (a->get_component<Canvas>()) break;
  }
  return nullptr;
}

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

int UiSystem::screen_width() const { return input_ ? input_->screen_width() : 1280; }
int UiSystem::screen_height() const { return input_ ? input_->screen_height() : 800; }

void UiSystem::build_draw_list(World& w, std::vector<UiDrawItem>& out) {
  out.clear();
  root_canvases(w, canvases_);
  int sw = screen_width(), sh = screen_height();
  auto visit = [&](SceneObject& o, const Placement& p) {
    for (Behaviour* b : o.behaviours()) {
      if (!b->enabled() || !b->class_info().is_a(&class_of<Graphic>())) continue;
      auto* g = static_cast<Graphic*>(b);
      UiDrawItem item;
      item.graphic = g;
      item.canvas = p.canvas;
      item.scale = p.scale;
      corners(p, item.corners);
      item.color = g->color;
      if (const Button* btn = tinting_button(o, g)) item.color = multiply(item.color, btn->tint());
      out.push_back(item);
    }
  };
  for (Canvas* cv : canvases_) walk(*cv->object(), canvas_placement(*cv, sw, sh), visit);
}

SceneObject* UiSystem::hit_test(World& w, Vec2 pos) {
  root_canvases(w, canvases_);
  SceneObject* hit = nullptr;
  int sw = screen_width(), sh = screen_height();
  // Canvases are walked from the top down; the first canvas with a hit wins,
  // and within it the last object drawn under the point.
  for (auto it = canvases_.rbegin(); it != canvases_.rend() && !hit; ++it) {
    auto visit = [&](SceneObject& o, const Placement& p) {
      if (takes_pointer(o) && ui_detail::contains(p, pos)) hit = &o;
    };
    walk(*(*it)->object(), canvas_placement(**it, sw, sh), visit);
  }
  return hit;
}

bool UiSystem::screen_corners(const SceneObject* o, Vec2 out[4]) const {
  Placement p;
  if (!find_placement(o, screen_width(), screen_height(), p)) return false;
  corners(p, out);
  return true;
}

bool UiSystem::contains(const SceneObject* o, Vec2 pos) const {
  Placement p;
  return find_placement(o, screen_width(), screen_height(), p) && ui_detail::contains(p, pos);
}

SceneObject* UiSystem::pressed_by(int finger) const {
  // Falls back to the object hit when the press has no handler, or when its handler is gone.
  for (const Press& p : presses_)
    if (p.finger == finger) return p.handler.get() ? p.handler.get() : p.hit.get();
  return nullptr;
}

// Tells about the press as it began, not where the finger is now. A graphic without a handler
// counts too, as long as it still exists.
bool UiSystem::is_over_ui(int finger) const {
  for (const Press& p : presses_)
    if (p.finger == finger) return p.hit.get() != nullptr;
  return false;
}

void UiSystem::pointer_began(World& w, int finger, Vec2 pos) {
  Press p;
  p.finger = finger;
  p.start = pos;
  SceneObject* hit = hit_test(w, pos);
  p.hit = hit;
  SceneObject* h = handler_of(hit);
  p.handler = h;
  // Stored even when nothing was hit, so the finger has a press until it lifts, and before the
  // dispatch, so handlers can already ask pressed_by().
  presses_.push_back(p);
  PointerEvent e{finger, pos, {}, pos, h, false};
  dispatch(h, [&](PointerHandler& ph) { ph.on_pointer_down(e); });
}

void UiSystem::pointer_moved(World&, Press& p, Vec2 pos, Vec2 delta) {
  SceneObject* h = p.handler.get();
  if (!h) return;
  PointerEvent e{p.finger, pos, delta, p.start, h, p.dragging};
  // Measured from the start of the press, not from the last move: a finger now 3 pixels across and
  // 4 down from it is 5 away, and the drag begins.
  if (!p.dragging && (pos - p.start).length() >= kDragThreshold) {
    // A drag begun on a control inside a scrolled view moves the view: the
    // control is let go (no click follows) and the view takes the press.
    if (SceneObject* view = child_drag_taker(h); view && view != h) {
      // Sent before the handler is swapped, because the later release goes to the view and the
      // control, such as a Button, would otherwise stay pressed.
      dispatch(h, [&](PointerHandler& ph) { ph.on_pointer_up(e); });
      p.handler = view;
      h = e.pressed = view;
    }
    p.dragging = e.dragging = true;
    // The move that begins the drag also sends on_drag below, so its distance is not lost.
    dispatch(h, [&](PointerHandler& ph) { ph.on_begin_drag(e); });
  }
  if (p.dragging) dispatch(h, [&](PointerHandler& ph) { ph.on_drag(e); });
}

void UiSystem::pointer_ended(World& w, Press& p, Vec2 pos, bool cancelled) {
  SceneObject* h = p.handler.get();
  if (!h) return;
  PointerEvent e{p.finger, pos, {}, p.start, h, p.dragging};
  // Sent for a cancelled touch as well, so a control does not stay pressed. The release comes
  // first, then the end of the drag, then the click.
  dispatch(h, [&](PointerHandler& ph) { ph.on_pointer_up(e); });
  if (p.dragging) dispatch(h, [&](PointerHandler& ph) { ph.on_end_drag(e); });
  // A click needs the release over the same control (a drag that slid off
  // and a cancelled touch do not click).
  if (!cancelled && h->active_in_hierarchy() && handler_of(hit_test(w, pos)) == h)
    dispatch(h, [&](PointerHandler& ph) { ph.on_pointer_click(e); });
}

void UiSystem::tick_held_buttons(uint64_t frame) {
  for (const Press& p : presses_)
    if (SceneObject* h = p.handler.get())
      if (Button* b = h->get_component<Button>(); b && b->pressed && b->last_held_frame_ != frame) {
        b->last_held_frame_ = frame;
        ++b->held_frames;
      }
}

// Turns this frame's touches into pointer events. Lost fingers are released first, then each touch
// is matched to its press by finger id, and held buttons are counted last.
void UiSystem::pre_frame(World& w) {
  if (!input_) return;
  // Presses whose finger vanished without an end (input reset) are released.
  for (size_t i = 0; i < presses_.size();) {
    if (!input_->find_touch(presses_[i].finger)) {
      // Copied and removed before the handlers run, so they no longer find this press, and changes
      // to presses_ do not affect the copy in use.
      Press p = presses_[i];
      presses_.erase(presses_.begin() + long(i));
      // There is no current position for a lost finger, so its start serves, and the cancel flag
      // prevents a click.
      pointer_ended(w, p, p.start, true);
    } else {
      ++i;
    }
  }
  for (const Touch& t : input_->touches()) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == t.finger_id; });
    switch (t.phase) {
      case TouchPhase::began:
        // A finger that already has a press is not started a second time.
        if (it == presses_.end()) pointer_began(w, t.finger_id, t.position);
        break;
      case TouchPhase::moved:
        if (it != presses_.end()) pointer_moved(w, *it, t.position, t.delta_position);
        break;
      case TouchPhase::stationary: break;
      case TouchPhase::ended:
      case TouchPhase::cancelled:
        if (it != presses_.end()) {
          Press p = *it;
          presses_.erase(it);
          pointer_ended(w, p, t.position, t.phase == TouchPhase::cancelled);
        }
        break;
    }
  }
  // Runs after the touches, so a button pressed in this frame already shows one held frame.
  tick_held_buttons(input_->frame());
}

// Drops the presses without sending releases to the scene's objects.
void UiSystem::on_scene_unload(World&) { presses_.clear(); }

// ================================================================ registration

void Canvas::reflect(ClassBuilder<Canvas>& c) {
  c.field("reference_resolution", &Canvas::reference_resolution)
      .field("match_width_or_height", &Canvas::match_width_or_height)
      .field("scale_with_screen", &Canvas::scale_with_screen)
      .field("sort_order", &Canvas::sort_order);
}

void RectTransform::reflect(ClassBuilder<RectTransform>& c) {
  c.field("anchor_min", &RectTransform::anchor_min)
      .field("anchor_max", &RectTransform::anchor_max)
      .field("pivot", &RectTransform::pivot)
      .field("anchored_position", &RectTransform::anchored_position)
      .field("size", &RectTransform::size)
      .field("fit_aspect", &RectTransform::fit_aspect)
      .field("safe_area", &RectTransform::safe_area)
      .op("fill_parent", &RectTransform::fill_parent);
}

void Graphic::reflect(ClassBuilder<Graphic>& c) {
  c.field("color", &Graphic::color).field("raycast_target", &Graphic::raycast_target);
}

void Image::reflect(ClassBuilder<Image>& c) {
  c.field("sprite", &Image::sprite)
      .field("image_type", &Image::image_type)
      .field("fill_method", &Image::fill_method)
      .field("fill_origin", &Image::fill_origin)
      .field("fill_amount", &Image::fill_amount)
      .field("fill_clockwise", &Image::fill_clockwise)
      .field("preserve_aspect", &Image::preserve_aspect)
      .field("clear_centre", &Image::clear_centre)
      .op("set_fill", &Image::set_fill);
}

void Text::reflect(ClassBuilder<Text>& c) {
  c.field("text", &Text::text)
      .field("font_size", &Text::font_size)
      .field("font", &Text::font)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .op("set_text", &Text::set_text);
}

void RawImage::reflect(ClassBuilder<RawImage>& c) {
  c.field("texture", &RawImage::texture).field("uv_rect", &RawImage::uv_rect);
}

void Button::reflect(ClassBuilder<Button>& c) {
  c.field("interactable", &Button::interactable)
      .field("on_click", &Button::on_click)
      .field("target_graphic", &Button::target_graphic)
      .field("normal_color", &Button::normal_color)
      .field("pressed_color", &Button::pressed_color)
      .field("disabled_color", &Button::disabled_color)
      .field("pressed", &Button::pressed)
      .field("held_frames", &Button::held_frames)
      .field("click_count", &Button::click_count)
      .op("click", &Button::click);
}

void Slider::reflect(ClassBuilder<Slider>& c) {
  c.field("interactable", &Slider::interactable)
      .field("value", &Slider::value)
      .field("min_value", &Slider::min_value)
      .field("max_value", &Slider::max_value)
      .field("whole_numbers", &Slider::whole_numbers)
      .field("direction", &Slider::direction)
      .field("on_value_changed", &Slider::on_value_changed)
      .field("fill_rect", &Slider::fill_rect)
      .field("handle_rect", &Slider::handle_rect)
      .op("set_value", &Slider::set_value);
}

void EventTrigger::reflect(ClassBuilder<EventTrigger>& c) {
  // The fields are bound under names without the `_event` ending, which keeps the members apart
  // from the handler methods of the same name.
  c.field("on_pointer_down", &EventTrigger::on_pointer_down_event)
      .field("on_pointer_up", &EventTrigger::on_pointer_up_event)
      .field("on_click", &EventTrigger::on_click_event)
      .field("on_begin_drag", &EventTrigger::on_begin_drag_event)
      .field("on_drag", &EventTrigger::on_drag_event)
      .field("on_end_drag", &EventTrigger::on_end_drag_event);
}

ENG_REGISTER(Canvas);
ENG_REGISTER(RectTransform);
ENG_REGISTER(Graphic);
ENG_REGISTER_BASE(Image, Graphic);
ENG_REGISTER_BASE(Panel, Image);
ENG_REGISTER_BASE(Text, Graphic);
ENG_REGISTER_BASE(RawImage, Graphic);
ENG_REGISTER(Button);
ENG_REGISTER(Slider);
ENG_REGISTER(EventTrigger);

static ServiceInstaller ui_installer{"ui", 30, [](World& w, const ServiceOptions&) {
  // The Input pointer is fetched once, here, so Input has to be installed earlier. Without it the
  // UiSystem uses a 1280 x 800 screen and pre_frame() does nothing.
  w.add_system(std::make_unique<UiSystem>(w.system<Input>()));
}};

}  // namespace eng
