/*
 * Flies one chip picture from its start to its target while fading it, then destroys the object
 * that carries it. Setup fills in the positions and starts the routine that reads them.
 */
#include "table/chip_anim_item.h"

#include <algorithm>

#include "economy/skin_manager.h"
#include "engine/world.h"

namespace CorvalenGame::TexasHoldEm {

void ChipAnimItem::Setup(engine::Vec3 from, engine::Vec3 to, float delay) {
  initPos = from;
  targetPos = to;
  if (auto* image = GetComponent<engine::Image>())
    if (SkinManager::Instance) image->sprite = SkinManager::Instance->GetCurrentSkin();
  gameObject().SetPosition(placement_, initPos);
  StartRoutine(StartAnim(delay));
}

engine::Routine ChipAnimItem::StartAnim(float delay) {
  if (delay > 0) co_await engine::ProgressSeconds(delay);  // the chip waits where Setup put it
  auto* group = GetComponent<engine::CanvasGroup>();
  float t = 0;
  // A lifetime of zero skips the loop, so nothing is divided by it.
  while (t < animLifeTime) {
    const float k = std::clamp(t / animLifeTime, 0.0f, 1.0f);
    gameObject().SetPosition(placement_, initPos + (targetPos - initPos) * k);
    if (group) group->SetAlpha(1 - t / animLifeTime);
    co_await engine::TweenFrame(t, animLifeTime);
  }
  world().Destroy(&gameObject());
}

}  // namespace CorvalenGame::TexasHoldEm
