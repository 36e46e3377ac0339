#include "files/file_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/station.h"
#include "display/render.h"
#include "files/frame_header.h"
#include "files/packed_image.h"
#include "platform/atomic_file.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/text.h"

namespace ccd {
namespace {

constexpr const char* packed_extension = ".ccd";

// A message format with one %s, filled with text.
std::string fill(const char* format, const std::string& text) {
  const int length = std::snprintf(nullptr, 0, format, text.c_str());
  if (length < 0) return format;
  std::string result(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(result.data(), result.size(), format, text.c_str());
  result.resize(static_cast<size_t>(length));
  return result;
}

// Only a regular file (or a link to one) is an image file. A directory cannot be read
// as one, and opening a named pipe or a device could wait for ever for a writer or for
// bytes that never come, with no key read meanwhile.
bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using InputStream = std::unique_ptr<std::FILE, StreamCloser>;

// Opens an image file for reading; anything but a regular file counts as not found.
InputStream open_image_for_reading(const std::string& path) {
  if (!is_regular_file(path)) return nullptr;
  InputStream stream(std::fopen(path.c_str(), "rb"));
  if (stream) set_stream_buffer(stream.get());
  return stream;
}

enum class LoadResult { loaded, not_found, too_short };

enum class TextRead { read, absent };

// A card file is a few kilobytes; one of more than this is not one.
constexpr size_t card_file_limit = 1 << 20;

// The whole of a small regular file.
TextRead read_small_text_file(const std::string& path, std::string& text) {
  const InputStream stream = open_image_for_reading(path);
  if (!stream) return TextRead::absent;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) {
    text.append(buffer, got);
    if (text.size() > card_file_limit) return TextRead::absent;
  }
  return TextRead::read;
}

// Reads a packed image into a scratch frame and only copies it into the frame when the
// file held a whole image, so that a failed load leaves the frame as it was.
LoadResult load_packed_file(const std::string& path, Frame& frame) {
  const InputStream stream = open_image_for_reading(path);
  if (!stream) return LoadResult::not_found;
  auto scratch = std::make_unique<Frame>();
  StdioSource source(stream.get());
  if (read_packed_image(source, *scratch) != ReadStatus::complete) return LoadResult::too_short;
  frame = *scratch;
  return LoadResult::loaded;
}

// Shows the alert for a load that did not happen, and passes the result on.
LoadResult report_load(Station& s, LoadResult result) {
  if (result == LoadResult::not_found) show_alert(s.terminal, s.text.file_not_found);
  if (result == LoadResult::too_short) show_alert(s.terminal, s.text.file_too_short);
  return result;
}

enum class NameEntry { typed, abandoned };

// Prompts for a file name into file_name_buffer.
NameEntry read_file_name(Station& s) {
  show_message(s.terminal, s.text.file_name_prompt);
  if (read_text(s.terminal, s.file_name_buffer, file_name_maximum) == 0)
    return NameEntry::abandoned;
  return NameEntry::typed;
}

enum class Overwrite { allowed, refused };

// The overwrite question: N keeps the old file, and so does Esc, the key that leaves
// everywhere else; any other key lets the file be replaced.
Overwrite confirm_overwrite(Station& s) {
  show_alert(s.terminal, s.text.file_exists);
  const int answer = wait_key(s.terminal);
  const bool kept = answer == 'n' || answer == 'N' || answer == key::esc;
  return kept ? Overwrite::refused : Overwrite::allowed;
}

// The image and its card file, each replaced atomically. Both are written in full
// before either replaces its old file, so a failed write leaves both as they were. The
// card file takes its place first: a program that reads each image as it lands (an
// observer converting it with unpackraw) finds the card file that belongs to it, not
// the one before or none. Saves into one directory put their pairs in place one at a
// time, so that two stations saving one name leave one station's pair, never one's
// image beside the other's card file. An image is only ever saved as files of its own:
// a name that is a device, a pipe or a link to one is refused, as a directory is, and
// left as it is.
WriteStatus save_packed_file(const std::string& path, const Frame& frame, const FrameFacts& facts) {
  AtomicFile image(path, OtherTarget::refuse);
  AtomicFile cards(header_path_of(path), OtherTarget::refuse);
  if (image.create() != CreateStatus::created || cards.create() != CreateStatus::created)
    return WriteStatus::failed;
  StdioSink image_sink(image.stream());
  if (write_packed_image(image_sink, frame) != WriteStatus::written) return WriteStatus::failed;
  const std::string text = header_cards_text(facts);
  StdioSink card_sink(cards.stream());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (card_sink.put_bytes({bytes, text.size()}) == PutStatus::rejected) return WriteStatus::failed;
  // Either file may still sit partly in its stream's buffer or in the system's cache:
  // both are on the disk, each under a hidden name beside its target, before either
  // replaces its old file, so that a disk that fills up, or fails, on one (at the write,
  // the sync or the new name) keeps the old pair.
  if (cards.sync() != SyncStatus::synced || image.sync() != SyncStatus::synced)
    return WriteStatus::failed;
  const DirectoryLock pairs(directory_of(path), LockKind::exclusive);
  if (cards.stage() != StageStatus::staged || image.stage() != StageStatus::staged)
    return WriteStatus::failed;
  if (cards.commit() != ReplaceStatus::replaced) return WriteStatus::failed;
  return image.commit() == ReplaceStatus::replaced ? WriteStatus::written : WriteStatus::failed;
}

// The facts of a loaded image: its card file's when there is one, and the load itself.
FrameFacts loaded_facts(const std::string& path, const std::string& name) {
  FrameFacts facts;
  std::string text;
  if (read_small_text_file(header_path_of(path), text) == TextRead::read)
    facts = read_header_cards(text).facts;
  facts.exposed = true;
  add_history(facts, "loaded from " + name);
  return facts;
}

// The image and its card file, read as one pair under the directory's lock, which a
// save holds while it puts its pair in place: the facts are those of the pixels read.
// Nothing waits for a person while the lock is held.
LoadResult load_packed_pair(const std::string& path, const std::string& name, Frame& frame,
                            FrameFacts& facts) {
  const DirectoryLock pair(directory_of(path), LockKind::shared);
  const LoadResult result = load_packed_file(path, frame);
  if (result == LoadResult::loaded) facts = loaded_facts(path, name);
  return result;
}

bool ends_with_no_case(const std::string& name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - suffix.size(),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

bool starts_with_no_case(const std::string& name, const std::string& prefix) {
  if (name.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), name.begin(),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

bool listed(const std::filesystem::directory_entry& entry, const std::string& name_prefix) {
  std::error_code error;
  const std::string name = entry.path().filename().string();
  if (name.empty() || name[0] == '.') return false;  // hidden
  if (!entry.is_regular_file(error)) return false;
  return starts_with_no_case(name, name_prefix) &&
         name.size() >= name_prefix.size() + std::string_view(packed_extension).size() &&
         ends_with_no_case(name, packed_extension);
}

// Console columns over the picture. The listing must stay where redraw_frame draws the
// frame again afterwards (192 pixels wide in 256 colours, 495 in 16): names on this
// system can be far longer than the eight-plus-three the layout was made for.
size_t image_area_columns(const Station& s) {
  const int cell_width = s.screen.gfx.width() / std::max(1, s.screen.gfx.console_columns());
  const int picture_width =
      s.screen.display.mode256 ? frame_y_size : frame_x_size * s.screen.display.x_scale;
  const int width = std::min(picture_width, s.screen.display.image_area_right + 1);
  return static_cast<size_t>(std::max(1, width / std::max(1, cell_width)));
}

// A name too long for the listing line ("  " before it) ends in '~' where it is cut.
// A name as one listing row: a control character in it (a line break or a tab, which a
// file name may hold) would move the console and scroll the menus away, so it shows as
// '?'; a name longer than the row is cut, with '~' at the cut.
std::string listed_name(const Station& s, std::string name) {
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7F'; }, '?');
  const size_t room = image_area_columns(s) > 3 ? image_area_columns(s) - 2 : 1;
  if (name.size() <= room) return name;
  return name.substr(0, room - 1) + "~";
}

void print_directory_names(Station& s, const std::vector<std::string>& names) {
  int on_page = 0;
  for (const std::string& name : names) {
    if (on_page == directory_page_names) {
      flush_keys(s.terminal);
      console_print(s.terminal, s.text.page_break);
      s.screen.gfx.console_goto(1, 1);
      wait_key(s.terminal);
      clear_image_area(s.screen);
      on_page = 0;
    }
    console_print_clipped(s.terminal, fill(s.text.directory_line, listed_name(s, name)),
                          image_area_columns(s));
    ++on_page;
  }
}

}  // namespace

std::string image_directory_prefix(const Station& s) {
  std::string prefix = s.settings.image_path;
  if (!prefix.empty() && prefix.back() == '\\') prefix.back() = '/';
  return prefix;
}

std::string image_file_path(const Station& s, const std::string& name) {
  return image_directory_prefix(s) + name;
}

bool file_exists(const std::string& path) { return open_image_for_reading(path) != nullptr; }

std::vector<std::string> list_packed_images(const std::string& prefix) {
  const std::string directory = directory_of(prefix);
  // After the last separator; the whole prefix when it has none (npos + 1 is 0).
  const std::string name_prefix = prefix.substr(prefix.rfind('/') + 1);
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (listed(*it, name_prefix)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void load_image_command(Station& s) {
  if (read_file_name(s) == NameEntry::abandoned) return;
  show_message(s.terminal, fill(s.text.loading, s.file_name_buffer));
  const std::string path = image_file_path(s, s.file_name_buffer);
  const LoadResult loaded = load_packed_pair(path, s.file_name_buffer, s.active_frame(),
                                             s.frames.facts_of(s.settings.active_frame));
  if (report_load(s, loaded) != LoadResult::loaded) return;
  draw_frame(s, s.active_frame());
  clear_message(s.terminal);
}

void save_image_command(Station& s) {
  if (read_file_name(s) == NameEntry::abandoned) return;
  show_message(s.terminal, fill(s.text.saving, s.file_name_buffer));
  const std::string path = image_file_path(s, s.file_name_buffer);
  if (file_exists(path) && confirm_overwrite(s) == Overwrite::refused) {
    clear_message(s.terminal);
    return;
  }
  const FrameFacts& facts = s.frames.facts_of(s.settings.active_frame);
  if (save_packed_file(path, s.active_frame(), facts) != WriteStatus::written) {
    show_alert(s.terminal, s.text.disk_full);
  }
  clear_message(s.terminal);
}

void directory_command(Station& s) {
  clear_image_area(s.screen);
  s.screen.gfx.console_goto(1, 1);
  console_print_clipped(s.terminal, fill(s.text.directory_heading, s.settings.image_path + "*.ccd"),
                        image_area_columns(s), RowOverflow::wrap);
  print_directory_names(s, list_packed_images(image_directory_prefix(s)));
  console_print(s.terminal, s.text.end_of_listing);
  flush_keys(s.terminal);
  wait_key(s.terminal);
}

void load_startup_image(Station& s) {
  const LoadResult loaded =
      load_packed_pair(s.file_name_buffer, s.file_name_buffer, s.frames[1], s.frames.facts_of(1));
  if (report_load(s, loaded) != LoadResult::loaded) return;
  draw_frame(s, s.frames[1]);
}

}  // namespace ccd
