/*
 * Checks documents whose body is placed inside an element of a separate template file. Tests write
 * window.rml, page.rml and usually their style sheets to the fixture's directory, load the page
 * through Reload and inspect the resulting tree. Parsed templates and style sheets stay cached
 * between loads, so a test that rewrites a file must clear the matching cache before the new text
 * counts. The last two tests feed in faulty templates and randomly damaged files.
 */
#include "libs/rocket/rocket_fixture.h"

#include <random>

namespace rocket_test {

class RocketTemplateTest : public RocketTest {
  protected:
	// The page's template attribute refers to the name given here, and the content attribute holds
	// the id of the element that receives the page's body.
	const std::string window = R"RML(<template name="window" content="content">
<head><link type="text/rcss" href="window.rcss"/></head>
<body><div id="frame"><h1 id="caption">Frame</h1><div id="content"></div></div></body>
</template>)RML";
	const std::string page = R"RML(<rml><head><link type="text/template" href="window.rml"/><link type="text/rcss" href="page.rcss"/></head>
<body id="page" template="window"><p id="inside">Hello</p></body></rml>)RML";

	// Loads a fresh copy of the page (with the caches as they are) and lays it out.
	RC::ElementDocument* Reload(RC::ElementDocument* old)
	{
		if (old)
			context->UnloadDocument(old);
		// Lets the context finish the unload before the same page is loaded again.
		context->Update();
		RC::ElementDocument* doc = context->LoadDocument((dir / "page.rml").string());
		// A failed load is passed on as null, so callers must check the result.
		if (doc)
			doc->Show();
		context->Update();
		return doc;
	}
	// Joins the text of direct children only; text inside nested elements is left out. Null gives
	// an empty string, so a missing element fails a comparison instead of crashing.
	static std::string TextOf(RC::Element* e)
	{
		std::string out;
		for (int i = 0; e && i < e->GetNumChildren(); ++i)
			if (e->GetChild(i)->IsText())
				out += static_cast<RC::ElementText*>(e->GetChild(i))->GetText();
		return out;
	}
};

TEST_F(RocketTemplateTest, TheBodyGoesIntoTheTemplatesContentElement)
{
	Write("window.rml", window);
	Write("window.rcss", "#caption { color: #00ff00; }\n");
	Write("page.rcss", "p { color: #0000ff; }\n");
	Write("page.rml", page);
	RC::ElementDocument* doc = Reload(nullptr);
	ASSERT_NE(doc, nullptr);
	RC::Element* inside = doc->GetElementById("inside");
	ASSERT_NE(inside, nullptr);
	EXPECT_EQ(inside->GetParentNode(), doc->GetElementById("content"));
	// The template's body does not become an element of its own: its children hang directly under
	// the document.
	EXPECT_EQ(doc->GetElementById("frame")->GetParentNode(), doc);
	EXPECT_EQ(doc->GetId(), "page");
	EXPECT_FALSE(doc->HasAttribute("template"));
	// Green comes from the sheet linked by the template and blue from the one linked by the page,
	// so both heads must have been merged.
	EXPECT_EQ(doc->GetElementById("caption")->GetProperty<RC::Colourb>("color"), RC::Colourb(0, 255, 0));
	EXPECT_EQ(inside->GetProperty<RC::Colourb>("color"), RC::Colourb(0, 0, 255));
	EXPECT_EQ(system.Errors(), 0) << system.All();
}

TEST_F(RocketTemplateTest, EditedFilesShowOnlyAfterTheCachesAreCleared)
{
	Write("window.rml", window);
	Write("window.rcss", "#caption { color: #00ff00; }\n");
	Write("page.rcss", "p { color: #0000ff; }\n");
	Write("page.rml", page);
	RC::ElementDocument* doc = Reload(nullptr);
	ASSERT_NE(doc, nullptr);
	std::string edited = window;
	// The 7 is the length of ">Frame<"; the brackets are part of the match so that just the
	// caption's text is replaced.
	edited.replace(edited.find(">Frame<"), 7, ">Edited<");
	Write("window.rml", edited);
	Write("page.rcss", "p { color: #ff0000; }\n");
	doc = Reload(doc);
	EXPECT_EQ(TextOf(doc->GetElementById("caption")), "Frame");
	EXPECT_EQ(doc->GetElementById("inside")->GetProperty<RC::Colourb>("color"), RC::Colourb(0, 0, 255));
	// Two caches are involved: the caption's text depends on the template cache, the paragraph's
	// colour on the style sheet cache.
	RC::Factory::ClearStyleSheetCache();
	RC::Factory::ClearTemplateCache();
	doc = Reload(doc);
	EXPECT_EQ(TextOf(doc->GetElementById("caption")), "Edited");
	EXPECT_EQ(doc->GetElementById("inside")->GetProperty<RC::Colourb>("color"), RC::Colourb(255, 0, 0));
}

TEST_F(RocketTemplateTest, BadTemplatesAreReportedAndTheBodyIsKept)
{
	struct Case {
		const char* name;
		std::string template_text; // empty: no template file
		const char* error;
	};
	// In the last row the template's body asks for the same template again, so just a nesting
	// limit can end the load.
	const Case cases[] = {
		{"missing file", "", "Failed to open template"},
		{"no name", R"RML(<template content="content"><body><div id="content"/></body></template>)RML", "has no name"},
		{"no content element", R"RML(<template name="window" content="nowhere"><body><div/></body></template>)RML", "no element 'nowhere'"},
		{"not a template", R"RML(<div>plain</div>)RML", "needs a <template"},
		{"names itself", R"RML(<template name="window" content="c"><body template="window"><div id="c"/></body></template>)RML", "nested over"},
	};
	for (const Case& c : cases) {
		// Without this a template cached by an earlier row could be used in place of the current
		// one.
		RC::Factory::ClearTemplateCache();
		std::filesystem::remove(dir / "window.rml");
		if (!c.template_text.empty())
			Write("window.rml", c.template_text);
		Write("page.rml", page);
		system.messages.clear();
		RC::ElementDocument* doc = Reload(nullptr);
		ASSERT_NE(doc, nullptr) << c.name;
		EXPECT_NE(doc->GetElementById("inside"), nullptr) << c.name;
		// The linked sheets are not written in this test, so just errors containing the expected
		// text are counted, and more than one is accepted.
		EXPECT_GE(system.Errors(c.error), 1) << c.name << "\n" << system.All();
		context->UnloadDocument(doc);
		context->Update();
	}
}

TEST_F(RocketTemplateTest, FuzzedTemplatesLoad)
{
	// The fixed seed repeats the same numbers in each run, so a failing round can be reproduced.
	std::mt19937 rng(8181);
	const char noise[] = "<>/\"'= \n#ctemplaer";
	Write("window.rcss", "#caption { color: #00ff00; }\n");
	Write("page.rcss", "p { color: #0000ff; }\n");
	for (int round = 0; round < 200; ++round) {
		std::string t = window, p = page;
		for (std::string* s : {&t, &p}) {
			int edits = 1 + rng() % 6;
			// Erasing can use up the whole string, and a remainder by size zero would be
			// undefined, so the edits stop there.
			for (int e = 0; e < edits && !s->empty(); ++e) {
				size_t at = rng() % s->size();
				switch (rng() % 3) {
				// sizeof includes the terminating zero, and subtracting 1 keeps it out of the
				// choice.
				case 0: (*s)[at] = noise[rng() % (sizeof(noise) - 1)]; break;
				case 1: s->erase(at, 1 + rng() % 6); break;
				// Copies up to 11 characters from one place to another, which tends to produce
				// doubled or unbalanced tags.
				default: s->insert(at, s->substr(rng() % s->size(), rng() % 12)); break;
				}
			}
		}
		Write("window.rml", t);
		Write("page.rml", p);
		RC::Factory::ClearTemplateCache();
		RC::ElementDocument* doc = Reload(nullptr);
		// A null document is an accepted outcome for damaged input. The test asks just that
		// loading, rendering and unloading come through each round.
		if (doc) {
			context->Render();
			context->UnloadDocument(doc);
		}
		context->Update();
	}
	SUCCEED();
}

} // namespace rocket_test
