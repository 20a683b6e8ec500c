// The markup reader: tags, attributes, entities and node handlers, with limits against hostile files.

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace Internal {
// OpenTag writes both of these just before it calls a handler's ElementStart, so code that runs
// during that call can tell which file and line the tag came from.
extern String style_source;
extern int style_line;
} // namespace Internal

namespace {

// Null when there is no frame, the frame has no element, or the element has no owner document.
// Callers test the result before use.
ElementDocument* DocumentOf(XMLParser* parser)
{
	const XMLParser::ParseFrame* f = parser->GetParseFrame();
	Element* e = f ? f->element : nullptr;
	return e ? e->GetOwnerDocument() : nullptr;
}

// Writes one code point as one to four bytes: a lead byte with the top bits, then six bits per
// following byte. For example 0x2014 gives E2 80 94. There is no range check here; DecodeEntities
// refuses surrogates and values above 0x10FFFF before calling.
void AppendUtf8(String& out, uint32_t cp)
{
	if (cp < 0x80)
		out += (char)cp;
	else if (cp < 0x800) {
		out += (char)(0xC0 | (cp >> 6));
		out += (char)(0x80 | (cp & 0x3F));
	} else if (cp < 0x10000) {
		out += (char)(0xE0 | (cp >> 12));
		out += (char)(0x80 | ((cp >> 6) & 0x3F));
		out += (char)(0x80 | (cp & 0x3F));
	} else {
		out += (char)(0xF0 | (cp >> 18));
		out += (char)(0x80 | ((cp >> 12) & 0x3F));
		out += (char)(0x80 | ((cp >> 6) & 0x3F));
		out += (char)(0x80 | (cp & 0x3F));
	}
}

// Ordinary elements and text.
class DefaultHandler : public XMLNodeHandler {
  public:
	Element* ElementStart(XMLParser* parser, const String& name, const XMLAttributes& attributes) override
	{
		// OpenTag pushes the new element's frame only after ElementStart returns, so the current
		// frame here is still the parent's.
		Element* parent = parser->GetParseFrame()->element;
		// A null element marks a subtree that could not be built. Children handled here get null
		// in turn and ElementData ignores their text, so one failed element drops what is inside
		// it without an error for each descendant.
		if (!parent)
			return nullptr;
		Element* e = Factory::InstanceElement(parent, name, name, attributes);
		if (!e) {
			Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "Failed to make element '%s'.", name.c_str());
			return nullptr;
		}
		parent->AppendChild(e);
		return e;
	}
	bool ElementEnd(XMLParser*, const String&) override { return true; }
	bool ElementData(XMLParser* parser, const String& data) override
	{
		Element* parent = parser->GetParseFrame()->element;
		if (!parent)
			return true;
		// Indentation between tags is not content.
		bool blank = true, newline = false;
		for (char c : data) {
			if (c == '\n')
				newline = true;
			if (!isspace((unsigned char)c))
				blank = false;
		}
		// Both conditions are needed: a single space between two inline tags is kept, while a line
		// break followed by tabs is dropped.
		if (blank && newline)
			return true;
		Element* last = parent->GetLastChild();
		// Text can arrive in pieces with no element between them, as in "a</x>b" where the stray
		// closing tag is ignored. Joining the pieces keeps one text node, "ab", instead of two
		// neighbours.
		if (last && last->IsText()) {
			auto* t = static_cast<ElementText*>(last);
			t->SetText(t->GetText() + data);
			return true;
		}
		auto* text = new ElementText(data);
		Internal::NotifyElementCreate(text);
		parent->AppendChild(text);
		return true;
	}
};

Element* ApplyTemplate(XMLParser* parser, Element* document, const String& name);

// <rml>, <head> and <body> all stand for the document itself; only the body's text is content.
class DocumentHandler : public XMLNodeHandler {
  public:
	// content_ is true for the body handler and false for the rml and head handlers, whose direct
	// text is then discarded.
	explicit DocumentHandler(bool content_) : content(content_) {}
	Element* ElementStart(XMLParser* parser, const String& name, const XMLAttributes& attributes) override
	{
		// No element is created here. Returning the current element makes the children of these
		// tags attach to the document, or to whichever element the parser was started with.
		Element* current = parser->GetParseFrame()->element;
		if (name == "body" && current) {
			for (auto& [n, v] : attributes)
				if (n != "template")
					current->SetAttribute(n, v);
			auto t = attributes.find("template");
			// The element returned becomes the body frame's element, so what follows inside the
			// body is appended within the template. The body's other attributes have already been
			// set on the document by then.
			if (t != attributes.end() && !t->second.empty())
				return ApplyTemplate(parser, current, t->second);
		}
		return current;
	}
	bool ElementEnd(XMLParser*, const String&) override { return true; }
	bool ElementData(XMLParser* parser, const String& data) override;

  private:
	bool content;
};

class TitleHandler : public XMLNodeHandler {
  public:
	Element* ElementStart(XMLParser* parser, const String&, const XMLAttributes&) override
	{
		return parser->GetParseFrame()->element;
	}
	bool ElementEnd(XMLParser*, const String&) override { return true; }
	bool ElementData(XMLParser* parser, const String& data) override
	{
		// Appends instead of replacing, because a title broken up by a nested tag arrives in
		// several calls. Each piece is stripped on its own, so spaces at the joins are lost.
		if (ElementDocument* d = DocumentOf(parser))
			d->SetTitle(d->GetTitle() + StringUtilities::StripWhitespace(data));
		return true;
	}
};

// The base is the file this parser is reading. While a template is read, that is the template's
// own path, not the path of the document using it.
String ResolvePath(XMLParser* parser, const String& path)
{
	String joined;
	if (SystemInterface* si = GetSystemInterface())
		si->JoinPath(joined, parser->GetSourceURL(), path);
	else
		joined = path;
	return joined;
}

// Templates: markup that wraps a document's body. A document links the file and names the
// template in its body's "template" attribute; the body's content goes into the template's
// element named by the template's "content" attribute.
struct Template {
	String name;
	// May be empty: LoadTemplate accepts that, and ApplyTemplate reports it when the template is
	// used.
	String content;
	String source_url;
	std::string text;
};
std::map<String, Template> template_cache;  // by path
std::map<String, String> template_names;    // name to path
// Shared by all parsers, since each nested template is read by a new XMLParser and no single one
// of them could see how deep the chain goes.
int template_depth = 0;
constexpr int MAX_TEMPLATE_DEPTH = 8;

// Finds a quoted attribute in the raw text of a tag. The leading space in the key stops "name"
// from matching inside "classname=". The match is case sensitive and allows no space around '='. A
// missing, unquoted or unterminated value gives an empty string.
String TagAttribute(const std::string& tag, const char* name)
{
	String key = String(" ") + name + "=";
	size_t at = tag.find(key);
	if (at == std::string::npos)
		return "";
	at += key.size();
	if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\''))
		return "";
	size_t end = tag.find(tag[at], at + 1);
	return end == std::string::npos ? String() : String(tag.substr(at + 1, end - at - 1));
}

// Reads only the <template> tag to learn the name and content id; the markup itself is parsed anew
// each time ApplyTemplate uses it. A file that fails is not cached, so a later link tries it
// again.
bool LoadTemplate(XMLParser* parser, const String& path)
{
	auto cached = template_cache.find(path);
	if (cached == template_cache.end()) {
		StreamFile stream;
		if (!stream.Open(path)) {
			Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "Failed to open template '%s'.", path.c_str());
			return false;
		}
		Template t;
		t.source_url = path;
		t.text = stream.GetText();
		size_t open = t.text.find("<template");
		// If the opening is missing, npos is passed on to close, so the single test below covers
		// both a missing tag and an unfinished one.
		size_t close = open == std::string::npos ? open : t.text.find('>', open);
		if (close == std::string::npos) {
			Log::ParseError(path, 1, "A template file needs a <template name=\"...\" content=\"...\"> element.");
			return false;
		}
		// Line breaks and tabs become spaces because TagAttribute looks for a plain space before
		// the attribute name.
		std::string tag = t.text.substr(open, close - open);
		for (char& c : tag)
			if (isspace((unsigned char)c))
				c = ' ';
		t.name = TagAttribute(tag, "name");
		t.content = TagAttribute(tag, "content");
		if (t.name.empty()) {
			Log::ParseError(path, 1, "The template has no name.");
			return false;
		}
		cached = template_cache.emplace(path, std::move(t)).first;
	}
	// Done on cache hits too, so when two files use the same template name, the one linked last is
	// the one the name stands for.
	template_names[cached->second.name] = path;
	return true;
}

class TemplateHandler : public XMLNodeHandler {
  public:
	Element* ElementStart(XMLParser* parser, const String&, const XMLAttributes&) override
	{
		// The <template> tag adds no element of its own: its children go straight to the document,
		// and text directly inside it is dropped.
		return parser->GetParseFrame()->element;
	}
	bool ElementEnd(XMLParser*, const String&) override { return true; }
	bool ElementData(XMLParser*, const String&) override { return true; }
};

// Builds the template into the document; returns where the body's content goes.
Element* ApplyTemplate(XMLParser* parser, Element* document, const String& name)
{
	// The lookup takes two steps, name to path and then path to template. It succeeds only if a
	// <link> has loaded the template before the body tag opens. On failure the document is
	// returned, so the body's content is still shown, only unwrapped.
	auto named = template_names.find(name);
	auto t = named == template_names.end() ? template_cache.end() : template_cache.find(named->second);
	if (t == template_cache.end()) {
		Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "Unknown template '%s'.", name.c_str());
		return document;
	}
	// A template's own body may name a template, even itself, and that leads back here through the
	// inner parser. Eight levels are allowed and the ninth is refused.
	if (template_depth >= MAX_TEMPLATE_DEPTH) {
		Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "Templates nested over %d deep at '%s'.",
			MAX_TEMPLATE_DEPTH, name.c_str());
		return document;
	}
	Template copy = t->second; // the cache may change while the template is read
	StreamFile stream;
	stream.SetText(copy.source_url, copy.text);
	++template_depth;
	XMLParser inner(document);
	inner.Parse(&stream);
	--template_depth;
	// The lookup must follow the inner parse, which is what creates the element. If it is not
	// found, the template's markup stays in the document and the body's content is added after it.
	Element* content = copy.content.empty() ? nullptr : document->GetElementById(copy.content);
	if (!content) {
		Log::ParseError(copy.source_url, 1, "Template '%s' has no element '%s' for the content.", copy.name.c_str(),
			copy.content.c_str());
		return document;
	}
	return content;
}

class LinkHandler : public XMLNodeHandler {
  public:
	Element* ElementStart(XMLParser* parser, const String&, const XMLAttributes& attributes) override
	{
		auto type = attributes.find("type");
		auto href = attributes.find("href");
		ElementDocument* doc = DocumentOf(parser);
		if (type == attributes.end() || href == attributes.end() || href->second.empty()) {
			Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "<link> needs 'type' and 'href'.");
		} else if (type->second.ToLower().find("rcss") != std::string::npos && doc) {
			auto sheet = Factory::LoadStyleSheet(ResolvePath(parser, href->second));
			if (!sheet)
				Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "Failed to load style sheet '%s'.",
					href->second.c_str());
			doc->AddStyleSheet(sheet);
		} else if (type->second.ToLower().find("template") != std::string::npos) {
			LoadTemplate(parser, ResolvePath(parser, href->second));
		} else {
			Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "Unknown link type '%s'.", type->second.c_str());
		}
		return parser->GetParseFrame()->element;
	}
	bool ElementEnd(XMLParser*, const String&) override { return true; }
	bool ElementData(XMLParser*, const String&) override { return true; }
};

class StyleHandler : public XMLNodeHandler {
  public:
	Element* ElementStart(XMLParser* parser, const String&, const XMLAttributes&) override
	{
		// One handler object serves every <style> tag, so this holds the line of the latest one.
		// Parse passes the raw text on straight after OpenTag, before another tag can change it.
		start_line = parser->GetLineNumber();
		return parser->GetParseFrame()->element;
	}
	bool ElementEnd(XMLParser*, const String&) override { return true; }
	bool ElementData(XMLParser* parser, const String& data) override
	{
		ElementDocument* doc = DocumentOf(parser);
		if (!doc)
			return true;
		auto sheet = std::make_shared<StyleSheet>();
		// Blank lines keep the sheet's line numbers those of the document.
		sheet->LoadStyleSheet(std::string(start_line > 1 ? start_line - 1 : 0, '\n') + data, parser->GetSourceURL());
		doc->AddStyleSheet(sheet);
		return true;
	}

  private:
	int start_line = 1;
};

class ScriptHandler : public XMLNodeHandler {
  public:
	Element* ElementStart(XMLParser* parser, const String&, const XMLAttributes& attributes) override
	{
		start_line = parser->GetLineNumber();
		auto src = attributes.find("src");
		ElementDocument* doc = DocumentOf(parser);
		if (src != attributes.end() && doc) {
			// A linked script is loaded while the tag opens, before any inline text of the same
			// tag reaches ElementData. Its lines count from 1 in its own file, while inline script
			// counts from the tag's line.
			String path = ResolvePath(parser, src->second);
			StreamFile stream;
			if (stream.Open(path))
				doc->LoadScript(stream.GetText(), path, 1);
			else
				Log::ParseError(parser->GetSourceURL(), parser->GetLineNumber(), "Failed to open script '%s'.", path.c_str());
		}
		return parser->GetParseFrame()->element;
	}
	bool ElementEnd(XMLParser*, const String&) override { return true; }
	bool ElementData(XMLParser* parser, const String& data) override
	{
		if (ElementDocument* doc = DocumentOf(parser))
			doc->LoadScript(data, parser->GetSourceURL(), start_line);
		return true;
	}

  private:
	int start_line = 1;
};

// Kept outside the Handlers map, so ReleaseHandlers does not touch it and it can serve as the
// fallback for unregistered tags.
DefaultHandler default_handler;

bool DocumentHandler::ElementData(XMLParser* parser, const String& data)
{
	return !content || default_handler.ElementData(parser, data);
}

// Filled on first use, and again on the first call after ReleaseHandlers has emptied it, which
// brings back the built-in handlers. Keys are lower case, as are the tag names Parse looks up.
std::map<String, XMLNodeHandler*>& Handlers()
{
	static std::map<String, XMLNodeHandler*> handlers;
	if (handlers.empty()) {
		handlers["rml"] = new DocumentHandler(false);
		handlers["head"] = new DocumentHandler(false);
		handlers["body"] = new DocumentHandler(true);
		handlers["title"] = new TitleHandler;
		handlers["link"] = new LinkHandler;
		handlers["style"] = new StyleHandler;
		handlers["script"] = new ScriptHandler;
		handlers["template"] = new TemplateHandler;
	}
	return handlers;
}

// Names are matched exactly as written: "&lt;" is known, "&LT;" is not.
const std::map<String, uint32_t> named_entities = {
	{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}, {"copy", 0xA9}, {"reg", 0xAE},
	{"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"deg", 0xB0}, {"times", 0xD7},
};

} // namespace

// After this a document must link its templates again before its body can use them, which also
// reads the files afresh.
void Factory::ClearTemplateCache()
{
	template_cache.clear();
	template_names.clear();
}

void XMLParser::Report(int line, const char* format, ...)
{
	// A hostile file can hold a million faults; the first ones say what is wrong.
	if (++errors > MAX_REPORTED_ERRORS) {
		// Exactly one closing notice is logged, on the first error past the limit. Messages that
		// handlers send directly to Log::ParseError are not counted here.
		if (errors == MAX_REPORTED_ERRORS + 1)
			Log::ParseError(source_url, line, "Further errors in this file are not reported.");
		return;
	}
	char buffer[800];
	va_list args;
	va_start(args, format);
	// Longer messages are cut to fit the buffer. The result is then logged through "%s", so a
	// percent sign taken from the file is not read as a format.
	vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	Log::ParseError(source_url, line, "%s", buffer);
}

XMLParser::XMLParser(Element* root)
{
	// The bottom frame stands for the caller's root. It has no node handler, and CloseTag never
	// pops it, so there is always a current frame.
	frames.push_back({root ? root->GetTagName() : String(), nullptr, nullptr, root});
}

XMLParser::~XMLParser() = default;

XMLNodeHandler* XMLParser::RegisterNodeHandler(const String& tag, XMLNodeHandler* handler)
{
	auto& slot = Handlers()[tag.ToLower()];
	// The replaced handler is released unless the same one is registered again, since releasing
	// that would leave the map holding a released handler.
	if (slot && slot != handler)
		slot->Release();
	slot = handler;
	return handler;
}

void XMLParser::ReleaseHandlers()
{
	for (auto& [tag, h] : Handlers())
		h->Release();
	Handlers().clear();
}

void XMLParser::PushDefaultHandler() { pushed_handler = &default_handler; }

// Selects the handler for the descendants of the tag being opened when called from ElementStart,
// or for the whole file when called before Parse. An unknown tag returns false and leaves the
// earlier choice in place.
bool XMLParser::PushHandler(const String& tag)
{
	auto it = Handlers().find(tag.ToLower());
	if (it == Handlers().end())
		return false;
	pushed_handler = it->second;
	return true;
}

// Makes one pass and does not rescan its output, so "&amp;lt;" becomes the text "&lt;". Bad
// entities are reported and kept as written.
String XMLParser::DecodeEntities(const char* p, const char* end)
{
	String out;
	while (p < end) {
		if (*p != '&') {
			out += *p++;
			continue;
		}
		const char* semi = p + 1;
		// The name may have up to 11 characters before the semicolon. The bound keeps a lone '&'
		// from searching far ahead.
		while (semi < end && semi - p < 12 && *semi != ';' && *semi != '&' && !isspace((unsigned char)*semi))
			++semi;
		if (semi >= end || *semi != ';') {
			Report(line_number, "Bad entity '%s'; kept as text.", String(p, std::min(semi, end)).c_str());
			// Only the '&' is consumed, so what follows is scanned again: in "&x&lt;" the second
			// entity is still decoded.
			out += *p++;
			continue;
		}
		String name(p + 1, semi);
		uint32_t cp = 0;
		bool ok = false;
		if (!name.empty() && name[0] == '#') {
			bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
			const char* digits = name.c_str() + (hex ? 2 : 1);
			char* stop = nullptr;
			unsigned long v = strtoul(digits, &stop, hex ? 16 : 10);
			// Digits must be present and used up to the end. Zero, surrogates and values above
			// 0x10FFFF are refused, and so is overflow, since strtoul then returns its maximum.
			// "&#x41;" passes as 65, the letter A.
			ok = *digits && !*stop && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
			cp = (uint32_t)v;
		} else {
			auto it = named_entities.find(name);
			ok = it != named_entities.end();
			if (ok)
				cp = it->second;
		}
		if (!ok) {
			Report(line_number, "Bad entity '&%s;'; kept as text.", name.c_str());
			out.append(p, semi + 1);
		} else
			AppendUtf8(out, cp);
		p = semi + 1;
	}
	return out;
}

void XMLParser::OpenTag(const String& name, const XMLAttributes& attributes, bool self_closing)
{
	// The frame count includes the root, so MAX_DEPTH elements may be open at once. Once a tag is
	// dropped, everything inside it is dropped as well.
	if (skipped_depth > 0 || (int)frames.size() > MAX_DEPTH || element_count >= MAX_ELEMENTS) {
		if ((int)frames.size() > MAX_DEPTH && !reported_depth) {
			Report(line_number, "Elements nested deeper than %d levels are dropped.", MAX_DEPTH);
			reported_depth = true;
		}
		if (element_count >= MAX_ELEMENTS && !reported_count) {
			Report(line_number, "Documents over %d elements are cut.", MAX_ELEMENTS);
			reported_count = true;
		}
		// Counts open dropped tags so that CloseTag can pair them off. For a dropped <a><b/></a>
		// the count goes to 1, stays there for the self-closing tag, and returns to 0.
		if (!self_closing)
			++skipped_depth;
		return;
	}
	++element_count;
	ParseFrame& top = frames.back();
	// A handler pushed by an ancestor comes before the one registered for this tag name.
	XMLNodeHandler* handler = top.child_handler;
	if (!handler) {
		auto it = Handlers().find(name);
		handler = it != Handlers().end() ? it->second : &default_handler;
	}
	pushed_handler = nullptr;
	Internal::style_source = source_url;
	Internal::style_line = line_number;
	Element* element = handler->ElementStart(this, name, attributes);
	// A handler pushed during ElementStart applies to the children, not to this element. Without a
	// push the parent's choice is inherited, so it reaches the whole subtree.
	XMLNodeHandler* child_handler = pushed_handler ? pushed_handler : frames.back().child_handler;
	pushed_handler = nullptr;
	frames.push_back({name, handler, child_handler, element});
	if (self_closing)
		CloseTag(name);
}

// Closes the innermost open tag of this name, along with any left open inside it. With div, p and
// b open, </div> reports and ends b, then p, then ends div. A name that is not open changes
// nothing.
void XMLParser::CloseTag(const String& name)
{
	if (skipped_depth > 0) {
		--skipped_depth;
		return;
	}
	int match = -1;
	for (int i = (int)frames.size() - 1; i >= 1; --i)
		if (frames[i].tag == name) {
			match = i;
			break;
		}
	if (match < 0) {
		Report(line_number, "Closing tag </%s> matches no open tag; ignored.", name.c_str());
		return;
	}
	while ((int)frames.size() - 1 > match) {
		Report(line_number, "Tag <%s> is not closed before </%s>.", frames.back().tag.c_str(), name.c_str());
		// ElementEnd runs before the pop, so the handler still finds its own frame on top.
		if (frames.back().node_handler)
			frames.back().node_handler->ElementEnd(this, frames.back().tag);
		frames.pop_back();
	}
	if (frames.back().node_handler)
		frames.back().node_handler->ElementEnd(this, name);
	frames.pop_back();
}

void XMLParser::Data(const String& data)
{
	if (data.empty() || skipped_depth > 0)
		return;
	ParseFrame& top = frames.back();
	// Text goes to the handler that started the enclosing element. The root frame has none, so
	// top-level text goes to the handler pushed before Parse, or else to the default one.
	XMLNodeHandler* handler = top.node_handler ? top.node_handler : &default_handler;
	if (frames.size() == 1 && top.child_handler)
		handler = top.child_handler;
	handler->ElementData(this, data);
}

void XMLParser::Parse(StreamFile* stream)
{
	source_url = stream->GetSourceURL();
	line_number = 1;
	// Turns a PushHandler or PushDefaultHandler call made before Parse into the handler for all
	// top-level tags.
	if (frames.size() == 1 && pushed_handler) {
		frames[0].child_handler = pushed_handler;
		pushed_handler = nullptr;
	}
	const std::string& text = stream->GetText();
	if (text.size() > MAX_DOCUMENT_BYTES) {
		Report(1, "Document of %zu bytes is over the limit of %zu; not read.", text.size(), MAX_DOCUMENT_BYTES);
		return;
	}
	const char* p = text.data();
	const char* end = p + text.size();
	auto count_lines = [&](const char* a, const char* b) {
		for (; a < b; ++a)
			if (*a == '\n')
				++line_number;
	};
	// Collects text across comments, declarations and CDATA, so "a<!-- x -->b" reaches the handler
	// as one piece, "ab". It is handed over only when a complete tag follows or the input ends.
	String pending;
	auto flush = [&]() {
		if (!pending.empty()) {
			Data(pending);
			pending.clear();
		}
	};
	while (p < end) {
		if (*p != '<') {
			const char* lt = (const char*)memchr(p, '<', end - p);
			if (!lt)
				lt = end;
			// Decoding comes before the line count, so a bad entity is reported at the line where
			// its run of text starts.
			String decoded = DecodeEntities(p, lt);
			count_lines(p, lt);
			pending += decoded;
			p = lt;
			continue;
		}
		// Comments, declarations and character data.
		if (end - p >= 4 && memcmp(p, "<!--", 4) == 0) {
			const char* close = nullptr;
			for (const char* q = p + 4; q + 3 <= end; ++q)
				if (memcmp(q, "-->", 3) == 0) {
					close = q;
					break;
				}
			if (!close) {
				Report(line_number, "Comment is not closed.");
				count_lines(p, end);
				p = end;
				break;
			}
			count_lines(p, close);
			p = close + 3;
			continue;
		}
		if (end - p >= 9 && memcmp(p, "<![CDATA[", 9) == 0) {
			const char* close = nullptr;
			for (const char* q = p + 9; q + 3 <= end; ++q)
				if (memcmp(q, "]]>", 3) == 0) {
					close = q;
					break;
				}
			if (!close) {
				Report(line_number, "CDATA section is not closed.");
				close = end;
			}
			// The section is copied without decoding, so "&lt;" inside it stays five characters
			// short of nothing: it is kept exactly as written. An unclosed section takes the rest
			// of the file as text.
			pending.append(p + 9, close);
			count_lines(p, close);
			p = close < end ? close + 3 : end;
			continue;
		}
		if (end - p >= 2 && (p[1] == '?' || p[1] == '!')) {
			const char* gt = (const char*)memchr(p, '>', end - p);
			// With no '>' left, pointing at the last byte makes the step below land exactly on
			// end.
			if (!gt)
				gt = end - 1;
			count_lines(p, gt);
			p = gt + 1;
			continue;
		}
		bool closing = end - p >= 2 && p[1] == '/';
		const char* q = p + (closing ? 2 : 1);
		const char* name_begin = q;
		while (q < end && (isalnum((unsigned char)*q) || *q == '-' || *q == '_' || *q == ':' || *q == '.'))
			++q;
		// In "a < b" no name follows, so the '<' is kept and scanning goes on with the next
		// character.
		if (q == name_begin) {
			Report(line_number, "Malformed tag; '<' kept as text.");
			pending += '<';
			++p;
			continue;
		}
		String name = String(name_begin, q).ToLower();
		XMLAttributes attributes;
		bool self_closing = false;
		bool ok = false;
		int tag_line = line_number;
		int attribute_count = 0;
		while (q < end) {
			while (q < end && isspace((unsigned char)*q)) {
				if (*q == '\n')
					++line_number;
				++q;
			}
			if (q >= end)
				break;
			if (*q == '>') {
				ok = true;
				++q;
				break;
			}
			if (*q == '/' && q + 1 < end && q[1] == '>') {
				self_closing = true;
				ok = true;
				q += 2;
				break;
			}
			const char* an = q;
			while (q < end && !isspace((unsigned char)*q) && *q != '=' && *q != '>' && *q != '/' && *q != '<')
				++q;
			// Something other than a name stands here, such as a stray '=', '<' or a '/' not
			// followed by '>'. Leaving with ok false drops the rest of the file.
			if (q == an)
				break;
			String attribute = String(an, q).ToLower();
			// Stays empty for an attribute without '=', so <input disabled> stores "disabled" with
			// an empty value.
			String value;
			while (q < end && isspace((unsigned char)*q))
				++q;
			if (q < end && *q == '=') {
				++q;
				while (q < end && isspace((unsigned char)*q))
					++q;
				if (q < end && (*q == '"' || *q == '\'')) {
					char quote = *q++;
					const char* vb = q;
					// Inside quotes '>' is ordinary text and does not end the tag.
					while (q < end && *q != quote)
						++q;
					if (q >= end)
						break;
					value = DecodeEntities(vb, q);
					count_lines(vb, q);
					++q;
				} else {
					const char* vb = q;
					// An unquoted value runs to white space or '>', so <a href=x/> gives the value
					// "x/" and the tag is not self-closing.
					while (q < end && !isspace((unsigned char)*q) && *q != '>')
						++q;
					value = DecodeEntities(vb, q);
				}
			}
			// Attributes past the limit are still scanned, because the end of the tag has to be
			// found, but they are not stored. Repeated names count too.
			if (++attribute_count > MAX_ATTRIBUTES) {
				if (attribute_count == MAX_ATTRIBUTES + 1)
					Report(line_number, "Tag <%s> has over %d attributes; the rest are dropped.",
						name.c_str(), MAX_ATTRIBUTES);
				continue;
			}
			// When a name is repeated, the last value wins.
			attributes[attribute] = value;
		}
		if (!ok) {
			Report(tag_line, "Tag <%s%s> is not finished; the rest of the file is dropped.",
				closing ? "/" : "", name.c_str());
			// Lines inside the tag may already have been counted, so the count restarts from the
			// tag before running to the end of the file.
			line_number = tag_line;
			count_lines(p, end);
			p = end;
			break;
		}
		// Earlier text must be delivered before the frames change, or it would land in the wrong
		// element.
		flush();
		p = q;
		if (closing) {
			CloseTag(name);
			continue;
		}
		// Handlers should see the line where the tag starts, though the tag may span several. The
		// current position is put back afterwards.
		int before = line_number;
		line_number = tag_line;
		OpenTag(name, attributes, self_closing);
		line_number = before;
		// Script and style text is raw: no tags or entities inside.
		if (!self_closing && (name == "script" || name == "style") && frames.back().tag == name) {
			String closer = "</" + name;
			const char* close = nullptr;
			// The size test comes first because the subtraction is unsigned and would wrap round
			// when less text than the closer remains.
			for (size_t r = 0; (size_t)(end - p) >= closer.size() && r <= (size_t)(end - p) - closer.size(); ++r)
				if (strncasecmp(p + r, closer.c_str(), closer.size()) == 0) {
					close = p + r;
					break;
				}
			if (!close) {
				Report(tag_line, "<%s> is not closed.", name.c_str());
				close = end;
			}
			String raw(p, close);
			Data(raw);
			count_lines(p, close);
			// Stops at the closing tag instead of after it, so the main loop reads it and CloseTag
			// ends the element as usual.
			p = close;
		}
	}
	flush();
	// Elements still open are ended innermost first, so their handlers get ElementEnd even when
	// the file is cut short.
	while (frames.size() > 1) {
		Report(line_number, "Tag <%s> is not closed at the end of the file.", frames.back().tag.c_str());
		if (frames.back().node_handler)
			frames.back().node_handler->ElementEnd(this, frames.back().tag);
		frames.pop_back();
	}
}

} // namespace Core
} // namespace Rocket
