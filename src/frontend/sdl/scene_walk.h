#pragma once
// The draw order lives in the engine, where the hit test reads it too; the renderer
// names it here.
#include "engine/draw_order.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace frontend {

using engine::CollectVisuals;
using engine::Place;
using engine::Placement;
using engine::Visual;
using engine::VisualKind;
using engine::VisualSize;

}  // namespace frontend
