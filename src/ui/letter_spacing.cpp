/*
 * Shifts the quads of a text widget sideways to change its letter spacing. Awake adds ModifyMesh
 * to the widget's mesh effects. On a build, ModifyMesh compares the current inputs with the cached
 * ones, calls ComputeMoves only when they differ, and adds to each quad the move stored for its
 * source byte. ComputeMoves works on one displayed line at a time and gives tags no move when both
 * rich-text switches are on.
 */
#include "ui/letter_spacing.h"

#include <regex>

#include "engine/log.h"

namespace {

struct CodePoint {
  char32_t cp;
  std::size_t byte;  // offset in the widget's text
  std::size_t size;  // bytes
};

// Reads the sequence length from the high bits of the first byte: 0xE3 >> 4 is 0xE, so 3. A stray
// continuation byte counts as 1, so Decode always advances.
std::size_t Utf8Length(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b >> 5) == 0x6) return 2;
  if ((b >> 4) == 0xE) return 3;
  if ((b >> 3) == 0x1E) return 4;
  return 1;
}

std::vector<CodePoint> Decode(const std::string& s) {
  std::vector<CodePoint> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = Utf8Length(static_cast<unsigned char>(s[i]));
    // A sequence cut off by the end of the text is taken as single bytes, keeping every size
    // within the string.
    if (i + n > s.size()) n = 1;
    // Only the line breaks matter as values; other characters keep their first byte.
    out.push_back({static_cast<char32_t>(static_cast<unsigned char>(s[i])), i, n});
    i += n;
  }
  return out;
}

float AlignmentFactor(engine::TextAnchor a) {
  // Relies on the numeric order of the anchors: remainder 0 keeps the line's start in place, 1
  // shifts it back by half the added width, 2 by all of it.
  switch (static_cast<int>(a) % 3) {
    case 0: return 0.0f;
    case 1: return 0.5f;
    default: return 1.0f;
  }
}

const std::regex& TagPattern() {
  static const std::regex re(LetterSpacing::SupportedTagRegexPattersn);
  return re;
}

}  // namespace

void LetterSpacing::setSpacing(float value) {
  if (m_spacing == value) return;
  m_spacing = value;
}

void LetterSpacing::Awake() {
  auto* text = GetComponent<engine::Text>();
  if (!text) {
    engine::Log::Write("LetterSpacing: Missing Text component");
    return;
  }
  // A second registration would apply the moves twice.
  if (registered_) return;
  registered_ = true;
  // The widget's list may outlive this component, so the effect holds a handle and does nothing
  // once the component is gone.
  text->meshEffects.push_back([self = engine::Handle<LetterSpacing>(this)](const engine::Text&,
                                                                         std::vector<engine::CharQuad>& quads) {
    if (self && self->enabled && self->gameObject().activeInHierarchy()) self->ModifyMesh(quads);
  });
}

void LetterSpacing::ModifyMesh(std::vector<engine::CharQuad>& quads) const {
  const auto* text = GetComponent<engine::Text>();
  if (!text) {
    engine::Log::Write("LetterSpacing: Missing Text component");
    return;
  }
  // The front-end builds meshes every frame; the moves change only with their inputs.
  std::vector<int> lines;
  lines.reserve(quads.size());
  for (const auto& q : quads) lines.push_back(q.line);
  Inputs in{text->text, text->fontSize, text->alignment, text->richText, m_spacing, useRichText, std::move(lines)};
  // The cache starts empty, which equals no inputs, so the first build computes the moves.
  if (!(in == cachedInputs_)) {
    cachedMoves_ = ComputeMoves(*text, quads);
    cachedInputs_ = std::move(in);
  }
  for (auto& q : quads) {
    // Quads whose source byte has no move, such as those of tags, stay where they were laid out.
    if (q.source >= cachedMoves_.size() || !cachedMoves_[q.source].has_value()) continue;
    for (auto& c : q.corners) c.x += *cachedMoves_[q.source];
  }
}

std::vector<std::optional<float>> LetterSpacing::ComputeMoves(const engine::Text& text,
                                                              const std::vector<engine::CharQuad>& quads) const {
  const std::string& s = text.text;
  std::vector<CodePoint> cps = Decode(s);
  std::vector<std::optional<float>> moveOfByte(s.size());

  // Lines as displayed: a wrapped line's start turns the character before it into a break.
  std::vector<std::size_t> indexOfByte(s.size() + 1, cps.size());
  // Bytes inside a multi-byte character keep the value cps.size(), meaning no character starts
  // there.
  for (std::size_t i = 0; i < cps.size(); ++i) indexOfByte[cps[i].byte] = i;
  for (std::size_t q = 1; q < quads.size(); ++q) {
    if (quads[q].line == quads[q - 1].line || quads[q].source >= s.size()) continue;
    const std::size_t i = indexOfByte[quads[q].source];
    if (i < cps.size() && i > 0) cps[i - 1].cp = '\n';
  }

  const float letterOffset = m_spacing * static_cast<float>(text.fontSize) / 100.0f;
  const float alignmentFactor = AlignmentFactor(text.alignment);
  const bool richMode = useRichText && text.richText;

  std::size_t lineStart = 0;
  while (lineStart <= cps.size()) {
    std::size_t lineEnd = lineStart;
    while (lineEnd < cps.size() && cps[lineEnd].cp != '\n') ++lineEnd;

    std::vector<bool> isTag(lineEnd - lineStart, false);
    if (richMode && lineEnd > lineStart) {
      const std::size_t from = cps[lineStart].byte;
      const std::size_t to = cps[lineEnd - 1].byte + cps[lineEnd - 1].size;
      const std::string line = s.substr(from, to - from);
      for (auto m = std::sregex_iterator(line.begin(), line.end(), TagPattern()); m != std::sregex_iterator(); ++m) {
        // Match positions are byte offsets within the line; adding from makes them comparable with
        // CodePoint::byte.
        const std::size_t tagFrom = from + static_cast<std::size_t>(m->position());
        const std::size_t tagTo = tagFrom + static_cast<std::size_t>(m->length());
        for (std::size_t i = lineStart; i < lineEnd; ++i)
          if (cps[i].byte >= tagFrom && cps[i].byte < tagTo) isTag[i - lineStart] = true;
      }
    }
    std::size_t visible = 0;
    for (bool t : isTag) visible += t ? 0 : 1;
    // With spacing 10 and font size 40, letterOffset is 4. Five visible characters, centred, give
    // lineOffset (5 - 1) * 4 * 0.5 = 8, so the moves are -8, -4, 0, 4, 8 and the middle stays put.
    const float lineOffset = (static_cast<float>(visible) - 1) * letterOffset * alignmentFactor;
    std::size_t k = 0;
    for (std::size_t i = lineStart; i < lineEnd; ++i) {
      if (isTag[i - lineStart]) continue;
      moveOfByte[cps[i].byte] = static_cast<float>(k) * letterOffset - lineOffset;
      ++k;
    }
    lineStart = lineEnd + 1;  // past the break
  }
  return moveOfByte;
}
