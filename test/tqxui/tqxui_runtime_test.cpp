// The document UI runtime over a temporary game folder: start-up in and out of Unicode text mode,
// the file, system and Lua hooks, the engine's elements, decorators, include node and sounds.

#include "tqxui/tqxui_fixture.h"

#include "gamesnd/gamesnd.h"
#include "libs/rocket/Rocket/Lua.h"
#include "menuui/mainhall.h"
#include "tqxui/RocketRenderingInterface.h"
#include "tqxui/SoundPlugin.h"
#include "tqxui/elements.h"
#include "tqxui/input.h"
#include "tqxui/interfaces.h"
#include "utils/base64.h"

#include <zlib.h>

#include <cmath>
#include <limits>
#include <random>

namespace tqxui_test {
namespace {

namespace RC = Rocket::Core;

// Runs the document runtime over files that each test writes into a temporary folder, then checks
// documents, recorded warnings, script errors and the log. The usual path is start_with_context(),
// then load(), which writes the markup, loads it, shows it and updates the layout, so elements can
// be examined or clicked at once. Other tests call the runtime's path, texture, sound and input
// functions directly. Derived fixtures and recorders replace the sound table, the sound output or
// the renderer, so that effects can be compared as numbers.
class TqxuiRuntime : public TqxuiTest {
  protected:
	RC::Context* context = nullptr;

	// Must run before load(), which uses the context. A failed ASSERT leaves only this helper and
	// not the calling test.
	void start_with_context(int w = 400, int h = 300)
	{
		start();
		ASSERT_TRUE(tqxui::isInitialized());
		context = RC::CreateContext("test", RC::Vector2i(w, h));
		ASSERT_NE(context, nullptr);
	}
	RC::ElementDocument* load(const std::string& name, const std::string& rml)
	{
		write("data/interface/" + name, rml);
		RC::ElementDocument* doc = context->LoadDocument("data/interface/" + name);
		// A refused document comes back as null for the caller to check; it is neither shown nor
		// updated.
		if (doc != nullptr) {
			doc->Show();
			context->Update();
		}
		return doc;
	}
};

TEST_F(TqxuiRuntime, WithoutUnicodeModeOnlyTheNoteIsLogged)
{
	// With a font in place, a count of zero faces shows that loading was skipped and not that the
	// folder was empty.
	copy_font("a.ttf");
	// SetUp() has switched the mode on, so it has to be switched off between SetUp() and start().
	Unicode_text_mode = false;
	start();
	EXPECT_FALSE(tqxui::isInitialized());
	EXPECT_EQ(count(log(), "NOTE: libRocket is disabled since unicode text mode is not enabled!"), 1);
	EXPECT_EQ(RC::FontDatabase::GetNumFaces(), 0);
	EXPECT_EQ(lua_string("tostring(ui.enableInput(nil))"), "false");
	EXPECT_EQ(script_errors("Parameter 1 is not a valid context handle!"), 1);
	// The offset is only stored.
	EXPECT_EQ(lua_string("tostring(ui.setOffset(3, 4))"), "true");
	EXPECT_EQ(tqxui::getOffset().x, 3.0f);
}

TEST_F(TqxuiRuntime, StartUpLoadsEveryFontOfTheFontsFolder)
{
	// All three are copies of one system font. The expected count of 3 therefore shows that faces
	// are counted per file, that both extensions are taken and that the text file is passed over.
	copy_font("one.ttf");
	copy_font("two.ttf");
	copy_font("three.otf");
	write("data/fonts/readme.txt", "not a font");
	start();
	ASSERT_TRUE(tqxui::isInitialized());
	EXPECT_EQ(RC::FontDatabase::GetNumFaces(), 3);
	EXPECT_NE(lua_string("type(rocket)"), "nil");
	// Shut down and started again in one run: nothing is left from the first start.
	stop();
	start();
	// Fonts left over from the first start would make this 6.
	EXPECT_EQ(RC::FontDatabase::GetNumFaces(), 3);
}

TEST_F(TqxuiRuntime, PathRuleMapsLibraryPathsOntoPathTypes)
{
	start();
	// A folder prefix selects the path type and is removed from the name, and a bare name may be
	// found anywhere. Backslashes and a trailing slash are corrected with a warning. In
	// "data/interface/" the last part is then taken as a file name inside data. A folder that does
	// not begin at data is refused without a warning.
	struct Case {
		const char* path;
		bool ok;
		const char* name;
		int type;
		const char* warning;
	} cases[] = {
	    {"data/interface/doc.rml", true, "doc.rml", CF_TYPE_INTERFACE, nullptr},
	    {"doc.rml", true, "doc.rml", CF_TYPE_ANY, nullptr},
	    {"data\\interface\\doc.rml", true, "doc.rml", CF_TYPE_INTERFACE, "contains the invalid character '\\'"},
	    {"data/interface/", true, "interface", CF_TYPE_DATA, "has trailing slashes"},
	    {"interface/doc.rml", false, "", 0, nullptr},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.path);
		// The fixture collects warnings for the whole test, so each row starts from an empty list
		// to make its count exact.
		warnings.clear();
		TQX_string name;
		// Starts from an odd value so that an accepted path whose type was never filled in is
		// noticed.
		int type = -99;
		EXPECT_EQ(tqxui::RocketFileInterface::getCFilePath(c.path, name, type), c.ok);
		if (c.ok) {
			EXPECT_EQ(name, c.name);
			EXPECT_EQ(type, c.type);
		}
		EXPECT_EQ(warnings.size(), c.warning ? 1u : 0u);
		if (c.warning) {
			EXPECT_EQ(warned(c.warning), 1);
		}
	}
}

TEST_F(TqxuiRuntime, BackslashDocumentPathWarnsAndLoads)
{
	start_with_context();
	// The file is written with forward slashes and requested with backslashes, so it can load only
	// if the path is converted.
	write("data/interface/slashes.rml", "<rml><body><div id=\"here\"/></body></rml>");
	RC::ElementDocument* doc = context->LoadDocument("data\\interface\\slashes.rml");
	ASSERT_NE(doc, nullptr);
	EXPECT_NE(doc->GetElementById("here"), nullptr);
	EXPECT_EQ(warned("contains the invalid character"), 1);
}

TEST_F(TqxuiRuntime, LibraryMessagesGoToTheMatchingReport)
{
	start();
	auto system = RC::GetSystemInterface();
	ASSERT_NE(system, nullptr);
	struct Case {
		RC::Log::Type type;
		const char* warning; // null: debug log only
		const char* logged;
	} cases[] = {
	    {RC::Log::LT_INFO, nullptr, "libRocket message: info text"},
	    {RC::Log::LT_DEBUG, nullptr, "libRocket message: info text"},
	    {RC::Log::LT_WARNING, "libRocket warning: info text", nullptr},
	    {RC::Log::LT_ERROR, "libRocket error: info text", nullptr},
	};
	for (const auto& c : cases) {
		warnings.clear();
		outwnd_clear_log_history();
		EXPECT_FALSE(system->LogMessage(c.type, "info text"));
		// Where no warning is expected, the search is for the bare message text and must find
		// nothing.
		EXPECT_EQ(warned(c.warning ? c.warning : "info text"), c.warning ? 1 : 0);
		if (c.logged) {
			EXPECT_EQ(count(log(), c.logged), 1);
		}
	}
}

TEST_F(TqxuiRuntime, EachDocumentKeepsItsOwnGlobalsAndSeesTheEngines)
{
	start_with_context();
	// Both documents come from this format text and differ only in the first value of x. It passes
	// through snprintf, so a literal percent sign in the markup would have to be doubled.
	const char* doc_text = "<rml><body><div id=\"b\" onclick=\"x = x .. '!'; document:SetAttribute('x', x); "
	                       "document:SetAttribute('engine', tostring(ba ~= nil))\"/>"
	                       "<script>x = '%s'</script></body></rml>";
	char a_text[512], b_text[512];
	std::snprintf(a_text, sizeof(a_text), doc_text, "a");
	std::snprintf(b_text, sizeof(b_text), doc_text, "b");
	RC::ElementDocument* a = load("a.rml", a_text);
	RC::ElementDocument* b = load("b.rml", b_text);
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	// The clicks alternate to show that the two values do not mix: a goes to "a!" and then "a!!",
	// while b gets a single "b!".
	a->GetElementById("b")->Click();
	b->GetElementById("b")->Click();
	a->GetElementById("b")->Click();
	EXPECT_EQ(a->GetAttribute("x"), "a!!");
	EXPECT_EQ(b->GetAttribute("x"), "b!");
	EXPECT_EQ(a->GetAttribute("engine"), "true");
	// The documents' x must not show up among the engine's globals.
	EXPECT_EQ(lua_string("tostring(x)"), "nil");
	// Code without an element runs in the globals.
	EXPECT_TRUE(RC::Lua::Interpreter::DoString("shared_value = 7", "test"));
	EXPECT_EQ(lua_string("tostring(shared_value)"), "7");
}

TEST_F(TqxuiRuntime, IncludePastesFilesAndStopsLoops)
{
	start_with_context();
	write("data/interface/part.rml", "<div id=\"from_part\"/>");
	// The first include pastes one looped div; the nested include of the same file is then
	// refused, which gives the count of 1 below.
	write("data/interface/loop.rml", "<div class=\"looped\"/><include src=\"data/interface/loop.rml\"/>");
	// The missing file and the include without a source stand before the last div, so finding that
	// div shows that neither stops the parsing.
	RC::ElementDocument* doc = load("inc.rml", "<rml><body>"
	                                           "<div id=\"before\"/>"
	                                           "<include src=\"data/interface/part.rml\"/>"
	                                           "<include src=\"data/interface/nothere.rml\"/>"
	                                           "<include src=\"data/interface/loop.rml\"/>"
	                                           "<include/>"
	                                           "<div id=\"after\"/>"
	                                           "</body></rml>");
	ASSERT_NE(doc, nullptr);
	EXPECT_NE(doc->GetElementById("before"), nullptr);
	EXPECT_NE(doc->GetElementById("from_part"), nullptr);
	EXPECT_NE(doc->GetElementById("after"), nullptr);
	std::vector<RC::Element*> looped;
	doc->GetElementsByTagName(looped, "div");
	int loops = 0;
	for (auto e : looped) {
		loops += e->IsClassSet("looped") ? 1 : 0;
	}
	EXPECT_EQ(loops, 1);
	EXPECT_EQ(warned("Failed to open file 'data/interface/nothere.rml'!"), 1);
	EXPECT_EQ(warned("'include' requires a 'src' attribute!"), 1);
	EXPECT_EQ(warned("includes itself"), 1);
}

TEST_F(TqxuiRuntime, AniCoordsAreCheckedAndSizeTheElement)
{
	start_with_context();
	// The values are left, top, right and bottom. The first element has only three, and the third
	// has its right edge at 2, left of its left edge at 5, so each gives one warning.
	RC::ElementDocument* doc = load("ani.rml", "<rml><body><ani id=\"a\" coords=\"1,2,3\"/>"
	                                           "<ani id=\"b\" coords=\"4,4,20,12\" width=\"100\"/>"
	                                           "<ani id=\"c\" coords=\"5,0,2,8\"/>"
	                                           "<ani id=\"d\" coords=\"3,0,3,8\"/></body></rml>");
	ASSERT_NE(doc, nullptr);
	EXPECT_EQ(warned("coords requires 4 values, found 3."), 1);
	EXPECT_EQ(warned("invalid coordinate values specified."), 1);
	// The casts are unchecked and rely on the ani tag creating this class.
	auto a = static_cast<tqxui::elements::AnimationElement*>(doc->GetElementById("a"));
	auto b = static_cast<tqxui::elements::AnimationElement*>(doc->GetElementById("b"));
	auto d = static_cast<tqxui::elements::AnimationElement*>(doc->GetElementById("d"));
	EXPECT_FALSE(a->usingCoords());
	EXPECT_TRUE(b->usingCoords());
	RC::Vector2f size;
	ASSERT_TRUE(b->GetIntrinsicDimensions(size));
	// The width attribute wins over the 20 - 4 = 16 from the coordinates, while the height still
	// comes from them: 12 - 4 = 8.
	EXPECT_EQ(size.x, 100.0f);
	EXPECT_EQ(size.y, 8.0f);
	ASSERT_TRUE(d->GetIntrinsicDimensions(size));
	EXPECT_EQ(size.x, 0.0f) << "right equal to left is a zero-width strip";
	// Removing the attribute takes effect at once, without an update of the context.
	b->RemoveAttribute("coords");
	EXPECT_FALSE(b->usingCoords());
}

// A PNG signature and header chunk of the given size, without image data.
std::string png_header(uint32_t w, uint32_t h)
{
	std::string bytes("\x89PNG\r\n\x1a\n", 8);
	// PNG stores numbers with the highest byte first, so 65536 becomes 00 01 00 00.
	auto be32 = [](std::string& s, uint32_t v) {
		for (int shift = 24; shift >= 0; shift -= 8)
			s.push_back(static_cast<char>((v >> shift) & 0xFF));
	};
	std::string chunk = "IHDR";
	be32(chunk, w);
	be32(chunk, h);
	// The length is given because the text contains zero bytes, and a plain literal would end at
	// the first one.
	chunk += std::string("\x08\x06\x00\x00\x00", 5);
	// The length covers the data alone, 4 + 4 + 5 = 13 bytes, while the checksum below also covers
	// the four letters of the chunk name.
	be32(bytes, 13);
	bytes += chunk;
	be32(bytes, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
	// A chunk without data still has a length, here 0, and a checksum over its name.
	for (const char* empty : {"IDAT", "IEND"}) {
		be32(bytes, 0);
		bytes += empty;
		be32(bytes, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(empty), 4)));
	}
	return bytes;
}

TEST_F(TqxuiRuntime, TextureSourcesFromDocumentsAreRefusedSafely)
{
	start();
	tqxui::RocketRenderingInterface ri;
	RC::TextureHandle handle = 0;
	RC::Vector2i dims;
	// 65536 x 65536 is 2 to the power of 32, one more than a 32-bit product can hold. The refusal
	// has to come from the size in the header, since there is no image data.
	const std::string header = png_header(65536, 65536);
	const std::string huge = "data:image/png;base64," +
	                         base64_encode(reinterpret_cast<const unsigned char*>(header.data()),
	                                       static_cast<unsigned>(header.size()));
	EXPECT_FALSE(ri.LoadTexture(handle, dims, huge));
	EXPECT_EQ(warned("Inline PNG image of 65536 x 65536 pixels refused"), 1);
	// These are a handle with trailing junk, a negative one, an empty one, an unsupported image
	// type and data that is not base64.
	for (const char* source : {"data:image/bmpman,12345junk", "data:image/bmpman,-7", "data:image/bmpman,",
	                           "data:image/gif;base64,AAAA", "data:image/png;base64,notbase64"}) {
		SCOPED_TRACE(source);
		EXPECT_FALSE(ri.LoadTexture(handle, dims, source));
	}
	EXPECT_FALSE(ri.LoadTexture(handle, dims, "interface/missing.png")) << "no path type has that folder";
}

// Decorators draw through the context's render interface; this one keeps each draw's quads.
struct QuadRecorder : RC::RenderInterface {
	std::vector<std::vector<RC::Vertex>> draws;
	void RenderGeometry(RC::Vertex* v, int nv, int*, int, RC::TextureHandle, const RC::Vector2f&) override
	{
		// Copies the vertices, since the pointer is only an argument of this call and the checks
		// run after rendering.
		draws.emplace_back(v, v + nv);
	}
	void EnableScissorRegion(bool) override {}
	void SetScissorRegion(int, int, int, int) override {}
	// Quad widths (x extent of each group of four vertices) of one draw.
	std::vector<float> widths(size_t draw) const
	{
		// Relies on the second vertex of a quad lying to the right of the first. An incomplete
		// group at the end is left out, and the draw index must exist.
		std::vector<float> w;
		for (size_t i = 0; i + 3 < draws[draw].size(); i += 4)
			w.push_back(draws[draw][i + 1].position.x - draws[draw][i].position.x);
		return w;
	}
};

TEST_F(TqxuiRuntime, DecoratorsDrawTheirQuads)
{
	start();
	QuadRecorder recorder;
	// This context gets its own render interface, so its drawing lands in the recorder instead of
	// the runtime's renderer.
	context = RC::CreateContext("quads", RC::Vector2i(300, 200), &recorder);
	ASSERT_NE(context, nullptr);
	// The div is 12 pixels wide. Solid pieces of 5 leave 12 - 5 - 5 = 2 for the last. Dots of 2
	// with gaps of 3 start at 0, 5 and 10, so three fit. Zero length with zero space would never
	// move forward, and the expected result is no quads at all.
	struct Case {
		const char* style;
		std::vector<float> widths;
	} cases[] = {
	    {"underline-decorator: underline; underline-style: solid;", {5, 5, 2}},
	    {"underline-decorator: underline; underline-style: dotted; underline-thickness: 2; underline-space: 3;",
	     {2, 2, 2}},
	    {"underline-decorator: underline; underline-style: dashed; underline-length: 0; underline-space: 0;", {}},
	};
	int n = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.style);
		recorder.draws.clear();
		const std::string rml = "<rml><head><style>div { display: block; width: 12px; height: 20px; " +
		                        std::string(c.style) + " }</style></head><body><div/></body></rml>";
		write("data/interface/deco" + std::to_string(n) + ".rml", rml);
		// The counter moves on only here, after the file was written, so writing and loading use
		// the same name.
		RC::ElementDocument* doc = context->LoadDocument("data/interface/deco" + std::to_string(n++) + ".rml");
		ASSERT_NE(doc, nullptr);
		doc->Show();
		context->Update();
		context->Render();
		std::vector<float> widths;
		// Takes the first draw that is not empty and consists of whole quads. If there is none the
		// list stays empty, which is what the last row expects.
		for (size_t d = 0; d < recorder.draws.size(); ++d)
			if (recorder.draws[d].size() % 4 == 0 && !recorder.draws[d].empty() && widths.empty())
				widths = recorder.widths(d);
		EXPECT_EQ(widths, c.widths);
		// A document left in the context would be drawn again in the next row and be picked up
		// first.
		context->UnloadDocument(doc);
	}

	recorder.draws.clear();
	write("data/interface/corners.rml", "<rml><head><style>div { display: block; width: 100px; height: 50px; "
	                                    "corners-decorator: corner-borders; }</style></head><body><div/></body></rml>");
	RC::ElementDocument* doc = context->LoadDocument("data/interface/corners.rml");
	ASSERT_NE(doc, nullptr);
	doc->Show();
	context->Update();
	context->Render();
	ASSERT_FALSE(recorder.draws.empty());
	const auto& v = recorder.draws.back();
	// 32 vertices are eight quads of four, two strokes for each of the four corners.
	ASSERT_EQ(v.size(), 32u) << "eight strokes";
	// Vertices are in context coordinates, so the element's content origin is subtracted before
	// comparing.
	const RC::Vector2f origin = doc->GetFirstChild()->GetAbsoluteOffset(RC::Box::CONTENT);
	// The first stroke runs right from (1, 1): 2 pixels wide about y = 1.
	EXPECT_FLOAT_EQ(v[0].position.x - origin.x, 1.0f);
	// In these quads the second vertex lies below the first and the third is diagonally opposite,
	// unlike the underline quads. The vertical step is thus the thickness of 2, and the step to
	// the third vertex gives the length of 10.
	EXPECT_FLOAT_EQ(v[1].position.y - v[0].position.y, 2.0f);
	EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 10.0f);
}

// Replaces the engine's interface sounds with three named entries and records what would be
// played. The position in the table is the id, so snd_a is 0, snd_b is 1 and snd_c is 2 in the
// expectations. The table is global and is put back afterwards.
class TqxuiSounds : public TqxuiRuntime {
  protected:
	std::vector<int> played;
	TQX_vector<game_snd> saved;

	void SetUp() override
	{
		TqxuiRuntime::SetUp();
		saved = Snds_iface;
		Snds_iface.clear();
		for (const char* name : {"snd_a", "snd_b", "snd_c"}) {
			game_snd s;
			s.name = name;
			Snds_iface.push_back(s);
		}
		tqxui::SoundPlugin::setPlayHook([this](interface_snd_id id) { played.push_back(id.value); });
	}
	void TearDown() override
	{
		// The hook captures this fixture, so it is removed before the object goes away.
		tqxui::SoundPlugin::setPlayHook(nullptr);
		TqxuiRuntime::TearDown();
		// Restored only after the runtime has shut down, so the runtime never sees the table
		// change under it.
		Snds_iface = saved;
	}
};

TEST_F(TqxuiSounds, SoundValuesParseOrNameTheirFault)
{
	// A value is a list separated by commas, with at most one default sound and further sounds
	// that each name a state in parentheses. A default is optional, as the second row shows. Error
	// texts are compared in full, so a change of wording has to be made here too.
	struct Case {
		const char* value;
		const char* error; // null: parses
	} cases[] = {
	    {"snd_a, (hot) snd_b", nullptr},
	    {"(hot) snd_b, (cold) snd_c", nullptr},
	    {")hot( snd_b", "')' appeared before '('!"},
	    {"snd_a, snd_b", "Multiple default sounds specified!"},
	    {"nope", "Default sound has an invalid name!"},
	    {"-1", "Default sound has an invalid name!"},
	    {"hot) snd_b", "Could not find both '(' and ')' for state sound!"},
	    {"() snd_b", "State name is empty!"},
	    {"(hot) nope", "Sound 'nope' for state 'hot' is invalid!"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.value);
		try {
			tqxui::parse_sound_value(c.value);
			// Reached only if nothing was thrown, so a row that expects an error fails here.
			EXPECT_EQ(c.error, nullptr);
		} catch (const std::runtime_error& e) {
			ASSERT_NE(c.error, nullptr) << e.what();
			EXPECT_STREQ(e.what(), c.error);
		}
	}
	// The default stands between two entries for the same state: its place in the list does not
	// matter, and the repeated state is no error.
	const auto def = tqxui::parse_sound_value("(hot) snd_b, snd_a, (hot) snd_c");
	EXPECT_EQ(def.default_id.value, 0);
	EXPECT_EQ(def.state_ids.at("hot").value, 1) << "a state named twice keeps its first sound";
}

TEST_F(TqxuiSounds, ClicksPlayTheChildsSoundThenEachAncestors)
{
	start_with_context();
	RC::ElementDocument* doc =
	    load("snd.rml", "<rml><head><style>"
	                    "#parent { display: block; click-sound: snd_c; mouseover-sound: snd_c; }"
	                    "#child { display: block; height: 10px; click-sound: snd_a, (hot) snd_b; mouseover-sound: snd_a; }"
	                    "#bad { click-sound: )hot( snd_b; }"
	                    "</style></head><body><div id=\"parent\"><div id=\"child\"/></div><div id=\"bad\"/></body></rml>");
	ASSERT_NE(doc, nullptr);
	// A property that fails to parse is reported in the log and the document still loads; the
	// element merely stays silent, as the click on it shows further down.
	EXPECT_EQ(count(log(), "libRocket: Failure to parse sound CSS property ')hot( snd_b': ')' appeared before '('!"),
	          1);
	RC::Element* child = doc->GetElementById("child");
	child->Click();
	// The child's default snd_a comes first and the parent's snd_c follows as the click travels
	// upwards. The child's hot sound needs that state to be named.
	EXPECT_EQ(played, (std::vector<int>{0, 2}));

	played.clear();
	child->DispatchEvent("mouseover", {});
	// The parent has a mouseover sound as well, so a 2 would appear here if this event were
	// treated like a click.
	EXPECT_EQ(played, (std::vector<int>{0})) << "mouseover plays only at its target";

	played.clear();
	doc->GetElementById("bad")->Click();
	EXPECT_TRUE(played.empty());

	auto plugin = tqxui::SoundPlugin::instance();
	ASSERT_NE(plugin, nullptr);
	played.clear();
	EXPECT_TRUE(plugin->PlayElementSound(child, "click", "hot"));
	EXPECT_FALSE(plugin->PlayElementSound(child, "click", "cold")) << "no fallback to the default";
	EXPECT_FALSE(plugin->PlayElementSound(child, "dblclick", ""));
	// Just the first of the three calls played something; the two that returned false left no
	// entry.
	EXPECT_EQ(played, (std::vector<int>{1}));
}

} // namespace
} // namespace tqxui_test

namespace tqxui_test {
namespace {

// Documents, includes and sound values as mods ship them, mutated: every one loads or is refused
// with a report, and drawing and clicking what loaded is safe.
TEST_F(TqxuiSounds, FuzzedDocumentsWithEngineMarkupLoad)
{
	start_with_context(320, 240);
	// The engine's own interface: "scrollingText" draws through nothing else.
	RC::Context* drawn = context;
	const std::string rml = R"(<rml><head><style>
div { display: block; width: 40px; height: 12px; click-sound: snd_a, (hot) snd_b; mouseover-sound: snd_c; }
#u { underline-decorator: underline; underline-style: dashed; underline-length: 3; underline-space: 2; }
#c { corner-decorator: corner-borders; corner-thickness: 2; corner-length-h: 5; }
</style></head><body><div id="u"><ani src="data:image/bmpman,0" coords="0,0,4,4" width="8"/></div>
<include src="data/interface/part.rml"/><div id="c"><scrollingText duration="0.5">text</scrollingText></div>
<ani src="data:image/png;base64,iVBORw0KGgo=" coords="1,2,3,4"/></body></rml>)";
	// The part includes itself, so every round that leaves the include tags intact also goes
	// through the loop check.
	const std::string part = "<div class=\"p\" style=\"scrollchange-sound: snd_b\"><include src=\"data/interface/part.rml\"/></div>";
	// A fixed seed makes a build repeat the same edits on each run, so a failing round can be
	// reproduced.
	std::mt19937 rng(82);
	// The escape \0 ends before the x, so the set contains a zero byte followed by the characters
	// x and 9. Taking sizeof minus one leaves out just the closing terminator.
	const char noise[] = "<>/&;:{}#.\"'=, ()\n\0x9%-\\";
	warnings.clear();
	for (int round = 0; round < 200; ++round) {
		std::string a = rml, b = part;
		for (std::string* s : {&a, &b}) {
			const int edits = 1 + rng() % 8;
			// Erasing can empty the text, and the modulo by its size below would then divide by
			// zero.
			for (int e = 0; e < edits && !s->empty(); ++e) {
				const size_t at = rng() % s->size();
				switch (rng() % 3) {
				case 0:
					(*s)[at] = noise[rng() % (sizeof(noise) - 1)];
					break;
				case 1:
					// Removes up to six characters; erase() stops at the end of the text by
					// itself.
					s->erase(at, 1 + rng() % 6);
					break;
				default:
					// Copies up to 11 characters from elsewhere in the text, which repeats tags,
					// quotes and brackets in odd places.
					s->insert(at, s->substr(rng() % s->size(), rng() % 12));
					break;
				}
			}
		}
		write("data/interface/part.rml", b);
		write("data/interface/fuzz.rml", a);
		// Makes each round parse its changed styles afresh instead of using a cached sheet from an
		// earlier round.
		RC::Factory::ClearStyleSheetCache();
		RC::ElementDocument* doc = drawn->LoadDocument("data/interface/fuzz.rml");
		// A null is an accepted outcome, since a damaged document may be refused.
		if (doc != nullptr) {
			doc->Show();
			drawn->Update();
			drawn->Render();
			drawn->ProcessMouseMove(rng() % 320, rng() % 240, 0);
			drawn->ProcessMouseButtonDown(0, 0);
			drawn->ProcessMouseButtonUp(0, 0);
			// Keeps the context from filling up with the documents of 200 rounds.
			drawn->UnloadDocument(doc);
		}
		std::string value = "snd_a, (hot) snd_b, (cold)snd_c";
		for (int e = 0; e < 4; ++e)
			value[rng() % value.size()] = noise[rng() % (sizeof(noise) - 1)];
		// A runtime_error is the normal way to refuse a value. An exception of another type is not
		// caught here and fails the test.
		try {
			tqxui::parse_sound_value(value);
		} catch (const std::runtime_error&) {
		}
	}
	// There is no value to compare; getting through every round without a crash or a hang is the
	// result.
	SUCCEED();
}

} // namespace
} // namespace tqxui_test

namespace tqxui_test {
namespace {

// Checks plain translation functions, so it needs neither the fixture nor a started runtime.
TEST(TqxuiInput, KeysModifiersButtonsAndTextTranslate)
{
	namespace KI = Rocket::Core::Input;
	// Letters, digits, function keys and keypad digits are tested at both ends of their ranges.
	// F16 lies just past the last supported function key and, like other keys without a
	// counterpart, gives the unknown key.
	const std::pair<SDL_Keycode, KI::KeyIdentifier> keys[] = {
	    {SDLK_a, KI::KI_A},           {SDLK_z, KI::KI_Z},           {SDLK_0, KI::KI_0},
	    {SDLK_9, KI::KI_9},           {SDLK_F1, KI::KI_F1},         {SDLK_F15, KI::KI_F15},
	    {SDLK_KP_0, KI::KI_NUMPAD0},  {SDLK_KP_9, KI::KI_NUMPAD9},  {SDLK_QUOTE, KI::KI_OEM_7},
	    {SDLK_BACKSLASH, KI::KI_OEM_5}, {SDLK_PAGEUP, KI::KI_PRIOR}, {SDLK_KP_ENTER, KI::KI_NUMPADENTER},
	    {SDLK_BACKQUOTE, KI::KI_UNKNOWN}, {SDLK_SCROLLLOCK, KI::KI_UNKNOWN}, {SDLK_F16, KI::KI_UNKNOWN},
	    {SDLK_LGUI, KI::KI_UNKNOWN},
	};
	for (const auto& [sdl, rocket] : keys) {
		EXPECT_EQ(tqxui::input::translateKey(sdl), rocket) << SDL_GetKeyName(sdl);
	}
	// The left and right keys count as the same modifier. Scroll lock is passed as a separate flag
	// and is not taken from the SDL state.
	EXPECT_EQ(tqxui::input::modifier_state_of(static_cast<SDL_Keymod>(KMOD_RCTRL | KMOD_LSHIFT | KMOD_NUM), true),
	          KI::KM_CTRL | KI::KM_SHIFT | KI::KM_NUMLOCK | KI::KM_SCROLLLOCK);
	EXPECT_EQ(tqxui::input::modifier_state_of(static_cast<SDL_Keymod>(KMOD_RALT | KMOD_LGUI | KMOD_CAPS), false),
	          KI::KM_ALT | KI::KM_META | KI::KM_CAPSLOCK);
	// SDL numbers the middle button 2 and the right one 3, but the library expects 2 and 1, so
	// subtracting one is not enough. An unknown button gives -1.
	const int buttons[][2] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_RIGHT, 1},
	                          {SDL_BUTTON_X1, 3},   {SDL_BUTTON_X2, 4},     {6, -1}};
	for (const auto& b : buttons) {
		EXPECT_EQ(tqxui::input::translate_mouse_button(b[0]), b[1]);
	}
	// The two bytes C3 A9 form one character: 3 shifted left by six bits is C0, and with the low
	// bits 29 this makes E9.
	EXPECT_EQ(tqxui::input::decode_text("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
	// The four bytes give a single replacement character, and decoding carries on with the
	// exclamation mark.
	EXPECT_EQ(tqxui::input::decode_text("\xF0\x9F\x98\x80!"), (std::vector<uint32_t>{0xFFFD, '!'}))
	    << "outside the Basic Multilingual Plane";
	EXPECT_EQ(tqxui::input::decode_text("\xC3"), (std::vector<uint32_t>{0xFFFD})) << "cut short";
	EXPECT_TRUE(tqxui::input::decode_text("").empty());
}

} // namespace
} // namespace tqxui_test

namespace tqxui_test {
namespace {

TEST_F(TqxuiRuntime, ScrollingTextRevealsFromTheParentsLeftAndRestartsOnNewContent)
{
	start_with_context();
	RC::ElementDocument* doc =
	    load("scroll.rml", "<rml><body><div style=\"display: block; width: 300px;\">"
	                       "<scrollingText id=\"s\" duration=\"3\">text</scrollingText></div></body></rml>");
	ASSERT_NE(doc, nullptr);
	// The cast is unchecked, so the null check below rules out a missing element but not one of
	// another class.
	auto s = static_cast<tqxui::elements::ScrollingTextElement*>(doc->GetElementById("s"));
	ASSERT_NE(s, nullptr);
	EXPECT_EQ(s->getDuration(), 3.0f) << "the markup's duration is used from the first reveal";
	const float first = s->getAnimationStartTime();
	EXPECT_GE(first, 0.0f);
	auto ri = dynamic_cast<tqxui::RocketRenderingInterface*>(RC::GetRenderInterface());
	ASSERT_NE(ri, nullptr);
	// Called by hand in place of a real render: it hands the reveal edge to the render interface,
	// where the test reads it.
	s->OnBeforeRender();
	const float edge = ri->getHorizontalSwipeOffset();
	EXPECT_LT(edge, 300.0f) << "the reveal has only begun";
	// An edge of 0 also passes, so the check does not depend on how much time has gone by since
	// loading.
	EXPECT_EQ(std::fmod(edge, 15.0f), 0.0f) << "the edge moves in steps of 15 pixels";
	s->OnAfterRender();
	// Infinity means no limit. Without this reset, whatever is drawn after the element would be
	// cut at its edge as well.
	EXPECT_EQ(ri->getHorizontalSwipeOffset(), std::numeric_limits<float>::infinity());
	s->SetAttribute("duration", "not a number");
	// A duration that cannot be read leaves the previous one in force.
	EXPECT_EQ(s->getDuration(), 3.0f);
	s->AppendChild(new RC::Element("span"));
	// Equality is allowed, since the clock may not have moved on between the two starts.
	EXPECT_GE(s->getAnimationStartTime(), first);
}

} // namespace
} // namespace tqxui_test

namespace tqxui_test {
namespace {

// The UserInterface entries on contexts and elements that scripts made.
TEST_F(TqxuiSounds, UserInterfaceEntriesTakeScriptContextsAndElements)
{
	start();
	write("data/interface/lua.rml", "<rml><head><style>#e { click-sound: snd_a, (hot) snd_b; }</style></head>"
	                                "<body><div id=\"e\"/></body></rml>");
	// Both names are Lua globals, so the separate expressions below can use the same context and
	// document.
	ASSERT_TRUE(lua("ctx = rocket.CreateContext('lua', 100, 100); doc = ctx:LoadDocument('data/interface/lua.rml')"));
	EXPECT_EQ(lua_string("tostring(ui.playElementSound(doc:GetElementById('e'), 'click', 'hot'))"), "true");
	EXPECT_EQ(lua_string("tostring(ui.playElementSound(doc:GetElementById('e'), 'dblclick'))"), "false");
	EXPECT_EQ(lua_string("tostring(ui.playElementSound(ctx, 'click'))"), "false") << "a context is no element";
	EXPECT_EQ(played, (std::vector<int>{1}));

	EXPECT_EQ(lua_string("tostring(ui.enableInput(ctx))"), "true");
	EXPECT_NE(tqxui::getContext(), nullptr);
	// While a context has input, the main hall stops polling keys, so one key press is not acted
	// on twice.
	EXPECT_FALSE(Main_hall_poll_key);
	EXPECT_EQ(lua_string("tostring(ui.enableInput(doc))"), "false") << "a document is no context";
	EXPECT_EQ(script_errors("Parameter 1 is not a valid context handle!"), 1);
	ASSERT_TRUE(lua("ui.disableInput()"));
	EXPECT_EQ(tqxui::getContext(), nullptr);
	// Disabling input must undo both effects: the context is released and the main hall polls keys
	// again.
	EXPECT_TRUE(Main_hall_poll_key);
}

} // namespace
} // namespace tqxui_test
