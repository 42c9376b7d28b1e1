// ui.h - the UI model: canvases, layout, panels, images, text, buttons,
// sliders, raw images, pointer events and hit testing.
//
// Every screen of the game is built from these components in scene data.
// They are plain data plus logic: the renderer reads them (see UiSystem::
// build_draw_list) and never changes them; game code reads and writes their
// fields; the UiSystem turns this frame's touches (or the mouse, which acts as
// finger 0) into pointer events.
//
// Coordinates. Screen pixels have their origin at the bottom-left, y up, as
// in input.h. A Canvas lays its children out in canvas units: its reference
// resolution (1280 x 800) scaled to the screen (scale factor = screen size /
// reference size, blended between width and height by match_width_or_height).
//
// Layout (RectTransform, on any UI object): anchors are fractions of the
// parent's rectangle; the object's rectangle is the anchor rectangle grown
// by `size` (with equal anchors, `size` is simply the width and height), with
// `pivot` (fractions of the own rectangle) placed at the anchor reference
// point plus `anchored_position`. The object's local z rotation and x/y scale
// turn and scale it about its pivot; its local x/y position is added to
// anchored_position (so code that moves UI objects by transform works). An
// object under a canvas without a RectTransform fills its parent.
//
// Drawing and hit order: canvases by sort_order (ties: scene order), then
// depth first through the hierarchy, a parent before its children, earlier
// siblings first. The topmost visible Graphic with raycast_target under a
// pointer receives it; inactive objects (or any inactive parent) and disabled
// graphics neither draw nor take pointers. The event then goes to the nearest
// object, from the hit one upwards, that has a pointer handler (Button,
// Slider, EventTrigger, or a behaviour implementing PointerHandler).
//
// Scene data, for example:
//   {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
//     {"name": "pause_btn", "components": [
//       {"type": "RectTransform", "anchor_min": [1,1], "anchor_max": [1,1],
//        "pivot": [1,1], "anchored_position": [-20,-20], "size": [96,96]},
//       {"type": "Image", "sprite": "pause", "color": "#ffffffff"},
//       {"type": "Button", "on_click": [{"target": {"ref": "hud"},
//        "component": "InGameGUI", "operation": "paused_btn_pressed"}]}]}]}
// A binding's optional argument is "arg": 3 (int), 2.5 (float), "text",
// true, or {"ref": "path"} (an object); the receiving operation converts it
// to its declared type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/world.h"

namespace eng {

class Input;
class UiSystem;
class Canvas;

// ================================================================ basic types

// A rectangle: x, y of its lower-left corner, width and height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr bool operator==(const Rect&) const = default;
  constexpr bool contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool empty() const { return width <= 0 || height <= 0; }
};

// Decoded pixels: RGBA, 8 bits per channel, rows from the top. A downloaded
// picture or a loaded picture file; shared, never changed once made. A picture
// file read by a run that draws nothing keeps its size and no pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  std::string source;         // file or URL it came from, for log lines
};
using PictureRef = std::shared_ptr<const Picture>;

// Decodes PNG or JPEG bytes (any layout, to 8-bit RGBA). Null plus a
// "UI: ..." warning for bad or damaged data, a file over 32 MB, or a picture
// over max_pixels or 16384 pixels a side (checked before decoding).
PictureRef decode_picture(const void* bytes, size_t size, std::string source,
                          size_t max_pixels = 4096u * 4096u);
// A picture of an asset file: as decode_picture, or, in a run that keeps no
// pixels (platform/assets.h), its size alone (rgba empty) from the header.
PictureRef decode_asset_picture(const void* bytes, size_t size, std::string source);
// Loads data/<dir>/<name>.png (or .jpg) once and keeps it; null plus a
// warning when missing or bad. `dir` is "sprites" or "textures".
PictureRef load_picture(World& w, const std::string& dir, const std::string& name);

// A texture for a RawImage: a picture file named in scene data
// (data/textures/NAME.png) or pixels given at run time (downloaded).
// Scene data: "name" or null.
struct Texture {
  std::string name;
  PictureRef picture;  // run-time pixels; takes precedence over name
  bool empty() const { return name.empty() && !picture; }
  bool operator==(const Texture& o) const { return name == o.name && picture == o.picture; }
};

// A sprite for an Image: a picture file (data/sprites/NAME.png) or run-time
// pixels, optionally a region of it (an icon cut from a sheet).
// Scene data: "name", or {"name": "sheet", "rect": [x, y, w, h]} with the
// region in pixels from the picture's bottom-left corner.
struct Sprite {
  std::string name;
  PictureRef picture;
  Rect rect;            // empty: the whole picture
  Vec2 pivot{0.5f, 0.5f};
  bool empty() const { return name.empty() && !picture; }
  bool operator==(const Sprite& o) const {
    return name == o.name && picture == o.picture && rect == o.rect;
  }
  // A sprite for a region of a picture (rect empty: all of it).
  static Sprite from_picture(PictureRef p, Rect r = {}, Vec2 pivot = {0.5f, 0.5f});
};

// One bound call: the operation `operation` of the component `component`
// (a class name) on `target`, with an optional argument.
struct UiCall {
  Ref<SceneObject> target;
  // Set instead of target: the first active object with this tag when the
  // call runs (screens kept in prefabs reach the scene's objects this way).
  Name target_tag;
  std::string component;
  Name operation;
  enum class ArgKind : uint8_t { none, boolean, integer, number, string, object, dynamic };
  ArgKind arg_kind = ArgKind::none;
  bool bool_arg = false;
  int int_arg = 0;
  float float_arg = 0;
  std::string string_arg;
  Ref<SceneObject> object_arg;
};

// What a button click or slider change runs: the calls in order. Scene data:
// one call object or an array of them, each
//   {"target": {"ref": "path"} | {"tag": "ingamegui"}, "component": "Class",
//    "operation": "op", "arg": 3 | 2.5 | "text" | true | {"ref": "path"}}
// A {"tag": ...} target is looked up when the call runs.
// A slider call may give "arg": "value" to receive the slider's new value.
// A call whose target is gone or lacks the component logs a "UI: ..." line
// and is skipped; the other calls still run.
struct UiEvent {
  std::vector<UiCall> calls;
  bool empty() const { return calls.empty(); }
  // Runs every call; `dynamic` is passed to calls that asked for "value".
  void invoke(World& w, float dynamic = 0) const;
  // Adds a call from code (tests, generated screens).
  UiEvent& add(SceneObject* target, std::string component, std::string_view operation);
  UiEvent& add(SceneObject* target, std::string component, std::string_view operation, int arg);
  UiEvent& add(SceneObject* target, std::string component, std::string_view operation, float arg);
  UiEvent& add(SceneObject* target, std::string component, std::string_view operation,
               std::string arg);
  UiEvent& add(SceneObject* target, std::string component, std::string_view operation,
               SceneObject* arg);
};

bool read_field(const Json& j, Texture& v, LoadContext& c);
void write_field(Json& out, const Texture& v);
bool read_field(const Json& j, Sprite& v, LoadContext& c);
void write_field(Json& out, const Sprite& v);
bool read_field(const Json& j, Rect& v, LoadContext& c);  // [x, y, w, h]
void write_field(Json& out, const Rect& v);
bool read_field(const Json& j, UiEvent& v, LoadContext& c);
void write_field(Json& out, const UiEvent& v);

// Enumerations of the UI read from scene data by name ("filled",
// "radial_360") or by number, and written by name.
template <class E>
struct EnumNames;  // static const char* const names[]; static constexpr int count
template <class E>
concept NamedEnum = requires { EnumNames<E>::count; };
namespace detail {
bool read_enum(const Json& j, int& v, const char* const* names, int count, LoadContext& c);
void write_enum(Json& out, int v, const char* const* names, int count);
}  // namespace detail
template <NamedEnum E>
struct FieldIO<E> {
  static bool read(const Json& j, E& v, LoadContext& c) {
    int i = 0;
    if (!detail::read_enum(j, i, EnumNames<E>::names, EnumNames<E>::count, c)) return false;
    v = static_cast<E>(i);
    return true;
  }
  static void write(Json& out, const E& v) {
    detail::write_enum(out, static_cast<int>(v), EnumNames<E>::names, EnumNames<E>::count);
  }
};

// ================================================================ pointer events

struct PointerEvent {
  int finger_id = 0;             // touch finger (the mouse is finger 0)
  Vec2 position{};               // screen pixels
  Vec2 delta{};                  // movement since the last frame, pixels
  Vec2 press_position{};         // where the press began
  SceneObject* pressed = nullptr;  // the object that took the press
  bool dragging = false;
};

// Implement on a behaviour of a UI object to receive pointer events (the
// object, or a child without a handler of its own, must be hit). Down goes to
// the handler under the pointer; drag and up go to the one that took the
// down; click follows up when the pointer is still over the same object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
  virtual void on_pointer_click(const PointerEvent&) {}
  virtual void on_begin_drag(const PointerEvent&) {}
  virtual void on_drag(const PointerEvent&) {}
  virtual void on_end_drag(const PointerEvent&) {}
  // True for a scrolled view: a drag begun on a control inside it (a button)
  // is handed to it, and that control is let go without a click.
  virtual bool takes_child_drags() const { return false; }
};

// ================================================================ components

// Scales its children from a reference resolution to the screen.
class Canvas : public Behaviour {
 public:
  Vec2 reference_resolution{1280, 800};
  // 0: scale by width, 1: by height, in between: a logarithmic blend.
  float match_width_or_height = 0.5f;
  bool scale_with_screen = true;  // false: one canvas unit is one pixel
  int sort_order = 0;              // higher is drawn on top and hit first

  // Pixels per canvas unit on a screen of this size.
  float scale_factor(int screen_w, int screen_h) const;
  // The canvas rectangle in canvas units (origin bottom-left).
  Rect canvas_rect(int screen_w, int screen_h) const;

  static void reflect(ClassBuilder<Canvas>& c);
};

class RectTransform : public Behaviour {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{};  // canvas units, pivot from the anchor reference point
  Vec2 size{100, 100};       // added to the anchor rectangle's size
  // Width / height; above 0 the rectangle shrinks (about its pivot) to the
  // largest one of this shape inside what the anchors and size give.
  float fit_aspect = 0;
  // Anchors measured inside the screen's safe margins (screen.h): the
  // parent's rectangle loses screen::safe_margin() on its left and right.
  // Meant for containers whose parent spans the screen's width (a canvas's
  // children), holding the controls anchored to its edges.
  bool safe_area = false;

  // Stretches to fill the parent (anchors 0..1, size 0).
  void fill_parent();
  // This object's rectangle in screen pixels, axis-aligned bounds (rotation
  // included); empty when it is not under a canvas.
  Rect screen_rect() const;

  static void reflect(ClassBuilder<RectTransform>& c);
};

// Base of everything drawn: colour and whether it takes pointers.
class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycast_target = true;

  static void reflect(ClassBuilder<Graphic>& c);
};

enum class ImageType : uint8_t { simple, sliced, tiled, filled };
enum class FillMethod : uint8_t { horizontal, vertical, radial_90, radial_180, radial_360 };
template <>
struct EnumNames<ImageType> {
  static const char* const names[];
  static constexpr int count = 4;
};
template <>
struct EnumNames<FillMethod> {
  static const char* const names[];
  static constexpr int count = 5;
};
// fill_origin values by method. Horizontal: 0 left, 1 right. Vertical:
// 0 bottom, 1 top. Radial 90: the corner 0 bottom-left, 1 top-left,
// 2 top-right, 3 bottom-right. Radial 180: 0 bottom, 1 left, 2 top, 3 right.
// Radial 360: where the fill starts, 0 bottom, 1 right, 2 top, 3 left.

// A sprite, optionally filled (progress bars, dials, timers).
class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType image_type = ImageType::simple;
  FillMethod fill_method = FillMethod::radial_360;
  int fill_origin = 0;
  float fill_amount = 1;  // 0..1, used when image_type is filled
  bool fill_clockwise = true;
  bool preserve_aspect = false;
  // A part of a simple image that its sprite leaves fully clear, in the
  // image's own 0..1 units (v up): not drawn, so a frame-like overlay over
  // the whole screen (the damage edge) costs only its edges. Empty: none.
  Rect clear_centre;

  // Sets fill_amount clamped to 0..1.
  void set_fill(float f) { fill_amount = clamp01(f); }

  static void reflect(ClassBuilder<Image>& c);
};

// A plain coloured rectangle (a panel background): an Image without sprite.
class Panel : public Image {
 public:
  static void reflect(ClassBuilder<Panel>&) {}
};

enum class TextAnchor : uint8_t {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right
};
template <>
struct EnumNames<TextAnchor> {
  static const char* const names[];
  static constexpr int count = 9;
};

class Text : public Graphic {
 public:
  std::string text;
  int font_size = 24;  // canvas units
  std::string font;    // font name; empty: the default font
  TextAnchor alignment = TextAnchor::middle_center;
  bool bold = false;

  void set_text(std::string t) { text = std::move(t); }

  static void reflect(ClassBuilder<Text>& c);
};

// A texture drawn as is, with a region of it (uv_rect in 0..1 texture units).
class RawImage : public Graphic {
 public:
  Texture texture;
  Rect uv_rect{0, 0, 1, 1};

  static void reflect(ClassBuilder<RawImage>& c);
};

// A pressable control. The press is taken by the button under a pointer
// going down; it is held while that pointer stays down (even if it slides
// off, as a fire button must) and clicks when the pointer comes up over it.
class Button : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  UiEvent on_click;
  // Tint of target_graphic (or the Graphic on this object) by state.
  Ref<Graphic> target_graphic;
  Color normal_color = Color::white();
  Color pressed_color{0.78f, 0.78f, 0.78f, 1};
  Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  // Read-only state (reflected for scenario `get`):
  bool pressed = false;   // a pointer holds it down now
  int held_frames = 0;    // frames it has been held so far
  int click_count = 0;    // clicks since it was made

  bool is_pressed() const { return pressed; }
  // Runs the click as a pointer release over it would (if interactable).
  void click();
  // The tint the renderer multiplies the graphic's colour with.
  Color tint() const;

  void on_pointer_down(const PointerEvent&) override;
  void on_pointer_up(const PointerEvent&) override;
  void on_pointer_click(const PointerEvent&) override;
  void on_disable() override;

  static void reflect(ClassBuilder<Button>& c);

 private:
  friend class UiSystem;
  int press_count_ = 0;  // fingers holding it
  uint64_t last_held_frame_ = 0;
};

enum class SliderDirection : uint8_t { left_to_right, right_to_left, bottom_to_top, top_to_bottom };
template <>
struct EnumNames<SliderDirection> {
  static const char* const names[];
  static constexpr int count = 4;
};

// A value in a range, set by dragging along the slider's rectangle. It sizes
// fill_rect (the filled part) and places handle_rect (the knob) when given.
class Slider : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  float value = 0;
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;
  SliderDirection direction = SliderDirection::left_to_right;
  UiEvent on_value_changed;  // runs after every change of value
  Ref<RectTransform> fill_rect;
  Ref<RectTransform> handle_rect;

  // Clamps (and rounds with whole_numbers); runs on_value_changed when the
  // value changed. set_value_without_notify skips the event.
  void set_value(float v);
  void set_value_without_notify(float v);
  float normalized_value() const;
  void set_normalized_value(float t);

  void start() override;
  void late_update() override;
  void on_pointer_down(const PointerEvent&) override;
  void on_drag(const PointerEvent&) override;

  static void reflect(ClassBuilder<Slider>& c);

 private:
  float clamp_value(float v) const;
  void set_from_pointer(Vec2 screen_pos);
  void update_visuals();
  float shown_value_ = -1e30f;
};

// Binds pointer events of its object to operations, as a scene designer does
// ("when the dial is pressed, call ...").
class EventTrigger : public Behaviour, public PointerHandler {
 public:
  UiEvent on_pointer_down_event, on_pointer_up_event, on_click_event;
  UiEvent on_begin_drag_event, on_drag_event, on_end_drag_event;

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_click(const PointerEvent& e) override;
  void on_begin_drag(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_end_drag(const PointerEvent& e) override;

  static void reflect(ClassBuilder<EventTrigger>& c);
};

// ================================================================ the service

// One thing the renderer draws, in draw order.
struct UiDrawItem {
  const Graphic* graphic = nullptr;  // Image, Panel, Text or RawImage
  const Canvas* canvas = nullptr;
  // Corners of the object's rectangle in screen pixels: bottom-left,
  // bottom-right, top-right, top-left (rotation and scale applied).
  Vec2 corners[4];
  Color color;          // the graphic's colour times a button's tint
  float scale = 1;      // pixels per canvas unit (font sizes are canvas units)
};

// A triangle vertex of a graphic's geometry, for the renderer.
struct UiVertex {
  Vec2 position;  // screen pixels
  Vec2 uv;        // see the functions below
};

// Triangles (three vertices each, wound counter-clockwise) covering what an
// Image shows: the whole rectangle, or for a filled image only the filled
// part (horizontal and vertical bars, radial wedges about the centre, an
// edge or a corner). uv is the place in the rectangle, 0..1, v up. Sliced
// and tiled images draw as simple ones (sprites carry no borders).
void image_geometry(const Image& img, const Vec2 corners[4], std::vector<UiVertex>& out);

class UiSystem final : public System {
 public:
  explicit UiSystem(Input* input = nullptr) : input_(input) {}

  // Every visible graphic in draw order. Fills `out` (cleared first).
  void build_draw_list(World& w, std::vector<UiDrawItem>& out);
  // The topmost visible raycast-target object under a screen point, or null.
  SceneObject* hit_test(World& w, Vec2 screen_pos);
  // The object's rectangle corners in screen pixels (false: not under an
  // active canvas).
  bool screen_corners(const SceneObject* o, Vec2 out[4]) const;
  // Whether a screen point lies on the object's (possibly turned) rectangle.
  bool contains(const SceneObject* o, Vec2 screen_pos) const;

  int screen_width() const;
  int screen_height() const;

  // The object whose handlers took this finger's press (or the UI object
  // it went down on when none has a handler); null when none.
  SceneObject* pressed_by(int finger_id) const;
  // True while this finger is down and went down on a UI object (game code
  // may keep such touches out of the camera look).
  bool is_over_ui(int finger_id) const;

  // System: turns this frame's touches into pointer events (after Input).
  void pre_frame(World& w) override;
  void on_scene_unload(World& w) override;

 private:
  struct Press {
    int finger = 0;
    Ref<SceneObject> hit;      // the object under the pointer at down
    Ref<SceneObject> handler;  // the object whose handlers took the down
    Vec2 start{};
    bool dragging = false;
  };
  void pointer_began(World& w, int finger, Vec2 pos);
  void pointer_moved(World& w, Press& p, Vec2 pos, Vec2 delta);
  void pointer_ended(World& w, Press& p, Vec2 pos, bool cancelled);
  void tick_held_buttons(uint64_t frame);

  Input* input_;
  std::vector<Press> presses_;
  std::vector<Canvas*> canvases_;
};

}  // namespace eng
