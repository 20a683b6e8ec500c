#pragma once

// Training messages: the instructor's texts, queued for a time, shown one at a time in the
// training box for their voice or a time by their length, with bold markup.

#include "globalincs/pstypes.h"
#include "io/timer.h"

#define TRAINING_MESSAGE_QUEUE_MAX 40
#define MAX_TRAINING_MESSAGE_MODS 20

struct training_message_mod {
	size_t pos = 0; // position in Training_buf
	int mode = 0;   // 1 bold from here, 0 normal
};

extern TQX_string Training_buf;
extern TQX_vector<TQX_string> Training_lines;
// Where each line starts in Training_buf: the bold markup is placed by buffer position.
extern TQX_vector<size_t> Training_line_starts;
extern int Training_num_lines;
extern TIMESTAMP Training_message_timestamp;
extern training_message_mod Training_message_mods[MAX_TRAINING_MESSAGE_MODS];
extern int Training_message_mod_count;
extern int Training_voice;
extern int Training_message_visible;

// Queues the message of that name ("none": the empty message) for a time; length in seconds, 0 or
// less to time it by its text.
void message_training_queue(const char* name, TIMESTAMP when, int length);
void message_training_remove_from_queue(int idx);
// Empties the queue and the current message (mission start and end).
void message_training_queue_reset();
void message_training_queue_check();
void message_training_setup(int m, int length, const char* special_message = nullptr);
void training_process_message();
int message_play_training_voice(int index);
// Once per frame from the HUD.
void message_training_update_frame();
