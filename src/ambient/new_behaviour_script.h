// new_behaviour_script.h - an empty behaviour left on some objects; it does nothing.
#pragma once

#include "platform/object.h"

class NewBehaviourScript : public eng::Behaviour {};
