/*
 * Checks how a language choice reaches what is on screen. SetLanguage points Localization at one
 * of the tables held by StringResource and SpriteResource, then runs its callbacks. Texts and
 * images that had their first frame before a language was chosen are updated this way, while a
 * later text reads the table once. The StringTables tests go a level lower and parse the shipped
 * sources, first as they are and then with one deliberate fault at a time, to see that the fault
 * is named and the table keeps its full size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "localization/localization.h"
#include "localization/string_tables.h"
#include "support/shell_fixture.h"

namespace {

using Lang = Enums::LanguageCode;
using S = Enums::StringMapping;

// Puts the two resources and Localization on one object without choosing a language, so a test
// starts in the state before the first choice. The pointers refer to components of that object and
// are valid as long as it lives.
class LocalizationTest : public shell_support::ShellTest {
 protected:
  LocalizationTest() {
    auto* o = Make([](engine::GameObject& g) {
      g.AddComponent<StringResource>();
      g.AddComponent<SpriteResource>();
      g.AddComponent<Localization>();
    }, "Localization");
    strings = o->GetComponent<StringResource>();
    sprites = o->GetComponent<SpriteResource>();
    // Loading returns a list of errors, so empty means success.
    EXPECT_TRUE(strings->LoadBuiltInTables().empty());
    EXPECT_TRUE(sprites->LoadBuiltInTables().empty());
    loc = o->GetComponent<Localization>();
    // Localization takes its tables through these two pointers, so they are set before a test can
    // call SetLanguage.
    loc->stringResource = strings;
    loc->spriteResource = sprites;
  }
  // The index is set while the object is being built, ahead of its first frame, because that is
  // when the text is looked up or left waiting for a language.
  engine::GameObject* MakeLocalizedText(S index) {
    return Make([index](engine::GameObject& g) {
      g.AddComponent<engine::Text>();
      g.AddComponent<TextToBeLocalized>().indexMapping = index;
    }, "label");
  }
  static std::string TextOf(engine::GameObject* o) { return o->GetComponent<engine::Text>()->text; }

  StringResource* strings = nullptr;
  SpriteResource* sprites = nullptr;
  Localization* loc = nullptr;
};

TEST_F(LocalizationTest, BeforeTheFirstLanguageThereAreNoTablesAndReadersGetEmptyValues) {
  EXPECT_FALSE(loc->IsInitDone());
  // Language() already answers JP although nothing was chosen, so it can't tell whether tables are
  // there; IsInitDone can.
  EXPECT_EQ(loc->Language(), Lang::JP);
  EXPECT_TRUE(loc->Strings().empty());
  EXPECT_TRUE(loc->Sprites().empty());
  EXPECT_EQ(loc->GetString(S::Win), "");
  EXPECT_FALSE(loc->GetSprite(Enums::SpriteMapping::BtCall));
  EXPECT_EQ(Localization::LocalizedString(S::Win), "");
}

TEST_F(LocalizationTest, TheCountrySelectsTheTables) {
  struct Case {
    const char* country;
    Lang language;
  };
  // One Localization goes through all the cases, so the step from JP to US also checks that the
  // tables are replaced. Matching is exact: a lower-case, blank-led or empty country gives
  // English.
  for (const Case c : {Case{"JP", Lang::JP}, Case{"US", Lang::EN}, Case{"jp", Lang::EN}, Case{"", Lang::EN},
                       Case{" JP", Lang::EN}}) {
    loc->SetLanguage(Localization::LanguageForCountry(c.country));
    EXPECT_EQ(loc->Language(), c.language) << '"' << c.country << '"';
    // The addresses are compared below, so the resource's tables must stay in place while
    // Localization reads from them.
    const auto& expected = c.language == Lang::JP ? strings->JP_STRINGS : strings->EN_STRINGS;
    EXPECT_EQ(&loc->Strings(), &expected) << "shared with the resource, not copied";
    EXPECT_EQ(loc->GetSprite(Enums::SpriteMapping::BtCall).name, c.language == Lang::JP ? "bt_call_ja" : "bt_call_en");
  }
  loc->SetLanguage(Lang::ZH);
  EXPECT_EQ(loc->GetString(S::Win), "You Win!") << "every other code reads English";
}

// A text whose first frame finds no language subscribes and is rewritten at each SetLanguage. One
// whose first frame comes after a choice doesn't subscribe, so it keeps its Japanese after the
// switch to English.
TEST_F(LocalizationTest, EarlyTextsFollowEveryChoiceAndLateOnesAreLocalizedOnce) {
  auto* early = MakeLocalizedText(S::Win);
  Frame();
  EXPECT_EQ(TextOf(early), "") << "nothing to show yet";

  loc->SetLanguage(Lang::JP);
  // There is no Frame in between: the subscriber is updated inside SetLanguage.
  EXPECT_EQ(TextOf(early), "あなたの勝ち！");
  auto* late = MakeLocalizedText(S::Lose);
  Frame();
  EXPECT_EQ(TextOf(late), "あなたの負け");

  loc->SetLanguage(Lang::EN);
  EXPECT_EQ(TextOf(early), "You Win!");
  EXPECT_EQ(TextOf(late), "あなたの負け") << "subscribed never";
}

TEST_F(LocalizationTest, ADestroyedEarlyTextIsSkippedWhenTheLanguageArrives) {
  auto* early = MakeLocalizedText(S::Win);
  Frame();
  world.Destroy(early);
  // Lets the destruction take effect first, so SetLanguage meets a subscription whose text no
  // longer exists.
  Frame();
  loc->SetLanguage(Lang::EN);  // must not touch the destroyed text
  EXPECT_TRUE(loc->IsInitDone());
}

TEST_F(LocalizationTest, SpritesFollowTheSameRule) {
  auto* image = Make([](engine::GameObject& g) {
    g.AddComponent<engine::Image>();
    g.AddComponent<SpriteToBeLocalized>().indexMapping = Enums::SpriteMapping::BtRaiseDisable;
  });
  // This frame runs before a language is chosen, which makes the image a subscriber, so it follows
  // both choices below and not just the first.
  Frame();
  loc->SetLanguage(Lang::EN);
  EXPECT_EQ(image->GetComponent<engine::Image>()->sprite.name, "bt_raise_disable_en");
  loc->SetLanguage(Lang::JP);
  EXPECT_EQ(image->GetComponent<engine::Image>()->sprite.name, "bt_raise_disable_ja");
}

TEST_F(LocalizationTest, LocalizeRunsItsCallbacksInOrderAfterEveryChoice) {
  std::vector<std::string> calls;
  // Yes reads OK in both tables, so it doesn't tell the languages apart, but it would be empty at
  // the first choice if callbacks ran before the tables were set.
  loc->AddCallback([&] { calls.push_back("first " + loc->GetString(S::Yes)); });
  // An empty callback has nothing to run and must be skipped without disturbing the order of the
  // others.
  loc->AddCallback({});
  // AddCallback and localize.Add feed the same list, so their callbacks run in the order they were
  // added.
  loc->localize.Add([&] { calls.push_back("second"); });
  loc->SetLanguage(Lang::EN);
  loc->SetLanguage(Lang::JP);
  EXPECT_EQ(calls, (std::vector<std::string>{"first OK", "second", "first OK", "second"}));
}

TEST_F(LocalizationTest, ASecondLocalizationDestroysItself) {
  // The Handle turns false once its object is destroyed, which a raw pointer couldn't show.
  engine::Handle<engine::GameObject> second = Make([](engine::GameObject& g) { g.AddComponent<Localization>(); });
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(Localization::Instance, loc);
}

// The shipped tables: complete, and the placeholders the game fills in are there.
TEST(StringTables, ShippedTablesAreCompleteAndKeepTheirPlaceholders) {
  for (Lang language : {Lang::EN, Lang::JP}) {
    const auto load = LocalizationTables::ParseStrings(LocalizationTables::BuiltInStrings(language), "shipped");
    // The text after << is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(load.errors.empty()) << load.errors.front();
    // This is an ASSERT because the lines below index the entries by enum value and would read
    // past the end of a short list.
    ASSERT_EQ(load.entries.size(), static_cast<std::size_t>(Enums::StringMappingCount));
    for (const auto& e : load.entries) EXPECT_FALSE(e.empty());
    EXPECT_NE(load.entries[static_cast<int>(S::Mission3Ref)].find("(t)"), std::string::npos);
    for (const char* p : {"(yyyy)", "(mm)", "(dd)"})
      EXPECT_NE(load.entries[static_cast<int>(S::MissionCompleteRef)].find(p), std::string::npos) << p;
    const auto sprites = LocalizationTables::ParseSprites(LocalizationTables::BuiltInSprites(language), "shipped");
    EXPECT_TRUE(sprites.errors.empty());
    EXPECT_EQ(sprites.entries.size(), static_cast<std::size_t>(Enums::SpriteMappingCount));
  }
  const auto en = LocalizationTables::ParseStrings(LocalizationTables::BuiltInStrings(Lang::EN), "en").entries;
  const auto ja = LocalizationTables::ParseStrings(LocalizationTables::BuiltInStrings(Lang::JP), "ja").entries;
  EXPECT_EQ(en[static_cast<int>(S::Straight)], "Straight");
  EXPECT_EQ(ja[static_cast<int>(S::Straight)], "ストレート");
  EXPECT_EQ(en[static_cast<int>(S::LeaveTable)].find('\n') != std::string::npos, true) << "\\n is a line break";
}

TEST(StringTables, AFaultyTableNamesTheEntryAndStaysComplete) {
  const std::string full(LocalizationTables::BuiltInStrings(Lang::EN));
  // Swaps the first occurrence in a copy of the shipped table. If the text is no longer there,
  // find gives npos and replace throws, so editing the shipped table can mean updating these
  // cases.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = full;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    std::string source;
    std::string error;
  };
  // The word test in the prefix is the table name handed to ParseStrings below.
  const std::string prefix = "Localization: table test: ";
  const std::string appendedLine = std::to_string(std::count(full.begin(), full.end(), '\n') + 1);
  // Each source has one fault and must give exactly one error. The newline before Peek ties the
  // match to the start of a line, so a longer key ending in Peek isn't hit.
  const Case cases[] = {
      {replaced("Claim = Claim\n", ""), prefix + "missing entry Claim"},
      {full + "Bonus = Extra\n", prefix + "extra entry Bonus"},
      {full + "Win = Again\n", prefix + "duplicate entry Win"},
      {replaced("Make a (t) at showdown", "Make a hand"), prefix + "entry Mission3Ref lost the placeholder (t)"},
      {replaced("(mm)/", ""), prefix + "entry MissionCompleteRef lost the placeholder (mm)"},
      {replaced("\nPeek = Peek\n", "\nPeek =\n"), prefix + "empty entry Peek"},
      {full + "just words\n", prefix + "line " + appendedLine + " has no '=': just words"},
  };
  for (const auto& c : cases) {
    const auto load = LocalizationTables::ParseStrings(c.source, "test");
    ASSERT_EQ(load.errors.size(), 1u) << c.error;
    EXPECT_EQ(load.errors[0], c.error);
    // Missing, extra and duplicate entries leave the size alone, so indexing by enum value stays
    // in range.
    EXPECT_EQ(load.entries.size(), static_cast<std::size_t>(Enums::StringMappingCount));
  }
  // Index 3 is the row that takes (t) out of Mission3Ref, so this number has to change if the rows
  // are reordered. The entry is blanked rather than kept without its placeholder.
  const auto lost = LocalizationTables::ParseStrings(cases[3].source, "test");
  EXPECT_EQ(lost.entries[static_cast<int>(S::Mission3Ref)], "") << "never a text with a hole in it";
}

}  // namespace
