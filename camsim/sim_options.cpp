// The --sim-... settings of the simulated camera: one table row per setting, with its
// range, its default and its English description for --help.
#include "camsim/sim_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ccd {

namespace {

// One numeric setting. The two function pointers take lambdas that capture nothing, so a row
// reaches its SimConfig field without storing an address, and the same table serves both parsing
// and help. Both limits are inclusive.
struct NumberOption {
  const char* name;
  const char* value_hint;
  const char* help;  // in English; the host may describe it in the program's language
  double low;
  double high;
  // Tested on the parsed value, not its spelling, so "1e3" counts as whole. It also picks which
  // failure kind a refusal reports.
  bool whole;  // only whole numbers
  // Casts without checking, so call it only with a value that has passed the row's range test.
  void (*set)(SimConfig&, double);
  double (*get)(const SimConfig&);
};

// Expands to two initialisers, the setter and then the getter, so it must stand last in a row and
// in the order of the struct's members. The field may be a nested path such as sensor.bias_adu.
// decltype makes the cast follow the field's own type. Converting a double that does not fit an
// integer type is undefined behaviour, so a row's limits must stay inside what its field can hold.
#define CCD_SIM_FIELD(field)                                                   \
  [](SimConfig& c, double v) { c.field = static_cast<decltype(c.field)>(v); }, \
      [](const SimConfig& c) { return static_cast<double>(c.field); }

// Row order is the order of the help rows. The upper limit of seed, 4294967295, is the largest
// uint32_t, so the setter's cast cannot overflow. A new row must not reuse a name that
// parse_choice knows, because that function is asked first and the row would never be reached.
const NumberOption number_options[] = {
    {"seed", "N", "seed of the star field, dust, hot pixels and noise", 0, 4294967295.0, true,
     CCD_SIM_FIELD(seed)},
    {"access-us", "US", "program time one port access takes", 0, 1000, true,
     CCD_SIM_FIELD(access_us)},
    {"conversion-us", "US", "time status_busy stays set after a clock write", 0, 100000, true,
     CCD_SIM_FIELD(conversion_us)},
    {"gain", "E", "electrons per converter count", 0.1, 1000, false,
     CCD_SIM_FIELD(sensor.gain_e_per_adu)},
    {"full-well", "E", "charge a pixel holds before it spills", 100, 1e7, false,
     CCD_SIM_FIELD(sensor.full_well_e)},
    {"read-noise", "E", "rms read noise of a double-sampled pixel", 0, 10000, false,
     CCD_SIM_FIELD(sensor.read_noise_e)},
    {"shot-noise", "F", "photon noise of the charge, 1 as on a real chip, 0 for none", 0, 10, false,
     CCD_SIM_FIELD(sensor.shot_noise)},
    {"reference", "ADU", "converter level of the reset output node", 0, 4095, false,
     CCD_SIM_FIELD(sensor.reference_adu)},
    {"bias", "ADU", "offset of each signal sample over its reference", -1000, 1000, false,
     CCD_SIM_FIELD(sensor.bias_adu)},
    {"dark-current", "E", "dark current per pixel and second, cooler off", 0, 1e6, false,
     CCD_SIM_FIELD(sensor.dark_e_per_s)},
    {"dark-doubling", "C", "degrees over which the dark current doubles", 0.5, 50, false,
     CCD_SIM_FIELD(sensor.dark_doubling_c)},
    {"ambient", "C", "chip temperature with the cooler off", -60, 60, false,
     CCD_SIM_FIELD(sensor.ambient_c)},
    {"cooled", "C", "chip temperature the cooler reaches", -100, 60, false,
     CCD_SIM_FIELD(sensor.cooled_c)},
    {"cooling-time", "S", "time constant of the chip's temperature", 0, 100000, false,
     CCD_SIM_FIELD(sensor.cooling_time_s)},
    {"hot-pixels", "F", "fraction of pixels that are hot", 0, 1, false,
     CCD_SIM_FIELD(sensor.hot_pixel_fraction)},
    {"hot-factor", "K", "dark current of the hottest pixel, in normal pixels", 1, 1e6, false,
     CCD_SIM_FIELD(sensor.hot_pixel_factor)},
    {"response-spread", "F", "rms pixel-to-pixel sensitivity difference", 0, 1, false,
     CCD_SIM_FIELD(sensor.response_spread)},
    {"stars", "N", "stars in the field, the guide star near the centre first", 0, 10000, true,
     CCD_SIM_FIELD(sky.star_count)},
    {"guide-star", "E", "light of the guide star at (93.6, 93.4), electrons a second", 0, 1e9,
     false, CCD_SIM_FIELD(sky.guide_star_e_per_s)},
    {"brightest", "E", "light of the brightest random star, electrons a second", 0, 1e9, false,
     CCD_SIM_FIELD(sky.brightest_e_per_s)},
    {"sky", "E", "sky background per pixel and second", 0, 1e7, false,
     CCD_SIM_FIELD(sky.background_e_per_s)},
    {"flat-level", "E", "flat-field source per pixel and second", 0, 1e8, false,
     CCD_SIM_FIELD(sky.flat_e_per_s)},
    {"seeing", "PX", "width (FWHM) of a star image", 0.3, 12, false,
     CCD_SIM_FIELD(sky.seeing_fwhm_px)},
    {"jitter", "PX", "rms image motion from the seeing", 0, 20, false,
     CCD_SIM_FIELD(sky.jitter_px)},
    {"seeing-time", "S", "time over which the image motion changes", 0, 100, false,
     CCD_SIM_FIELD(sky.seeing_time_s)},
    {"vignetting", "F", "fraction of the light lost at the frame's corners", 0, 0.95, false,
     CCD_SIM_FIELD(sky.vignetting)},
    {"dust", "N", "dust shadows in the optics", 0, 100, true, CCD_SIM_FIELD(sky.dust_count)},
    {"dust-depth", "F", "fraction of the light a dust shadow takes", 0, 1, false,
     CCD_SIM_FIELD(sky.dust_depth)},
    {"drift-x", "PX", "mount drift along frame X, pixels a minute", -1000, 1000, false,
     CCD_SIM_FIELD(mount.drift_x_px_per_min)},
    {"drift-y", "PX", "mount drift along frame Y, pixels a minute", -1000, 1000, false,
     CCD_SIM_FIELD(mount.drift_y_px_per_min)},
    {"periodic", "PX", "amplitude of the drive's periodic error along X", 0, 1000, false,
     CCD_SIM_FIELD(mount.periodic_px)},
    {"periodic-period", "S", "period of the periodic error (0: none)", 0, 100000, false,
     CCD_SIM_FIELD(mount.periodic_period_s)},
    {"guide-rate", "PX", "image speed while a guide line is active, pixels a second", 0, 1000,
     false, CCD_SIM_FIELD(mount.guide_rate_px_per_s)},
};

#undef CCD_SIM_FIELD

// One accepted word and its meaning as an int, so that enums, switches and port bases share the
// same lookup templates. The caller casts the value back to the field's type.
struct Choice {
  const char* word;
  int value;
};

const Choice scene_choices[] = {{"stars", static_cast<int>(SimScene::stars)},
                                {"flat", static_cast<int>(SimScene::flat)},
                                {"dark", static_cast<int>(SimScene::dark)}};
const Choice fault_choices[] = {{"none", static_cast<int>(SimFault::none)},
                                {"never-ready", static_cast<int>(SimFault::never_ready)},
                                {"stuck-busy", static_cast<int>(SimFault::stuck_busy)},
                                {"no-board", static_cast<int>(SimFault::no_board)}};
// The order matters: choice_word returns the first match, so a default of false is shown as "off"
// and not as "0", while parsing takes either spelling.
const Choice switch_choices[] = {{"off", 0}, {"on", 1}, {"0", 0}, {"1", 1}};
// Bases are matched as text, not parsed as numbers: "0x120" is accepted, "288" is refused although
// it is the same value.
const Choice base_choices[] = {
    {"0x120", 0x120}, {"0x130", 0x130}, {"0x320", 0x320}, {"0x330", 0x330}};

// Exact, case-sensitive match over a table whose size is deduced from the array. On failure value
// is left untouched.
template <size_t N>
bool find_choice(const Choice (&choices)[N], std::string_view word, int& value) {
  for (const Choice& c : choices) {
    if (word == c.word) {
      value = c.value;
      return true;
    }
  }
  return false;
}

// The first word that means value: the one --help shows as the default.
template <size_t N>
std::string choice_word(const Choice (&choices)[N], int value) {
  for (const Choice& c : choices)
    if (c.value == value) return c.word;
  // Reached when the table has no word for the value. A default in SimConfig therefore needs an
  // entry in its table, or the help shows an empty default.
  return "";
}

// Joins the words in table order. With "|" the scene table gives "stars|flat|dark", which serves
// as a value hint; with ", " the list goes into an error.
template <size_t N>
std::string choice_list(const Choice (&choices)[N], std::string_view separator) {
  std::string list;
  for (const Choice& c : choices) {
    // An empty list means this is the first word, so no separator leads or trails.
    if (!list.empty()) list += separator;
    list += c.word;
  }
  return list;
}

// Formats the limits in a refusal as well as the defaults in the help, so both read alike. %g
// drops trailing zeros, so 0.1 stays "0.1"; its usual six digits would turn 4294967295 into
// 4.29497e+09.
std::string format_default(double value) {
  char text[32];
  // Ten digits: the largest whole-number setting (a 32-bit seed) is shown in full.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Fills the part of the error common to the refusals and returns refused, so a caller can report
// and leave in one statement. Limits or choices are set by the caller beforehand. The views are
// copied into strings, so the error does not depend on the argument text staying alive.
SimOptionResult refuse(SimOptionError& error, SimOptionFailure failure, std::string_view name,
                       std::string_view value) {
  error.failure = failure;
  error.name = std::string(name);
  error.value = std::string(value);
  return SimOptionResult::refused;
}

// Converts and checks the text completely before touching config, so a refused value leaves the
// old setting in place.
SimOptionResult parse_number(const NumberOption& option, std::string_view value, SimConfig& config,
                             SimOptionError& error) {
  double number = 0.0;
  // from_chars needs no terminating zero, which a string_view does not promise, and ignores the
  // locale, so the decimal sign is always a point. It skips no leading blanks and takes no leading
  // plus sign.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The end test refuses trailing text: "5px" parses as 5 but stops before the "p". An empty value
  // fails through ec.
  const bool complete = ec == std::errc{} && end == value.data() + value.size();
  // from_chars accepts "nan" and "inf". NaN compares false with both limits and would slip through
  // the range test, hence isfinite. For a whole-number row, 1.5 differs from its floor of 1 and is
  // refused.
  if (!complete || !std::isfinite(number) || number < option.low || number > option.high ||
      (option.whole && number != std::floor(number))) {
    error.low = format_default(option.low);
    error.high = format_default(option.high);
    // The failure kind follows the row, not the cause: 2000 for access-us is reported as
    // not_a_whole_number, together with the limits 0 and 1000.
    return refuse(
        error, option.whole ? SimOptionFailure::not_a_whole_number : SimOptionFailure::not_a_number,
        option.name, value);
  }
  option.set(config, number);
  return SimOptionResult::applied;
}

// The on/off setting of that name, or none when name is not a switch.
bool* switch_field(std::string_view name, SimConfig& config) {
  // The pointer leads into the caller's config, so it is valid only as long as that object.
  if (name == "reverse-lines") return &config.reverse_lines;
  if (name == "frame-store-only") return &config.frame_store_only;
  if (name == "long-frame") return &config.long_frame;
  return nullptr;
}

// Stores the accepted words, then lets refuse fill in the rest.
SimOptionResult choice_refused(std::string_view name, std::string_view value, std::string choices,
                               SimOptionError& error) {
  error.choices = std::move(choices);
  return refuse(error, SimOptionFailure::not_a_choice, name, value);
}

// The settings that take a word rather than a number; known tells whether name is one.
SimOptionResult parse_choice(std::string_view name, std::string_view value, SimConfig& config,
                             SimOptionError& error, bool& known) {
  // Assumed true so that the early returns for a bad word still report the name as known; only the
  // last branch takes it back.
  known = true;
  int v = 0;
  if (name == "scene") {
    if (!find_choice(scene_choices, value, v))
      return choice_refused(name, value, choice_list(scene_choices, ", "), error);
    config.scene = static_cast<SimScene>(v);
  } else if (name == "fault") {
    if (!find_choice(fault_choices, value, v))
      return choice_refused(name, value, choice_list(fault_choices, ", "), error);
    config.fault = static_cast<SimFault>(v);
  } else if (name == "base") {
    if (!find_choice(base_choices, value, v))
      return choice_refused(name, value, choice_list(base_choices, ", "), error);
    config.base = static_cast<uint16_t>(v);
  } else if (bool* field = switch_field(name, config)) {
    // The error names just "on, off", though the table also accepts 0 and 1.
    if (!find_choice(switch_choices, value, v))
      return choice_refused(name, value, "on, off", error);
    *field = v != 0;
  } else {
    // Here error is not filled in and the result carries no meaning: the caller must look at known
    // first and go on to the number table.
    known = false;
    return SimOptionResult::refused;
  }
  return SimOptionResult::applied;
}

SimOptionHelp help_row(std::string name, std::string value_hint, std::string description,
                       std::string default_value) {
  // Built before the return moves name away. For the seed row it gives "--sim-seed=N".
  std::string usage = "--sim-" + name + "=" + value_hint;
  return {std::move(name), std::move(usage), std::move(description), std::move(default_value)};
}

// The settings that take a word, with the defaults of a fresh SimConfig.
void add_choice_help(std::vector<SimOptionHelp>& rows, const SimConfig& defaults) {
  rows.push_back(help_row("scene", choice_list(scene_choices, "|"),
                          "the sky, an evenly lit flat-field source, or a capped telescope",
                          choice_word(scene_choices, static_cast<int>(defaults.scene))));
  // The hint is a short "F" because the description already lists the words. A new entry in
  // fault_choices must be added to that text by hand, unlike scene and base, whose hints come from
  // their tables.
  rows.push_back(help_row("fault", "F",
                          "none, never-ready, stuck-busy or no-board (every read 0xFF)",
                          choice_word(fault_choices, static_cast<int>(defaults.fault))));
  rows.push_back(help_row("base", choice_list(base_choices, "|"), "the board's port base",
                          choice_word(base_choices, defaults.base)));
  // The bool converts to 0 or 1, the values used in switch_choices.
  rows.push_back(help_row("reverse-lines", "on|off",
                          "status bit 0x04: the first line read is X = 0",
                          choice_word(switch_choices, defaults.reverse_lines)));
  rows.push_back(help_row("frame-store-only", "on|off",
                          "status bit 0x01: live pictures go to the frame store only",
                          choice_word(switch_choices, defaults.frame_store_only)));
  rows.push_back(help_row("long-frame", "on|off", "status bit 0x10: the long video frame",
                          choice_word(switch_choices, defaults.long_frame)));
}

}  // namespace

// Applies one setting to config. The name comes without the "--sim-" prefix that the help shows.
// Word settings are tried first, then the number table; error is written only on a refusal.
SimOptionResult parse_sim_option(std::string_view name, std::string_view value, SimConfig& config,
                                 SimOptionError& error) {
  bool known = false;
  const SimOptionResult result = parse_choice(name, value, config, error, known);
  // Without this return, a bad word for a known setting would fall through and be reported as
  // unknown_option.
  if (known) return result;
  for (const NumberOption& option : number_options) {
    if (name == option.name) return parse_number(option, value, config, error);
  }
  return refuse(error, SimOptionFailure::unknown_option, name, value);
}

// Reads the defaults from a freshly built SimConfig, so a changed initialiser there shows up in
// the help without an edit here. Word settings come first, then the numbers in table order.
std::vector<SimOptionHelp> sim_options_help() {
  const SimConfig defaults;
  std::vector<SimOptionHelp> rows;
  add_choice_help(rows, defaults);
  for (const NumberOption& option : number_options)
    rows.push_back(help_row(option.name, option.value_hint, option.help,
                            format_default(option.get(defaults))));
  return rows;
}

}  // namespace ccd
