// nav_markers.cpp - placing on-screen markers over their targets.
#include "platform/nav_markers.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace eng {

namespace {
// Shows a UI element for each registered target and moves it every frame to where the player's
// camera sees that target. Enabling a NavMarker puts it on the service's list; disabling takes it
// off and destroys its element. Each frame late_frame drops dead references, looks up the canvas
// and camera, and passes each target to place, which creates the element when needed, projects the
// target and pulls the result to the edge or hides it.
const Name k_nav_markers{"nav_markers"};
const Name k_arrow{"arrow"};

void drop_shown(World& w, Ref<SceneObject>& shown) {
  if (SceneObject* o = shown.get()) w.destroy(o);
  shown = nullptr;
}
}  // namespace

// ---------------------------------------------------------------- NavMarker

void NavMarker::on_enable() {
  if (auto* s = world().system<NavigationMarkers>()) s->add(*this);
}

void NavMarker::on_disable() {
  if (auto* s = world().system<NavigationMarkers>()) s->remove(*this);
  drop_shown(world(), shown_);
  on_edge_ = false;
}

void NavMarker::reflect(ClassBuilder<NavMarker>& c) {
  c.field("marker", &NavMarker::marker)
      .field("offset", &NavMarker::offset)
      .field("clamp_to_edge", &NavMarker::clamp_to_edge)
      .field("edge_margin", &NavMarker::edge_margin);
}

ENG_REGISTER(NavMarker);

// ---------------------------------------------------------------- NavigationMarkers

void NavigationMarkers::set_player_camera(Camera* c) { camera_ = c; }

Camera* NavigationMarkers::player_camera(World& w) const {
  Camera* c = camera_.get();
  // A camera that is gone or switched off falls back to the main one without being forgotten, so
  // it takes over again once enabled.
  return c && c->is_active_and_enabled() ? c : Camera::main(w);
}

void NavigationMarkers::add(NavMarker& m) {
  // Adding the same marker twice has no effect, so it is placed once per frame.
  for (const auto& r : markers_)
    if (r.get() == &m) return;
  markers_.push_back(&m);
}

void NavigationMarkers::remove(NavMarker& m) {
  std::erase_if(markers_, [&](const Ref<NavMarker>& r) { return !r || r.get() == &m; });
}

void NavigationMarkers::on_scene_unload(World&) {
  markers_.clear();
  camera_ = nullptr;
}

void NavigationMarkers::late_frame(World& w) {
  // Must come before the loop below, which dereferences each entry without a test.
  std::erase_if(markers_, [](const Ref<NavMarker>& r) { return !r; });
  if (markers_.empty()) return;
  SceneObject* canvas = w.find_with_tag(k_nav_markers);
  if (!canvas || !canvas->get_component<Canvas>()) {
    if (!warned_no_canvas_)
      log_warning("MARKERS", "no canvas tagged \"nav_markers\": {} marker(s) not shown",
                  markers_.size());
    warned_no_canvas_ = true;
    return;
  }
  Camera* cam = player_camera(w);
  for (const auto& r : markers_) {
    NavMarker& m = *r;
    // Elements are hidden, not destroyed, so they can return as soon as a camera exists.
    if (!cam) {
      if (SceneObject* o = m.shown_.get()) o->set_active(false);
      continue;
    }
    place(w, m, *cam, *canvas);
  }
}

void NavigationMarkers::place(World& w, NavMarker& m, Camera& cam, SceneObject& canvas_obj) {
  // Created on first need, and again if the element has since gone away.
  if (!m.shown_) {
    if (!m.marker) return;
    m.shown_ = w.instantiate(m.marker, {}, Quat::identity(), &canvas_obj);
    if (!m.shown_) return;
  }
  SceneObject& shown = *m.shown_;
  auto* rt = shown.get_component<RectTransform>();
  if (!rt) return;
  const Canvas& canvas = *canvas_obj.get_component<Canvas>();
  Rect area = canvas.canvas_rect(screen::width(), screen::height());
  Vec2 size{area.width, area.height};
  Vec2 centre = size * 0.5f;

  // Where the target stands in the camera's frame: in front, projected onto
  // the view; behind, only its direction across the view counts.
  Vec3 at = m.object()->position() + m.offset;
  // The inverse rotation expresses the offset in camera axes, so z is the depth in front of the
  // camera.
  Vec3 local = cam.object()->rotation().inverse() * (at - cam.object()->position());
  Vec2 p;
  bool in_view = false;
  if (local.z > 1e-3f) {
    Vec3 v = cam.world_to_viewport_point(at);
    p = {v.x * size.x, v.y * size.y};
    float mg = m.edge_margin;
    // The margin strip counts as out of view: at width 1920 with margin 64, x must lie in 64 to
    // 1856.
    in_view = p.x >= mg && p.x <= size.x - mg && p.y >= mg && p.y <= size.y - mg;
  } else {
    Vec2 d{local.x, local.y};
    if (d.length() < 1e-4f) d = {0, -1};  // straight behind: the bottom edge
    // Throws the point far out for the edge step to pull back: a d of length 1 on a 1920x1080
    // canvas lands 3000 units from the centre.
    p = centre + d * (size.x + size.y);
  }

  m.on_edge_ = !in_view;
  if (!in_view && !m.clamp_to_edge) {
    shown.set_active(false);
    return;
  }
  if (!in_view) {
    // Along the line from the centre to the target's point, onto the edge.
    Vec2 d = p - centre;
    Vec2 half{centre.x - m.edge_margin, centre.y - m.edge_margin};
    // The smaller ratio finds the edge that is met first, and starting at 1 means the point is
    // never pushed outward. With half (896, 476) and d (1792, 476), t is 0.5 and the marker sits
    // at (896, 238) from the centre. Near-zero components are skipped to avoid dividing by them.
    float t = 1;
    if (std::fabs(d.x) > 1e-4f) t = std::min(t, half.x / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-4f) t = std::min(t, half.y / std::fabs(d.y));
    p = centre + d * t;
  }
  shown.set_active(true);
  // Anchoring both corners at (0, 0) makes p count from the canvas corner, the origin it was
  // computed from.
  rt->anchor_min = rt->anchor_max = {0, 0};
  rt->anchored_position = p;
  if (SceneObject* arrow = shown.find_child(k_arrow.str())) {
    arrow->set_active(!in_view);
    if (!in_view) {
      Vec2 d = p - centre;
      float deg = std::atan2(d.y, d.x) * kRad2Deg;
      // atan2 gives 0 for a target to the right, so art that points up needs -90 there and 0 for a
      // target above.
      arrow->set_local_rotation(Quat::euler(0, 0, deg - 90));  // drawn pointing up
    }
  }
}

namespace {
ServiceInstaller nav_markers_installer{"nav_markers", 25, [](World& w, const ServiceOptions&) {
                                         w.add_system(std::make_unique<NavigationMarkers>());
                                       }};
}  // namespace

}  // namespace eng
