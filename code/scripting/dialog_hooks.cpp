#include "scripting/dialog_hooks.h"

#include <cstdarg>
#include <cstdio>

#include "osapi/dialogs.h"
#include "scripting/scripting.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<OverridableHook<>> OnDialogInit = OverridableHook<>::Factory(
	"On Dialog Init", "Called when a dialog is opened. Overriding it shows none of the built-in dialog.",
	{{"Choices", "table", "The choices of the dialog: Positivity, Text and Shortcut of each."},
     {"IsTimeStopped", "boolean", "Whether the dialog stopped game time."},
     {"IsStateRunning", "boolean", "Whether the game state keeps running under the dialog."},
     {"IsInputPopup", "boolean", "Whether the dialog asks for text."},
     {"IsDeathPopup", "boolean", "Whether this is the death popup."},
     {"Title", "string", "The title of the dialog."},
     {"Text", "string", "The text of the dialog."},
     {"AllowedInput", "string", "The characters an input dialog accepts."},
     {"DeathMessage", "string", "How the player died (death popup only)."}});

const std::shared_ptr<OverridableHook<>> OnDialogFrame = OverridableHook<>::Factory(
	"On Dialog Frame", "Called each frame of a dialog. Overriding it draws and runs none of the built-in dialog.",
	{{"Submit", "function(number | string | nil result) -> nil", "Ends the dialog with the given result."},
     {"Text", "string", "The text of the dialog."},
     {"IsDeathPopup", "boolean", "Whether this is the death popup."},
     {"Freeze", "boolean", "If not nil and true, the popup should not process any inputs but just render."}});

const std::shared_ptr<Hook<>> OnDialogClose = Hook<>::Factory(
	"On Dialog Close", "Called when a dialog closes.",
	{{"IsDeathPopup", "boolean", "Whether this is the death popup."}});

} // namespace hooks

namespace {

TQX_vector<DialogChoice> Dialog_choices;
DialogSubmitHandler Submit_handler;
int Submit_handle = 0;
bool Submit_open = false;

} // namespace

const TQX_vector<DialogChoice>& dialog_choices()
{
	return Dialog_choices;
}

void set_dialog_choices(TQX_vector<DialogChoice> choices)
{
	Dialog_choices = std::move(choices);
}

int dialog_submit_open(DialogSubmitHandler handler)
{
	Submit_handler = std::move(handler);
	Submit_open = true;
	return ++Submit_handle;
}

void dialog_submit_close()
{
	Submit_open = false;
	Submit_handler = nullptr;
}

bool dialog_submit(int handle, const DialogSubmitValue& value)
{
	if (!Submit_open || handle != Submit_handle || !Submit_handler) {
		return false;
	}
	// The handler may open a dialog of its own; keep this one alive while it runs.
	DialogSubmitHandler handler = Submit_handler;
	return handler(value);
}

void dialog_script_error(const char* format, ...)
{
	char text[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	if (lua_State* L = Script_system.GetLuaSession()) {
		os::dialogs::LuaError(L, "%s", text);
	} else {
		Warning(LOCATION, "%s", text);
	}
}

} // namespace scripting
