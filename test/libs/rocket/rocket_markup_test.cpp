/*
 * Feeds markup to the library and checks the element tree it builds, the messages it logs and the
 * calls it makes to node handlers, instancers, plug-ins and script hooks. A test first writes the
 * files its markup refers to or registers its own handlers, then loads the document, finds
 * elements with ById and reads the log gathered in system. Registration has to come before the
 * load, because the tree is built and the hooks are called during it.
 */
#include <lua.hpp>

#include <random>

#include "libs/rocket/Rocket/Lua.h"
#include "libs/rocket/rocket_fixture.h"

namespace rocket_test {

using RocketMarkupTest = RocketTest;

TEST_F(RocketMarkupTest, ReadsHeadBodyAttributesAndEntities)
{
	Write("sheet.rcss", "p { color: red; }");
	auto* doc = Load(R"(<?xml version="1.0"?>
<rml>
<head>
	<title>Pilot &amp; Crew</title>
	<link type="text/rcss" href="sheet.rcss"/>
	<style> #x { color: blue; } </style>
</head>
<body id="main" class="screen">
	<!-- a comment <p>not an element</p> -->
	<p id="x" class="a b" style="font-size: 20px" data-slot='3'>1 &lt; 2 &#65;&#x42; &nbsp;</p>
	<img src="logo.png"/>
</body>
</rml>)");
	ASSERT_NE(doc, nullptr);
	EXPECT_EQ(doc->GetTitle(), "Pilot & Crew");
	EXPECT_EQ(doc->GetId(), "main");
	EXPECT_TRUE(doc->IsClassSet("screen"));
	// One sheet comes from the link and one from the inline style block.
	EXPECT_EQ(doc->GetStyleSheets().size(), 2u);
	RC::Element* p = ById(doc, "x");
	ASSERT_NE(p, nullptr);
	EXPECT_TRUE(p->IsClassSet("a") && p->IsClassSet("b"));
	EXPECT_EQ(p->GetAttribute("data-slot"), "3");
	EXPECT_FLOAT_EQ(p->GetFontSize(), 20);
	auto* text = dynamic_cast<RC::ElementText*>(p->GetFirstChild());
	ASSERT_NE(text, nullptr);
	// The decimal reference 65 gives A and the hexadecimal 42, which is 66, gives B. The
	// non-breaking space becomes the two UTF-8 bytes C2 A0 and is not collapsed with the plain
	// space before it.
	EXPECT_EQ(text->GetText(), "1 < 2 AB \xC2\xA0");
	EXPECT_EQ(doc->GetNumChildren(), 2) << "the comment makes no element";
	EXPECT_EQ(doc->GetChild(1)->GetTagName(), "img");
	EXPECT_EQ(system.Errors(), 0) << system.All();
}

TEST_F(RocketMarkupTest, BadMarkupIsReportedWithFileAndLineAndTheRestLoads)
{
	struct Case {
		const char* rml;
		const char* message;
		int line;
	} cases[] = {
		{"<rml><body>\n<div id=\"a\">\n<p>text</div>\n<div id=\"ok\"/></body></rml>", "<p> is not closed", 3},
		{"<rml><body>\n\n<div id=\"ok\">&bogus; &#xZZ; & x</div></body></rml>", "Bad entity", 3},
		{"<rml><body><div id=\"ok\">\n</span></div></body></rml>", "</span> matches no open tag", 2},
		{"<rml><body><div id=\"ok\"></div>\n<div>\n<div>", "is not closed at the end", 3},
		{"<rml><body><div id=\"ok\"></div>\n<div class=\"x\"", "is not finished", 2},
	};
	int n = 0;
	for (const Case& c : cases) {
		system.messages.clear();
		std::string name = "bad" + std::to_string(n++) + ".rml";
		auto* doc = Load(c.rml, name);
		ASSERT_NE(doc, nullptr);
		EXPECT_NE(ById(doc, "ok"), nullptr) << c.rml;
		std::string where = (dir / name).string() + ":" + std::to_string(c.line) + ":";
		bool found = false;
		for (auto& [type, m] : system.messages)
			found |= type == RC::Log::LT_ERROR && m.find(where) == 0 && m.find(c.message) != std::string::npos;
		EXPECT_TRUE(found) << "expected '" << c.message << "' at " << where << " in:\n" << system.All();
		context->UnloadDocument(doc);
	}
}

TEST_F(RocketMarkupTest, DeepNestingIsCutAtTheLimit)
{
	std::string rml = "<rml><body>";
	for (int i = 0; i < 10000; ++i)
		rml += "<div>";
	rml += "deep";
	for (int i = 0; i < 10000; ++i)
		rml += "</div>";
	rml += "<p id=\"after\">after</p></body></rml>";
	auto* doc = Load(rml);
	ASSERT_NE(doc, nullptr);
	// The paragraph follows 10000 closing tags, most of them for elements that were cut. It is
	// found only if the parser still pairs those tags with their openings.
	EXPECT_NE(ById(doc, "after"), nullptr);
	int depth = 0;
	// Follows first children down to a text node or an empty element, which measures how deep the
	// built tree really is.
	for (RC::Element* e = doc; e->GetNumChildren() > 0 && !e->GetFirstChild()->IsText(); e = e->GetFirstChild())
		++depth;
	EXPECT_LE(depth, RC::XMLParser::MAX_DEPTH);
	// The whole overflow gives a single report, not one for each cut tag.
	EXPECT_EQ(system.Errors("nested deeper"), 1);
	context->Render();

	// Never closed: the report stops after the first faults instead of naming every tag.
	system.messages.clear();
	std::string unclosed = "<rml><body>";
	for (int i = 0; i < 10000; ++i)
		unclosed += "<div><p>&bad;";
	auto* second = Load(unclosed, "unclosed.rml");
	ASSERT_NE(second, nullptr);
	// The extra one is the closing notice that further errors are not reported. The text holds
	// 10000 bad entities and 20000 open tags, far more than the limit.
	EXPECT_EQ(system.Errors(), RC::XMLParser::MAX_REPORTED_ERRORS + 1);
	EXPECT_EQ(system.Errors("Further errors in this file are not reported"), 1);
}

TEST_F(RocketMarkupTest, NodeHandlersAndInstancers)
{
	// A handler in the manner of an include: its file's nodes join the current element, and the
	// node's own content is read by the default handler.
	struct Include : RC::XMLNodeHandler {
		// Markup that the handler serves in place of a file's content.
		std::string part;
		RC::Element* ElementStart(RC::XMLParser* parser, const RC::String&, const RC::XMLAttributes& attributes) override
		{
			RC::Element* current = parser->GetParseFrame()->element;
			auto src = attributes.find("src");
			if (src == attributes.end()) {
				RC::Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "'include' requires a 'src' attribute!");
				return current;
			}
			RC::StreamFile stream;
			stream.SetText(src->second, part);
			// The inner parser starts at the current element, so the nodes it reads become
			// children of the host and not of a new document.
			RC::XMLParser inner(current);
			inner.Parse(&stream);
			// Without this the children of the include tag would go to this handler as well.
			// Returning the current element then makes them join the host too.
			parser->PushDefaultHandler();
			return current;
		}
		bool ElementEnd(RC::XMLParser*, const RC::String&) override { return true; }
		bool ElementData(RC::XMLParser*, const RC::String&) override { return true; }
	};
	auto* include = new Include;
	include->part = "<div id=\"included\"/>";
	RC::XMLParser::RegisterNodeHandler("include", include);

	struct Custom : RC::Element {
		using RC::Element::Element;
	};
	auto* instancer = new RC::ElementInstancerGeneric<Custom>;
	RC::Factory::RegisterElementInstancer("ani", instancer);
	// Gives up the test's own reference. The registration keeps the instancer alive, as it is
	// still needed when the document loads.
	instancer->RemoveReference();

	auto* doc = Load("<rml><body><div id=\"host\"><include src=\"part.rml\"><span id=\"inside\"/></include></div>\n"
					 "<include/><ani id=\"a\"/></body></rml>");
	RC::Element* host = ById(doc, "host");
	// The included part comes first, because ElementStart parses it completely before the tag's
	// own content is read.
	ASSERT_EQ(host->GetNumChildren(), 2);
	EXPECT_EQ(host->GetChild(0)->GetId(), "included");
	EXPECT_EQ(host->GetChild(1)->GetId(), "inside");
	EXPECT_NE(dynamic_cast<Custom*>(ById(doc, "a")), nullptr);
	EXPECT_EQ(system.Errors(":2: 'include' requires a 'src' attribute!"), 1) << system.All();
}

TEST_F(RocketMarkupTest, PluginsSeeEveryElementAndUserValuesLiveWithTheirElement)
{
	struct Watch : RC::Plugin {
		std::vector<std::string> created;
		int destroyed = 0;
		void OnElementCreate(RC::Element* e) override { created.push_back(e->GetTagName()); }
		void OnElementDestroy(RC::Element*) override { ++destroyed; }
	} watch;
	RC::RegisterPlugin(&watch);
	auto* doc = Load("<rml><body><div><p>x</p></div><img/></body></rml>");
	// Parents come before their children, and text nodes count as elements. The rml tag itself
	// makes none.
	std::vector<std::string> expected = {"body", "div", "p", "#text", "img"};
	EXPECT_EQ(watch.created, expected);

	// Static because a member function of a local class cannot use the automatic variables of the
	// function around it.
	static int released = 0;
	struct Value : RC::ValueReference {
		~Value() override { ++released; }
	};
	doc->PutUserValue("document_lua_environment", new Value);
	EXPECT_NE(doc->GetUserValue("document_lua_environment"), nullptr);
	EXPECT_EQ(doc->GetUserValue("other"), nullptr);
	doc->PutUserValue("document_lua_environment", new Value); // replacing releases the old one
	EXPECT_EQ(released, 1);
	context->UnloadDocument(doc);
	context->Update();
	// One value was released by the replacement and the second goes with its document, once the
	// unload and an Update have run.
	EXPECT_EQ(released, 2);
	EXPECT_EQ(watch.destroyed, 5);
	RC::Shutdown(); // the plug-in is a local: the library must be done with it here
}

TEST_F(RocketMarkupTest, DocumentCodeReachesTheScriptHooks)
{
	// Registered for the body tag, this class becomes the document itself, and its LoadScript
	// records the code instead of running it.
	struct Doc : RC::ElementDocument {
		using RC::ElementDocument::ElementDocument;
		std::vector<std::pair<std::string, int>> scripts;
		void LoadScript(const RC::String& code, const RC::String&, int line) override { scripts.push_back({code, line}); }
	};
	auto* instancer = new RC::ElementInstancerGeneric<Doc>;
	RC::Factory::RegisterElementInstancer("body", instancer);
	instancer->RemoveReference();
	struct Listener : RC::EventListener {
		std::string code;
		// Points at the counter in the instancer, so the count does not depend on the listener's
		// lifetime.
		int* runs;
		void ProcessEvent(RC::Event&) override { ++*runs; }
	};
	struct Instancer : RC::EventListenerInstancer {
		int runs = 0;
		std::vector<std::string> codes;
		RC::EventListener* InstanceEventListener(const RC::String& value, RC::Element*) override
		{
			codes.push_back(value);
			auto* l = new Listener;
			l->code = value;
			l->runs = &runs;
			return l;
		}
	};
	auto* listeners = new Instancer;
	RC::Factory::RegisterEventListenerInstancer(listeners);
	listeners->RemoveReference();

	Write("lib.lua", "x = 1");
	auto* doc = dynamic_cast<Doc*>(Load("<rml><head>\n<script src=\"lib.lua\"></script>\n<script>if a < b then f() end</script>"
										"</head><body><button id=\"b\" onclick=\"UI.go()\">Go</button></body></rml>"));
	ASSERT_NE(doc, nullptr);
	ASSERT_EQ(doc->scripts.size(), 2u);
	EXPECT_EQ(doc->scripts[0].first, "x = 1");
	// The bare '<' survives: script content is taken as raw text and not read as markup.
	EXPECT_EQ(doc->scripts[1].first, "if a < b then f() end");
	EXPECT_EQ(doc->scripts[1].second, 3);
	EXPECT_EQ(listeners->codes, std::vector<std::string>{"UI.go()"});
	ById(doc, "b")->Click();
	EXPECT_EQ(listeners->runs, 1);

	struct Hook : RC::Lua::LuaSystemInterface {
		RC::Element* seen = nullptr;
		// The counter lives in the test, since the hook is handed over to the interpreter.
		int* calls;
		void PrepareFunction(lua_State*, int, RC::Element* e) override
		{
			seen = e;
			++*calls;
		}
		void ReportError(lua_State*, const char*) override {}
		int ErrorHandler(lua_State*) override { return 0; }
	};
	int calls = 0;
	auto* hook = new Hook;
	hook->calls = &calls;
	RC::Lua::Interpreter::PrepareFunction(1, doc); // no interpreter yet: nothing to call
	EXPECT_EQ(calls, 0);
	lua_State* L = luaL_newstate();
	RC::Lua::Interpreter::Initialise(L, hook);
	// The Lua stack is empty and index 1 names no value. That does no harm here, because this hook
	// only records the element.
	RC::Lua::Interpreter::PrepareFunction(1, ById(doc, "b"));
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(hook->seen, ById(doc, "b"));
	// The interpreter lets go of the state before the test closes it, the same order as in the Lua
	// fixture's TearDown.
	RC::Lua::Interpreter::Shutdown(false);
	lua_close(L);
}

TEST_F(RocketMarkupTest, InnerMarkupRoundTrips)
{
	auto* doc = Load("<rml><body><div id=\"d\"></div></body></rml>");
	RC::Element* d = ById(doc, "d");
	d->SetInnerRML("<p class=\"x\">a &amp; b</p><br/>");
	RC::String out;
	d->GetInnerRML(out);
	// The entity is decoded on reading and must be encoded again on writing, or the output would
	// not parse back to the same text.
	EXPECT_EQ(out, "<p class=\"x\">a &amp; b</p><br/>");
	// An address lists the element first and then its ancestors, with an id after '#' and a class
	// after a dot.
	EXPECT_EQ(d->GetAddress(), "div#d < body");
	EXPECT_EQ(d->GetFirstChild()->GetAddress(), "p.x < div#d < body");
}

// Seeded mutations of a document and its sheet: the readers report and go on, never crash.
TEST_F(RocketMarkupTest, FuzzedDocumentsAndSheetsLoad)
{
	const std::string rml = R"(<rml><head><title>T</title><link type="text/rcss" href="f.rcss"/>
<style>div.a > p:hover { color: #ff0; margin: 1px 2px; } #b { width: 50%; overflow: auto; }</style></head>
<body><div class="a" style="padding: 2px; border: 1px red"><p id="b">Hello &amp; <span>world</span></p>
<img src="x.png"/><div style="position: absolute; right: 0">abs</div></div></body></rml>)";
	const std::string rcss = "body { display: block; font-size: 14px; }\n"
							 "div { display: block; background-decorator: image; background-src: x.png; }\n"
							 "p, span { display: inline-block; max-width: 100px; }\n@media x { a { b: c; } }\n";
	std::mt19937 rng(80);
	// The zero byte in the middle is one of the choices. sizeof counts past it, where strlen would
	// stop, and the - 1 below leaves out only the terminator.
	const char noise[] = "<>/&;:{}#.\"'= \n\0xz9%-";
	for (int round = 0; round < 300; ++round) {
		std::string a = rml, b = rcss;
		for (std::string* s : {&a, &b}) {
			int edits = 1 + rng() % 8;
			// An empty string would make the remainder below a division by zero, so editing stops
			// there.
			for (int e = 0; e < edits && !s->empty(); ++e) {
				size_t at = rng() % s->size();
				switch (rng() % 3) {
				case 0: (*s)[at] = noise[rng() % (sizeof(noise) - 1)]; break;
				case 1: s->erase(at, 1 + rng() % 6); break;
				default: s->insert(at, s->substr(rng() % s->size(), rng() % 12)); break;
				}
			}
		}
		Write("f.rcss", b);
		// Each round uses the same sheet name, so a cached copy would hide the new edits.
		RC::Factory::ClearStyleSheetCache();
		RC::ElementDocument* doc = context->LoadDocument(Write("f.rml", a));
		if (doc) {
			doc->Show();
			context->Update();
			context->ProcessMouseMove(rng() % 1024, rng() % 768, 0);
			context->Render();
			context->UnloadDocument(doc);
		}
		context->Update();
	}
	// The loop has no checks of its own: getting here without a crash is the result.
	SUCCEED();
}

} // namespace rocket_test
