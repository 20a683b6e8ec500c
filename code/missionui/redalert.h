#pragma once

// Red-alert missions: the least the game shell calls until the mission-flow screens land.

void red_alert_maybe_move_to_next_mission();
void red_alert_voice_pause();
void red_alert_voice_unpause();

void red_alert_init();
void red_alert_do_frame(float frametime);
void red_alert_close();
// Whether the loaded mission is a red-alert mission.
bool red_alert_mission();
// Gives the mission's ships the state they had when the previous mission ended.
void red_alert_bash_ship_status();
// Ends the mission under red alert: the next mission of the campaign starts at once.
void red_alert_start_mission();
// True while the red-alert transfer to the next mission runs. Least version: never.
bool red_alert_in_progress();
