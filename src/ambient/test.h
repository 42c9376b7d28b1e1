// test.h - a diagnostic: lists the blend shapes of the meshes under it.
//
// Before the first frame it writes one log line per mesh renderer in its
// subtree with the mesh's blend-shape names. Our meshes (primitives and
// data/meshes triangle meshes) carry no blend shapes, so each line says so;
// the line still shows which meshes a model is made of.
#pragma once

#include "platform/object.h"

class Test : public eng::Behaviour {
 public:
  void start() override;
};
