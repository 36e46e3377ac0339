#pragma once
// What a frame is, beside its pixels: how and when it was taken, by which camera, and
// what was done to it since. The commands that give a frame pixels fill these in; Save
// writes them beside the image as FITS header cards, Load reads them back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ccd {

enum class FrameRole { light, bias, dark, flat };

// The FITS IMAGETYP value of a role: LIGHT, BIAS, DARK or FLAT.
std::string_view role_name(FrameRole role);

// Which of the exposure's facts below are known, one flag each: all of them for a frame
// read from the chip (the cooling minutes while the cooler is on), those its card file
// gave for a loaded image, none for an image loaded without one. A frame's card file
// claims the known ones only.
struct KnownFacts {
  bool exposure_time = false;
  bool start = false;
  bool role = false;
  bool instrument = false;
  bool board = false;
  bool cooler = false;
  bool cooler_minutes = false;
  bool antibloom = false;
  bool operator==(const KnownFacts&) const = default;
};

// Every fact of an exposure known, as when it was read from the chip.
KnownFacts all_known(bool cooler_on);

struct FrameFacts {
  FrameRole role = FrameRole::light;
  // Whether the frame holds a picture from the chip or a file; the frames filled at
  // start-up (zeros, the neutral flat) hold none.
  bool exposed = false;
  KnownFacts known;
  int32_t exposure_hundredths = 0;
  // UTC start of the exposure, microseconds since 1970-01-01T00:00:00.
  int64_t start_utc_us = 0;
  bool cooler_on = false;
  // Minutes from Cooler ON to the start of the exposure (0 with the cooler off).
  double cooler_minutes = 0.0;
  bool antibloom_on = false;
  bool simulated_board = true;
  // What was done to the frame, oldest first, one line each.
  std::vector<std::string> history;
  // Cards of a loaded card file that the station does not interpret (an OBJECT typed
  // in by hand, say), kept so that the next save writes them again.
  std::vector<std::string> other_cards;

  // Whether the frame holds anything beside what start-up filled it with: a picture
  // from the chip or a file, or values worked into it (which leave their history).
  bool holds_picture() const { return exposed || !history.empty(); }
  bool operator==(const FrameFacts&) const = default;
};

// One more line of history.
void add_history(FrameFacts& facts, std::string line);

}  // namespace ccd
