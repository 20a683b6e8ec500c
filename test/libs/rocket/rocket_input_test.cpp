/*
 * Feeds mouse, key and text input to the context and checks which elements get events, in what
 * order and phase, and how their state changes their style. Tests attach Recorder listeners to a
 * page, kPage or one of their own, and compare the shared log with the expected sequence.
 * Recorders and logs are locals of a test, while the elements live until the library shuts down in
 * TearDown. Each Recorder is therefore removed from its element before the test returns.
 */
#include "libs/rocket/rocket_fixture.h"

namespace rocket_test {

using RocketInputTest = RocketTest;

namespace {
// Logs an event as name:type:phase, such as "inner:click:target". The log is not owned and must
// outlive the recorder; sharing one log among recorders is what shows the order across elements.
struct Recorder : RC::EventListener {
	Recorder(std::vector<std::string>* log_, std::string name_) : log(log_), name(std::move(name_)) {}
	std::vector<std::string>* log;
	std::string name;
	bool stop = false;
	void ProcessEvent(RC::Event& e) override
	{
		// The phase value is the index: 1, 2 and 4 are used, and the "?" entries fill the gaps. A
		// phase above 4 would read past the end.
		static const char* phases[] = {"?", "capture", "target", "?", "bubble"};
		log->push_back(name + ":" + e.GetType() + ":" + phases[e.GetPhase()]);
		// The entry is written before the stop, so a stopping listener still shows up in the log.
		if (stop)
			e.StopPropagation();
	}
};

// The tests rely on this geometry: inner covers the top left 100x50 of outer's 300x200, so 10,10
// hits both and 250,150 hits outer alone. The hidden b3 is there for the tab order.
const char* const kPage = R"(<rml><head><style>
	body { display: block; }
	div { display: block; }
	#outer { width: 300px; height: 200px; }
	#inner { width: 100px; height: 50px; color: white; }
	#inner:hover { color: red; }
	#inner:active { color: blue; }
	button { display: inline-block; width: 60px; height: 20px; tab-index: auto; color: white; }
	button:focus { color: #00ff00; }
	</style></head><body>
	<div id="outer"><div id="inner"/></div>
	<button id="b1"/><button id="b2"/><button id="b3" style="display: none"/><button id="b4"/>
	</body></rml>)";
} // namespace

TEST_F(RocketInputTest, ClicksRunCaptureTargetAndBubble)
{
	auto* doc = Load(kPage);
	std::vector<std::string> log;
	Recorder body{&log, "body"}, outer_c{&log, "outer"}, outer_b{&log, "outer"}, inner{&log, "inner"};
	doc->AddEventListener("click", &body);
	RC::Element* outer = ById(doc, "outer");
	// The third argument puts this listener in the capture phase, so outer is logged twice for a
	// click, once on the way down and once on the way up.
	outer->AddEventListener("click", &outer_c, true);
	outer->AddEventListener("click", &outer_b);
	ById(doc, "inner")->AddEventListener("click", &inner);
	context->ProcessMouseMove(10, 10, 0);
	context->ProcessMouseButtonDown(0, 0);
	context->ProcessMouseButtonUp(0, 0);
	std::vector<std::string> expected = {"outer:click:capture", "inner:click:target", "outer:click:bubble", "body:click:bubble"};
	EXPECT_EQ(log, expected);

	log.clear();
	outer_c.stop = true;
	// The pointer hasn't moved, so this click has the same target. Stopping it at outer on the way
	// down also silences inner, body and outer's own bubble listener.
	context->ProcessMouseButtonDown(0, 0);
	context->ProcessMouseButtonUp(0, 0);
	EXPECT_EQ(log, std::vector<std::string>{"outer:click:capture"});
	outer->RemoveEventListener("click", &outer_c, true);
	outer->RemoveEventListener("click", &outer_b);
	doc->RemoveEventListener("click", &body);
	ById(doc, "inner")->RemoveEventListener("click", &inner);
}

TEST_F(RocketInputTest, StoppedKeysReturnFalse)
{
	auto* doc = Load(kPage);
	std::vector<std::string> log;
	Recorder stopper{&log, "b1"};
	stopper.stop = true;
	RC::Element* b1 = ById(doc, "b1");
	b1->AddEventListener("keydown", &stopper);
	// The result is true when no listener stopped the event. Keys go to the focused element, so
	// the stopper on b1 has no say until b1 is focused.
	EXPECT_TRUE(context->ProcessKeyDown(RC::Input::KI_A, 0)) << "nothing stops it while the document has focus";
	b1->Focus();
	EXPECT_FALSE(context->ProcessKeyDown(RC::Input::KI_A, 0));
	// The stopper listens to keydown only, so key releases and text still pass.
	EXPECT_TRUE(context->ProcessKeyUp(RC::Input::KI_A, 0));
	EXPECT_TRUE(context->ProcessTextInput(RC::String("ok")));
	b1->RemoveEventListener("keydown", &stopper);
}

TEST_F(RocketInputTest, HoverActiveAndFocusRestyle)
{
	auto* doc = Load(kPage);
	RC::Element* inner = ById(doc, "inner");
	EXPECT_EQ(inner->GetProperty<RC::Colourb>("color"), RC::Colourb(255, 255, 255));
	std::vector<std::string> log;
	Recorder over{&log, "inner"}, out{&log, "inner"};
	inner->AddEventListener("mouseover", &over);
	inner->AddEventListener("mouseout", &out);
	context->ProcessMouseMove(20, 20, 0);
	context->Update();
	EXPECT_TRUE(inner->IsPseudoClassSet("hover"));
	// Hover is set on the ancestors of the element under the pointer as well.
	EXPECT_TRUE(ById(doc, "outer")->IsPseudoClassSet("hover"));
	EXPECT_EQ(inner->GetProperty<RC::Colourb>("color"), RC::Colourb(255, 0, 0));
	context->ProcessMouseButtonDown(0, 0);
	// Both :hover and :active match now, and the later rule wins, so red turns to blue. No Update
	// comes between the press and the check: the new style must show at once.
	EXPECT_EQ(inner->GetProperty<RC::Colourb>("color"), RC::Colourb(0, 0, 255));
	context->ProcessMouseButtonUp(0, 0);
	// This point is outside inner but still within outer.
	context->ProcessMouseMove(250, 150, 0);
	EXPECT_FALSE(inner->IsPseudoClassSet("hover"));
	EXPECT_EQ(inner->GetProperty<RC::Colourb>("color"), RC::Colourb(255, 255, 255));
	EXPECT_EQ(log, (std::vector<std::string>{"inner:mouseover:target", "inner:mouseout:target"}));

	RC::Element* b2 = ById(doc, "b2");
	RC::Vector2f at = b2->GetAbsoluteOffset(RC::Box::BORDER);
	// The position is read from the layout; 5 pixels in from the corner is well inside the 60x20
	// button.
	context->ProcessMouseMove((int)at.x + 5, (int)at.y + 5, 0);
	context->ProcessMouseButtonDown(0, 0);
	context->ProcessMouseButtonUp(0, 0);
	EXPECT_EQ(context->GetFocusElement(), b2);
	EXPECT_EQ(b2->GetProperty<RC::Colourb>("color"), RC::Colourb(0, 255, 0));
	inner->RemoveEventListener("mouseover", &over);
	inner->RemoveEventListener("mouseout", &out);
}

TEST_F(RocketInputTest, TabMovesFocusInDocumentOrderSkippingHidden)
{
	auto* doc = Load(kPage);
	// The steps build on each other, each starting from the focus the last one left. Tab goes from
	// b2 to b4 because b3 is not displayed, and wraps from b4 to b1; with shift it wraps back from
	// b1 to b4.
	struct Step {
		int modifiers;
		const char* focus;
	} steps[] = {{0, "b1"}, {0, "b2"}, {0, "b4"}, {0, "b1"}, {RC::Input::KM_SHIFT, "b4"}, {RC::Input::KM_SHIFT, "b2"}};
	for (const Step& s : steps) {
		context->ProcessKeyDown(RC::Input::KI_TAB, s.modifiers);
		ASSERT_NE(context->GetFocusElement(), nullptr);
		EXPECT_EQ(context->GetFocusElement()->GetId(), s.focus);
	}
	EXPECT_EQ(doc->GetFocusLeafNode(), ById(doc, "b2"));
}

TEST_F(RocketInputTest, DragAndDrop)
{
	// The boxes stack: item spans y 0 to 40 and slot y 40 to 80.
	auto* doc = Load(R"(<rml><head><style>
		div { display: block; width: 100px; height: 40px; }
		#item { drag: drag-drop; }
		</style></head><body><div id="item"/><div id="slot"/></body></rml>)");
	std::vector<std::string> log;
	Recorder item{&log, "item"}, slot{&log, "slot"};
	for (const char* t : {"dragstart", "dragend"})
		ById(doc, "item")->AddEventListener(t, &item);
	for (const char* t : {"dragover", "dragdrop", "dragout"})
		ById(doc, "slot")->AddEventListener(t, &slot);
	context->ProcessMouseMove(10, 10, 0);
	context->ProcessMouseButtonDown(0, 0);
	context->ProcessMouseMove(11, 10, 0); // under the threshold
	EXPECT_TRUE(log.empty());
	// One jump both passes the drag threshold and lands on slot, so dragstart on item comes before
	// dragover on slot.
	context->ProcessMouseMove(10, 60, 0);
	context->ProcessMouseButtonUp(0, 0);
	// The drop is reported before the drag ends. The slot listens for dragout too, so its absence
	// here shows that a drop does not send one.
	std::vector<std::string> expected = {"item:dragstart:target", "slot:dragover:target", "slot:dragdrop:target",
		"item:dragend:target"};
	EXPECT_EQ(log, expected);
	for (const char* t : {"dragstart", "dragend"})
		ById(doc, "item")->RemoveEventListener(t, &item);
	for (const char* t : {"dragover", "dragdrop", "dragout"})
		ById(doc, "slot")->RemoveEventListener(t, &slot);
}

TEST_F(RocketInputTest, ListenersMayUnloadTheirOwnDocument)
{
	auto* doc = Load(kPage);
	struct Closer : RC::EventListener {
		RC::Context* context;
		// The document is unloaded from inside the dispatch, while the context is still busy with
		// the click.
		void ProcessEvent(RC::Event& e) override { context->UnloadDocument(e.GetCurrentElement()->GetOwnerDocument()); }
	} closer;
	closer.context = context;
	ById(doc, "inner")->AddEventListener("click", &closer);
	context->ProcessMouseMove(10, 10, 0);
	context->ProcessMouseButtonDown(0, 0);
	context->ProcessMouseButtonUp(0, 0);
	// The document is gone and the hover element cleared before the next Update runs.
	EXPECT_EQ(context->GetNumDocuments(), 0);
	EXPECT_EQ(context->GetHoverElement(), nullptr);
	// These calls have no expectations of their own: they would trip over a pointer the context
	// still kept into the unloaded document.
	context->Update();
	context->Render();
	context->ProcessMouseMove(12, 12, 0);
}

} // namespace rocket_test

namespace rocket_test {

TEST_F(RocketInputTest, ResizeEventsAndStatePseudoClasses)
{
	auto* doc = Load(R"(<rml><head><style>
		div { display: block; height: 10px; }
		#half { width: 50%; }
		#fixed { width: 40px; }
		button { display: block; color: white; }
		button:disabled { color: gray; }
		button:checked { color: green; }
		</style></head><body><div id="half"/><div id="fixed"/><button id="b" disabled=""/></body></rml>)");
	std::vector<std::string> log;
	Recorder half(&log, "half"), fixed(&log, "fixed");
	// The listeners go on after Load has done the first layout, so only the later change of size
	// is logged: half goes from 512 to 400 as the context shrinks from 1024 to 800, while fixed
	// stays at 40.
	ById(doc, "half")->AddEventListener("resize", &half);
	ById(doc, "fixed")->AddEventListener("resize", &fixed);
	context->SetDimensions(RC::Vector2i(800, 600));
	context->Update();
	EXPECT_EQ(log, std::vector<std::string>{"half:resize:target"}) << "only the box whose size changed";
	RC::Element* b = ById(doc, "b");
	// The attribute counts by being present, even with an empty value. Gray is 128,128,128.
	EXPECT_EQ(b->GetProperty<RC::Colourb>("color"), RC::Colourb(128, 128, 128));
	b->RemoveAttribute("disabled");
	b->SetAttribute("checked", "");
	// The attribute changes restyle the button without an Update in between.
	EXPECT_EQ(b->GetProperty<RC::Colourb>("color"), RC::Colourb(0, 128, 0));
	ById(doc, "half")->RemoveEventListener("resize", &half);
	ById(doc, "fixed")->RemoveEventListener("resize", &fixed);
}

} // namespace rocket_test
