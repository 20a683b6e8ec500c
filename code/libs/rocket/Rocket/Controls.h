#pragma once
// Form controls: forms, inputs (text, password, checkbox, radio, range, submit, button), selects
// with their options and text areas. Each reports "change" with its new value; a form reports
// "submit" with the value of every named control.

#include "Core.h"

struct lua_State;

namespace Rocket {
namespace Controls {

using Core::String;

// Registers the control elements with the factory; the core must be initialised first.
bool Initialise();

class ElementFormControl : public Core::Element {
  public:
	using Core::Element::Element;
	String GetName() const { return GetAttribute("name"); }
	void SetName(const String& name) { SetAttribute("name", name); }
	virtual String GetValue() const { return GetAttribute("value"); }
	virtual void SetValue(const String& value) { SetAttribute("value", value); }
	// Whether a form's submission carries this control's value.
	virtual bool IsSubmitted() const { return true; }
	bool IsDisabled() const { return HasAttribute("disabled"); }
	void SetDisabled(bool disabled);
};

class ElementForm : public Core::Element {
  public:
	using Core::Element::Element;
	// Dispatches "submit" with every named, enabled control's value; the submitting button's
	// name and value are added when given.
	void Submit(const String& name = "", const String& value = "");
};

// Text being edited: the value, the caret and the far end of the selection, as byte offsets on
// code point boundaries.
struct TextEditState {
	String value;
	size_t caret = 0;
	size_t anchor = 0;
	int max_length = -1; // code points; -1 for no limit
	bool multiline = false;

	void Insert(const String& text);
	void DeleteBackward();
	void DeleteForward();
	void Move(int code_points, bool extend);
	void MoveToStart(bool extend);
	void MoveToEnd(bool extend);
	void SelectAll();
	bool HasSelection() const { return caret != anchor; }
	String GetSelectedText() const;
	// Handles one key; false when the key is not an editing key.
	bool ProcessKey(int key_identifier, bool shift, bool ctrl);
};

class ElementFormControlInput : public ElementFormControl {
  public:
	enum Type { TEXT, PASSWORD, CHECKBOX, RADIO, RANGE, SUBMIT, BUTTON };
	explicit ElementFormControlInput(const String& tag);
	Type GetType() const { return type; }
	String GetValue() const override;
	void SetValue(const String& value) override;
	bool IsSubmitted() const override;
	bool IsChecked() const { return HasAttribute("checked"); }
	void SetChecked(bool checked);
	const TextEditState& GetEditState() const { return edit; }
	// What the field shows: the text, or one bullet per character of a password.
	String GetDisplayText() const;

	void ProcessEvent(Core::Event& event) override;
	void OnAttributeChange(const Core::AttributeNameList& changed) override;
	// Draws the caret and the selection of a focused text field over its text.
	void OnAfterRender() override;

  private:
	bool IsTextType() const { return type == TEXT || type == PASSWORD; }
	// The field's own style: kept under whatever the "style" attribute sets.
	void ApplyOwnStyle();
	void UpdateDisplay();
	void SetRangeValue(float value, bool notify);
	void Changed();

	Type type = TEXT;
	TextEditState edit;
	bool value_set = false; // typed or assigned: the attribute no longer gives the value
	float range_value = 0;
	Core::ElementText* display = nullptr;
	Core::Element* bar = nullptr;
	Core::Geometry caret_geometry{this};
	// What the caret geometry was made for; made again when any of it changes.
	struct CaretKey {
		size_t caret = (size_t)-1, anchor = 0;
		String shown;
		Core::Vector2f at;
		bool operator==(const CaretKey& o) const
		{
			return caret == o.caret && anchor == o.anchor && shown == o.shown && at == o.at;
		}
	} caret_key;
};

class ElementFormControlTextArea : public ElementFormControl {
  public:
	explicit ElementFormControlTextArea(const String& tag);
	String GetValue() const override;
	void SetValue(const String& value) override;
	const TextEditState& GetEditState() const { return edit; }
	void ProcessEvent(Core::Event& event) override;
	void OnUpdate() override;
	void OnAttributeChange(const Core::AttributeNameList& changed) override;

  private:
	void TakeInitialText() const;
	void UpdateDisplay();
	mutable TextEditState edit;
	mutable bool initialised = false;
	Core::ElementText* display = nullptr;
};

class ElementFormControlSelect : public ElementFormControl {
  public:
	using ElementFormControl::ElementFormControl;
	String GetValue() const override;
	void SetValue(const String& value) override;
	// Options are the "option" children, counted from 0; -1 when none is selected.
	int GetNumOptions() const;
	Core::Element* GetOption(int index) const;
	int GetSelection() const;
	void SetSelection(int index);
	int Add(const String& rml, const String& value);
	void Remove(int index);
	bool IsOpen() const { return open; }
	void ProcessEvent(Core::Event& event) override;
	void OnUpdate() override;

  private:
	void Select(int index, bool notify);
	void ShowOptions();
	mutable int selection = -2; // -2 until read from the options' "selected" attributes
	bool open = false;
};

namespace Lua {
// The control types for scripts: name, value and disabled on every control, checked on inputs,
// selection, options, Add and Remove on selects, Submit on forms.
void RegisterTypes(lua_State* L);
} // namespace Lua

} // namespace Controls
} // namespace Rocket
