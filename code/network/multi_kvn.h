#pragma once

// Online tracker client: the login values the start-up sequence reads, and the table validation.

#define MULTI_TRACKER_STRING_LEN 100
extern char Multi_tracker_login[MULTI_TRACKER_STRING_LEN + 1];
extern char Multi_tracker_passwd[MULTI_TRACKER_STRING_LEN + 1];
extern char Multi_tracker_squad_name[MULTI_TRACKER_STRING_LEN + 1];
extern int Multi_tracker_id; // -1: not logged in

// A standalone server checks a squad-competition match code with the tracker and answers its host.
void multi_wl_std_query(const char* match_code);

// Whether the tracker accepts the local table files.
bool multi_vt_tracker_validate_game_data();

// The tracker lobby and its help screen.
void multi_kvn_init(int use_last_channel, bool api_access);
void multi_kvn_do();
void multi_kvn_close(bool api_access);
void multi_kvn_help_init();
void multi_kvn_help_do();
void multi_kvn_help_close();
