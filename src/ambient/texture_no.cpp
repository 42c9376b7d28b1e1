// texture_no.cpp
#include "ambient/texture_no.h"

// Forwards the number given to texture_is as a change_tex message to obj, and does nothing while
// obj is empty.
void texture_no::reflect(eng::ClassBuilder<texture_no>& c) {
  c.field("obj", &texture_no::obj).op("texture_is", &texture_no::texture_is);
}

void texture_no::texture_is(int no) {
  static const eng::Name k_change_tex{"change_tex"};
  if (eng::SceneObject* o = obj.get()) world().send_message(o, k_change_tex, eng::Value(no));
}

ENG_REGISTER(texture_no);
