/*
 * Tracks one press: OnPointerDown sets isPressed, and OnPointerUp runs onExitEvent only while it
 * is set, so a repeated release does nothing.
 */
#include "ui/long_press_info_disp.h"

#include "engine/log.h"

void LongPressInfoDisp::OnPointerDown() {
  onPressEvent.Invoke();
  isPressed = true;
  engine::Log::Write("PointerDown");
}

void LongPressInfoDisp::OnPointerUp() {
  if (!isPressed) return;
  onExitEvent.Invoke();
  isPressed = false;
  engine::Log::Write("PointerUp");
}

void LongPressInfoDisp::OnPointerExit() { engine::Log::Write("PointerExit"); }
