#pragma once

// Tab 1 of the options menu: the protocol panel with the address list and the tracker login,
// and the General and Voice sub-screens with the microphone test.

#include "globalincs/pstypes.h"

class UI_WINDOW;

void options_multi_init(UI_WINDOW* window);
void options_multi_select();
void options_multi_unselect();
void options_multi_do(int key);
void options_multi_vox_process_waveform();
int options_multi_background_bitmap();
// True while a tracker box has focus: Tab then moves between the boxes.
bool options_multi_eat_tab();
void options_multi_accept();
void options_multi_close();

// Non-zero while an address is being typed; the menu then leaves Esc to this tab.
extern int Om_input_mode;

// The voice layer hands each recorded test chunk over here, from its timer thread.
void options_multi_set_voice_data(unsigned char* data, int size, double gain);

// The address file "tcp.cfg": at most max addresses of valid form, one a line, in file order.
// Host names are checked for their form only, so a saved name survives a run without a network.
TQX_vector<TQX_string> options_multi_parse_ip_text(const char* text, size_t length, int max, const char* file_name);
bool options_multi_ip_form_is_valid(const char* text);

// Tab state, for the tests.
const TQX_vector<TQX_string>& options_multi_ip_list();
int options_multi_ip_selected();
int options_multi_ip_top();
const char* options_multi_notice();
// Adds an address as Enter does once its check has passed.
void options_multi_add_ip(const char* text);
void options_multi_protocol_button(int button);
void options_multi_general_button(int button);
void options_multi_vox_button(int button);
int options_multi_vox_test_status();
// The heights of the 300 waveform columns of the latest recorded chunk.
void options_multi_vox_live_columns(int out[300]);
