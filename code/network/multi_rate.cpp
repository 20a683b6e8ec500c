/*
 * Keeps byte counts per player slot and traffic kind in Multi_rate. multi_rate_add raises the
 * counters, multi_rate_process turns them into samples and means, and multi_rate_display prints
 * the results. A slot's records fill from the front and are cleared together, so the first free
 * one ends the list.
 */
#include "network/multi_rate.h"

#include <cstdio>
#include <cstring>

#include "globalincs/alphacolors.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "network/multi.h"

mr_info Multi_rate[MAX_RATE_PLAYERS][MAX_RATE_TYPES];

namespace {

// Appends a sample, dropping the oldest of five, and returns the mean of those kept.
float add_sample(int* records, int& count, int value)
{
	// With 10, 20, 30, 40 and 50 kept, adding 60 drops the 10 and the mean becomes 200 / 5 = 40.
	if (count == RATE_RECORDS) {
		std::memmove(records, records + 1, sizeof(int) * (RATE_RECORDS - 1));
		--count;
	}
	records[count++] = value;
	long long sum = 0;
	for (int i = 0; i < count; ++i) {
		sum += records[i];
	}
	return static_cast<float>(sum) / static_cast<float>(count);
}

} // namespace

void multi_rate_reset(int np_index)
{
	if (np_index < 0 || np_index >= MAX_RATE_PLAYERS) {
		return;
	}
	for (mr_info& r : Multi_rate[np_index]) {
		r = mr_info();
	}
}

int multi_rate_add(int np_index, const char* kind, int bytes)
{
	if (np_index < 0 || np_index >= MAX_RATE_PLAYERS || kind == nullptr || kind[0] == '\0') {
		return 0;
	}
	for (mr_info& r : Multi_rate[np_index]) {
		// Passes over records of other kinds, so a new kind claims the first free record only
		// after all used ones were compared.
		if (r.type[0] != '\0' && stricmp(r.type, kind) != 0) {
			continue;
		}
		if (r.type[0] == '\0') {
			std::snprintf(r.type, sizeof r.type, "%s", kind);
		}
		r.total_bytes += bytes;
		r.bytes_second += bytes;
		r.bytes_frame += bytes;
		return 1;
	}
	return 0;
}

void multi_rate_process()
{
	for (auto& slot : Multi_rate) {
		for (mr_info& r : slot) {
			if (r.type[0] == '\0') {
				continue;
			}
			// The first frame only starts the clock; bytes counted so far go into the first
			// one-second sample.
			if (r.stamp_second == -1) {
				r.stamp_second = timestamp(1000);
			} else if (timestamp_elapsed(r.stamp_second)) {
				r.avg_second = add_sample(r.records_second, r.records_second_count, r.bytes_second);
				r.bytes_second = 0;
				r.stamp_second = timestamp(1000);
			}
			// Taken on each call, so a frame without traffic adds a 0 and lowers the mean.
			r.avg_frame = add_sample(r.records_frame, r.records_frame_count, r.bytes_frame);
			r.bytes_frame = 0;
		}
	}
}

void multi_rate_display(int np_index, int x, int y)
{
	if (np_index < 0 || np_index >= MAX_RATE_PLAYERS) {
		return;
	}
	gr_set_color_fast(&Color_red);
	char line[128];
	for (const mr_info& r : Multi_rate[np_index]) {
		if (r.type[0] == '\0') {
			break;
		}
		std::snprintf(line, sizeof line, "%s %d (%d/s) (%f/f)", r.type, r.total_bytes, static_cast<int>(r.avg_second),
		              r.avg_frame);
		gr_string(x, y, line, GR_RESIZE_NONE);
		y += gr_get_font_height() + 1;
	}
}
