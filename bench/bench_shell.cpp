#include <benchmark/benchmark.h>

#include <string>

#include "engine/world.h"
#include "localization/string_tables.h"
#include "ui/letter_spacing.h"

namespace {

// A rich-text banner of about 400 characters laid out with letter spacing: the effect
// runs on every mesh build of its text. Argument 1: the spacing changes between builds,
// so the moves are computed afresh every time instead of reused.
void BM_LetterSpacingRichText(benchmark::State& state) {
  engine::World world;
  engine::Text* text = nullptr;
  LetterSpacing* effect = nullptr;
  world.Instantiate([&](engine::GameObject& o) {
    text = &o.AddComponent<engine::Text>();
    for (int i = 0; i < 8; ++i) text->text += "<b>Double</b> <color=#ffd700>rewards</color> today!\n";
    text->richText = true;
    text->fontSize = 28;
    effect = &o.AddComponent<LetterSpacing>();
    effect->m_spacing = 12;
    effect->useRichText = true;
  });
  const bool changing = state.range(0) != 0;
  for (auto _ : state) {
    if (changing) effect->setSpacing(effect->spacing() == 12 ? 13 : 12);
    benchmark::DoNotOptimize(text->BuildMesh());
  }
}
BENCHMARK(BM_LetterSpacingRichText)->Arg(0)->Arg(1);

// Both string tables checked at start-up.
void BM_ParseStringTables(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(LocalizationTables::ParseStrings(LocalizationTables::BuiltInStrings(Enums::LanguageCode::EN), "en"));
    benchmark::DoNotOptimize(LocalizationTables::ParseStrings(LocalizationTables::BuiltInStrings(Enums::LanguageCode::JP), "ja"));
  }
}
BENCHMARK(BM_ParseStringTables);

}  // namespace
