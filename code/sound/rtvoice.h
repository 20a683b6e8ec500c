#pragma once

// Real-time voice of multiplayer games: received chunks play through the sound layer. No codec is
// built in and recording is not offered.

#include "sound/dscap.h"
#include "sound/sound.h"

constexpr int MAX_RTV_OUT_BUFFERS = 1;

// Always -1: recording is unavailable.
int rtvoice_init_recording(int qos);
void rtvoice_set_qos(int qos);
int rtvoice_pick_record_format();
int rtvoice_start_recording(void (*user_callback)(), int callback_time = 175);
void rtvoice_stop_recording();
void rtvoice_close_recording();
void rtvoice_get_data(unsigned char** outbuf, int* size, double* gain = nullptr);
void rtvoice_uncompress(unsigned char* data_in, int size_in, double gain, unsigned char* data_out, int size_out);

int rtvoice_init_playback();
void rtvoice_close_playback();
int rtvoice_create_playback_buffer();
// size is the number of bytes actually received; more than the buffer holds is cut.
sound_handle rtvoice_play(int index, const unsigned char* data, int size);
void rtvoice_stop_playback(int index);
void rtvoice_stop_playback_all();
void rtvoice_free_playback_buffer(int index);
