#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/widgets.h"

// Spreads or squeezes the characters of the text widget on its object, line by line,
// keeping each line's alignment. Works as a mesh effect: it moves the quads that
// engine::Text::BuildMesh lays out.
class LetterSpacing : public engine::Component {
 public:
  static constexpr const char* SupportedTagRegexPattersn =
      "<b>|</b>|<i>|</i>|<size=.*?>|</size>|<color=.*?>|</color>|<material=.*?>|</material>";

  float m_spacing = 0;      // scene setting; in hundredths of the font size
  bool useRichText = false; // scene setting

  float spacing() const { return m_spacing; }
  // A new value is stored (the widget lays its mesh out afresh on its next build).
  void setSpacing(float value);

  // Registers the effect on the text widget; without one, logs the missing widget.
  void Awake() override;

  // The effect itself, on the quads of a build of the widget's mesh.
  void ModifyMesh(std::vector<engine::CharQuad>& quads) const;

 private:
  bool registered_ = false;
};
