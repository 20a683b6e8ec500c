/*
 * Keeps a stack of game states, each with its own ring of pending events, and turns posted events
 * into calls to four handlers. Posting puts an event on the level that is on top at that moment.
 * gameseq_process_events drains that level through process_event, which may set, push or pop a
 * state, and then runs do_state once. Each transition calls the leave handler, changes the stack,
 * then calls the enter handler, while shared counters record how deeply the handlers are nested.
 * gameseq_init must run first, because until then the stack index is -1 and posts are dropped.
 */
#include "gamesequence/gamesequence.h"

#include "globalincs/pstypes.h"

// The shell's handlers (vantor2/).
void game_process_event(int current_state, int event);
void game_leave_state(int old_state, int new_state);
void game_enter_state(int old_state, int new_state);
void game_do_state(int state);

// Indexed by GS_EVENT value, so the order must match the enum: entry 23 is the name of
// GS_EVENT_GAMEPLAY_HELP, which is 23.
const char* GS_event_text[] = {
	"GS_EVENT_MAIN_MENU",
	"GS_EVENT_START_GAME",
	"GS_EVENT_ENTER_GAME",
	"GS_EVENT_START_GAME_QUICK",
	"GS_EVENT_END_GAME",
	"GS_EVENT_QUIT_GAME",
	"GS_EVENT_PAUSE_GAME",
	"GS_EVENT_PREVIOUS_STATE",
	"GS_EVENT_OPTIONS_MENU",
	"GS_EVENT_BARRACKS_MENU",
	"GS_EVENT_TRAINING_MENU",
	"GS_EVENT_TECH_MENU",
	"GS_EVENT_LOAD_MISSION_MENU",
	"GS_EVENT_SHIP_SELECTION",
	"GS_EVENT_TOGGLE_FULLSCREEN",
	"GS_EVENT_START_BRIEFING",
	"GS_EVENT_DEBUG_PAUSE_GAME",
	"GS_EVENT_HUD_CONFIG",
	"GS_EVENT_MULTI_JOIN_GAME",
	"GS_EVENT_CONTROL_CONFIG",
	"GS_EVENT_EVENT_DEBUG",
	"GS_EVENT_WEAPON_SELECTION",
	"GS_EVENT_MISSION_LOG_SCROLLBACK",
	"GS_EVENT_GAMEPLAY_HELP",
	"GS_EVENT_DEATH_DIED",
	"GS_EVENT_DEATH_BLEW_UP",
	"GS_EVENT_NEW_CAMPAIGN",
	"GS_EVENT_CREDITS",
	"GS_EVENT_SHOW_GOALS",
	"GS_EVENT_HOTKEY_SCREEN",
	"GS_EVENT_VIEW_MEDALS",
	"GS_EVENT_MULTI_HOST_SETUP",
	"GS_EVENT_MULTI_CLIENT_SETUP",
	"GS_EVENT_DEBRIEF",
	"GS_EVENT_GOTO_VIEW_CUTSCENES_SCREEN",
	"GS_EVENT_MULTI_STD_WAIT",
	"GS_EVENT_STANDALONE_MAIN",
	"GS_EVENT_MULTI_PAUSE",
	"GS_EVENT_TEAM_SELECT",
	"GS_EVENT_TRAINING_PAUSE",
	"GS_EVENT_INGAME_PRE_JOIN",
	"GS_EVENT_PLAYER_WARPOUT_START",
	"GS_EVENT_PLAYER_WARPOUT_START_FORCED",
	"GS_EVENT_PLAYER_WARPOUT_STOP",
	"GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1",
	"GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2",
	"GS_EVENT_PLAYER_WARPOUT_DONE",
	"GS_EVENT_STANDALONE_POSTGAME",
	"GS_EVENT_INITIAL_PLAYER_SELECT",
	"GS_EVENT_GAME_INIT",
	"GS_EVENT_MULTI_MISSION_SYNC",
	"GS_EVENT_MULTI_START_GAME",
	"GS_EVENT_MULTI_HOST_OPTIONS",
	"GS_EVENT_MULTI_DOGFIGHT_DEBRIEF",
	"GS_EVENT_CAMPAIGN_ROOM",
	"GS_EVENT_CMD_BRIEF",
	"GS_EVENT_TOGGLE_GLIDE",
	"GS_EVENT_RED_ALERT",
	"GS_EVENT_SIMULATOR_ROOM",
	"GS_EVENT_END_CAMPAIGN",
	"GS_EVENT_LOOP_BRIEF",
	"GS_EVENT_CAMPAIGN_CHEAT",
	"GS_EVENT_KVN",
	"GS_EVENT_LAB",
	"GS_EVENT_KVN_HELP",
	"GS_EVENT_FICTION_VIEWER",
	"GS_EVENT_SCRIPTING",
	"GS_EVENT_SCRIPTING_MISSION",
	"GS_EVENT_INGAME_OPTIONS",
};

// Indexed by GS_STATE value in the same way. Entry 0 stands for GS_STATE_INVALID and keeps the
// real states starting at 1.
const char* GS_state_text[] = {
	"NOT A VALID STATE",
	"GS_STATE_MAIN_MENU",
	"GS_STATE_GAME_PLAY",
	"GS_STATE_GAME_PAUSED",
	"GS_STATE_QUIT_GAME",
	"GS_STATE_OPTIONS_MENU",
	"GS_STATE_BARRACKS_MENU",
	"GS_STATE_TECH_MENU",
	"GS_STATE_TRAINING_MENU",
	"GS_STATE_LOAD_MISSION_MENU",
	"GS_STATE_BRIEFING",
	"GS_STATE_SHIP_SELECT",
	"GS_STATE_DEBUG_PAUSED",
	"GS_STATE_HUD_CONFIG",
	"GS_STATE_MULTI_JOIN_GAME",
	"GS_STATE_CONTROL_CONFIG",
	"GS_STATE_WEAPON_SELECT",
	"GS_STATE_MISSION_LOG_SCROLLBACK",
	"GS_STATE_DEATH_DIED",
	"GS_STATE_DEATH_BLEW_UP",
	"GS_STATE_SIMULATOR_ROOM",
	"GS_STATE_CREDITS",
	"GS_STATE_SHOW_GOALS",
	"GS_STATE_HOTKEY_SCREEN",
	"GS_STATE_VIEW_MEDALS",
	"GS_STATE_MULTI_HOST_SETUP",
	"GS_STATE_MULTI_CLIENT_SETUP",
	"GS_STATE_DEBRIEF",
	"GS_STATE_VIEW_CUTSCENES",
	"GS_STATE_MULTI_STD_WAIT",
	"GS_STATE_STANDALONE_MAIN",
	"GS_STATE_MULTI_PAUSED",
	"GS_STATE_TEAM_SELECT",
	"GS_STATE_TRAINING_PAUSED",
	"GS_STATE_INGAME_PRE_JOIN",
	"GS_STATE_EVENT_DEBUG",
	"GS_STATE_STANDALONE_POSTGAME",
	"GS_STATE_INITIAL_PLAYER_SELECT",
	"GS_STATE_MULTI_MISSION_SYNC",
	"GS_STATE_MULTI_START_GAME",
	"GS_STATE_MULTI_HOST_OPTIONS",
	"GS_STATE_MULTI_DOGFIGHT_DEBRIEF",
	"GS_STATE_CAMPAIGN_ROOM",
	"GS_STATE_CMD_BRIEF",
	"GS_STATE_RED_ALERT",
	"GS_STATE_END_OF_CAMPAIGN",
	"GS_STATE_GAMEPLAY_HELP",
	"GS_STATE_LOOP_BRIEF",
	"GS_STATE_KVN",
	"GS_STATE_LAB",
	"GS_STATE_KVN_HELP",
	"GS_STATE_START_GAME",
	"GS_STATE_FICTION_VIEWER",
	"GS_STATE_SCRIPTING",
	"GS_STATE_SCRIPTING_MISSION",
	"GS_STATE_INGAME_OPTIONS",
};

// Counted from the tables themselves, so the bounds tests in event_name and find_name follow when
// an entry is added.
int Num_gs_event_text = static_cast<int>(sizeof(GS_event_text) / sizeof(GS_event_text[0]));
int Num_gs_state_text = static_cast<int>(sizeof(GS_state_text) / sizeof(GS_state_text[0]));

namespace {

struct state_stack {
	int current_state;
	int previous_state;
	// A ring: the 20 slots hold at most 19 pending events.
	int event_queue[MAX_GAMESEQ_EVENTS];
	// The slot the next post writes; queue_head is the slot the next take reads.
	int queue_tail;
	int queue_head;
	// Renewed by each set or push, so two visits to the same state can be told apart.
	int instance_id;
};

state_stack gs[GS_STACK_SIZE];
// Index of the top level, or -1 before gameseq_init.
int gs_current_stack = -1;
// Incremented before use, so the first id handed out is 2. gameseq_init does not restart it.
int next_instance_id = 1;

// 0 between handlers, 1 inside process_event or do_state, and 2 while one of those is making a
// transition.
int state_reentry = 0;
// 1 only while process_event runs, which is how set and push tell an event handler from a frame
// handler.
int state_in_event_processer = 0;
// Raised by set and push around their leave and enter handlers, so that posts made there are
// logged. A pop does not raise it.
int state_processing_event_post = 0;

const gameseq_callbacks Shell_callbacks = {game_process_event, game_leave_state, game_enter_state, game_do_state};
gameseq_callbacks Callbacks = Shell_callbacks;

const char* event_name(int event)
{
	return (event >= 0 && event < Num_gs_event_text) ? GS_event_text[event] : "<unknown event>";
}

int next_slot(int index)
{
	// Slot 19 is followed by slot 0.
	return (index + 1) % MAX_GAMESEQ_EVENTS;
}

void post_to_level(state_stack& level, int event)
{
	// Head equal to tail means empty, so the ring holds one event less than its slots; a post into
	// the last free slot would make the ring look empty and lose everything pending.
	if (next_slot(level.queue_tail) == level.queue_head) {
		// When full, the new event is lost and the older ones are kept.
		nprintf(("Warning", "Event queue full; dropping event %s (%d).\n", event_name(event), event));
		return;
	}
	level.event_queue[level.queue_tail] = event;
	level.queue_tail = next_slot(level.queue_tail);
}

int take_from_level(state_stack& level)
{
	if (level.queue_head == level.queue_tail) {
		// No event has the number -1, so the draining loops use it as their end mark.
		return -1;
	}
	const int event = level.event_queue[level.queue_head];
	level.queue_head = next_slot(level.queue_head);
	return event;
}

} // namespace

// Copies the set, so the caller's struct need not outlive the call, and the returned copy can be
// passed back to restore the earlier handlers.
gameseq_callbacks gameseq_set_callbacks(const gameseq_callbacks* callbacks)
{
	const gameseq_callbacks previous = Callbacks;
	Callbacks = callbacks ? *callbacks : Shell_callbacks;
	return previous;
}

void gameseq_init()
{
	for (auto& level : gs) {
		level.current_state = 0;
		level.previous_state = 0;
		level.queue_tail = 0;
		level.queue_head = 0;
		level.instance_id = 0;
	}
	gs_current_stack = 0;
	state_reentry = 0;
	state_in_event_processer = 0;
	state_processing_event_post = 0;
}

bool GameState_Stack_Valid()
{
	return gs_current_stack != -1;
}

void gameseq_post_event(int event)
{
	if (!GameState_Stack_Valid()) {
		nprintf(("Warning", "Event %s posted before the game-state machine started; dropped.\n", event_name(event)));
		return;
	}
	if (state_processing_event_post) {
		// Only a warning: the event is still queued below.
		nprintf(("Warning", "Received post for event %s during state transtition. Find Allender if you are unsure if this is bad.\n",
		         event_name(event)));
	}
	post_to_level(gs[gs_current_stack], event);
}

int gameseq_get_event()
{
	if (!GameState_Stack_Valid()) {
		return -1;
	}
	return take_from_level(gs[gs_current_stack]);
}

// Depth counts down from the top: 0 is the current state, 1 the state beneath it.
int gameseq_get_state(int depth)
{
	if (!GameState_Stack_Valid()) {
		return GS_STATE_INVALID;
	}
	Assertion(depth <= gs_current_stack, "depth <= gs_current_stack");
	if (depth < 0 || depth > gs_current_stack) {
		return GS_STATE_INVALID;
	}
	return gs[gs_current_stack - depth].current_state;
}

int gameseq_get_previous_state()
{
	if (!GameState_Stack_Valid()) {
		return GS_STATE_INVALID;
	}
	return gs[gs_current_stack].previous_state;
}

int gameseq_get_depth()
{
	return gs_current_stack;
}

// Replaces the top level's state in place. Setting the state already current does nothing unless
// override is nonzero, which leaves and enters it again.
void gameseq_set_state(int new_state, int override)
{
	state_stack& top = gs[gs_current_stack];
	const int old_state = top.current_state;
	if (new_state == old_state && !override) {
		return;
	}

	int event;
	// Events still waiting were meant for the old state. They are dropped before the handlers run,
	// so whatever the leave and enter handlers post survives for the new state.
	while ((event = take_from_level(top)) != -1) {
		mprintf(("Throwing out event %d because of state set from %d to %d\n", event, old_state, new_state));
	}

	// Together these require the call to come from process_event, not from a frame, leave or enter
	// handler.
	Assertion(state_reentry == 1, "state_reentry == 1");
	Assertion(state_in_event_processer == 1, "state_in_event_processer == 1");

	++state_processing_event_post;
	++state_reentry;
	Callbacks.leave_state(old_state, new_state);

	// Changed between the two handlers, so gameseq_get_state still gives the old state while
	// leaving and the new one while entering.
	top.current_state = new_state;
	top.previous_state = old_state;
	top.instance_id = ++next_instance_id;

	Callbacks.enter_state(old_state, new_state);
	--state_reentry;
	--state_processing_event_post;
}

// Covers the current state with a new level. Events pending on the level below are kept until the
// pop, unlike in gameseq_set_state.
void gameseq_push_state(int new_state)
{
	const int old_state = gs[gs_current_stack].current_state;
	if (new_state == old_state) {
		return;
	}

	Assertion(state_reentry == 1, "state_reentry == 1");
	Assertion(state_in_event_processer == 1, "state_in_event_processer == 1");
	Assertion(gs_current_stack < GS_STACK_SIZE - 1, "gs_current_stack < GS_STACK_SIZE");
	// The top index can reach 9; a push from there is refused and the state stays as it was.
	if (gs_current_stack >= GS_STACK_SIZE - 1) {
		return;
	}

	++state_processing_event_post;
	++state_reentry;
	// The new level is raised only after the leave handler, so events it posts stay on the level
	// below (handled after the pop) instead of being wiped when the new level is prepared.
	Callbacks.leave_state(old_state, new_state);

	++gs_current_stack;
	state_stack& top = gs[gs_current_stack];
	top.current_state = new_state;
	top.previous_state = old_state;
	top.queue_tail = 0;
	top.queue_head = 0;
	top.instance_id = ++next_instance_id;

	Callbacks.enter_state(old_state, new_state);
	--state_reentry;
	--state_processing_event_post;
}

// Returns to the state beneath, whose instance id is unchanged. The bottom level cannot be popped.
// A frame handler may call this too, since only state_reentry is asserted.
void gameseq_pop_state()
{
	Assertion(state_reentry == 1, "state_reentry == 1");
	if (gs_current_stack < 1) {
		return;
	}

	const int popped_state = gs[gs_current_stack].current_state;
	const int state_below = gs[gs_current_stack - 1].current_state;

	++state_reentry;
	Callbacks.leave_state(popped_state, state_below);

	state_stack& popped = gs[gs_current_stack];
	// Lowered before the leftovers are moved: otherwise gameseq_post_event would put them back
	// into the ring being drained and the loop would not end.
	--gs_current_stack;
	gs[gs_current_stack].previous_state = popped_state;

	int event;
	// Unhandled events, including those from the leave handler, go behind what was already pending
	// below.
	while ((event = take_from_level(popped)) != -1) {
		gameseq_post_event(event);
	}

	Callbacks.enter_state(popped_state, state_below);
	--state_reentry;
}

int gameseq_process_events()
{
	const int old_state = gameseq_get_state();
	Assertion(state_reentry == 0, "state_reentry == 0");

	int event;
	while ((event = gameseq_get_event()) != -1) {
		++state_reentry;
		++state_in_event_processer;
		Callbacks.process_event(gameseq_get_state(), event);
		--state_in_event_processer;
		--state_reentry;
		// The remaining events wait for the next pass, so the new state gets a frame before they
		// are handled.
		if (gameseq_get_state() != old_state) {
			break;
		}
	}

	++state_reentry;
	// Read afresh, so a state entered by an event above has its first frame in this same pass.
	Callbacks.do_state(gameseq_get_state());
	--state_reentry;

	return gameseq_get_state();
}

namespace {
// Ignores case. The index found is also the enum value, because the tables follow the enums.
int find_name(const char* const* table, int count, const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (int i = 0; i < count; ++i) {
		if (!stricmp(table[i], name)) {
			return i;
		}
	}
	return -1;
}
} // namespace

int gameseq_get_event_idx(const char* name)
{
	return find_name(GS_event_text, Num_gs_event_text, name);
}

int gameseq_get_state_idx(const char* name)
{
	return find_name(GS_state_text, Num_gs_state_text, name);
}

int gameseq_get_state_idx(int state)
{
	// Searches from the bottom and returns a level index, not a depth: with a top index of 3,
	// level 1 is at depth 2.
	for (int i = 0; i <= gs_current_stack; ++i) {
		if (gs[i].current_state == state) {
			return i;
		}
	}
	return -1;
}

int gameseq_get_state_instance_id(int depth)
{
	// 0 is below every id handed out, so it cannot be mistaken for a state that was set or pushed.
	if (!GameState_Stack_Valid()) {
		return 0;
	}
	Assertion(depth <= gs_current_stack, "depth <= gs_current_stack");
	if (depth < 0 || depth > gs_current_stack) {
		return 0;
	}
	return gs[gs_current_stack - depth].instance_id;
}
