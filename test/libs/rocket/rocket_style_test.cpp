/*
 * Loads documents with embedded or linked style sheets and checks the properties their elements
 * end up with. Results are read back by element id, and faults in a sheet are looked up among the
 * messages the recording system interface collected. Custom parsers, properties and decorator
 * instancers are registered before the markup that uses them is loaded, because the sheet is
 * parsed during that load.
 */
#include "libs/rocket/rocket_fixture.h"

namespace rocket_test {

using RocketStyleTest = RocketTest;

TEST_F(RocketStyleTest, SelectorsCascadeAndInheritance)
{
	auto* doc = Load(R"(<rml><head><style>
		body { color: #102030; font-size: 10px; }
		p { color: red; }
		.warn { color: yellow; }
		div p { font-size: 20px; }
		div > p { line-height: 30px; }
		#special { color: blue; }
		p.warn.big { font-size: 2em; }
		span { color: rgba(1, 2, 3, 4); }
		</style></head><body>
		<div><p id="plain">a</p><section><p id="deep">b</p></section></div>
		<p id="special" class="warn">c</p>
		<p id="inline" class="warn" style="color: green">d</p>
		<div><p id="big" class="warn big"><span id="s">e</span><em id="em">f</em></p></div>
		</body></rml>)");
	// The row "big" matches both "div p" and "p.warn.big". Its 2em counts from the 10px of the
	// parent, giving 20; counted from the 20px of the losing rule it would be 40.
	struct Case {
		const char* id;
		RC::Colourb colour;
		float font_size;
	} cases[] = {
		{"plain", {255, 0, 0}, 20},       // type selector beats inheritance; descendant selector
		{"deep", {255, 0, 0}, 20},        // descendant, not child
		{"special", {0, 0, 255}, 10},     // id beats class
		{"inline", {0, 128, 0}, 10},      // inline style beats all
		{"big", {255, 255, 0}, 20},       // 2em of the inherited 10px
		{"s", {1, 2, 3, 4}, 20},          // inherits the font size
		{"em", {255, 255, 0}, 20},        // colour inherited from the paragraph
	};
	for (const Case& c : cases) {
		RC::Element* e = ById(doc, c.id);
		ASSERT_NE(e, nullptr) << c.id;
		EXPECT_EQ(e->GetProperty<RC::Colourb>("color"), c.colour) << c.id;
		EXPECT_FLOAT_EQ(e->GetFontSize(), c.font_size) << c.id;
	}
	EXPECT_FLOAT_EQ(ById(doc, "plain")->GetProperty("line-height")->number, 30);
	// A section stands between the div and this paragraph, so "div p" matches it while "div > p"
	// does not.
	EXPECT_NE(ById(doc, "deep")->GetProperty("line-height")->number, 30) << "child selector needs the direct parent";
	// The document object itself carries the body's style, so the body rule can be read from it
	// directly.
	EXPECT_EQ(doc->GetProperty<RC::Colourb>("color"), RC::Colourb(0x10, 0x20, 0x30));
	EXPECT_EQ(system.Errors(), 0) << system.All();
}

TEST_F(RocketStyleTest, ShorthandsExpand)
{
	auto* doc = Load(R"(<rml><body>
		<div id="one" style="margin: 5px"/>
		<div id="two" style="padding: 1px 2px"/>
		<div id="three" style="margin: 1px 2px 3px"/>
		<div id="four" style="border-width: 1px 2px 3px 4px; border-color: red"/>
		<div id="border" style="border: 3px #00ff00; overflow: hidden"/>
		</body></rml>)");
	// Returns the bare number without its unit. Both lookups are dereferenced unchecked, so the id
	// and the property must exist.
	auto px = [&](const char* id, const char* prop) { return ById(doc, id)->GetProperty(prop)->number; };
	EXPECT_FLOAT_EQ(px("one", "margin-left"), 5);
	EXPECT_FLOAT_EQ(px("two", "padding-top"), 1);
	// Of two values the first goes to top and bottom and the second to left and right.
	EXPECT_FLOAT_EQ(px("two", "padding-left"), 2);
	// Three values mean top, then left and right together, then bottom: 1, 2 and 3 here, so the
	// left margin shares the 2.
	EXPECT_FLOAT_EQ(px("three", "margin-bottom"), 3);
	EXPECT_FLOAT_EQ(px("three", "margin-left"), 2);
	// Four values run clockwise from the top, which leaves the fourth for the left side.
	EXPECT_FLOAT_EQ(px("four", "border-left-width"), 4);
	EXPECT_EQ(ById(doc, "four")->GetProperty<RC::Colourb>("border-bottom-color"), RC::Colourb(255, 0, 0));
	EXPECT_FLOAT_EQ(px("border", "border-right-width"), 3);
	EXPECT_EQ(ById(doc, "border")->GetProperty<RC::Colourb>("border-top-color"), RC::Colourb(0, 255, 0));
	// A keyword reads back as an integer, here 1 for hidden. The overflow shorthand has to reach
	// the vertical axis too.
	EXPECT_EQ(ById(doc, "border")->GetProperty<int>("overflow-y"), 1);
}

TEST_F(RocketStyleTest, BadSelectorsAndPropertiesAreReportedAndTheRestLoads)
{
	std::string sheet = "p { color: red; }\n"
						"div..x { color: blue; }\n"
						"p { colour-of-sky: blue; width: 12zz; font-size: 18px; }\n"
						"> p { color: green; }\n"
						"@media screen { p { color: black; } }\n"
						"p { margin: 1px 2px 3px 4px 5px; }\n"
						"span { color: #12 }\n"
						"em { color: blue;\n";
	Write("bad.rcss", sheet);
	auto* doc = Load("<rml><head><link type=\"text/rcss\" href=\"bad.rcss\"/></head><body><p id=\"p\">x</p><em id=\"em\"/></body></rml>");
	std::string file = (dir / "bad.rcss").string();
	struct Case {
		int line;
		const char* message;
	} cases[] = {
		{2, "Bad selector 'div..x'"},
		{3, "Unknown property 'colour-of-sky: blue'"},
		{3, "Bad value for property 'width: 12zz'"},
		{4, "Bad selector '> p'"},
		{5, "At-rules are not supported"},
		{6, "Bad value for property 'margin"},
		{7, "Bad value for property 'color: #12'"},
		{8, "Rule 'em' is not closed"},
	};
	// Requiring exactly one match also catches a fault that is reported twice. The margin entry
	// holds just the beginning of its message, so the rest of that text is left open.
	for (const Case& c : cases)
		EXPECT_EQ(system.Errors(file + ":" + std::to_string(c.line) + ": " + c.message), 1)
			<< c.line << " " << c.message << "\n" << system.All();
	RC::Element* p = ById(doc, "p");
	EXPECT_EQ(p->GetProperty<RC::Colourb>("color"), RC::Colourb(255, 0, 0));
	EXPECT_FLOAT_EQ(p->GetFontSize(), 18);
	EXPECT_EQ(ById(doc, "em")->GetProperty<RC::Colourb>("color"), RC::Colourb(0, 0, 255)) << "an unclosed last rule still applies";
}

TEST_F(RocketStyleTest, RegisteredPropertiesAndParsers)
{
	// Accepts just values that begin with "snd_" and stores what follows, so "snd_beep" becomes
	// "beep". Returning false rejects the value, which is then reported as a bad one.
	struct Sound : RC::PropertyParser {
		bool ParseValue(RC::Property& property, const RC::String& value, const RC::ParameterMap&) const override
		{
			// rfind with start position 0 can match only at the beginning, which makes it a prefix
			// test.
			if (value.rfind("snd_", 0) != 0)
				return false;
			property.unit = RC::Property::STRING;
			property.string = value.substr(4);
			return true;
		}
	};
	// The parser is registered first because the property below refers to it by name.
	RC::StyleSheetSpecification::RegisterParser("sound", new Sound);
	// The first flag decides inheritance: it is false here, so the span inside the button does not
	// get the sound, and true for glow, so the span does get that.
	RC::StyleSheetSpecification::RegisterProperty("click-sound", "-1", false, false).AddParser("sound", "");
	RC::StyleSheetSpecification::RegisterProperty("glow", "none", true, false).AddParser("keyword", "none, soft, hard");
	auto* doc = Load(R"(<rml><head><style>
		button { click-sound: snd_beep; glow: hard; }
		p { click-sound: beep; }
		</style></head><body><button id="b"><span id="s"/></button><p id="p"/></body></rml>)");
	EXPECT_EQ(ById(doc, "b")->GetProperty<RC::String>("click-sound"), "beep");
	// The default "-1" has no "snd_" prefix, so the sound parser cannot accept it and the property
	// carries no parsed unit.
	EXPECT_EQ(ById(doc, "s")->GetProperty("click-sound")->unit, RC::Property::UNKNOWN) << "not inherited: the default";
	// The number is the keyword's position in the registered list, counted from 0: none, soft,
	// hard.
	EXPECT_EQ(ById(doc, "s")->GetProperty<int>("glow"), 2) << "inherited keyword";
	EXPECT_EQ(system.Errors("Bad value for property 'click-sound: beep'"), 1) << system.All();
}

TEST_F(RocketStyleTest, DecoratorsAreMadeByTheirInstancers)
{
	// Draws nothing and just counts its render calls through a pointer into the instancer, which
	// therefore has to outlive its decorators.
	struct Corner : RC::Decorator {
		float thickness;
		int* renders;
		RC::DecoratorDataHandle GenerateElementData(RC::Element*) override { return 0; }
		void ReleaseElementData(RC::DecoratorDataHandle) override {}
		void RenderElement(RC::Element*, RC::DecoratorDataHandle) override { ++*renders; }
	};
	struct Instancer : RC::DecoratorInstancer {
		int made = 0, released = 0, renders = 0;
		Instancer()
		{
			// Properties are registered without a prefix, while the sheet writes them behind the
			// decorator's own name, as in "frame-shorthand".
			RegisterProperty("thickness", "1.0").AddParser("number");
			RegisterProperty("length-h", "10.0").AddParser("number");
			RegisterProperty("length-v", "10.0").AddParser("number");
			// The values are handed out in the listed order, so "3 4 5" gives thickness 3,
			// length-h 4 and length-v 5.
			RegisterShorthand("shorthand", "thickness, length-h, length-v", RC::ShorthandType::AUTO);
		}
		RC::Decorator* InstanceDecorator(const RC::String&, const RC::PropertyDictionary& p) override
		{
			++made;
			auto* d = new Corner;
			d->thickness = p.GetProperty("thickness")->number;
			d->renders = &renders;
			last_length_v = p.GetProperty("length-v")->number;
			return d;
		}
		// Counterpart of InstanceDecorator: what was allocated with new there is deleted here, and
		// the two counters show whether the calls balance.
		void ReleaseDecorator(RC::Decorator* d) override
		{
			++released;
			delete d;
		}
		// Empty because the instancer is a local variable of the test and must not be deleted.
		void Release() override {}
		float last_length_v = 0;
	} instancer;
	RC::Factory::RegisterDecoratorInstancer("corner-borders", &instancer);
	auto* doc = Load(R"(<rml><head><style>
		div { display: block; width: 10px; height: 10px; frame-decorator: corner-borders; frame-shorthand: 3 4 5; }
		div.plain { frame-decorator: none; }
		p { display: block; back-decorator: image; back-src: "panel.png"; width: 64px; height: 20px; }
		span { x-decorator: nosuch; }
		</style></head><body><div id="d"/><div class="plain" id="n"/><p id="p"/></body></rml>)");
	ASSERT_EQ(ById(doc, "d")->GetDecorators().size(), 1u);
	// The div with class plain matches the first rule too, but its "none" wins, so just one
	// decorator is made.
	EXPECT_EQ(instancer.made, 1);
	EXPECT_FLOAT_EQ(instancer.last_length_v, 5);
	EXPECT_TRUE(ById(doc, "n")->GetDecorators().empty());
	context->Render();
	EXPECT_EQ(instancer.renders, 1);
	EXPECT_EQ(render.loaded_textures, 1) << "the image decorator loads its texture";
	// The body has no span, so the error must come from reading the sheet and not from styling an
	// element.
	EXPECT_EQ(system.Errors("Unknown decorator type 'nosuch'"), 1);
	// With the class added, the rule with "none" wins for this element as well, so its decorator
	// has to be given back.
	ById(doc, "d")->SetClass("plain", true);
	context->Update();
	context->Render();
	EXPECT_EQ(instancer.released, 1);
	// Shuts the library down while the local instancer still exists, because the factory was given
	// its address.
	RC::Shutdown();
}

} // namespace rocket_test
