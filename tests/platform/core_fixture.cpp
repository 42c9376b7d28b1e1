/*
 * Makes the test behaviours known to the engine, binding the names used by messages and data files
 * to their members, and holds the one journal they write to.
 */
#include "core_fixture.h"

#include "platform/scene.h"

namespace coretest {

// Shared by every test in the program, so entries stay until a test clears them.
std::vector<std::string> journal;

// The ticks counter and the got_ members are not bound; tests read them directly.
void Receiver::reflect(eng::ClassBuilder<Receiver>& c) {
  c.op("take_int", &Receiver::take_int)
      .op("take_float", &Receiver::take_float)
      .op("take_bool", &Receiver::take_bool)
      .op("take_string", &Receiver::take_string)
      .op("take_object", &Receiver::take_object)
      .op("take_vector", &Receiver::take_vector)
      .op("ping", &Receiver::ping)
      .op("tick", &Receiver::tick)
      .field("calls", &Receiver::calls);
}

void Fields::reflect(eng::ClassBuilder<Fields>& c) {
  c.field("count", &Fields::count)
      .field("speed", &Fields::speed)
      .field("flag", &Fields::flag)
      .field("text", &Fields::text)
      .field("offset", &Fields::offset)
      .field("tint", &Fields::tint)
      .field("target", &Fields::target)
      .field("receiver", &Fields::receiver)
      .field("points", &Fields::points)
      .field("table", &Fields::table)
      .field("spawn", &Fields::spawn);
}

}  // namespace coretest

using coretest::Fields;
using coretest::Point;
using coretest::Receiver;
using coretest::Recorder;
// The using lines above let the macros take unqualified names.
ENG_REGISTER(Recorder);
ENG_REGISTER(Receiver);
ENG_REGISTER(Fields);
ENG_REGISTER_STRUCT(Point);
