#pragma once

// Movies encoded by the tests with the media library's own encoders, and the picture each frame
// of them shows, to compare decoded frames against.

#include <cstdint>
#include <string>
#include <vector>

namespace movie_test {

struct MovieSpec {
	int width = 320;
	int height = 240;
	int fps = 15;
	int frames = 30;
	bool audio = true;
	const char* container = "webm"; // muxer name
};

// VP8 video (with Vorbis sound) in the container; empty when an encoder is missing.
std::vector<uint8_t> make_movie(const MovieSpec& spec);

// The luma the source frame shows at a pixel: two flat halves whose levels move with the frame.
int source_luma(const MovieSpec& spec, int frame, int x, int y);

// Subtitles in the ".srt" text form: each (start ms, end ms, text).
struct Cue {
	int start_ms;
	int end_ms;
	const char* text;
};
std::string make_srt(const std::vector<Cue>& cues);

} // namespace movie_test
