/*
 * Holds instructor messages until their time and prepares the current one for the training box.
 * message_training_update_frame drives it: message_training_queue_check hands each due entry to
 * message_training_setup, which translates the text, strips the bold tags, splits it into lines
 * and starts the display timer. The tags must go before the split, because bold marks and line
 * starts are both positions in the stripped Training_buf. The queue and the current message are
 * globals that message_training_queue_reset clears together.
 */
#include "mission/missiontraining.h"

#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missiontraining_directives.h"
#include "parse/parselo.h"

#include <cstring>

int Training_num_lines = 0;
TQX_string Training_buf;
TQX_vector<TQX_string> Training_lines;
TQX_vector<size_t> Training_line_starts;
TIMESTAMP Training_message_timestamp;
training_message_mod Training_message_mods[MAX_TRAINING_MESSAGE_MODS];
int Training_message_mod_count = 0;
int Training_voice = -1;
int Training_message_visible = 0;

namespace {

struct training_message_queue {
	// -1 stands for the empty message "none", which blanks the box when it falls due.
	int num = -1;
	TIMESTAMP timestamp;
	int length = 0;
	TQX_string special_message;
};

training_message_queue Training_message_queue[TRAINING_MESSAGE_QUEUE_MAX];
int Training_message_queue_count = 0;

constexpr int Training_box_width = 250;
constexpr int Training_max_lines = 10;
constexpr int Ms_per_char = 150;
constexpr int Extra_ms = 1000;

} // namespace

void message_training_queue(const char* name, TIMESTAMP when, int length)
{
	if (Training_message_queue_count >= TRAINING_MESSAGE_QUEUE_MAX || name == nullptr) {
		return;
	}
	int num = -1;
	if (stricmp(name, "none") != 0) {
		for (int i = 0; i < Num_messages; ++i) {
			if (!stricmp(Messages[i].name, name)) {
				num = i;
				break;
			}
		}
		// Only "none" may queue -1; an unknown name is dropped silently, like a message for a full
		// queue.
		if (num < 0) {
			return;
		}
	}
	training_message_queue& slot = Training_message_queue[Training_message_queue_count++];
	// The slot is emptied first so that no special text from earlier use remains.
	slot = training_message_queue();
	slot.num = num;
	slot.timestamp = when;
	slot.length = length;
}

void message_training_remove_from_queue(int idx)
{
	if (idx < 0 || idx >= Training_message_queue_count) {
		return;
	}
	// Shifting keeps the queued order, and the freed last slot is cleared.
	for (int i = idx; i + 1 < Training_message_queue_count; ++i) {
		Training_message_queue[i] = std::move(Training_message_queue[i + 1]);
	}
	Training_message_queue[--Training_message_queue_count] = training_message_queue();
}

void message_training_queue_reset()
{
	for (auto& slot : Training_message_queue) {
		slot = training_message_queue();
	}
	Training_message_queue_count = 0;
	Training_num_lines = 0;
	Training_lines.clear();
	Training_line_starts.clear();
	Training_buf.clear();
	Training_message_timestamp = TIMESTAMP::invalid();
	Training_message_mod_count = 0;
	Training_voice = -1;
	Training_message_visible = 0;
}

void training_process_message()
{
	const TQX_string in = Training_buf;
	TQX_string out;
	Training_message_mod_count = 0;
	// Each tag is dropped and its place noted in the stripped text: "Hit <b>fire</b> now" becomes
	// "Hit fire now" with marks at 4 (bold) and 8 (normal). Tags beyond the table's size are still
	// removed but leave no mark.
	for (size_t i = 0; i < in.size();) {
		int mode = -1;
		if (!strnicmp(in.c_str() + i, "<b>", 3)) {
			mode = 1;
		} else if (!strnicmp(in.c_str() + i, "</b>", 4)) {
			mode = 0;
		}
		if (mode >= 0) {
			if (Training_message_mod_count < MAX_TRAINING_MESSAGE_MODS) {
				Training_message_mods[Training_message_mod_count++] = {out.size(), mode};
			}
			i += mode == 1 ? 3 : 4;
			continue;
		}
		out += in[i++];
	}
	Training_buf = out;
}

int message_play_training_voice(int index)
{
	// No voice plays yet: the message is shown for its computed time.
	if (index < 0) {
		Training_voice = -1;
	}
	return -1;
}

void message_training_setup(int m, int length, const char* special_message)
{
	// Zero lines is enough to hide the box, so the old buffer may stay.
	if (m < 0 || m >= Num_messages || (special_message == nullptr && Messages[m].message[0] == '\0')) {
		Training_num_lines = 0;
		return;
	}
	Training_buf = message_translate_tokens(special_message != nullptr ? special_message : Messages[m].message);
	HUD_sourced_printf(1, "%s", Training_buf.c_str());
	training_process_message();

	Training_lines.clear();
	Training_line_starts.clear();
	TQX_vector<int> lengths;
	TQX_vector<const char*> starts;
	// The starts point into Training_buf, which must not change until the offsets below are taken.
	split_str(Training_buf.c_str(), Training_box_width, lengths, starts);
	for (size_t i = 0; i < starts.size() && static_cast<int>(i) < Training_max_lines; ++i) {
		Training_lines.emplace_back(starts[i], static_cast<size_t>(lengths[i]));
		Training_line_starts.push_back(static_cast<size_t>(starts[i] - Training_buf.c_str()));
	}
	Training_num_lines = static_cast<int>(Training_lines.size());

	// Without a voice a timer ends the message. A length of 5 gives 5000 ms; with length 0, a
	// 40-character text gets 40 * 150 + 1000 = 7000 ms.
	if (message_play_training_voice(Messages[m].wave_index) < 0) {
		// The stored text is measured, not the translated one.
		const int ms = length > 0 ? length * 1000 : static_cast<int>(strlen(Messages[m].message)) * Ms_per_char + Extra_ms;
		Training_message_timestamp = _timestamp(ms);
	} else {
		Training_message_timestamp = TIMESTAMP::invalid();
	}
}

void message_training_queue_check()
{
	// A failed training takes no more instruction.
	if (Training_failure) {
		return;
	}
	for (int i = 0; i < Training_message_queue_count;) {
		if (!timestamp_elapsed(Training_message_queue[i].timestamp)) {
			++i;
			continue;
		}
		const training_message_queue& q = Training_message_queue[i];
		// q refers into the queue, so it must be used before the removal below. The index then
		// stays put, because the next entry has moved into its place. If several are due in one
		// frame, the last one handled stays in the box.
		message_training_setup(q.num, q.length, q.special_message.empty() ? nullptr : q.special_message.c_str());
		message_training_remove_from_queue(i);
	}
}

void message_training_update_frame()
{
	// While even messages are hidden, the queue stands still and due entries wait.
	if (hud_disabled_except_messages()) {
		return;
	}
	Training_message_visible = 0;
	message_training_queue_check();
	if (!Training_failure && !timestamp_elapsed(Training_message_timestamp) && !Training_buf.empty() &&
	    Training_num_lines > 0) {
		Training_message_visible = 1;
	}
}
