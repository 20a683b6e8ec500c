// Form controls: editing, toggling, sliding and choosing, with "change" and "submit" events.

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Rocket/Controls.h"
#include "Rocket/Lua.h"
#include "rocket_internal.h"

namespace Rocket {
namespace Controls {

using namespace Core;

namespace {

// Tells a UTF-8 continuation byte (10xxxxxx) from a byte that starts a code point. The editing
// code below steps over such bytes because caret and anchor are byte offsets that have to rest on
// code point starts. In E2 82 AC, the euro sign, the last two bytes pass this test and the first
// does not.
bool IsContinuation(char c) { return ((unsigned char)c & 0xC0) == 0x80; }

// Counts the bytes that start a code point, so a character stored in three bytes counts as one.
// The length limit and the password bullets both depend on this count rather than on size().
size_t CountCodePoints(const String& s)
{
	size_t n = 0;
	for (char c : s)
		n += !IsContinuation(c);
	return n;
}

// Control characters are not text; a multi-line field keeps its line breaks.
String CleanInput(const String& text, bool multiline)
{
	// The unsigned cast lets bytes from 0x80 up through; as signed values they would compare below
	// 0x20 and the text's UTF-8 would be lost. Tabs and carriage returns are dropped even in a
	// multi-line field.
	String out;
	for (char c : text)
		if ((unsigned char)c >= 0x20 && c != 0x7F)
			out += c;
		else if (multiline && c == '\n')
			out += c;
	return out;
}

// Finds the nearest form above the element, starting at its parent. The result is null for a
// control outside a form, so callers test it.
ElementForm* FormOf(Element* e)
{
	for (Element* p = e->GetParentNode(); p; p = p->GetParentNode())
		if (auto* f = dynamic_cast<ElementForm*>(p))
			return f;
	return nullptr;
}

// True only in the target phase at the element itself, so events of its children, or events
// passing through it, are not taken for its own.
bool TargetIsSelf(Event& event, Element* self)
{
	return event.GetTargetElement() == self && event.GetPhase() == Event::PHASE_TARGET;
}

void Keyboard(bool on)
{
	// Without a system interface nothing is asked of the keyboard, and focus handling goes on as
	// usual.
	if (SystemInterface* si = GetSystemInterface()) {
		if (on)
			si->ActivateKeyboard();
		else
			si->DeactivateKeyboard();
	}
}

ElementText* MakeDisplay(Element* host)
{
	auto* text = new ElementText("");
	// The text element does not come from Factory::InstanceElement, so plugins have to be told of
	// it here, as the factory does for the elements it makes.
	Internal::NotifyElementCreate(text);
	host->AppendChild(text);
	return text;
}

} // namespace

// ---- Text editing ----

void TextEditState::Insert(const String& text)
{
	String clean = CleanInput(text, multiline);
	// Caret and anchor can stand in either order; the lower one starts the replaced range, and
	// equal offsets make a plain insertion. In "hello" with anchor 4 and caret 1, inserting "u"
	// keeps "h" and "o", gives "huo" and leaves the caret at 2.
	size_t from = std::min(caret, anchor), to = std::max(caret, anchor);
	String rest = value.substr(0, from) + value.substr(to);
	// A negative limit means no limit. Room is counted against the text that stays, so a selection
	// in a full field can be replaced: with a limit of 5 and "ell" selected in "hello", "ho" stays
	// and 3 code points fit.
	if (max_length >= 0) {
		// Whole code points only, up to the limit.
		size_t room = (size_t)max_length > CountCodePoints(rest) ? max_length - CountCodePoints(rest) : 0;
		size_t cut = 0, taken = 0;
		// When the room is used up, only continuation bytes still pass. They finish the last
		// accepted character, which would otherwise be cut in the middle and leave broken UTF-8.
		while (cut < clean.size() && (taken < room || IsContinuation(clean[cut]))) {
			if (!IsContinuation(clean[cut]))
				++taken;
			if (taken > room)
				break;
			++cut;
		}
		clean.resize(cut);
	}
	value = value.substr(0, from) + clean + value.substr(to);
	caret = anchor = from + clean.size();
}

void TextEditState::DeleteBackward()
{
	if (HasSelection()) {
		// Inserting nothing removes the selection: Insert replaces the selected range with an
		// empty string and puts the caret where the range began.
		Insert("");
		return;
	}
	if (caret == 0)
		return;
	size_t from = caret - 1;
	// Walks from the last byte of the preceding character back to its first. In "a" followed by a
	// three-byte character, a caret at 4 makes from go 3, 2, 1, and bytes 1 to 3 are erased
	// together.
	while (from > 0 && IsContinuation(value[from]))
		--from;
	value.erase(from, caret - from);
	caret = anchor = from;
}

void TextEditState::DeleteForward()
{
	if (HasSelection()) {
		Insert("");
		return;
	}
	if (caret >= value.size())
		return;
	// The caret keeps its place and the end of the erased range moves right, past the continuation
	// bytes of the character after the caret.
	size_t to = caret + 1;
	while (to < value.size() && IsContinuation(value[to]))
		++to;
	value.erase(caret, to - caret);
	anchor = caret;
}

// Moves by whole code points and stops at either end of the text. With extend the anchor stays
// behind, and the range between the two is the selection; without it the anchor follows the caret,
// so no selection remains.
void TextEditState::Move(int code_points, bool extend)
{
	if (!extend && HasSelection() && code_points != 0) {
		// The first move of a selection collapses it to the side moved towards.
		caret = anchor = code_points < 0 ? std::min(caret, anchor) : std::max(caret, anchor);
		return;
	}
	for (; code_points < 0 && caret > 0; ++code_points) {
		--caret;
		while (caret > 0 && IsContinuation(value[caret]))
			--caret;
	}
	for (; code_points > 0 && caret < value.size(); --code_points) {
		++caret;
		while (caret < value.size() && IsContinuation(value[caret]))
			++caret;
	}
	if (!extend)
		anchor = caret;
}

void TextEditState::MoveToStart(bool extend)
{
	caret = 0;
	if (!extend)
		anchor = caret;
}

void TextEditState::MoveToEnd(bool extend)
{
	caret = value.size();
	if (!extend)
		anchor = caret;
}

void TextEditState::SelectAll()
{
	// The caret goes to the end rather than the start, so a following move with shift changes the
	// selection from its end.
	anchor = 0;
	caret = value.size();
}

String TextEditState::GetSelectedText() const
{
	size_t from = std::min(caret, anchor), to = std::max(caret, anchor);
	return value.substr(from, to - from);
}

// Returns whether the key is an editing key, not whether the text changed: backspace at the start
// of the text still returns true. Callers compare the value before and after to decide on a
// "change" event.
bool TextEditState::ProcessKey(int key, bool shift, bool ctrl)
{
	switch (key) {
	case Input::KI_BACK: DeleteBackward(); return true;
	case Input::KI_DELETE: DeleteForward(); return true;
	case Input::KI_LEFT: Move(-1, shift); return true;
	case Input::KI_RIGHT: Move(1, shift); return true;
	case Input::KI_HOME: MoveToStart(shift); return true;
	case Input::KI_END: MoveToEnd(shift); return true;
	case Input::KI_A:
		if (!ctrl)
			return false;
		SelectAll();
		return true;
	default: return false;
	}
}

// ---- Controls ----

void ElementFormControl::SetDisabled(bool disabled)
{
	if (disabled)
		SetAttribute("disabled", "");
	else
		RemoveAttribute("disabled");
}

// Collects the controls below this form into the parameters of a "submit" event. The walk goes
// depth first through the whole subtree, so of two submitted controls with the same name the later
// one wins.
void ElementForm::Submit(const String& name, const String& value)
{
	Dictionary parameters;
	struct Walk {
		static void Run(Element* e, Dictionary& out)
		{
			for (int i = 0; i < e->GetNumChildren(); ++i) {
				Element* c = e->GetChild(i);
				if (auto* control = dynamic_cast<ElementFormControl*>(c)) {
					// A control that is skipped leaves no entry at all. A listener therefore sees
					// an unchecked checkbox as a missing name, not as an empty value.
					if (!control->IsDisabled() && !control->GetName().empty() && control->IsSubmitted())
						out[control->GetName()] = control->GetValue();
				}
				Run(c, out);
			}
		}
	};
	Walk::Run(this, parameters);
	// This entry goes in last and replaces a control's value of the same name. An input of type
	// submit passes its own name and value here, because IsSubmitted keeps it out of the walk.
	if (!name.empty())
		parameters[name] = value;
	DispatchEvent("submit", parameters);
}

ElementFormControlInput::ElementFormControlInput(const String& tag) : ElementFormControl(tag) {}

void ElementFormControlInput::OnAttributeChange(const AttributeNameList& changed)
{
	ElementFormControl::OnAttributeChange(changed);
	// The type is settled before the other attributes, because the blocks below branch on it when
	// several attributes change in one call.
	if (changed.count("type")) {
		static const std::pair<const char*, Type> types[] = {{"text", TEXT}, {"password", PASSWORD},
			{"checkbox", CHECKBOX}, {"radio", RADIO}, {"range", RANGE}, {"submit", SUBMIT}, {"button", BUTTON}};
		String t = GetAttribute("type", "text").ToLower();
		type = TEXT;
		bool known = false;
		for (auto& [n, v] : types)
			if (t == n) {
				type = v;
				known = true;
			}
		if (!known)
			Log::Message(Log::LT_WARNING, "Input %s has the unknown type '%s'; it is a text field.", GetAddress().c_str(),
				t.c_str());
		ApplyOwnStyle();
		UpdateDisplay();
	}
	// A new style attribute can disturb the properties the control needs for itself, so they are
	// put back.
	if (changed.count("style"))
		ApplyOwnStyle();
	// An absent or negative maxlength is stored as -1, no limit. It is read before the value
	// below, so a value that changes in the same call already obeys the new limit.
	if (changed.count("maxlength")) {
		int n = HasAttribute("maxlength") ? atoi(GetAttribute("maxlength").c_str()) : -1;
		edit.max_length = n >= 0 ? n : -1;
	}
	// In a text field value_set is raised by typing, by editing keys and by SetValue. From then on
	// a change of the value attribute alone no longer replaces the field's content.
	if ((changed.count("value") && !value_set) || changed.count("min") || changed.count("max") || changed.count("step")) {
		if (IsTextType()) {
			edit.value.clear();
			edit.caret = edit.anchor = 0;
			edit.Insert(GetAttribute("value"));
		} else if (type == RANGE)
			SetRangeValue(GetAttributeFloat("value", range_value), false);
		UpdateDisplay();
	}
}

String ElementFormControlInput::GetValue() const
{
	switch (type) {
	case TEXT:
	case PASSWORD: return edit.value;
	case CHECKBOX:
	case RADIO: return GetAttribute("value", "on");
	case RANGE: {
		char buffer[32];
		// The %g format drops trailing zeros, so 25 is reported as "25" and 0.5 as "0.5".
		snprintf(buffer, sizeof(buffer), "%g", range_value);
		return buffer;
	}
	default: return GetAttribute("value");
	}
}

void ElementFormControlInput::SetValue(const String& value)
{
	if (IsTextType()) {
		value_set = true;
		// Text and offsets are reset together before Insert, which then applies the same cleaning
		// and length limit as typing. With the old offsets left in place, substr would be asked to
		// start beyond the emptied string and would throw.
		edit.value.clear();
		edit.caret = edit.anchor = 0;
		edit.Insert(value);
		UpdateDisplay();
	} else if (type == RANGE) {
		SetRangeValue((float)atof(value.c_str()), false);
	} else
		SetAttribute("value", value);
}

bool ElementFormControlInput::IsSubmitted() const
{
	switch (type) {
	case CHECKBOX:
	case RADIO: return IsChecked();
	case SUBMIT:
	case BUTTON: return false; // a submit button is added by the form only when it submits
	default: return true;
	}
}

void ElementFormControlInput::SetChecked(bool checked)
{
	if (checked == IsChecked())
		return;
	if (checked)
		SetAttribute("checked", "");
	else
		RemoveAttribute("checked");
}

String ElementFormControlInput::GetDisplayText() const
{
	if (type != PASSWORD)
		return edit.value;
	// Each code point is shown as one bullet of three UTF-8 bytes. OnAfterRender counts on that
	// size when it places the caret, so another mask character would need a change there too.
	String bullets;
	for (size_t i = CountCodePoints(edit.value); i > 0; --i)
		bullets += "\xE2\x80\xA2";
	return bullets;
}

void ElementFormControlInput::ApplyOwnStyle()
{
	if (IsTextType())
		SetProperty("white-space", "pre");
	// Dragging anywhere on a slider's track moves the value with the pointer.
	if (type == RANGE)
		SetProperty("drag", "drag");
}

void ElementFormControlInput::UpdateDisplay()
{
	if (IsTextType()) {
		// The child is made on first need and kept, so later updates change only its text.
		if (!display)
			display = MakeDisplay(this);
		display->SetText(GetDisplayText());
	} else if (type == RANGE) {
		if (!bar) {
			bar = Factory::InstanceElement(this, "sliderbar", "sliderbar", {});
			bar->SetProperty("display", "block");
			bar->SetProperty("position", "absolute");
			bar->SetProperty("top", "0px");
			bar->SetProperty("height", "100%");
			bar->SetProperty("drag", "drag");
			AppendChild(bar);
		}
		float lo = GetAttributeFloat("min", 0), hi = GetAttributeFloat("max", 100);
		// The value's place between min and max; an empty or reversed range counts as 0 and avoids
		// a division by zero. With min 50, max 150 and value 75 the fraction is 0.25 and the bar's
		// left edge goes to 25.000%.
		float fraction = hi > lo ? (range_value - lo) / (hi - lo) : 0;
		char buffer[32];
		snprintf(buffer, sizeof(buffer), "%.3f%%", fraction * 100);
		bar->SetProperty("left", buffer);
	}
}

// Draws the caret and selection of a focused text field. The quads are kept between calls and
// rebuilt when the caret, the anchor, the shown text or the field's position differs from the
// stored key; otherwise the stored geometry is just rendered again.
void ElementFormControlInput::OnAfterRender()
{
	if (!IsTextType() || !display || !IsPseudoClassSet("focus"))
		return;
	const Property* fam = display->GetProperty("font-family");
	const Property* weight = display->GetProperty("font-weight");
	if (!fam || !weight)
		return;
	bool bold = weight->unit == Property::KEYWORD ? weight->keyword == 1 : weight->number >= 600;
	FontFaceHandle* face = FontDatabase::GetFontFaceHandle(fam->string, bold, display->GetProperty<int>("font-style") == 1,
		(int)std::clamp(std::lround(display->GetFontSize()), 0L, 10000L));
	if (!face)
		return;
	Vector2f at = GetAbsoluteOffset(Box::BORDER);
	CaretKey key{edit.caret, edit.anchor, GetDisplayText(), at};
	if (!(key == caret_key)) {
		caret_key = key;
		// Offsets in what is shown: a password shows three bytes per character.
		auto shown_offset = [&](size_t value_offset) {
			// With a two-byte character before the caret, the value offset is 2 but the password
			// shows one bullet there, so the offset in the shown text is 1 * 3 = 3.
			return type == PASSWORD ? CountCodePoints(edit.value.substr(0, value_offset)) * 3 : value_offset;
		};
		Vector2f origin = GetBox().GetPosition(Box::CONTENT);
		float baseline = face->GetAscent();
		const auto& lines = display->GetLines();
		if (!lines.empty()) {
			// Render translates the geometry by the field's position, so the quads are built
			// relative to it and that position is taken off the text's absolute offset.
			origin = display->GetAbsoluteOffset(Box::BORDER) - at + Vector2f(lines[0].position.x, 0);
			baseline = lines[0].position.y;
		}
		float top = origin.y + baseline - face->GetAscent();
		float height = face->GetLineHeight();
		auto x_of = [&](size_t value_offset) {
			return origin.x + face->GetStringWidth(key.shown.substr(0, shown_offset(value_offset)));
		};
		Colourb colour = GetProperty<Colourb>("color");
		auto& v = caret_geometry.GetVertices();
		auto& ix = caret_geometry.GetIndices();
		v.clear();
		ix.clear();
		auto quad = [&](float x0, float x1, Colourb c) {
			// Both quads share one buffer, so the indices of each are shifted by its first vertex:
			// after a selection quad the caret's starts at 4. The pointers passed on are taken
			// after both resizes, since resizing can move the buffers.
			size_t base = v.size();
			v.resize(base + 4);
			ix.resize(ix.size() + 6);
			GeometryUtilities::GenerateQuad(&v[base], &ix[ix.size() - 6], Vector2f(x0, top), Vector2f(x1 - x0, height), c,
				Vector2f(0, 0), Vector2f(1, 1), (int)base);
		};
		// The translucent selection goes in before the caret, so the caret is drawn over it.
		if (edit.HasSelection()) {
			float a = x_of(std::min(edit.caret, edit.anchor)), b = x_of(std::max(edit.caret, edit.anchor));
			quad(a, b, Colourb(colour.red, colour.green, colour.blue, 80));
		}
		float x = x_of(edit.caret);
		quad(x, x + 1, colour);
		// Drops the compiled form of the old quads; otherwise Geometry::Render would go on drawing
		// the previous caret.
		caret_geometry.Release();
	}
	caret_geometry.Render(at);
}

void ElementFormControlInput::SetRangeValue(float value, bool notify)
{
	float lo = GetAttributeFloat("min", 0), hi = GetAttributeFloat("max", 100), step = GetAttributeFloat("step", 1);
	// Written as a negated comparison so that a max that is not a number is caught too. std::clamp
	// below requires lo not to be above hi.
	if (!(hi >= lo))
		hi = lo;
	if (!std::isfinite(value))
		value = lo;
	// Steps are counted from min, and the clamp comes after because rounding can overshoot. With
	// min 0, max 10 and step 4, a value of 10 is 2.5 steps, rounds to 3, becomes 12 and is clamped
	// to 10. A step of zero or less turns snapping off.
	if (step > 0)
		value = lo + std::round((value - lo) / step) * step;
	value = std::clamp(value, lo, hi);
	bool moved = value != range_value;
	range_value = value;
	UpdateDisplay();
	// SetValue and attribute changes pass false, so "change" is sent for the user's input and not
	// for values set by code.
	if (moved && notify)
		Changed();
}

void ElementFormControlInput::Changed()
{
	Dictionary p;
	// An unchecked box reports an empty value, as a form leaves it out.
	p["value"] = (type == CHECKBOX || type == RADIO) && !IsChecked() ? String() : GetValue();
	DispatchEvent("change", p);
}

void ElementFormControlInput::ProcessEvent(Event& event)
{
	ElementFormControl::ProcessEvent(event);
	// Events at the field itself, or bubbling from its own parts (the text, the slider's bar).
	Element* target = event.GetTargetElement();
	bool own_part = target && target != this && target->GetParentNode() == this && (target == display || target == bar);
	// The field's own events count in the target phase and those of its parts in the bubble phase,
	// so an event that also passes in the capture phase is not acted on twice.
	if (target == this ? event.GetPhase() != Event::PHASE_TARGET : !(own_part && event.GetPhase() == Event::PHASE_BUBBLE))
		return;
	const String& t = event.GetType();
	if (IsDisabled())
		return;
	if (IsTextType()) {
		if (t == "focus")
			Keyboard(true);
		else if (t == "blur")
			Keyboard(false);
		else if (t == "textinput") {
			String before = edit.value;
			value_set = true;
			edit.Insert(event.GetParameter<String>("data", ""));
			UpdateDisplay();
			// The text is compared because an insertion may change nothing, for example when the
			// field is full or the input held only control characters.
			if (edit.value != before)
				Changed();
		} else if (t == "keydown") {
			int key = event.GetParameter<int>("key_identifier", 0);
			// Return submits the enclosing form and is not passed to the editing keys; outside a
			// form it does nothing.
			if (key == Input::KI_RETURN || key == Input::KI_NUMPADENTER) {
				if (ElementForm* form = FormOf(this))
					form->Submit();
				return;
			}
			String before = edit.value;
			if (edit.ProcessKey(key, event.GetParameter<int>("shift_key", 0) != 0, event.GetParameter<int>("ctrl_key", 0) != 0)) {
				value_set = true;
				UpdateDisplay();
				if (edit.value != before)
					Changed();
			}
		}
		return;
	}
	if (t == "click" || (type == RANGE && (t == "drag" || t == "dragend"))) {
		switch (type) {
		case CHECKBOX:
			SetChecked(!IsChecked());
			Changed();
			break;
		case RADIO:
			if (!IsChecked()) {
				// Only one radio of a name is checked within its form (or its document).
				Element* scope = FormOf(this);
				if (!scope)
					scope = GetOwnerDocument();
				std::vector<Element*> inputs;
				if (scope)
					scope->GetElementsByTagName(inputs, "input");
				// The others are cleared first and without an event of their own. When the chosen
				// radio then sends its "change", a handler already finds the group with one radio
				// checked.
				for (Element* e : inputs)
					if (auto* r = dynamic_cast<ElementFormControlInput*>(e))
						if (r != this && r->type == RADIO && r->GetName() == GetName())
							r->SetChecked(false);
				SetChecked(true);
				Changed();
			}
			break;
		case RANGE: {
			// The pointer's distance from the track's left edge, as a share of the width, picks
			// the value: 50 of 200 pixels in a range of 0 to 100 gives 25. Clamping the share
			// holds a drag beyond either end at the limit.
			float x = event.GetParameter<float>("mouse_x", 0) - GetAbsoluteOffset(Box::CONTENT).x;
			float width = GetBox().GetSize(Box::CONTENT).x;
			float lo = GetAttributeFloat("min", 0), hi = GetAttributeFloat("max", 100);
			if (width > 0)
				SetRangeValue(lo + (hi - lo) * std::clamp(x / width, 0.0f, 1.0f), true);
			break;
		}
		case SUBMIT:
			if (ElementForm* form = FormOf(this))
				form->Submit(GetName(), GetAttribute("value"));
			break;
		default: break;
		}
	} else if (t == "keydown" && type == RANGE) {
		int key = event.GetParameter<int>("key_identifier", 0);
		float step = GetAttributeFloat("step", 1);
		// SetRangeValue takes a step of zero as free movement, but the arrow keys need some
		// distance to move, so they use 1.
		if (step <= 0)
			step = 1;
		if (key == Input::KI_LEFT || key == Input::KI_DOWN)
			SetRangeValue(range_value - step, true);
		else if (key == Input::KI_RIGHT || key == Input::KI_UP)
			SetRangeValue(range_value + step, true);
	}
}

// ---- Text areas ----

ElementFormControlTextArea::ElementFormControlTextArea(const String& tag) : ElementFormControl(tag)
{
	// The flag makes CleanInput keep line breaks, and the "pre" style makes them show.
	edit.multiline = true;
	SetProperty("white-space", "pre");
}

void ElementFormControlTextArea::OnAttributeChange(const AttributeNameList& changed)
{
	ElementFormControl::OnAttributeChange(changed);
	if (changed.count("style"))
		SetProperty("white-space", "pre");
}

// Takes the first text from the child text nodes, or from the value attribute when those are
// empty. It runs once, at the first update, GetValue or handled event, whichever comes first, so a
// script can read the value before the area was ever updated.
void ElementFormControlTextArea::TakeInitialText() const
{
	if (initialised)
		return;
	initialised = true;
	String text;
	for (int i = 0; i < GetNumChildren(); ++i)
		if (GetChild(i)->IsText() && GetChild(i) != display)
			text += static_cast<ElementText*>(GetChild(i))->GetText();
	edit.Insert(text.empty() ? GetAttribute("value") : text);
}

void ElementFormControlTextArea::OnUpdate()
{
	if (!display) {
		// The markup's text has to be read before the children are removed. After that a single
		// text element shows the content of edit.
		TakeInitialText();
		while (GetNumChildren() > 0)
			RemoveChild(GetChild(0));
		display = MakeDisplay(this);
		display->SetText(edit.value);
	}
}

String ElementFormControlTextArea::GetValue() const
{
	TakeInitialText();
	return edit.value;
}

void ElementFormControlTextArea::SetValue(const String& value)
{
	// Marks the text as taken, so that a later TakeInitialText does not insert the markup's text
	// into the value set here.
	initialised = true;
	edit.value.clear();
	edit.caret = edit.anchor = 0;
	edit.Insert(value);
	UpdateDisplay();
}

void ElementFormControlTextArea::UpdateDisplay()
{
	// Before the first OnUpdate there is no display yet; edit holds the text and OnUpdate shows
	// it.
	if (display)
		display->SetText(edit.value);
}

void ElementFormControlTextArea::ProcessEvent(Event& event)
{
	ElementFormControl::ProcessEvent(event);
	if (!TargetIsSelf(event, this) || IsDisabled())
		return;
	TakeInitialText();
	const String& t = event.GetType();
	String before = edit.value;
	if (t == "focus")
		Keyboard(true);
	else if (t == "blur")
		Keyboard(false);
	else if (t == "textinput")
		edit.Insert(event.GetParameter<String>("data", ""));
	else if (t == "keydown") {
		int key = event.GetParameter<int>("key_identifier", 0);
		if (key == Input::KI_RETURN || key == Input::KI_NUMPADENTER)
			edit.Insert("\n");
		else
			edit.ProcessKey(key, event.GetParameter<int>("shift_key", 0) != 0, event.GetParameter<int>("ctrl_key", 0) != 0);
	}
	UpdateDisplay();
	// One comparison serves all the branches above: focus, blur and plain caret moves leave the
	// text equal and send nothing.
	if (edit.value != before)
		DispatchEvent("change", {{"value", edit.value}});
}

// ---- Selects ----

int ElementFormControlSelect::GetNumOptions() const
{
	int n = 0;
	for (int i = 0; i < GetNumChildren(); ++i)
		n += GetChild(i)->GetTagName() == "option";
	return n;
}

Element* ElementFormControlSelect::GetOption(int index) const
{
	if (index < 0)
		return nullptr;
	// The index counts options only, because the decrement is reached after the tag test has
	// passed. With a text node, option A and option B as children, index 1 drops to 0 at A and
	// returns B.
	for (int i = 0; i < GetNumChildren(); ++i)
		if (GetChild(i)->GetTagName() == "option" && index-- == 0)
			return GetChild(i);
	return nullptr;
}

int ElementFormControlSelect::GetSelection() const
{
	int n = GetNumOptions();
	// The value -2 means the choice has not been worked out yet. It becomes the first option, or
	// the last one that carries "selected", or -1 when there are no options.
	if (selection == -2) {
		selection = n > 0 ? 0 : -1;
		for (int i = 0; i < n; ++i)
			if (GetOption(i)->HasAttribute("selected"))
				selection = i;
	}
	// Options can also vanish as ordinary children, so the index is pulled back to the last one;
	// with none left it becomes -1.
	if (selection >= n)
		selection = n - 1;
	return selection;
}

String ElementFormControlSelect::GetValue() const
{
	Element* o = GetOption(GetSelection());
	return o ? o->GetAttribute("value") : String();
}

void ElementFormControlSelect::SetValue(const String& value)
{
	// The first option with this value is taken, without a "change" event. A value that no option
	// has leaves the selection as it was.
	for (int i = 0; i < GetNumOptions(); ++i)
		if (GetOption(i)->GetAttribute("value") == value) {
			Select(i, false);
			return;
		}
}

void ElementFormControlSelect::SetSelection(int index) { Select(index, false); }

void ElementFormControlSelect::Select(int index, bool notify)
{
	int n = GetNumOptions();
	// An index of -1 is accepted and selects nothing; anything else outside the list is ignored.
	if (index < -1 || index >= n)
		return;
	bool moved = index != GetSelection();
	selection = index;
	// Needed even when the index stays the same: ProcessEvent clears open just before choosing,
	// and the other options have to be hidden again.
	ShowOptions();
	if (moved && notify)
		DispatchEvent("change", {{"value", GetValue()}});
}

void ElementFormControlSelect::ShowOptions()
{
	int current = GetSelection();
	int i = 0;
	for (int c = 0; c < GetNumChildren(); ++c) {
		Element* o = GetChild(c);
		if (o->GetTagName() != "option")
			continue;
		o->SetProperty("display", open || i == current ? "block" : "none");
		o->SetPseudoClass("checked", i == current);
		++i;
	}
}

int ElementFormControlSelect::Add(const String& rml, const String& value)
{
	Element* o = Factory::InstanceElement(this, "option", "option", {{"value", value}});
	if (!o)
		return -1;
	AppendChild(o);
	o->SetInnerRML(rml);
	ShowOptions();
	return GetNumOptions() - 1;
}

void ElementFormControlSelect::Remove(int index)
{
	if (Element* o = GetOption(index)) {
		// The old selection is read before the removal, while index still fits the list. With
		// three options and selection 2, removing option 0 gives 1, still the same option;
		// removing option 2 itself also gives 1, the new last one.
		int current = GetSelection();
		RemoveChild(o);
		if (index < current || current >= GetNumOptions())
			selection = current - 1;
		if (selection < 0 && GetNumOptions() > 0)
			selection = 0;
		ShowOptions();
	}
}

void ElementFormControlSelect::OnUpdate()
{
	// Options added by markup are hidden until the select opens.
	for (int c = 0; c < GetNumChildren(); ++c)
		if (GetChild(c)->GetTagName() == "option" && !GetChild(c)->GetLocalProperty("display")) {
			ShowOptions();
			break;
		}
}

void ElementFormControlSelect::ProcessEvent(Event& event)
{
	ElementFormControl::ProcessEvent(event);
	if (IsDisabled() || event.GetPhase() == Event::PHASE_CAPTURE)
		return;
	const String& t = event.GetType();
	if (t == "click") {
		// A click on an option (or inside one) chooses it; a click on the closed select opens it.
		int chosen = -1;
		for (Element* e = event.GetTargetElement(); e && e != this; e = e->GetParentNode())
			if (e->GetTagName() == "option" && e->GetParentNode() == this)
				for (int i = 0; i < GetNumOptions(); ++i)
					if (GetOption(i) == e)
						chosen = i;
		// A closed select shows its current option, so a click on it lands on an option too.
		// Testing open makes that click open the list instead of choosing.
		if (open && chosen >= 0) {
			open = false;
			Select(chosen, true);
		} else {
			open = !open;
			ShowOptions();
		}
	} else if (t == "keydown" && TargetIsSelf(event, this)) {
		int key = event.GetParameter<int>("key_identifier", 0);
		// The keys stop at the first and last option instead of wrapping round, and they work
		// whether or not the list is open.
		if (key == Input::KI_UP && GetSelection() > 0)
			Select(GetSelection() - 1, true);
		else if (key == Input::KI_DOWN && GetSelection() + 1 < GetNumOptions())
			Select(GetSelection() + 1, true);
	}
}

// ---- Registration ----

namespace {
class InputInstancer : public ElementInstancer {
  public:
	Element* InstanceElement(Element*, const String& tag, const XMLAttributes& attributes) override
	{
		auto* e = new ElementFormControlInput(tag);
		// The type comes first: the other attributes are read according to it.
		auto t = attributes.find("type");
		// Factory::InstanceElement applies the whole attribute list after this returns, and there
		// another attribute may come before the type. A missing type is set to text.
		e->SetAttribute("type", t == attributes.end() ? String("text") : t->second);
		return e;
	}
};
} // namespace

bool Initialise()
{
	// Registration takes the factory's own reference, so the one from creation is given up at
	// once.
	Factory::RegisterElementInstancer("form", new ElementInstancerGeneric<ElementForm>)->RemoveReference();
	Factory::RegisterElementInstancer("input", new InputInstancer)->RemoveReference();
	Factory::RegisterElementInstancer("textarea", new ElementInstancerGeneric<ElementFormControlTextArea>)->RemoveReference();
	Factory::RegisterElementInstancer("select", new ElementInstancerGeneric<ElementFormControlSelect>)->RemoveReference();
	return true;
}

// ---- Script types ----

namespace Lua {
namespace {

// Fetches the object a script call was made on, as the wanted class. luaL_error does not return,
// so callers use the result without testing it for null.
template <typename T> T* Self(lua_State* L)
{
	Element* e = Core::Lua::LuaType<Element>::check(L, 1);
	T* t = dynamic_cast<T*>(e);
	if (!t)
		luaL_error(L, "the element of this object has been destroyed");
	return t;
}

String Arg(lua_State* L, int index)
{
	// The length is fetched as well, so a string with zero bytes inside arrives whole.
	size_t n = 0;
	const char* s = luaL_checklstring(L, index, &n);
	return String(s, n);
}

int GetName(lua_State* L)
{
	String n = Self<ElementFormControl>(L)->GetName();
	lua_pushlstring(L, n.data(), n.size());
	return 1;
}
// Property setters read the new value at stack index 3, while methods such as Add and Remove read
// their first argument at 2.
int SetName(lua_State* L)
{
	Self<ElementFormControl>(L)->SetName(Arg(L, 3));
	return 0;
}
int GetValue(lua_State* L)
{
	String v = Self<ElementFormControl>(L)->GetValue();
	lua_pushlstring(L, v.data(), v.size());
	return 1;
}
int SetValue(lua_State* L)
{
	Self<ElementFormControl>(L)->SetValue(String(luaL_checkstring(L, 3)));
	return 0;
}
int GetDisabled(lua_State* L)
{
	lua_pushboolean(L, Self<ElementFormControl>(L)->IsDisabled());
	return 1;
}
int SetDisabled(lua_State* L)
{
	// Lua counts only nil and false as false, so 0 and an empty string disable the control too.
	Self<ElementFormControl>(L)->SetDisabled(lua_toboolean(L, 3));
	return 0;
}
int GetChecked(lua_State* L)
{
	lua_pushboolean(L, Self<ElementFormControlInput>(L)->IsChecked());
	return 1;
}
int SetChecked(lua_State* L)
{
	Self<ElementFormControlInput>(L)->SetChecked(lua_toboolean(L, 3));
	return 0;
}
// The index counts from 0 and is -1 for no selection, while the options table counts from 1: the
// selected entry is options[selection + 1].
int GetSelection(lua_State* L)
{
	lua_pushinteger(L, Self<ElementFormControlSelect>(L)->GetSelection());
	return 1;
}
int SetSelection(lua_State* L)
{
	Self<ElementFormControlSelect>(L)->SetSelection((int)luaL_checkinteger(L, 3));
	return 0;
}
// Builds a new table at each read, so options added or removed later do not show in a table a
// script has kept.
int GetOptions(lua_State* L)
{
	auto* s = Self<ElementFormControlSelect>(L);
	lua_createtable(L, s->GetNumOptions(), 0);
	for (int i = 0; i < s->GetNumOptions(); ++i) {
		lua_createtable(L, 0, 2);
		Core::Lua::LuaType<Element>::push(L, s->GetOption(i));
		lua_setfield(L, -2, "element");
		String v = s->GetOption(i)->GetAttribute("value");
		lua_pushlstring(L, v.data(), v.size());
		lua_setfield(L, -2, "value");
		// Stores the finished row and pops it, which leaves the outer table on top for the next
		// turn and for the return.
		lua_rawseti(L, -2, i + 1);
	}
	return 1;
}
int Add(lua_State* L)
{
	auto* s = Self<ElementFormControlSelect>(L);
	lua_pushinteger(L, s->Add(Arg(L, 2), Arg(L, 3)));
	return 1;
}
int Remove(lua_State* L)
{
	Self<ElementFormControlSelect>(L)->Remove((int)luaL_checkinteger(L, 2));
	return 0;
}
int Submit(lua_State* L)
{
	// Both arguments are optional; without a name no extra parameter is added to the event.
	Self<ElementForm>(L)->Submit(String(luaL_optstring(L, 2, "")), String(luaL_optstring(L, 3, "")));
	return 0;
}

// A row holds the name, the getter or method, the setter, and a flag that is true for methods. The
// row of nulls ends the table and has to stay last.
const Core::Lua::LuaMember control_members[] = {
	{"name", GetName, SetName, false},
	{"value", GetValue, SetValue, false},
	{"disabled", GetDisabled, SetDisabled, false},
	{nullptr, nullptr, nullptr, false},
};
const Core::Lua::LuaMember input_members[] = {
	{"checked", GetChecked, SetChecked, false},
	{nullptr, nullptr, nullptr, false},
};
const Core::Lua::LuaMember select_members[] = {
	{"selection", GetSelection, SetSelection, false},
	{"options", GetOptions, nullptr, false},
	{"Add", Add, nullptr, true},
	{"Remove", Remove, nullptr, true},
	{nullptr, nullptr, nullptr, false},
};
const Core::Lua::LuaMember form_members[] = {
	{"Submit", Submit, nullptr, true},
	{nullptr, nullptr, nullptr, false},
};
// A text area adds nothing to FormControl, so its table is the end row alone.
const Core::Lua::LuaMember no_members[] = {{nullptr, nullptr, nullptr, false}};

// Also true for classes derived from T, so an input passes the test for FormControl as well as its
// own.
template <typename T> bool Is(Element* e) { return dynamic_cast<T*>(e) != nullptr; }
} // namespace

void RegisterTypes(lua_State* L)
{
	using Core::Lua::RegisterElementType;
	RegisterElementType(L, "Form", "Element", Is<ElementForm>, form_members);
	// Registered before the three types that name it as their base.
	RegisterElementType(L, "FormControl", "Element", Is<ElementFormControl>, control_members);
	RegisterElementType(L, "FormControlInput", "FormControl", Is<ElementFormControlInput>, input_members);
	RegisterElementType(L, "FormControlSelect", "FormControl", Is<ElementFormControlSelect>, select_members);
	RegisterElementType(L, "FormControlTextArea", "FormControl", Is<ElementFormControlTextArea>, no_members);
}
} // namespace Lua

} // namespace Controls
} // namespace Rocket
