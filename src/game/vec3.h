// The game state's name for the world's vector: one type, so positions pass between the state and
// the world's collision queries as they are, and one set of operations on both sides.
#pragma once

#include "world/vector.h"

namespace va {

using Vec3 = Vector;

}  // namespace va
