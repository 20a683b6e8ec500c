/*
 * Defines the dialog hooks and keeps the state behind them: the current choices and one current
 * submit handler. Opening a pass stores its handler and gives out a new number, which a script
 * later returns with its answer through dialog_submit. Only the newest number of a pass still open
 * reaches the handler. All of this is plain shared state without locking, so there is one current
 * pass at a time, not a stack.
 */
#include "scripting/dialog_hooks.h"

#include <cstdarg>
#include <cstdio>

#include "osapi/dialogs.h"
#include "scripting/scripting.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<OverridableHook<>> OnDialogInit = OverridableHook<>::Factory(
	"On Dialog Init",
	"Invoked when a system dialog initializes. Override to prevent the system dialog from loading dialog-related resources (requires retail files)",
	{{"Choices", "table", "The choices of the dialog: Positivity, Text and Shortcut of each."},
	 {"Title", "string", "The title of the popup window. Nil for a death popup."},
	 {"Text", "string", "The text to be displayed in the popup window. Nil for a death popup."},
	 {"IsTimeStopped", "boolean", "True if mission time was interrupted for this popup."},
	 {"IsStateRunning", "boolean", "True if the underlying state is still being processed and rendered."},
	 {"IsInputPopup", "boolean", "True if this popup is for entering text."},
	 {"IsDeathPopup", "boolean", "True if this popup is an in-mission death popup and should be styled as such."},
	 {"AllowedInput", "string", "A string of characters allowed to be present in the input popup. Nil if not an input popup."},
	 {"DeathMessage", "string", "The death message if the dialog is a death popup. Nil if not a death popup."}});

const std::shared_ptr<OverridableHook<>> OnDialogFrame = OverridableHook<>::Factory(
	"On Dialog Frame",
	"Invoked each frame for a system dialog. Override to prevent the system dialog from rendering and evaluating.",
	{{"Submit", "function(number | string | nil result) -> nil", "A callback function that should be called if the popup resolves. Should be string only if it is an input popup. Pass nil to abort."},
	 {"IsDeathPopup", "boolean", "True if this popup is an in-mission death popup and should be styled as such."},
	 {"Freeze", "boolean", "If not nil and true, the popup should not process any inputs but just render."},
	 {"Text", "string", "The dialog text as it may have been updated this frame"}});

const std::shared_ptr<Hook<>> OnDialogClose = Hook<>::Factory(
	"On Dialog Close",
	"Invoked when a dialog closes.",
	{{"IsDeathPopup", "boolean", "True if this popup is an in-mission death popup and should be styled as such."}});

} // namespace hooks

namespace {

TQX_vector<DialogChoice> Dialog_choices;
DialogSubmitHandler Submit_handler;
// The last number given out. It only grows, so the first pass gets 1 and a closed pass's number is
// not given to the next one.
int Submit_handle = 0;
bool Submit_open = false;

} // namespace

// Returns a reference to the shared list, so its contents change with the next set_dialog_choices
// call; copy what must last longer.
const TQX_vector<DialogChoice>& dialog_choices()
{
	return Dialog_choices;
}

void set_dialog_choices(TQX_vector<DialogChoice> choices)
{
	Dialog_choices = std::move(choices);
}

// Replaces an earlier pass even if it was not closed. If pass 1 is open, this returns 2 and a
// submit with 1 is refused from then on.
int dialog_submit_open(DialogSubmitHandler handler)
{
	Submit_handler = std::move(handler);
	Submit_open = true;
	return ++Submit_handle;
}

// Dropping the handler also releases whatever it captured.
void dialog_submit_close()
{
	Submit_open = false;
	Submit_handler = nullptr;
}

bool dialog_submit(int handle, const DialogSubmitValue& value)
{
	// An empty handler is refused as well, since calling an empty std::function would throw.
	if (!Submit_open || handle != Submit_handle || !Submit_handler) {
		return false;
	}
	// The handler may open a dialog of its own; keep this one alive while it runs.
	DialogSubmitHandler handler = Submit_handler;
	return handler(value);
}

void dialog_script_error(const char* format, ...)
{
	// Longer messages are cut to 1023 characters plus the terminator.
	char text[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	if (lua_State* L = Script_system.GetLuaSession()) {
		// The finished text goes through "%s" so that a percent sign in it is not read as a
		// format. Without a Lua session the message becomes an engine warning.
		os::dialogs::LuaError(L, "%s", text);
	} else {
		Warning(LOCATION, "%s", text);
	}
}

} // namespace scripting
