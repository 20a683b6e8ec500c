#pragma once

// Game sounds table ("sounds.tbl"): the least the start-up sequence calls until the sound tables land.

// The first pass reads the entries; the second the ones that need the species.
void gamesnd_parse_soundstbl(bool first_pass);
void gamesnd_close();
