/*
 * Runs scripts and attribute handlers in a real Lua state and checks what they did from C++. A
 * test loads markup with Load, then runs code through Run, which works in the globals, or by
 * clicking elements whose handlers run in their document's environment. Handlers mostly hand
 * results back through SetAttribute, because a plain assignment lands in the document's
 * environment, where Global does not look. The Lua state and the recording hook are made anew by
 * SetUp for each test, and the hook's prepared and reports lists grow until a test clears them.
 */
#include "libs/rocket/rocket_lua_fixture.h"

#include <random>

namespace rocket_test {

class RocketLuaBindingTest : public RocketLuaTest {};

TEST_F(RocketLuaBindingTest, InnerRmlAssignmentFromScriptRelaysOut)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><div id="b" style="display: block">old text</div></body></rml>)RML");
	ASSERT_NE(doc, nullptr);
	// Read before the script runs, so a larger count after Update shows that a layout has run
	// since then.
	int layouts = context->GetLayoutCount();
	// The element is looked up a second time for the read, so the result comes from the library
	// and not from a value the script kept.
	Run("local doc = rocket.contexts['main'].documents['d']\n"
		"doc:GetElementById('b').inner_rml = '<span>x</span>'\n"
		"result = doc:GetElementById('b').inner_rml");
	EXPECT_EQ(Global("result"), "<span>x</span>");
	context->Update();
	EXPECT_GT(context->GetLayoutCount(), layouts);
	RC::Element* b = ById(doc, "b");
	ASSERT_EQ(b->GetNumChildren(), 1);
	RC::Element* span = b->GetChild(0);
	EXPECT_EQ(span->GetTagName(), "span");
	ASSERT_EQ(span->GetNumChildren(), 1);
	// Guards the static_cast below, which would be undefined on a child that is not a text
	// element.
	ASSERT_TRUE(span->GetChild(0)->IsText());
	auto* text = static_cast<RC::ElementText*>(span->GetChild(0));
	ASSERT_EQ(text->GetLines().size(), 1u);
	EXPECT_EQ(text->GetLines()[0].text, "x");
	EXPECT_GT(text->GetLines()[0].width, 0.0f);
}

TEST_F(RocketLuaBindingTest, InlineEventCodeSeesEventElementAndDocument)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><div id="outer" style="display: block">
<button id="b" style="display: block; width: 50px; height: 20px"
 onclick="element:SetAttribute('seen', event.type .. ',' .. element.id .. ',' .. document.id .. ',' .. event.target_element.id .. ',' .. event.current_element.id .. ',' .. event.parameters.button)">go</button>
</div></body></rml>)RML");
	ASSERT_NE(doc, nullptr);
	ById(doc, "b")->Click();
	// Target and current element are both b, because the listener sits on the element that was
	// clicked. The last field is the number 0 of the button parameter, joined as text.
	EXPECT_EQ(ById(doc, "b")->GetAttribute("seen"), "click,b,d,b,b,0") << AllReports();
	EXPECT_TRUE(hook->reports.empty()) << AllReports();
}

TEST_F(RocketLuaBindingTest, EachChunkIsPreparedOnceWithItsElement)
{
	// Must exist before Load, since the script tag reads it while the document loads.
	Write("lib.lua", "from_file = 1\n");
	RC::ElementDocument* doc = Load(R"RML(<rml><head><script src="lib.lua"></script><script>
counter = 0
function bump(e) counter = counter + 1; e:SetAttribute('count', tostring(counter)) end
</script></head><body id="d"><button id="a" onclick="bump(element)">a</button><button id="b" onclick="bump(element)">b</button></body></rml>)RML");
	ASSERT_NE(doc, nullptr);
	// Four chunks in document order: lib.lua, the inline block and two onclick attributes. Script
	// blocks are prepared with the document, attribute code with the element that carries it.
	ASSERT_EQ(hook->prepared.size(), 4u) << AllReports();
	EXPECT_EQ(hook->prepared[0], doc);
	EXPECT_EQ(hook->prepared[1], doc);
	EXPECT_EQ(hook->prepared[2], ById(doc, "a"));
	EXPECT_EQ(hook->prepared[3], ById(doc, "b"));
	// Running handlers compiles nothing again; they share the document's environment.
	ById(doc, "a")->Click();
	ById(doc, "b")->Click();
	ById(doc, "a")->Click();
	EXPECT_EQ(hook->prepared.size(), 4u);
	// The shared counter goes to 1 for a, 2 for b and 3 for a again, so a ends with 3. Separate
	// environments per handler would have left a at 2.
	EXPECT_EQ(ById(doc, "a")->GetAttribute("count"), "3");
	// The document's names stay in its environment, not the globals.
	EXPECT_EQ(Global("counter"), "nil");
	EXPECT_EQ(Global("from_file"), "nil");
	// A chunk of no element runs in the globals.
	Run("in_globals = 'yes'");
	// The hook records the element before it tests it for null, so a chunk without an element
	// still adds an entry.
	EXPECT_EQ(hook->prepared.back(), nullptr);
	EXPECT_EQ(Global("in_globals"), "yes");
	EXPECT_TRUE(hook->reports.empty()) << AllReports();
}

TEST_F(RocketLuaBindingTest, DocumentsKeepSeparateEnvironments)
{
	RC::ElementDocument* one = Load(R"RML(<rml><body id="one"><script>name = 'one'</script>
<button id="b" onclick="element:SetAttribute('name', name)">b</button></body></rml>)RML", "one.rml");
	RC::ElementDocument* two = Load(R"RML(<rml><body id="two"><script>name = 'two'</script>
<button id="b" onclick="element:SetAttribute('name', name .. '/' .. string.upper('g'))">b</button></body></rml>)RML", "two.rml");
	// Both documents are loaded before the first click. If they shared one environment, the second
	// script would have overwritten name and the first button would read 'two'.
	ById(one, "b")->Click();
	ById(two, "b")->Click();
	EXPECT_EQ(ById(one, "b")->GetAttribute("name"), "one");
	// The handler finds string.upper although its environment never defines it: the read falls
	// through __index to the globals.
	EXPECT_EQ(ById(two, "b")->GetAttribute("name"), "two/G");
}

TEST_F(RocketLuaBindingTest, FailingHandlersAreReportedWithTheirLocationAndLeaveTheStackBalanced)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d">
<button id="b" onclick="error('boom')">b</button>
<button id="c" onclick="this is not lua">c</button>
<script>
local x = 1
undefined_function()
</script></body></rml>)RML");
	ASSERT_NE(doc, nullptr);
	// The broken attribute and the failing block are reported as the document loads.
	ASSERT_EQ(hook->reports.size(), 2u) << AllReports();
	EXPECT_NE(hook->reports[0].location.find("button#c"), std::string::npos) << hook->reports[0].location;
	// The location names the line where the block starts, while the message carries the line that
	// failed. The chunk must therefore be compiled with its offset in the document.
	EXPECT_NE(hook->reports[1].location.find("doc.rml:4"), std::string::npos) << hook->reports[1].location;
	EXPECT_NE(hook->reports[1].message.find("doc.rml:6"), std::string::npos) << hook->reports[1].message;
	// Loading has already produced reports and may have called the error handler, so both records
	// start from zero before the clicks are counted.
	hook->reports.clear();
	hook->handled = 0;
	// With 1000 failing calls, even one slot left behind by each would raise the top by 1000.
	int top = lua_gettop(L);
	for (int i = 0; i < 1000; ++i)
		ById(doc, "b")->Click();
	EXPECT_EQ(lua_gettop(L), top);
	ASSERT_EQ(hook->reports.size(), 1000u);
	// The error handler runs once for each failing call, in step with the reports.
	EXPECT_EQ(hook->handled, 1000);
	EXPECT_NE(hook->reports[0].location.find("doc.rml"), std::string::npos) << hook->reports[0].location;
	EXPECT_NE(hook->reports[0].location.find("button#b"), std::string::npos) << hook->reports[0].location;
	EXPECT_NE(hook->reports[0].message.find("boom"), std::string::npos) << hook->reports[0].message;
	// The broken attribute made no listener.
	ById(doc, "c")->Click();
	EXPECT_EQ(hook->reports.size(), 1000u);
	// Code that replaces its own attribute (and so its listener) and then fails is still reported.
	ById(doc, "c")->SetAttribute("onclick", "element:SetAttribute('onclick', 'element.id = \\'d\\''); error('after')");
	// The handler first replaces the listener that is running it and only then raises the error.
	// The report still has to name button#c, so the location cannot depend on the old listener
	// being alive.
	ById(doc, "c")->Click();
	ASSERT_EQ(hook->reports.size(), 1001u);
	EXPECT_NE(hook->reports.back().location.find("button#c"), std::string::npos);
	// Runs the code that the previous click put in place, which assigns element.id. It adds
	// nothing to the Lua stack, as the last check shows.
	ById(doc, "c")->Click();
	EXPECT_NE(ById(doc, "d"), nullptr);
	EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(RocketLuaBindingTest, DocumentCodeSeesNoMoreThanEngineScripts)
{
	// A table entry with a nil value does not exist in Lua, so pairs visits only the probes that
	// still reach something. The require probe goes through the table of loaded modules, a second
	// way to the debug library besides the global name.
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><script>
local probes = { os_execute = os.execute, io_popen = io.popen, io_open = io.open, dofile = dofile,
  loadfile = loadfile, loadlib = package.loadlib, getregistry = debug.getregistry,
  required_debug = require('debug').getinfo, getenv = os.getenv }
local found = {}
for name, value in pairs(probes) do found[#found + 1] = name end
table.sort(found)
document:SetAttribute('found', table.concat(found, ','))
local members = {}
for name in pairs(rocket) do members[#members + 1] = name end
table.sort(members)
document:SetAttribute('rocket', table.concat(members, ','))
</script></body></rml>)RML");
	ASSERT_NE(doc, nullptr);
	EXPECT_TRUE(hook->reports.empty()) << AllReports();
	EXPECT_EQ(doc->GetAttribute("found"), "");
	// The names are sorted because pairs has no fixed order. Scripts can read rocket.contexts, but
	// it is not a raw key of the table and so is not listed.
	EXPECT_EQ(doc->GetAttribute("rocket"), "CreateContext,focus");
	// Precompiled chunks are refused: they skip the compiler's checks.
	EXPECT_FALSE(RL::Interpreter::DoString("\x1bLuaQ", "binary"));
	// The string above starts with the escape byte that marks a binary Lua chunk. This check also
	// guards the call of back() on the next line.
	ASSERT_FALSE(hook->reports.empty());
	EXPECT_NE(hook->reports.back().message.find("precompiled"), std::string::npos);
}

TEST_F(RocketLuaBindingTest, NestedDispatchStopsAtAFixedDepthWithAWarning)
{
	// The handler dispatches its own event again and would never end by itself. It stores the
	// depth before going deeper, so the deepest run writes last and its number is the one that
	// stays.
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><script>
depth = 0
</script><div id="b" onping="depth = depth + 1; element:SetAttribute('depth', tostring(depth)); element:DispatchEvent('ping', {})">b</div></body></rml>)RML");
	ASSERT_NE(doc, nullptr);
	ById(doc, "b")->DispatchEvent("ping");
	EXPECT_EQ(ById(doc, "b")->GetAttribute("depth"), std::to_string(RL::Interpreter::MAX_EVENT_DEPTH));
	bool warned = false;
	for (auto& [type, message] : system.messages)
		warned = warned || (type == RC::Log::LT_WARNING && message.find("nested over") != std::string::npos);
	EXPECT_TRUE(warned) << system.All();
	// Reaching the limit is logged by the library as a warning. It is no script error, so the hook
	// hears nothing.
	EXPECT_TRUE(hook->reports.empty()) << AllReports();
}

TEST_F(RocketLuaBindingTest, ObjectsOfDestroyedElementsAndFinishedEventsRaiseErrors)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><div id="gone">x</div>
<button id="b" onclick="_G.kept_event = event">b</button></body></rml>)RML");
	// The global held keeps the Lua object alive while its element is taken out of the tree, which
	// gives the cases below an object whose element is gone.
	Run("doc = rocket.contexts.main.documents.d\nheld = doc:GetElementById('gone')\ndoc:RemoveChild(held)");
	context->Update(); // the removed element is deleted here
	// The handler writes through _G because a plain assignment would stay in the document's
	// environment. Once Click returns, the kept event object refers to a finished dispatch.
	ById(doc, "b")->Click();
	hook->reports.clear();
	struct Case {
		const char* code;
		const char* message;
	};
	// Each piece of code must fail with a message containing the given words. The last one calls
	// the method with a dot instead of a colon, so the number 5 takes the place of the element and
	// the receiver check rejects it.
	const Case cases[] = {
		{"return held.id", "destroyed"},
		{"held:SetClass('x', true)", "live element"},
		{"return kept_event.type", "event is over"},
		{"doc:AppendChild(doc)", "document cannot be appended"},
		{"local e = doc:GetElementById('b'); e:AppendChild(doc:GetElementById('b'))", "under itself"},
		{"doc.tag_name = 'x'", "cannot be assigned"},
		{"local t = doc:CreateTextNode('t'); t:AppendChild(doc:CreateElement('p'))", "text node has no children"},
		{"return doc.GetElementById(5, 'b')", "live element"},
	};
	for (const Case& c : cases) {
		size_t before = hook->reports.size();
		EXPECT_FALSE(RL::Interpreter::DoString(c.code, "case")) << c.code;
		ASSERT_EQ(hook->reports.size(), before + 1) << c.code;
		EXPECT_NE(hook->reports.back().message.find(c.message), std::string::npos)
			<< c.code << ": " << hook->reports.back().message;
	}
	// The test pushes nothing itself, so any value here would be a result or error message left by
	// one of the failed calls.
	EXPECT_EQ(lua_gettop(L), 0);

	// An element made for a document that is then closed outlives it, belonging to none.
	Write("other.rml", "<rml><body id=\"other\"></body></rml>");
	Run("other = rocket.contexts.main:LoadDocument('" + (dir / "other.rml").string() + "')\n"
		"made = other:CreateElement('p')\n"
		"other:Close()");
	context->Update();
	// Run fails on any reported error, so this also shows that an event attribute can be set on an
	// element that has no owner document.
	Run("made:SetAttribute('onclick', 'x = 1')\nmade_owner = tostring(made.owner_document)");
	EXPECT_EQ(Global("made_owner"), "nil");
	// Unlike the element it made, the closed document is gone after Update, and its Lua object
	// raises an error when read.
	EXPECT_FALSE(RL::Interpreter::DoString("return other.id", "case"));
}

TEST_F(RocketLuaBindingTest, ScriptsBuildAndChangeTrees)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><div id="list" class="a b"></div></body></rml>)RML");
	Run(R"RML(
local doc = rocket.contexts.main.documents.d
local list = doc:GetElementById('list')
for i = 1, 3 do
  local item = doc:CreateElement('p')
  item.id = 'item' .. i
  item.inner_rml = 'Item ' .. i
  list:AppendChild(item)
end
list:RemoveChild(doc:GetElementById('item2'))
list:SetClass('b', false)
list:SetClass('c', true)
list.style['background-color'] = '#ff0000'
local ids = {}
for _, c in ipairs(list.child_nodes) do ids[#ids + 1] = c.id end
summary = table.concat(ids, ',') .. '|' .. list.class_name .. '|' .. list.first_child.tag_name .. '|' ..
  tostring(list.parent_node == doc) .. '|' .. tostring(doc.parent_node) .. '|' .. list.attributes.id .. '|' ..
  tostring(list:IsClassSet('c')) .. '|' .. tostring(list.owner_document == doc)
doc:CreateElement('div') -- never placed: dies with its object
collectgarbage()
)RML");
	// Removing item2 leaves item1 and item3, and the classes 'a b' lose b and gain c. The parent
	// of list equals doc because the body element is the document itself, which has no parent in
	// turn.
	EXPECT_EQ(Global("summary"), "item1,item3|a c|p|true|nil|list|true|true");
	context->Update();
	RC::Element* list = ById(doc, "list");
	// Counted after the garbage collection and an Update: elements placed in the tree do not
	// depend on their Lua objects.
	EXPECT_EQ(list->GetNumChildren(), 2);
	ASSERT_NE(list->GetLocalProperty("background-color"), nullptr);
	EXPECT_EQ(list->GetLocalProperty("background-color")->colour, RC::Colourb(255, 0, 0));
}

TEST_F(RocketLuaBindingTest, ListenersFromScriptsTakeFunctionsOrCode)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><div id="outer"><button id="b">b</button></div></body></rml>)RML");
	Run(R"RML(
local doc = rocket.contexts.main.documents.d
order = {}
doc:GetElementById('outer'):AddEventListener('click', function(event, element) order[#order + 1] = 'capture-' .. element.id end, true)
doc:GetElementById('outer'):AddEventListener('click', function(event, element) order[#order + 1] = 'bubble-' .. element.id end)
doc:GetElementById('b'):AddEventListener('click', function(event) order[#order + 1] = 'target'; event:StopPropagation() end)
doc:GetElementById('b'):AddEventListener('click', "element:SetAttribute('code', 'ran')")
)RML");
	// The click meets the capturing listener on outer first, then the function on b, which stops
	// the event before it can bubble back to outer.
	ById(doc, "b")->Click();
	Run("result = table.concat(order, ',')");
	// The element argument is the one the listener was added to: it reads 'outer' although b was
	// clicked.
	EXPECT_EQ(Global("result"), "capture-outer,target");
	// A stopped event reaches no further listener, not even the target's next one.
	EXPECT_FALSE(ById(doc, "b")->HasAttribute("code"));
}

TEST_F(RocketLuaBindingTest, ContextsFromScripts)
{
	Write("page.rml", R"RML(<rml><body id="page"><p id="p">hi</p></body></rml>)RML");
	Run("ctx = rocket.CreateContext('second', 640, 480)\n"
		"doc = ctx:LoadDocument('" + (dir / "page.rml").string() + "')\n"
		"doc:Show()\n"
		"ctx:Update()\nctx:Render()\n"
		"ctx.dimensions = {x = 800, y = 600}\n"
		"summary = ctx.name .. ' ' .. ctx.dimensions.x .. 'x' .. ctx.dimensions.y .. ' ' .. #ctx.documents .. ' ' ..\n"
		"  ctx.documents.page.id .. ' ' .. #rocket.contexts .. ' ' .. tostring(doc.context == rocket.contexts.second)\n"
		"doc:Hide()\n"
		"hidden = tostring(doc.style.visibility)\n"
		"ctx:UnloadDocument(doc)\n"
		"again = ctx:LoadDocument('" + (dir / "page.rml").string() + "')\n"
		"again:Close()\n"
		"after = #ctx.documents");
	// Hide is visible to the script as the visibility property of the document's style.
	EXPECT_EQ(Global("hidden"), "hidden");
	// The summary was built before the unload, with one document in the new context and two
	// contexts in all: this one and the fixture's main.
	EXPECT_EQ(Global("summary"), "second 800x600 1 page 2 true");
	// Both ways of removing a document, UnloadDocument and Close, take it off the list at once,
	// without an Update in between.
	EXPECT_EQ(Global("after"), "0");
	RC::Context* second = RC::GetContext("second");
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->GetDimensions(), RC::Vector2i(800, 600));
	EXPECT_FALSE(RL::Interpreter::DoString("rocket.CreateContext('huge', -1, 5)", "t"));
}

TEST_F(RocketLuaBindingTest, CheckGivesTheNativeObjectOrNull)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body id="d"><p id="p">x</p></body></rml>)RML");
	// The four pushes fill stack slots 1 to 4 with an element, a context, a number and a plain
	// table, which the checks below address by index.
	RL::LuaType<RC::Element>::push(L, ById(doc, "p"));
	RL::LuaType<RC::Context>::push(L, context);
	lua_pushnumber(L, 3);
	lua_newtable(L);
	EXPECT_EQ(RL::LuaType<RC::Element>::check(L, 1), ById(doc, "p"));
	// A value of another type gives null and raises no Lua error, so check can be called outside a
	// protected call.
	EXPECT_EQ(RL::LuaType<RC::Context>::check(L, 1), nullptr);
	EXPECT_EQ(RL::LuaType<RC::Context>::check(L, 2), context);
	EXPECT_EQ(RL::LuaType<RC::Element>::check(L, 2), nullptr);
	EXPECT_EQ(RL::LuaType<RC::Element>::check(L, 3), nullptr);
	EXPECT_EQ(RL::LuaType<RC::Element>::check(L, 4), nullptr);
	// The same element gives the same object.
	RL::LuaType<RC::Element>::push(L, ById(doc, "p"));
	// A raw comparison ignores any __eq metamethod, so it holds only if both pushes gave the very
	// same Lua object.
	EXPECT_TRUE(lua_rawequal(L, 1, -1));
	lua_settop(L, 0);
	RC::Context* other = RC::CreateContext("other", RC::Vector2i(10, 10));
	RL::LuaType<RC::Context>::push(L, other);
	other->RemoveReference(); // the library deletes it
	// The Lua object holds no reference that keeps the context alive, and check notices the
	// deletion instead of returning the old pointer.
	EXPECT_EQ(RL::LuaType<RC::Context>::check(L, 1), nullptr);
	lua_settop(L, 0);
}

TEST_F(RocketLuaBindingTest, FuzzedDocumentCodeIsReportedNotFatal)
{
	// The click handler on x replaces its own content and then clicks itself again, so even the
	// unedited text exercises listeners that change the tree in nested dispatch.
	const std::string rml = R"RML(<rml><head><script>count = 0
function f(e, ev) count = count + 1; e.inner_rml = '<b>' .. ev.type .. '</b>' end</script></head>
<body id="d"><form id="f" onsubmit="f(element, event)"><input type="text" name="n" value="v" onchange="f(element, event)"/>
<div id="x" onclick="f(element, event); element:DispatchEvent('click', {})" style="display: block; width: 90px; height: 40px">x</div>
<input type="submit" name="s" value="go"/></form></body></rml>)RML";
	// A fixed seed makes every run try the same edits, so a failing round can be repeated.
	std::mt19937 rng(81);
	const char noise[] = "()'\".:,=<>/{}e \n-";
	for (int round = 0; round < 150; ++round) {
		std::string a = rml;
		int edits = 1 + rng() % 6;
		for (int e = 0; e < edits; ++e) {
			// The size is never zero here: a round erases at most 6 * 4 = 24 characters from a
			// text of several hundred.
			size_t at = rng() % a.size();
			switch (rng() % 3) {
			case 0: a[at] = noise[rng() % (sizeof(noise) - 1)]; break;
			case 1: a.erase(at, 1 + rng() % 4); break;
			default: a.insert(at, a.substr(rng() % a.size(), rng() % 10)); break;
			}
		}
		int top = lua_gettop(L);
		RC::ElementDocument* doc = context->LoadDocument(Write("f.rml", a));
		if (doc) {
			doc->Show();
			context->Update();
			// An edit may have damaged the id, so the element can be missing even when the
			// document loaded.
			if (RC::Element* x = doc->GetElementById("x"))
				x->Click();
			context->ProcessMouseMove(rng() % 200, rng() % 200, 0);
			context->ProcessMouseButtonDown(0, 0);
			context->ProcessMouseButtonUp(0, 0);
			context->ProcessTextInput("ab");
			context->ProcessKeyDown(RC::Input::KI_RETURN, 0);
			context->Render();
			context->UnloadDocument(doc);
		}
		context->Update();
		// Checked in every round, whether or not the document loaded, so a leaked slot is tied to
		// the text that caused it.
		EXPECT_EQ(lua_gettop(L), top);
	}
}

} // namespace rocket_test
