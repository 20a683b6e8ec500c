#pragma once

// Per-player traffic statistics by named kind, for the network debug display.

#define MAX_RATE_PLAYERS 12
#define MAX_RATE_TYPES 32
#define MAX_RATE_TYPE_LEN 50
#define RATE_RECORDS 5

struct mr_info {
	char type[MAX_RATE_TYPE_LEN + 1] = {}; // empty: a free record
	int total_bytes = 0;
	int stamp_second = -1; // next one-second sample; -1 before the first frame
	int bytes_second = 0;
	int records_second[RATE_RECORDS] = {};
	int records_second_count = 0;
	float avg_second = 0.0f;
	int bytes_frame = 0;
	int records_frame[RATE_RECORDS] = {};
	int records_frame_count = 0;
	float avg_frame = 0.0f;
};
extern mr_info Multi_rate[MAX_RATE_PLAYERS][MAX_RATE_TYPES];

// Clears a slot's records (0 to 11).
void multi_rate_reset(int np_index);
// Counts bytes of a kind (case ignored) for a player slot; 0 when nothing was counted: a slot
// outside the table, no kind, or a 33rd kind.
int multi_rate_add(int np_index, const char* kind, int bytes);
// Once per frame: the per-second and per-frame samples and their means.
void multi_rate_process();
