#pragma once

// The hooks of the engine's dialogs (popups and the death popup), and the submit function a
// script that takes a dialog over hands its answer to.

#include "globalincs/pstypes.h"
#include "scripting/hook_api.h"

namespace scripting {
namespace hooks {

extern const std::shared_ptr<OverridableHook<>> OnDialogInit;
extern const std::shared_ptr<OverridableHook<>> OnDialogFrame;
extern const std::shared_ptr<Hook<>> OnDialogClose;

} // namespace hooks

// One choice of the dialog being opened. The hook variables carry only numbers in tables, so
// "Choices" holds each choice's "Positivity" under its number and the rest is read from here.
struct DialogChoice {
	int positivity = 0;
	TQX_string text;
	// The one-character "Shortcut"; absent for the death popup.
	bool has_shortcut = false;
	TQX_string shortcut;
};

// The choices of the dialog whose "On Dialog Init" runs now.
const TQX_vector<DialogChoice>& dialog_choices();
void set_dialog_choices(TQX_vector<DialogChoice> choices);

// What a script hands to "Submit".
struct DialogSubmitValue {
	enum class Kind { None, Nil, Number, String, Other };
	Kind kind = Kind::None;
	double number = 0.0;
	TQX_string text;

	static DialogSubmitValue none() { return {}; }
	static DialogSubmitValue nil() { return {Kind::Nil, 0.0, {}}; }
	static DialogSubmitValue of(double n) { return {Kind::Number, n, {}}; }
	static DialogSubmitValue of(TQX_string s) { return {Kind::String, 0.0, std::move(s)}; }
	static DialogSubmitValue other() { return {Kind::Other, 0.0, {}}; }
};

// The handler behind one pass's "Submit"; answers whether the value was accepted.
using DialogSubmitHandler = std::function<bool(const DialogSubmitValue&)>;

// Makes the submit function of a new pass; its handle is the "Submit" variable. Every earlier
// handle stops working, so a stored function called after its pass does nothing.
int dialog_submit_open(DialogSubmitHandler handler);
// Ends the current pass: its handle stops working.
void dialog_submit_close();
// Calls a pass's submit function; false when refused or when the handle's pass has ended.
bool dialog_submit(int handle, const DialogSubmitValue& value);

// A script error of a dialog's submit function.
[[gnu::format(printf, 1, 2)]] void dialog_script_error(const char* format, ...);

} // namespace scripting
