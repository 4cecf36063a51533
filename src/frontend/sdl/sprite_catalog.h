#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

enum class Language { English, Japanese };

// How a picture is drawn.
enum class PictureKind {
  CardFace, CardBack, Chip, Button, Avatar, ChipIcon, GemIcon, TicketIcon, SoundOn, SoundOff, VideoIcon,
  Lock, Tick, Cross, ArrowLeft, ArrowRight, Plus, Minus, Spinner, Bubble, Panel, Plate, Felt, Solid,
  Highlight, Banner, SliderTrack, SliderHandle, CardSlot, HintArrow, Placeholder,
};

// The colour family of a button picture.
enum class ButtonTone { Blue, Red, Green, Orange, Purple, Teal };

struct PictureLook {
  PictureKind kind = PictureKind::Placeholder;
  int rank = 0;  // cards: 0 = ace … 12 = king
  int suit = 0;  // cards: 0 spades, 1 hearts, 2 diamonds, 3 clubs
  int index = 0;  // chip skin, avatar number
  std::string base;  // buttons: the key of the label ("call", "raise")
  bool hasLanguage = false;
  Language language = Language::English;  // the label's language when the sprite names one
  bool disabled = false;  // buttons drawn greyed
  bool withLabel = true;  // buttons: false when the scene writes the label over the picture itself
};

// The sprite names the game's scene and its localization tables use, each with how it is
// drawn. The scene's names are free-form ("HandTypePanel", "bt_call_ja"); reading words out
// of them once drew a hand-name plate as a pointing hand, so every name is listed here.
// nullptr: not a catalogued name.
const PictureLook* FindSprite(std::string_view name);
// The knob the renderer draws on a slider's track (the scene names only the track).
inline constexpr const char* kSliderKnobSprite = "SliderHandle";

// Every catalogued name, for checks and tools.
std::vector<std::string> CataloguedSprites();

// The catalogued look of a name; a Placeholder look for a name the catalog does not have.
PictureLook ClassifySprite(const std::string& name);

// A button's label key: its caption in each language and its colour.
struct ButtonFace {
  const char* key;
  const char* english;
  const char* japanese;
  ButtonTone tone;
};
// nullptr for a key no button has.
const ButtonFace* FindButtonFace(std::string_view key);

// A button picture's label: in the sprite's own language when it names one, else in `language`.
std::string ButtonLabel(const PictureLook& look, Language language);

}  // namespace frontend
