#pragma once

// The simulator room and the campaign room: the least the game shell calls until the front-end
// menus land.

void sim_room_init();
void sim_room_do_frame(float frametime);
void sim_room_close();

void campaign_room_init();
void campaign_room_do_frame(float frametime);
void campaign_room_close();

// Starts the next mission of the current campaign, or explains why none can start.
void readyroom_continue_campaign();
