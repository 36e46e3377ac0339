#pragma once
// The five sub-menus and what each of their items does.

namespace ccd {

struct Station;

void initialize_menu(Station& s);
void exposure_menu(Station& s);
void process_menu(Station& s);
void analyze_menu(Station& s);
void save_load_menu(Station& s);

}  // namespace ccd
