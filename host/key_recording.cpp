#include "host/key_recording.h"

#include <ctime>

namespace ccd {

namespace {

bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Characters a shell takes as they stand.
bool plain_character(char c) {
  const std::string_view plain = "_./=:,+-@%";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         plain.find(c) != std::string_view::npos;
}

std::string shell_word(std::string_view argument) {
  bool plain = !argument.empty();
  for (char c : argument) plain = plain && plain_character(c);
  if (plain) return std::string(argument);
  std::string word = "'";
  for (char c : argument) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace

std::string replay_command(std::string_view program, const std::vector<std::string>& arguments,
                           const std::string& record_path) {
  std::string command(program);
  bool options_ended = false;
  bool keys_named = false;
  auto name_keys = [&] {
    command += " " + shell_word("--keys=" + record_path);
    keys_named = true;
  };
  for (const std::string& argument : arguments) {
    if (!options_ended && (starts_with(argument, "--record=") || starts_with(argument, "--keys=")))
      continue;
    if (!options_ended && argument == "--") {
      options_ended = true;
      name_keys();  // before "--": what follows goes to the station
    }
    command += " " + shell_word(argument);
  }
  if (!keys_named) name_keys();
  return command;
}

std::string recording_header(std::string_view command, int64_t utc_seconds) {
  const auto seconds = static_cast<std::time_t>(utc_seconds);
  std::tm utc{};
  char date[32] = "an unknown date";
  if (::gmtime_r(&seconds, &utc)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(command) + " (recorded " + date + ")";
}

RecordOpen KeyRecording::open(const std::string& path, std::string_view header) {
  const RecordOpen opened = sink_.open(path);
  if (opened != RecordOpen::opened) return opened;
  writer_.comment(header);
  return RecordOpen::opened;
}

Keyboard& KeyRecording::record(Keyboard& keyboard, Clock& clock) {
  keyboard_ = std::make_unique<RecordingKeyboard>(keyboard, clock, writer_);
  return *keyboard_;
}

void KeyRecording::note_shot(std::string_view path) {
  if (keyboard_) keyboard_->note_shot(path);
}

RecordWrite KeyRecording::finish() {
  const RecordWrite closed = sink_.close();
  return writer_.complete() && closed == RecordWrite::written ? RecordWrite::written
                                                              : RecordWrite::failed;
}

}  // namespace ccd
