#pragma once

// Event music: the least the game shell calls until the music module lands.

// Volume of event and menu music, 0..1.
extern float Master_event_music_volume;

void event_music_set_start_delay();
void event_music_do_frame();
void event_music_level_start(int force_soundtrack);
void event_music_level_close();

void event_music_init();
void event_music_close();

// Starts the first pattern of the mission's soundtrack.
void event_music_first_pattern();
// Switches the soundtrack to the player's death.
void event_music_player_death();
// Switches the soundtrack back after the player respawns, as a pilot or as an observer.
void event_music_player_respawn();
void event_music_player_respawn_as_observer();
