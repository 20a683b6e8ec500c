/*
 * Drives the form controls as a user or a script would, sending text, keys and pointer events
 * through the context and then checking values, events and drawn geometry. Each test loads a small
 * RML document through the Lua fixture and looks its controls up by id. Recorder keeps the events
 * a form or control sends, so a test can compare the whole sequence afterwards. Layout and drawing
 * happen in Update and Render, so tests that look at positions or geometry call them first.
 */
#include "libs/rocket/rocket_lua_fixture.h"

namespace rocket_test {

namespace RK = Rocket::Controls;
namespace KI = RC::Input;

class RocketControlsTest : public RocketLuaTest {
  protected:
	// Counts the requests to show and hide the keyboard, so a test sees both that a call was made
	// and how often.
	struct KeyboardSystem : CapturingSystem {
		int activations = 0, deactivations = 0;
		void ActivateKeyboard() override { ++activations; }
		void DeactivateKeyboard() override { ++deactivations; }
	};

	// Collects "submit" and "change" events with their parameters.
	struct Recorder : RC::EventListener {
		// The type and parameters are stored by value, so they can be compared after the event
		// itself is gone.
		std::vector<std::pair<std::string, RC::Dictionary>> events;
		void ProcessEvent(RC::Event& event) override { events.push_back({event.GetType(), event.GetParameters()}); }
	};

	// Text and key presses reach the context by separate paths: Type inserts characters, while Key
	// sends only the key down event and types nothing.
	void Type(const std::string& text) { context->ProcessTextInput(RC::String(text)); }
	void Key(KI::KeyIdentifier key, int modifiers = 0) { context->ProcessKeyDown(key, modifiers); }
};

TEST_F(RocketControlsTest, TypingEditsAtTheCaretAndSelection)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body><input id="t" type="text"/><input id="m" type="text" maxlength="3"/></body></rml>)RML");
	auto* t = dynamic_cast<RK::ElementFormControlInput*>(ById(doc, "t"));
	auto* m = dynamic_cast<RK::ElementFormControlInput*>(ById(doc, "m"));
	ASSERT_NE(t, nullptr);
	ASSERT_NE(m, nullptr);
	// One round of input: the text is typed first, then the key is pressed. A null text skips the
	// typing, and KI_UNKNOWN skips the key.
	struct Step {
		const char* text; // typed first, when not null
		KI::KeyIdentifier key;
		int modifiers;
	};
	struct Case {
		const char* name;
		RK::ElementFormControlInput* field;
		std::vector<Step> steps;
		const char* value;
	};
	// In "insert inside" the caret goes from 3 to 1 with two presses of Left, so X lands after the
	// a. In "replace a selection" the same two presses with Shift select "bc", which Z replaces.
	// The accented letter takes two bytes in UTF-8, so the last length case keeps three letters,
	// or six bytes.
	const Case cases[] = {
		{"typing then backspace", t, {{"abc", KI::KI_BACK, 0}}, "ab"},
		{"insert inside", t, {{"abc", KI::KI_LEFT, 0}, {nullptr, KI::KI_LEFT, 0}, {"X", KI::KI_UNKNOWN, 0}}, "aXbc"},
		{"replace a selection", t, {{"abc", KI::KI_LEFT, KI::KM_SHIFT}, {nullptr, KI::KI_LEFT, KI::KM_SHIFT}, {"Z", KI::KI_UNKNOWN, 0}}, "aZ"},
		{"select all and delete", t, {{"abc", KI::KI_A, KI::KM_CTRL}, {nullptr, KI::KI_DELETE, 0}}, ""},
		{"home then delete", t, {{"abc", KI::KI_HOME, 0}, {nullptr, KI::KI_DELETE, 0}, {nullptr, KI::KI_END, 0}, {"!", KI::KI_UNKNOWN, 0}}, "bc!"},
		{"backspace removes a whole code point", t, {{"a\xC3\xA9", KI::KI_BACK, 0}}, "a"},
		{"control characters are not text", t, {{"a\tb\x01", KI::KI_UNKNOWN, 0}}, "ab"},
		{"maximum length", m, {{"abcdef", KI::KI_UNKNOWN, 0}}, "abc"},
		{"maximum length counts code points", m, {{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", KI::KI_UNKNOWN, 0}}, "\xC3\xA9\xC3\xA9\xC3\xA9"},
	};
	for (const Case& c : cases) {
		// The cases share two fields, so each starts by emptying its field.
		c.field->SetValue("");
		c.field->Focus();
		for (const Step& s : c.steps) {
			if (s.text)
				Type(s.text);
			if (s.key != KI::KI_UNKNOWN)
				Key(s.key, s.modifiers);
		}
		EXPECT_EQ(c.field->GetValue(), c.value) << c.name;
	}
	// A text area keeps its line breaks; Return breaks the line instead of submitting.
	RC::ElementDocument* area_doc = Load(R"RML(<rml><body><form><textarea id="a">one</textarea></form></body></rml>)RML", "area.rml");
	auto* a = dynamic_cast<RK::ElementFormControlTextArea*>(ById(area_doc, "a"));
	ASSERT_NE(a, nullptr);
	a->Focus();
	// Puts the caret after "one", so that Return breaks the line there.
	Key(KI::KI_END);
	Key(KI::KI_RETURN);
	// The tab is dropped, which leaves "twothree"; Backspace then takes the final e.
	Type("two\tthree");
	Key(KI::KI_BACK);
	EXPECT_EQ(a->GetValue(), "one\ntwothre");
}

TEST_F(RocketControlsTest, FocusedFieldsDrawTheirCaretAndSelection)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body style="font-family: DejaVu Sans; font-size: 16px">
<input id="t" type="text" value="abc" style="display: inline-block; width: 200px; height: 24px; padding: 2px"/></body></rml>)RML");
	RC::Element* t = ById(doc, "t");
	// The quads the last draw compiled: the caret is one quad, a selection adds another.
	auto last_quads = [&]() {
		// Clearing the list first means only geometry made by this update and draw is counted. A
		// quad has four vertices, and 0 means nothing new was compiled.
		render.compiled.clear();
		context->Update();
		context->Render();
		return render.compiled.empty() ? 0 : render.compiled.back().vertices / 4;
	};
	// The first draw compiles the page itself; its result is ignored so that the next one can show
	// zero.
	last_quads();
	EXPECT_EQ(last_quads(), 0); // unfocused and unchanged: nothing new is made
	t->Focus();
	Key(KI::KI_END);
	ASSERT_EQ(last_quads(), 1);
	RC::FontFaceHandle* face = RC::FontDatabase::GetFontFaceHandle("DejaVu Sans", false, false, 16);
	ASSERT_NE(face, nullptr);
	// The first vertex gives the caret's left edge, expected at the content edge plus the width of
	// the text before it. The tolerance of one pixel leaves room for rounding.
	float caret_x = render.compiled.back().data[0].position.x;
	EXPECT_NEAR(caret_x, t->GetBox().GetPosition(RC::Box::CONTENT).x + face->GetStringWidth("abc"), 1.0f);
	// Shift and Left select the c, and the caret moves to just after "ab", where the selection
	// also begins.
	Key(KI::KI_LEFT, KI::KM_SHIFT);
	ASSERT_EQ(last_quads(), 2);
	EXPECT_NEAR(render.compiled.back().data[0].position.x, t->GetBox().GetPosition(RC::Box::CONTENT).x + face->GetStringWidth("ab"), 1.0f);
	t->Blur();
	EXPECT_EQ(last_quads(), 0);
}

TEST_F(RocketControlsTest, FocusSwitchesTheKeyboardOnAndOff)
{
	KeyboardSystem keyboard;
	RC::SetSystemInterface(&keyboard);
	RC::ElementDocument* doc = Load(R"RML(<rml><body><input id="t" type="text"/><textarea id="a"/><input id="c" type="checkbox"/></body></rml>)RML");
	ById(doc, "t")->Focus();
	EXPECT_EQ(keyboard.activations, 1);
	// Going from one text control to another switches the keyboard off and on again, so both
	// counts rise.
	ById(doc, "a")->Focus();
	EXPECT_EQ(keyboard.deactivations, 1);
	EXPECT_EQ(keyboard.activations, 2);
	// A checkbox takes no typing, so the keyboard goes off and stays off.
	ById(doc, "c")->Focus();
	EXPECT_EQ(keyboard.deactivations, 2);
	EXPECT_EQ(keyboard.activations, 2);
	// The local object dies at the end of this test, so the fixture's own interface must be back
	// in place before then.
	RC::SetSystemInterface(&system);
}

TEST_F(RocketControlsTest, SubmitSendsEveryNamedControlsValue)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body><form id="f">
<input type="text" name="callsign" value="Vasquez"/>
<input type="password" name="secret"/>
<input type="checkbox" name="subtitles" value="yes" checked=""/>
<input type="checkbox" name="left_out"/>
<input type="radio" name="skill" value="easy" checked=""/>
<input type="radio" name="skill" value="hard" id="hard"/>
<input type="range" name="volume" min="0" max="10" step="2" value="5"/>
<select name="res"><option value="800">800</option><option value="1024" selected="">1024</option></select>
<textarea name="notes">two
lines</textarea>
<input type="text" name="off" value="x" disabled=""/>
<input type="text" value="no name"/>
<input type="button" name="plain" value="b"/>
<input type="submit" name="go" value="launch" id="go"/>
<input type="submit" name="other" value="never"/>
</form></body></rml>)RML");
	ASSERT_NE(doc, nullptr);
	Recorder recorder;
	ById(doc, "f")->AddEventListener("submit", &recorder);
	// Checking "hard" unchecks "easy", since both share the name skill, so one value is sent for
	// the pair.
	ById(doc, "hard")->Click();
	std::vector<RC::Element*> inputs;
	doc->GetElementsByTagName(inputs, "input");
	// Tags are collected in document order, so 0 is the callsign field and 1 the password.
	inputs[1]->Focus();
	Type("pw");
	ById(doc, "go")->Click();
	ASSERT_EQ(recorder.events.size(), 1u);
	// The volume of 5 is two and a half steps of 2 from 0 and becomes 6. The unchecked box, the
	// disabled field, the nameless field, the plain button and the submit button that was not
	// clicked send nothing.
	const RC::Dictionary expected = {{"callsign", "Vasquez"}, {"secret", "pw"}, {"subtitles", "yes"}, {"skill", "hard"},
		{"volume", "6"}, {"res", "1024"}, {"notes", "two\nlines"}, {"go", "launch"}};
	EXPECT_EQ(recorder.events[0].second, expected);
	// Return in a text field submits its form, with no button's value.
	inputs[0]->Focus();
	Key(KI::KI_RETURN);
	ASSERT_EQ(recorder.events.size(), 2u);
	RC::Dictionary by_return = expected;
	by_return.erase("go");
	EXPECT_EQ(recorder.events[1].second, by_return);
	// The recorder lives on this test's stack, so it is detached before it goes away.
	ById(doc, "f")->RemoveEventListener("submit", &recorder);
}

TEST_F(RocketControlsTest, PasswordFieldsShowBulletsAndNeverTheText)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body><form id="f"><input id="p" type="password" name="pw" style="display: inline-block; width: 200px; height: 20px"/></form></body></rml>)RML");
	auto* p = dynamic_cast<RK::ElementFormControlInput*>(ById(doc, "p"));
	ASSERT_NE(p, nullptr);
	p->Focus();
	Type("hunter2");
	// Removing and retyping the last character shows that editing works on the real text while
	// bullets are displayed.
	Key(KI::KI_BACK);
	Type("2");
	context->Update();
	context->Render();
	EXPECT_EQ(p->GetValue(), "hunter2");
	std::string bullets;
	// One bullet of three UTF-8 bytes for each of the seven characters.
	for (int i = 0; i < 7; ++i)
		bullets += "\xE2\x80\xA2";
	EXPECT_EQ(p->GetDisplayText(), bullets);
	// Nothing shown, serialised or logged carries the text.
	std::vector<RC::Element*> stack = {doc};
	// Walks the element tree with an explicit stack, looking at both the stored text and the lines
	// made from it by layout.
	while (!stack.empty()) {
		RC::Element* e = stack.back();
		stack.pop_back();
		if (e->IsText()) {
			auto* text = static_cast<RC::ElementText*>(e);
			EXPECT_EQ(text->GetText().find("hunter"), std::string::npos);
			for (auto& line : text->GetLines())
				EXPECT_EQ(line.text.find("hunter"), std::string::npos);
		}
		for (int i = 0; i < e->GetNumChildren(); ++i)
			stack.push_back(e->GetChild(i));
	}
	RC::String rml;
	doc->GetInnerRML(rml);
	EXPECT_EQ(rml.find("hunter"), std::string::npos);
	p->SetAttribute("type", "unknown-kind"); // logs a warning naming the field
	EXPECT_EQ(system.All().find("hunter"), std::string::npos);
}

TEST_F(RocketControlsTest, TogglesSlidersAndSelectsReportChanges)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body>
<input id="c" type="checkbox" value="on_value"/>
<input id="r1" type="radio" name="g" value="one" checked=""/><input id="r2" type="radio" name="g" value="two"/>
<input id="s" type="range" min="0" max="1" step="0.25" value="0.5" style="display: inline-block; position: relative; width: 100px; height: 10px"/>
<select id="sel" style="display: block"><option value="a">A</option><option value="b">B</option><option value="c">C</option></select>
</body></rml>)RML");
	Recorder recorder;
	for (const char* id : {"c", "r1", "r2", "s", "sel"})
		ById(doc, id)->AddEventListener("change", &recorder);
	// Joins the values seen since the last call with commas and then forgets them, so each check
	// covers only the steps just before it.
	auto changes = [&]() {
		std::string out;
		for (auto& [type, p] : recorder.events)
			out += (out.empty() ? "" : ",") + p.at("value");
		recorder.events.clear();
		return out;
	};
	ById(doc, "c")->Click();
	ById(doc, "c")->Click();
	// Checking sends the box's value and unchecking sends an empty one, which is why the text ends
	// in a comma.
	EXPECT_EQ(changes(), "on_value,");
	ById(doc, "r2")->Click();
	ById(doc, "r2")->Click(); // already checked: nothing changes
	EXPECT_EQ(changes(), "two");
	EXPECT_FALSE(dynamic_cast<RK::ElementFormControlInput*>(ById(doc, "r1"))->IsChecked());
	EXPECT_TRUE(ById(doc, "r2")->IsPseudoClassSet("checked"));

	ById(doc, "s")->Focus();
	// From 0.5 the presses give 0.75, 1, no event, and 0.75 again.
	Key(KI::KI_RIGHT);
	Key(KI::KI_RIGHT);
	Key(KI::KI_RIGHT); // held at the maximum
	Key(KI::KI_LEFT);
	EXPECT_EQ(changes(), "0.75,1,0.75");
	// Brings the layout up to date before the slider's offset is read.
	context->Update();
	// A click on the track takes the value under the pointer, snapped to the step.
	RC::Element* s = ById(doc, "s");
	RC::Vector2f at = s->GetAbsoluteOffset(RC::Box::CONTENT);
	// 20 pixels along a track of 100 is about 0.2, and the nearest step is 0.25.
	context->ProcessMouseMove((int)at.x + 20, (int)at.y + 5, 0);
	context->ProcessMouseButtonDown(0, 0);
	context->ProcessMouseButtonUp(0, 0);
	EXPECT_EQ(changes(), "0.25");
	// Dragging along the track follows the pointer, past the end too.
	context->Update();
	// The pointer is still at 20 and the value already 0.25, so pressing reports no change. At 60
	// pixels the value snaps to 0.5, and at 160 it is held at 1.
	context->ProcessMouseButtonDown(0, 0);
	context->ProcessMouseMove((int)at.x + 60, (int)at.y + 5, 0);
	context->ProcessMouseMove((int)at.x + 160, (int)at.y + 5, 0);
	context->ProcessMouseButtonUp(0, 0);
	EXPECT_EQ(changes(), "0.5,1");

	auto* sel = dynamic_cast<RK::ElementFormControlSelect*>(ById(doc, "sel"));
	ASSERT_NE(sel, nullptr);
	EXPECT_EQ(sel->GetValue(), "a");
	sel->Click(); // opens
	EXPECT_TRUE(sel->IsOpen());
	sel->GetOption(2)->Click();
	EXPECT_FALSE(sel->IsOpen());
	EXPECT_EQ(sel->GetValue(), "c");
	sel->Focus();
	// Up works on the closed box and moves from c to the option before it.
	Key(KI::KI_UP);
	EXPECT_EQ(changes(), "c,b");
	context->Update();
	// With the box closed, the chosen option b is displayed and option a is not.
	EXPECT_EQ(sel->GetOption(0)->GetProperty<int>("display"), 0);
	EXPECT_NE(sel->GetOption(1)->GetProperty<int>("display"), 0);
	for (const char* id : {"c", "r1", "r2", "s", "sel"})
		ById(doc, id)->RemoveEventListener("change", &recorder);
}

TEST_F(RocketControlsTest, ScriptsReadAndSetControls)
{
	// The inline handlers write what they receive into attributes of the document, where the C++
	// side can read it.
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><form id="f" onsubmit="document:SetAttribute('sent', event.parameters.name .. '/' .. tostring(event.parameters.flag))">
<input id="n" type="text" name="name" onchange="document:SetAttribute('typed', event.parameters.value)"/>
<input id="c" type="checkbox" name="flag"/>
<select id="s" name="s"><option value="x">X</option></select>
<textarea id="a" name="a">start</textarea>
</form></body></rml>)RML");
	context->Update();
	// Lua tables count from 1, so options[2] is the added Y, while Remove and selection count from
	// 0. Removing option 0 moves the selected Y from index 1 to 0, so its value stays y.
	Run(R"RML(
local doc = rocket.contexts.main.documents.d
local n, c, s, a = doc:GetElementById('n'), doc:GetElementById('c'), doc:GetElementById('s'), doc:GetElementById('a')
n.value = 'Okafor'
c.checked = true
local added = s:Add('Y', 'y')
s.selection = added
summary = n.value .. ' ' .. n.name .. ' ' .. tostring(c.checked) .. ' ' .. s.value .. ' ' .. #s.options .. ' ' ..
  s.options[2].value .. ' ' .. a.value .. ' ' .. tostring(n.disabled)
doc:GetElementById('f'):Submit()
s:Remove(0)
after_remove = s.selection .. ' ' .. s.value .. ' ' .. #s.options
)RML");
	EXPECT_EQ(Global("summary"), "Okafor name true y 2 y start false");
	EXPECT_EQ(Global("after_remove"), "0 y 1");
	// The checkbox has no value attribute, so it submits "on" when checked.
	EXPECT_EQ(doc->GetAttribute("sent"), "Okafor/on");
	ById(doc, "n")->Focus();
	Type("!");
	EXPECT_EQ(doc->GetAttribute("typed"), "Okafor!");
	// The script and the inline handlers must have run without a reported error.
	EXPECT_TRUE(hook->reports.empty()) << AllReports();
}

} // namespace rocket_test
