#pragma once
#include <optional>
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
  // What the moves depend on: the widget's layout settings and the quads' lines.
  struct Inputs {
    std::string text;
    int fontSize = 0;
    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
    bool richText = false;
    float spacing = 0;
    bool useRichText = false;
    std::vector<int> lines;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  // Sideways move of each character by its byte offset in the text; none for the
  // characters it passes over.
  std::vector<std::optional<float>> ComputeMoves(const engine::Text& text,
                                                 const std::vector<engine::CharQuad>& quads) const;

  bool registered_ = false;
  mutable std::optional<Inputs> cachedInputs_;
  mutable std::vector<std::optional<float>> cachedMoves_;
};
