// class_of_trans.cpp
#include "enemies/class_of_trans.h"

// Range-checked access to the ordered points; a valid index can still give null.
eng::SceneObject* class_of_trans::point(int i) const {
  if (i < 0 || i >= count()) return nullptr;
  return trasn[static_cast<size_t>(i)].get();
}

ENG_REGISTER(class_of_trans);
