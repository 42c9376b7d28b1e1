// bear.h - an empty behaviour left on some scenery; it does nothing.
#pragma once

#include "platform/object.h"

class bear : public eng::Behaviour {};
