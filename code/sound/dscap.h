#pragma once

// The capture device chosen at sound start-up; every call reports failure when none exists.

int dscap_init();
int dscap_supported();
int dscap_create_buffer(int freq, int bits_per_sample, int nchannels, int nseconds);
void dscap_release_buffer();
int dscap_start_record();
int dscap_stop_record();
void dscap_close();
// Bytes waiting, -1 without capture.
int dscap_max_buffersize();
// Bytes delivered, at most max_size.
int dscap_get_raw_data(unsigned char* outbuf, unsigned int max_size);
