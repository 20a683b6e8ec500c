// The briefing records' upkeep, the coloured story text with its wipe, and the stage voices with
// the auto-advance timing.

#include "mission/missionbriefcommon.h"

#include <algorithm>
#include <cstring>

#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"
#include "iff_defs/iff_defs.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "sound/speech.h"
#include "utils/unicode.h"

// ---- Records -------------------------------------------------------------------------------

color Brief_color_green;
color Brief_color_red;
color Brief_color_legacy_neutral;

briefing Briefings[2];
debriefing Debriefings[2];
cmd_brief Cmd_briefs[2];
briefing* Briefing = nullptr;
debriefing* Debriefing = nullptr;
cmd_brief* Cur_cmd_brief = nullptr;
int Cur_brief_id = 1;

namespace {

// Leaves the stage's other fields, such as its voice and grid colour, as they are; brief_reset is
// the one that replaces the whole stage.
void clear_stage(brief_stage& stage)
{
	stage.text.clear();
	stage.num_icons = 0;
	stage.num_lines = 0;
	// The records own exactly what the mission declared; a later mission reads into fresh arrays.
	TQX_vector<brief_icon>().swap(stage.icons);
	TQX_vector<brief_line>().swap(stage.lines);
}

bool Cmd_brief_reset_once = false;

} // namespace

void mission_brief_common_init()
{
	gr_init_alphacolor(&Brief_color_green, 50, 100, 50, 255, AC_TYPE_HUD);
	gr_init_alphacolor(&Brief_color_red, 140, 20, 20, 255, AC_TYPE_HUD);
	gr_init_alphacolor(&Brief_color_legacy_neutral, 255, 0, 0, iff_get_alpha_value(false), AC_TYPE_HUD);
	mission_brief_common_reset();
	mission_debrief_common_reset();
}

void mission_brief_common_reset()
{
	for (auto& brief : Briefings) {
		brief.num_stages = 0;
		// Goes through the whole array and not just the stages in use, so the count may already be
		// zero here.
		for (auto& stage : brief.stages) {
			clear_stage(stage);
		}
	}
}

void mission_debrief_common_reset()
{
	for (auto& debrief : Debriefings) {
		debrief.num_stages = 0;
		for (auto& stage : debrief.stages) {
			stage.text.clear();
			stage.recommendation_text.clear();
		}
	}
}

void mission_brief_common_close()
{
	mission_brief_common_reset();
}

// Goes further than the common reset by putting every stage back to its defaults and blanking the
// background names. Briefing is null afterwards, so it must be pointed at a record again before
// brief_voice_load_all.
void brief_reset()
{
	mission_brief_common_reset();
	for (auto& brief : Briefings) {
		for (auto& stage : brief.stages) {
			stage = brief_stage();
			stage.grid_color = Color_briefing_grid;
		}
		std::memset(brief.background, 0, sizeof(brief.background));
		std::memset(brief.ship_select_background, 0, sizeof(brief.ship_select_background));
		std::memset(brief.weapon_select_background, 0, sizeof(brief.weapon_select_background));
	}
	Briefing = nullptr;
	Cur_brief_id = 1;
}

void debrief_reset()
{
	mission_debrief_common_reset();
	for (auto& debrief : Debriefings) {
		debrief = debriefing();
	}
	Debriefing = nullptr;
}

void cmd_brief_reset()
{
	// The first call only zeroes the counts. Later calls clear the texts of the stages those
	// counts still cover, which is why this comes before num_stages is set to 0.
	if (Cmd_brief_reset_once) {
		for (auto& brief : Cmd_briefs) {
			for (int i = 0; i < brief.num_stages && i < CMD_BRIEF_STAGES_MAX; ++i) {
				brief.stage[i].text.clear();
			}
		}
	}
	Cmd_brief_reset_once = true;
	for (auto& brief : Cmd_briefs) {
		brief.num_stages = 0;
	}
}

// ---- Story text ----------------------------------------------------------------------------

TQX_vector<briefing_line> Colored_stream[MAX_TEXT_STREAMS];
// Kept equal to the number of lines in the stream of the same index by brief_color_text_init;
// brief_render_text takes its loop limit from here.
int Num_brief_text_lines[MAX_TEXT_STREAMS] = {};
int Top_brief_text_line = 0;
// Length in characters of the longest line since the last text set without append. It is shared by
// all streams, sets the pace of the wipe and starts at 1.
int Max_briefing_line_len = 1;
// Seconds since the wipe began, shared by all streams. Exactly zero tells brief_render_text to
// play the wipe sound and start over.
float Brief_text_wipe_time_elapsed = 0.0f;

namespace {

// Set when a wipe begins and cleared when its end is reported, so brief_render_text returns 1 once
// per wipe.
int Play_brief_voice = 0;

bool is_markup_space(unicode::codepoint_t cp)
{
	return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r';
}

color* tag_color(ubyte tag)
{
	const auto it = Tagged_Colors.find(static_cast<char>(tag));
	return it == Tagged_Colors.end() ? nullptr : it->second;
}

// The bottom entry holds the default colour and is never popped, so there is always a colour to
// fall back to.
struct color_stack {
	ubyte entries[HIGHEST_COLOR_STACK_INDEX + 1] = {};
	int top = 0;
};

// One line of tagged text into (character, tag) pairs; the stack carries over between lines.
briefing_line brief_text_colorize(const char* src, color_stack& stack)
{
	briefing_line out;
	// A line starts in the colour on top of the stack: a block opened with a brace runs on from
	// the line before, while a bare tag's colour does not.
	ubyte active = stack.entries[stack.top];
	TQX_vector<unicode::codepoint_t> cps;
	for (const auto cp : unicode::codepoint_range(src)) {
		cps.push_back(cp);
	}
	size_t i = 0;
	auto skip_space = [&] {
		while (i < cps.size() && is_markup_space(cps[i])) {
			++i;
		}
	};
	while (i < cps.size()) {
		const unicode::codepoint_t cp = cps[i];
		// Tags are dropped from the output together with the whitespace after them. With a default
		// of w, "$r Red ship" gives "Red" in r, then the space and "ship" in w. A dollar sign at
		// the very end of the line is kept as a plain character.
		if (cp == '$' && i + 1 < cps.size()) {
			const unicode::codepoint_t tag = cps[i + 1];
			i += 2;
			if (tag == '}') {
				if (stack.top > 0) {
					--stack.top;
				}
				active = stack.entries[stack.top];
			} else if (tag == '|') {
				active = stack.entries[stack.top];
			} else {
				// An unknown tag is still removed from the text, but the colour in force stays.
				if (brief_verify_color_tag(tag)) {
					active = static_cast<ubyte>(tag);
				}
				if (i < cps.size() && cps[i] == '{') {
					// Below the stack's limit the brace pushes a level even after an unknown tag,
					// so the closing "$}" pops that level and not an outer one.
					if (stack.top < HIGHEST_COLOR_STACK_INDEX) {
						stack.entries[++stack.top] = active;
					}
					++i;
				}
			}
			skip_space();
			continue;
		}
		// Whitespace ends the colour of a bare tag; within braces the top of the stack is the
		// block's own colour, so nothing changes there.
		if (cp <= 32) {
			active = stack.entries[stack.top];
		}
		out.push_back({cp, active});
		++i;
	}
	return out;
}

TQX_string encode_run(const briefing_line& line, size_t from, size_t to)
{
	TQX_string text;
	for (size_t i = from; i < to; ++i) {
		unicode::encode(line[i].letter, std::back_inserter(text));
	}
	return text;
}

} // namespace

// Looks the tag up among the ASCII colour tags and warns, naming the mission, when it is not one.
// Characters from 128 up are always refused, because the colour table is keyed by a single char.
bool brief_verify_color_tag(unicode::codepoint_t tag)
{
	if (tag < 128 && tag_color(static_cast<ubyte>(tag)) != nullptr) {
		return true;
	}
	if (tag < 128) {
		Warning(LOCATION, "Invalid text color tag '$%c' used in mission: '%s'.\n", static_cast<char>(tag),
		        Mission_filename);
	} else {
		TQX_string utf8;
		unicode::encode(tag, std::back_inserter(utf8));
		Warning(LOCATION, "Invalid text color tag '$%s' used in mission: '%s'.\n", utf8.c_str(), Mission_filename);
	}
	return false;
}

void brief_set_text_color(char tag)
{
	// An unknown tag leaves the drawing colour as it was.
	if (color* c = tag_color(static_cast<ubyte>(tag))) {
		gr_set_color_fast(c);
	}
}

// Breaks the text to width w, colours the pieces and restarts the wipe. The result is the number
// of lines added by this call, not the total of the stream. With append, the earlier lines and the
// longest length stay; a max_lines of 0 or less sets no limit.
int brief_color_text_init(const char* src, int w, char default_color, int instance, int max_lines, bool append)
{
	Assertion(instance >= 0 && instance < MAX_TEXT_STREAMS, "Text slot %d out of range", instance);
	color_stack stack;
	if (default_color != '\0' && brief_verify_color_tag(static_cast<unsigned char>(default_color))) {
		stack.entries[0] = static_cast<ubyte>(default_color);
	} else {
		stack.entries[0] = Color_Tags.empty() ? 'w' : static_cast<ubyte>(Color_Tags.front());
	}

	TQX_vector<int> n_chars;
	TQX_vector<const char*> p_str;
	const char* text = src != nullptr ? src : "";
	split_str(text, w, n_chars, p_str, MAX_BRIEF_LINE_LEN, '$', true);
	int num_lines = static_cast<int>(n_chars.size());
	if (max_lines > 0) {
		num_lines = std::min(num_lines, max_lines);
	}

	auto& stream = Colored_stream[instance];
	if (!append) {
		Max_briefing_line_len = 1;
		stream.clear();
		Num_brief_text_lines[instance] = 0;
	}
	int added = num_lines;
	// A lone newline that splits into no lines still adds an empty one when appending, so callers
	// can put blank lines between paragraphs.
	if (append && num_lines == 0 && !std::strcmp(text, "\n")) {
		stream.emplace_back();
		added = 1;
	}
	for (int i = 0; i < num_lines; ++i) {
		char line[MAX_BRIEF_LINE_LEN];
		// The pieces are lengths into the source text without a terminator, so each is copied, and
		// cut if need be to leave room for the zero.
		const int len = std::clamp(n_chars[i], 0, MAX_BRIEF_LINE_LEN - 1);
		std::memcpy(line, p_str[i], static_cast<size_t>(len));
		line[len] = '\0';
		const char* start = line;
		while (*start != '\0' && is_white_space(*start)) {
			++start;
		}
		stream.push_back(brief_text_colorize(start, stack));
		Max_briefing_line_len = std::max(Max_briefing_line_len, static_cast<int>(stream.back().size()));
	}
	// The elapsed time is shared, so new text in one stream makes the lines of all streams wipe in
	// again.
	Brief_text_wipe_time_elapsed = 0.0f;
	Play_brief_voice = 0;
	Num_brief_text_lines[instance] += added;
	return added;
}

// Splits the shown part of a line into settled characters and a bright edge of up to two. With a
// longest line of 40 and half the wipe time gone, 20 characters are due: a line of 30 gets 18
// normal and 2 bright, while a line of 15 is complete with 15 normal and none bright.
void brief_text_wipe_split(int line_len, int* normal, int* bright)
{
	int shown = static_cast<int>(Brief_text_wipe_time_elapsed / BRIEF_TEXT_WIPE_TIME * Max_briefing_line_len);
	shown = std::clamp(shown, 0, line_len);
	*bright = shown < line_len ? std::min(shown, 2) : 0;
	*normal = shown - *bright;
}

void brief_render_line(int line_num, int x, int y, int instance)
{
	if (instance < 0 || instance >= MAX_TEXT_STREAMS || line_num < 0 ||
	    line_num >= static_cast<int>(Colored_stream[instance].size())) {
		return;
	}
	const briefing_line& line = Colored_stream[instance][static_cast<size_t>(line_num)];
	const int len = static_cast<int>(line.size());
	if (len == 0) {
		return;
	}
	int normal = 0, bright = 0;
	brief_text_wipe_split(len, &normal, &bright);
	const int shown = normal + bright;
	const size_t normal_end = static_cast<size_t>(normal);

	int offset = 0;
	size_t run = 0;
	// Neighbouring characters of one colour are drawn as one string, and its measured width places
	// the next run.
	while (run < normal_end) {
		size_t end = run + 1;
		while (end < normal_end && line[end].color == line[run].color) {
			++end;
		}
		const TQX_string text = encode_run(line, run, end);
		brief_set_text_color(static_cast<char>(line[run].color));
		gr_string(x + offset, y, text.c_str(), GR_RESIZE_MENU);
		int w = 0;
		gr_get_string_size(&w, nullptr, text.c_str());
		offset += w;
		run = end;
	}
	// The edge of the wipe is white whatever its tags say; the characters take their own colour
	// once the wipe has moved past them.
	if (bright > 0) {
		const TQX_string text = encode_run(line, normal_end, static_cast<size_t>(shown));
		gr_set_color_fast(&Color_bright_white);
		gr_string(x + offset, y, text.c_str(), GR_RESIZE_MENU);
	}
}

// Draws the lines from line_offset on and moves the wipe forward by the frame time. It returns 1
// on the one call that first finds the wipe finished, and 0 otherwise. An instance out of range
// draws nothing, yet the time still advances.
int brief_render_text(int line_offset, int x, int y, int h, float frametime, int instance, int line_spacing)
{
	if (Brief_text_wipe_time_elapsed == 0.0f) {
		gamesnd_play_iface(InterfaceSounds::BRIEF_TEXT_WIPE);
		Play_brief_voice = 1;
	}
	Brief_text_wipe_time_elapsed += frametime;

	const int fh = gr_get_font_height();
	int drawn_h = 0;
	const int count = instance >= 0 && instance < MAX_TEXT_STREAMS ? Num_brief_text_lines[instance] : 0;
	for (int line = std::max(line_offset, 0); line < count; ++line) {
		// Only lines that fit whole are drawn. With a font height of 10, a spacing of 2 and h of
		// 32, lines go at 0 and 12, and the third would end at 34 and is left out.
		if (drawn_h + fh > h) {
			break;
		}
		brief_render_line(line, x, y + drawn_h, instance);
		drawn_h += fh + line_spacing;
	}
	if (brief_text_wipe_finished() && Play_brief_voice) {
		Play_brief_voice = 0;
		return 1;
	}
	return 0;
}

// The extra half second keeps a short pause between the last character and whatever waits for the
// wipe, such as the auto-advance.
bool brief_text_wipe_finished()
{
	return Brief_text_wipe_time_elapsed > BRIEF_TEXT_WIPE_TIME + 0.5f;
}

// Clearing both voice times along with the wipe makes the next brief_voice_play count as a new
// start.
void brief_restart_text_wipe()
{
	Brief_text_wipe_time_elapsed = 0.0f;
	Voice_started_time = 0;
	Voice_ended_time = 0;
}

// ---- Voices and stage timing ---------------------------------------------------------------

bool Briefing_voice_enabled = true;
// One stream handle per stage, with -1 for none. Static storage starts at 0, which counts as an
// open handle, so brief_voice_init must run before any loading or unloading.
int Brief_voices[MAX_BRIEF_STAGES];
// Timer milliseconds of the first brief_voice_play for the stage; 0 means not started.
int Voice_started_time = 0;
// Timer milliseconds at which the voice ended, or 0 while unknown. For a stage without a voice it
// is an estimate and may lie in the future.
int Voice_ended_time = 0;

namespace {

// Whether the stage's text is being read out, because it has no stream of its own.
bool Brief_speaking = false;

const auto BriefingVoiceOption =
    options::OptionBuilder<bool>("Audio.BriefingVoice", options::LocalizedText{"Briefing voice", 1368},
                                 options::LocalizedText{"Enable or disable voice playback in the briefing", 1716})
        .category(std::make_pair("Audio", 1826))
        .level(options::ExpertLevel::Beginner)
        .default_val(true)
        .importance(4)
        .flags({options::OptionFlags::RetailBuiltinOption})
        .change_listener([](const bool& value, bool) {
	        Briefing_voice_enabled = value;
	        return true;
        })
        .finish();

bool voice_stage_valid(int stage_num)
{
	return stage_num >= 0 && stage_num < MAX_BRIEF_STAGES;
}

} // namespace

// Accepts only a name without a folder or drive part: "brief1.wav" passes, "voice/brief1.wav" and
// "c:brief1.wav" do not. Two dots in a row are refused anywhere, so "brief..wav" fails as well.
bool brief_bare_file_name(const char* name)
{
	if (name == nullptr || *name == '\0') {
		return false;
	}
	if (std::strpbrk(name, "/\\:") != nullptr || std::strstr(name, "..") != nullptr) {
		return false;
	}
	return true;
}

void brief_voice_init()
{
	std::fill(std::begin(Brief_voices), std::end(Brief_voices), -1);
}

void brief_load_voice_file(int stage_num, const char* name)
{
	if (!voice_stage_valid(stage_num)) {
		return;
	}
	if (!brief_bare_file_name(name)) {
		Warning(LOCATION, "Briefing voice '%s' is not a plain file name; the stage has no voice.", name);
		return;
	}
	const int tries = (Game_mode & GM_MULTIPLAYER) ? 1 : 6;
	// Stops at the first handle that opens, and a stage that already has one keeps it. Single
	// player makes up to six attempts, multiplayer only one.
	for (int i = 0; i < tries && Brief_voices[stage_num] < 0; ++i) {
		Brief_voices[stage_num] = audiostream_open(name, STREAM_TYPE_VOICE);
	}
}

void brief_voice_load_all()
{
	Assertion(Briefing != nullptr, "No briefing to load the voices of");
	if (Briefing == nullptr) {
		return;
	}
	for (int i = 0; i < Briefing->num_stages && i < MAX_BRIEF_STAGES; ++i) {
		const brief_stage& stage = Briefing->stages[i];
		// Only the first four characters are compared, so "none.wav" means no voice just as "none"
		// does.
		if (stage.voice[0] != '\0' && strnicmp(stage.voice, "none", 4) != 0) {
			brief_load_voice_file(i, stage.voice);
		}
	}
}

void brief_voice_unload_all()
{
	for (int& handle : Brief_voices) {
		if (handle >= 0) {
			audiostream_close_file(handle, false);
			// Marking the slot as empty keeps a second unload from closing the same handle again
			// and lets the stage be loaded anew.
			handle = -1;
		}
	}
}

void brief_voice_play(int stage_num)
{
	// The start is noted even when voices are switched off, because brief_time_to_advance reckons
	// the reading time from it. Later calls for the same stage keep the first time.
	if (Voice_started_time == 0) {
		Voice_started_time = timer_get_milliseconds();
		Voice_ended_time = 0;
	}
	if (!Briefing_voice_enabled || !voice_stage_valid(stage_num)) {
		return;
	}
	const int handle = Brief_voices[stage_num];
	if (handle >= 0) {
		if (!audiostream_is_playing(handle)) {
			audiostream_play(handle, Master_voice_volume, 0);
		}
	} else if (!vtspeech_playing() && Briefing != nullptr && stage_num < Briefing->num_stages) {
		// A stage without a stream has its text read out instead, unless speech is already
		// running. The result is kept so that brief_time_to_advance knows whether to wait for the
		// speech to end.
		Brief_speaking = vtspeech_play(SPEECH_BRIEFINGS, Briefing->stages[stage_num].text.c_str());
	}
}

void brief_voice_stop(int stage_num)
{
	if (voice_stage_valid(stage_num) && Brief_voices[stage_num] >= 0) {
		audiostream_stop(Brief_voices[stage_num], true, false);
	} else {
		vtspeech_stop();
		Brief_speaking = false;
	}
}

void brief_voice_pause(int stage_num)
{
	if (voice_stage_valid(stage_num) && Brief_voices[stage_num] >= 0) {
		audiostream_pause(Brief_voices[stage_num]);
	} else {
		vtspeech_stop();
		Brief_speaking = false;
	}
}

// Only a stream can be resumed. Speech was stopped rather than held by brief_voice_pause, so a
// text being read out does not continue.
void brief_voice_unpause(int stage_num)
{
	if (voice_stage_valid(stage_num) && Brief_voices[stage_num] >= 0) {
		audiostream_unpause(Brief_voices[stage_num]);
	} else {
		vtspeech_stop();
		Brief_speaking = false;
	}
}

// Returns 1 once the stage has been over for a second. Earlier calls settle Voice_ended_time and
// return 0, so it has to be polled. A close-up icon, a pause, an unfinished wipe or a player
// without auto-advance holds it at 0.
int brief_time_to_advance(int stage_num)
{
	if (brief_get_closeup_icon() != nullptr || Briefing_paused || Player == nullptr || !Player->auto_advance ||
	    !brief_text_wipe_finished()) {
		return 0;
	}
	const int now = timer_get_milliseconds();
	if (Voice_ended_time != 0 && now - Voice_ended_time >= 1000) {
		return 1;
	}
	if (Voice_ended_time == 0) {
		const int handle = voice_stage_valid(stage_num) ? Brief_voices[stage_num] : -1;
		if (Briefing_voice_enabled && handle >= 0) {
			if (!audiostream_is_playing(handle)) {
				Voice_ended_time = now;
			}
		} else if (Briefing_voice_enabled && Brief_speaking) {
			if (!vtspeech_playing()) {
				Voice_ended_time = now;
			}
		} else {
			// Without a voice the end is reckoned from the lines in stream 0, at 3.5 seconds each
			// and 5 seconds at least. Four lines started at 2000 give an end of 16000, and the
			// stage advances from 17000 on.
			Voice_ended_time = Voice_started_time + std::max(5000, 3500 * Num_brief_text_lines[0]);
		}
	}
	return 0;
}
