// The event log: a trace for mission designers of what the operators of chosen events returned,
// with the arguments, variables and containers they read, written to "event.log".

#include "globalincs/systemvars.h"
#include "mission/missiongoals.h"
#include "mod_table/mod_table.h"
#include "parse/generic_log.h"
#include "parse/sexp.h"

// Builds one text entry for an operator's result and later decides whether an event's collected
// entries reach the log. add_to_event_log_buffer folds the waiting arguments, variables and
// containers into the entry and empties their buffers. maybe_write_to_event_log adds a header,
// weighs the result against the event's flags, then writes the entries or drops them. Both work
// through shared state: Event_index selects the event and the Current_ pointers select the
// buffers, so these must be set before the calls. For state changes the event keeps a copy of its
// previous entries.
const char* Mission_event_log_flags[] = {"true",          "false",        "always true",
                                         "always false",  "first repeat", "last repeat",
                                         "first trigger", "last trigger", "state change"};
// Derived from the array, so a new flag name changes the count by itself.
const int Num_mission_event_log_flags =
	static_cast<int>(sizeof(Mission_event_log_flags) / sizeof(Mission_event_log_flags[0]));

bool Log_event = false;
// While set, the event's flags no longer filter the result, so maybe_write_to_event_log writes
// whatever was collected.
bool Snapshot_all_events = false;
// With -1, or an index past the last event, current_event() gives null and the functions that need
// an event do nothing or use only the result.
int Event_index = -1;
TQX_vector<TQX_string>* Current_event_log_buffer = nullptr;
// Holds two strings per variable read, the value below the name; an entry pushed alone would shift
// the pairs.
TQX_vector<TQX_string>* Current_event_log_variable_buffer = nullptr;
TQX_vector<TQX_string>* Current_event_log_container_buffer = nullptr;
TQX_vector<TQX_string>* Current_event_log_argument_buffer = nullptr;

namespace {

mission_event* current_event()
{
	if (Event_index < 0 || Event_index >= static_cast<int>(Mission_events.size())) {
		return nullptr;
	}
	return &Mission_events[Event_index];
}

// Writes the lines last to first, removing them: the buffers collect inner operators first.
void write_lines_backwards(TQX_vector<TQX_string>& lines)
{
	while (!lines.empty()) {
		log_string(LOGFILE_EVENT_LOG, lines.back().c_str(), 0);
		lines.pop_back();
	}
}

} // namespace

// Gives null for a number that is none of the special codes, which tells add_to_event_log_buffer
// to print the digits instead.
const char* sexp_get_result_as_text(int result)
{
	switch (result) {
	case SEXP_FALSE:
		return "FALSE";
	case SEXP_TRUE:
		return "TRUE";
	case SEXP_KNOWN_FALSE:
		return "ALWAYS FALSE";
	case SEXP_KNOWN_TRUE:
		return "ALWAYS TRUE";
	case SEXP_UNKNOWN:
		return "UNKNOWN";
	case SEXP_NAN:
		return "NOT A NUMBER";
	case SEXP_NAN_FOREVER:
		return "CAN NEVER BE A NUMBER";
	case SEXP_CANT_EVAL:
		return "CAN'T EVALUATE";
	default:
		return nullptr;
	}
}

void add_to_event_log_buffer(int op_node, int op_num, int result)
{
	Assertion(Current_event_log_buffer != nullptr && Current_event_log_variable_buffer != nullptr &&
	              Current_event_log_container_buffer != nullptr && Current_event_log_argument_buffer != nullptr,
	          "Attempting to write to a non-existent log buffer");
	// Repeats the assertion as a plain test, so that a null buffer is not dereferenced where the
	// assertion does not stop the run.
	if (Current_event_log_buffer == nullptr || Current_event_log_variable_buffer == nullptr ||
	    Current_event_log_container_buffer == nullptr || Current_event_log_argument_buffer == nullptr) {
		return;
	}
	if (op_num < 0 || op_num >= static_cast<int>(Operators.size())) {
		nprintf(("SEXP",
		         "ERROR: add_to_event_log_buffer() function called with op_num of %i; this should not happen. "
		         "Contact a coder.\n",
		         op_num));
		return;
	}

	TQX_string line = "  ";
	// Indents by two spaces per enclosing operator on top of the first two: an operator with two
	// parents starts after six spaces.
	for (int parent = find_parent_operator(op_node); parent >= 0; parent = find_parent_operator(parent)) {
		line += "  ";
	}
	const sexp_oper& op = Operators[op_num];
	line += op.text;
	line += " returned ";
	const char* as_text = sexp_get_result_as_text(result);
	// Arithmetic and integer operators can return a number equal to one of the SEXP_ codes, so
	// their results are printed as digits and never as words.
	if (op.type != sexp_oper_type::ARITHMETIC && op.type != sexp_oper_type::INTEGER && as_text != nullptr) {
		line += as_text;
	} else {
		line += std::to_string(result);
	}
	if (True_loop_argument_sexps && !Sexp_replacement_arguments.empty()) {
		line += " for argument ";
		line += Sexp_replacement_arguments.back().first;
	}

	auto& arguments = *Current_event_log_argument_buffer;
	if (!arguments.empty()) {
		line += " for the following arguments";
		// Taking entries off while printing also empties the buffer, so the next operator's entry
		// does not repeat these arguments. The last one pushed is listed first.
		while (!arguments.empty()) {
			line += "\n" + arguments.back();
			arguments.pop_back();
		}
	}
	auto& variables = *Current_event_log_variable_buffer;
	if (!variables.empty()) {
		line += "\nVariables:";
		// Each read pushed the value, then the name.
		while (variables.size() >= 2) {
			// With "5" and then "count" pushed, the name comes off first and the line reads
			// count[5].
			const TQX_string name = variables.back();
			variables.pop_back();
			const TQX_string value = variables.back();
			variables.pop_back();
			line += "\n" + name + "[" + value + "]";
		}
		variables.clear();
	}
	auto& containers = *Current_event_log_container_buffer;
	if (!containers.empty()) {
		line += "\nContainers:";
		while (!containers.empty()) {
			line += "\n" + containers.back();
			containers.pop_back();
		}
	}
	// Details go into the same string after line breaks. Writing the buffer backwards therefore
	// moves the entry as one block and leaves the order inside it alone.
	Current_event_log_buffer->push_back(line);
}

int generate_event_log_flags_mask(int result)
{
	const mission_event* event = current_event();
	// Numeric top formulas pass the load check, so any non-zero result counts as true here rather
	// than ending the game.
	const bool is_true = result != SEXP_FALSE && result != SEXP_KNOWN_FALSE;
	int mask = is_true ? MLF_SEXP_TRUE : MLF_SEXP_FALSE;
	// The repeat and trigger bits are considered only for a true result, since a false one does
	// not count as a repeat or trigger here.
	if (event == nullptr || !is_true) {
		return mask;
	}
	switch (event->mission_log_flags) {
	case MLF_FIRST_REPEAT_ONLY:
		if (event->repeat_count > 1) {
			mask |= MLF_FIRST_REPEAT_ONLY;
		}
		break;
	case MLF_LAST_REPEAT_ONLY:
		if (event->repeat_count == 1) {
			mask |= MLF_LAST_REPEAT_ONLY;
		}
		break;
	case MLF_FIRST_TRIGGER_ONLY:
		if (event->trigger_count > 1) {
			mask |= MLF_FIRST_TRIGGER_ONLY;
		}
		break;
	case MLF_LAST_TRIGGER_ONLY:
		// A count of 1 means a last trigger only if the event uses trigger counts, hence the
		// second condition.
		if (event->trigger_count == 1 && (event->flags & MEF_USING_TRIGGER_COUNT)) {
			mask |= MLF_LAST_TRIGGER_ONLY;
		}
		break;
	default:
		break;
	}
	return mask;
}

void current_log_to_backup_log_buffer()
{
	mission_event* event = current_event();
	if (event == nullptr) {
		return;
	}
	// Cleared first, so an event without the state change flag is left with no backup and can
	// never be reported as changed.
	event->backup_log_buffer.clear();
	if (event->mission_log_flags & MLF_STATE_CHANGE) {
		event->backup_log_buffer = event->event_log_buffer;
	}
}

void maybe_write_previous_event_to_log(int result)
{
	mission_event* event = current_event();
	if (event == nullptr) {
		return;
	}
	// The first evaluation only remembers; afterwards a changed result writes the old lines once
	// and remembers the new result, so that a lasting change is reported a single time.
	if (event->backup_log_buffer.empty()) {
		event->previous_result = result;
	} else if (event->previous_result != result) {
		log_string(LOGFILE_EVENT_LOG, "Event has changed state. Old state", 0);
		write_lines_backwards(event->backup_log_buffer);
		log_string(LOGFILE_EVENT_LOG, "New state", 0);
		event->previous_result = result;
	}
	// The backup was emptied by the writing above or is out of date, so the present entries
	// replace it for the next comparison.
	current_log_to_backup_log_buffer();
}

void maybe_write_to_event_log(int result)
{
	mission_event* event = current_event();
	if (event == nullptr || Current_event_log_buffer == nullptr) {
		return;
	}
	int mask = generate_event_log_flags_mask(result);
	char header[256];
	// Missiontime is fixed point with 65536 to the second: 98304 gives 1 second and 1500
	// milliseconds. A long event name is cut to fit the buffer.
	snprintf(header, sizeof(header), "Event: %s at mission time %d seconds (%d milliseconds)", event->name.c_str(),
	         f2i(Missiontime), static_cast<int>(static_cast<float>(Missiontime) * (1.0f / 65536.0f) * 1000.0f));
	// Pushed last because the buffer is written backwards, which puts the header on top.
	Current_event_log_buffer->push_back(header);

	const bool state_change = (event->mission_log_flags & MLF_STATE_CHANGE) != 0;
	// Needs an earlier evaluation to compare with. Results of false, false, true give no change on
	// the first two and a change on the third.
	const bool changed = state_change && !event->backup_log_buffer.empty() && event->previous_result != result;
	if (!Snapshot_all_events) {
		mask &= event->mission_log_flags;
		if (mask == 0 && !changed) {
			if (state_change && event->backup_log_buffer.empty()) {
				event->previous_result = result;
			}
			// The copy has to be taken before the buffer is cleared, or the next change would have
			// no old state to show.
			current_log_to_backup_log_buffer();
			Current_event_log_buffer->clear();
			return;
		}
	}
	if (mask & (MLF_FIRST_REPEAT_ONLY | MLF_FIRST_TRIGGER_ONLY)) {
		// Dropping the flag once it has matched keeps later repeats or triggers from being logged
		// as the first.
		event->mission_log_flags &= ~(MLF_FIRST_REPEAT_ONLY | MLF_FIRST_TRIGGER_ONLY);
	}
	if (state_change) {
		// Must run before the write below, which empties the current buffer; it prints the old
		// state first and copies the present entries as the new backup.
		maybe_write_previous_event_to_log(result);
	}
	write_lines_backwards(*Current_event_log_buffer);
	log_string(LOGFILE_EVENT_LOG, "", 0);
}
