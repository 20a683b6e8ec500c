// The script API documentation: the argument-list and type readers, the conversion of registry
// entries, the collection run and the three writers, checked against hand-read goldens.

#include "bmpman/bitmap_fixture.h"
#include "libs/jansson.h"
#include "osapi/dialogs.h"
#include "scripting/ade.h"
#include "scripting/doc_parser.h"
#include "scripting/scripting.h"
#include "scripting/scripting_doc.h"

#include "test_util.h"
#include "text_mutation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

using namespace scripting;

namespace {

const TQX_vector<TQX_string> Type_names = {"nil",    "boolean", "number", "string",      "table",
                                           "function", "any",   "void",   "ship",        "oswpt",
                                           "object", "vector",  "orientation", "enumeration", "teamcolor"};

// A compact spelling of a type: kind(parts), a simple type by its name, "-" for no type, and
// "@name" after a type that carries a value name.
std::string dump(const ade_type_info& t)
{
	// Joins the elements from `first` on with commas. Functions pass 1, because their element 0 is
	// the return type and is printed apart.
	auto list = [](const TQX_vector<ade_type_info>& elements, size_t first) {
		std::string out;
		for (size_t i = first; i < elements.size(); ++i) {
			out += (i > first ? "," : "") + dump(elements[i]);
		}
		return out;
	};
	std::string out;
	switch (t.getType()) {
	case ade_type_info_type::Empty: out = "-"; break;
	case ade_type_info_type::Simple: out = t.getIdentifier(); break;
	case ade_type_info_type::Tuple: out = "tuple(" + list(t.elements(), 0) + ")"; break;
	case ade_type_info_type::Array: out = "array(" + list(t.elements(), 0) + ")"; break;
	case ade_type_info_type::Map: out = "map(" + list(t.elements(), 0) + ")"; break;
	case ade_type_info_type::Iterator: out = "iter(" + list(t.elements(), 0) + ")"; break;
	case ade_type_info_type::Alternative: out = "alt(" + list(t.elements(), 0) + ")"; break;
	case ade_type_info_type::Function:
		// The return type stands before the semicolon and the arguments after it, so `function()
		// => nil` becomes fn(nil;).
		out = "fn(" + dump(t.elements()[0]) + ";" + list(t.elements(), 1) + ")";
		break;
	case ade_type_info_type::Generic: out = "generic(" + list(t.elements(), 0) + ")"; break;
	case ade_type_info_type::Varargs: out = "varargs(" + list(t.elements(), 0) + ")"; break;
	}
	// The name follows the whole type, so in alt(oswpt,nil)@arg it belongs to the alternative and
	// not to its last member.
	if (!t.getName().empty()) {
		out += "@" + t.getName();
	}
	return out;
}

// One argument as "?type name=default #comment", the "?" only for an optional one.
std::string dump(const TQX_vector<argument_def>& args)
{
	std::string out;
	for (const auto& a : args) {
		if (!out.empty()) {
			out += "; ";
		}
		out += (a.optional ? "?" : "") + dump(a.type);
		if (!a.name.empty()) {
			out += " " + a.name;
		}
		// The default is printed as the parser kept it, source spelling included: quotes stay and
		// -.5 is not turned into -0.5.
		if (!a.def_val.empty()) {
			out += "=" + a.def_val;
		}
		if (!a.comment.empty()) {
			out += " #" + a.comment;
		}
	}
	return out;
}

// Reads in binary so that line ends are compared as written. A file that can't be opened gives an
// empty text, so callers that compare two files must first check that one is not empty.
std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

} // namespace

// ---- The type model -------------------------------------------------------------------------------

TEST(ScriptDocModel, SingleNamesAndCompoundLayouts)
{
	// The cast selects the constructor that takes a pointer; null and an empty text both make the
	// empty type.
	EXPECT_TRUE(ade_type_info(static_cast<const char*>(nullptr)).isEmpty());
	EXPECT_TRUE(ade_type_info(TQX_string()).isEmpty());
	const ade_type_info ship("ship");
	EXPECT_TRUE(ship.isSimple());
	EXPECT_STREQ(ship.getIdentifier(), "ship");
	EXPECT_TRUE(ship.elements().empty());
	EXPECT_TRUE(ship.getName().empty());

	// Element 0 of a function is its return type, so the size is one more than the number of
	// arguments.
	const ade_type_info fn(ade_type_function("nil", {}));
	ASSERT_EQ(fn.elements().size(), 1u) << "a function without arguments holds only its return type";
	EXPECT_EQ(dump(ade_type_info(ade_type_map("string", "number"))), "map(string,number)");
	EXPECT_EQ(dump(ade_type_info(ade_type_generic("table", {"string", "ship"}))), "generic(table,string,ship)");
	EXPECT_EQ(dump(ade_type_info(ade_type_varargs("any")).arrayType()), "any");

	// The constructor takes a single name. A list of types has to go through type_parser, which
	// makes a tuple of it.
	EXPECT_THROW(ade_type_info("number, string"), os::dialogs::AssertException);
}

// ---- The readers ----------------------------------------------------------------------------------

TEST(ScriptDocParser, TypesReadIntoTheModel)
{
	struct Case {
		const char* text;
		const char* expected;
	};
	// The rows pin how tightly the parts bind: `[]` holds closer than `|`, and `|` closer than the
	// comma, so `ship | number[]` is an alternative with an array in it and a comma at the top
	// makes a tuple. `/` means the same as `|`, and a chain of them gives one flat alternative. In
	// the last row reading stops at the stray bracket and what came before is accepted.
	const Case cases[] = {
	    {"ship", "ship"},
	    {"nil", "nil"},
	    {"any... | nil", "alt(varargs(any),nil)"},
	    {"string[]", "array(string)"},
	    {"iterator<ship>", "iter(ship)"},
	    {"{ number => boolean ... }", "map(number,boolean)"},
	    {"number|string, any...", "tuple(alt(number,string),varargs(any))"},
	    {"number / string | nil", "alt(number,string,nil)"},
	    {"ship | number[]", "alt(ship,array(number))"},
	    {"iterator<ship>[] | { string => ship[] ... }", "alt(array(iter(ship)),map(string,array(ship)))"},
	    {"function(ship ship, oswpt | nil arg) => boolean", "fn(boolean;ship@ship,alt(oswpt,nil)@arg)"},
	    {"function() => nil", "fn(nil;)"},
	    {"ship ) whatever", "ship"},
	};
	for (const auto& c : cases) {
		// A new parser for each row, because a parser keeps its last result and its last message
		// across calls.
		type_parser parser(Type_names);
		ASSERT_TRUE(parser.parse(c.text)) << c.text << "\n" << parser.getErrorMessage();
		EXPECT_EQ(dump(parser.getType()), c.expected) << c.text;
	}
}

TEST(ScriptDocParser, ArgumentListsReadIntoTheModel)
{
	struct Case {
		const char* text;
		const char* expected;
	};
	// An argument is optional when it stands in brackets or has a default. Nested brackets leave
	// no trace in the list: `[number b, [number c]]` gives two optional arguments side by side.
	// Comments lose their marks and outer spaces, and an argument may have no name at all.
	const Case cases[] = {
	    {"", ""},
	    {"string snddata, enumeration stream_type /* AUDIOSTREAM_* */",
	     "string snddata; enumeration stream_type #AUDIOSTREAM_*"},
	    {"number audiohandle, [boolean fade = false, string music_type /* briefing|credits|mainhall */]",
	     "number audiohandle; ?boolean fade=false; ?string music_type #briefing|credits|mainhall"},
	    {"[enumeration /* GR_RESIZE_* */]", "?enumeration #GR_RESIZE_*"},
	    {"string campaign = \"Main Campaign\"", "?string campaign=\"Main Campaign\""},
	    {"string name = 'single'", "?string name='single'"},
	    {"enumeration type = MULTI_GAME_TYPE_OPEN /* MULTI_GAME_TYPE_* */, [string | number password_or_rank_index]",
	     "?enumeration type=MULTI_GAME_TYPE_OPEN #MULTI_GAME_TYPE_*; ?alt(string,number) password_or_rank_index"},
	    {"function(ship ship, oswpt | nil arg) => boolean validTarget",
	     "fn(boolean;ship@ship,alt(oswpt,nil)@arg) validTarget"},
	    {"function() => void | boolean hook, [boolean enabledByDefault = false, boolean isOverride = false]",
	     "fn(alt(void,boolean);) hook; ?boolean enabledByDefault=false; ?boolean isOverride=false"},
	    // A default makes only its own argument optional here; the conversion extends it.
	    {"number x = -.5, string y", "?number x=-.5; string y"},
	    {"number a, [number b, [number c]]", "number a; ?number b; ?number c"},
	    {"number = 1.5", "?number=1.5"},
	    {"any... values", "varargs(any) values"},
	    // Unknown words as names or defaults are no types.
	    {"number shipp = shipp", "?number shipp=shipp"},
	};
	for (const auto& c : cases) {
		argument_list_parser parser(Type_names);
		ASSERT_TRUE(parser.parse(c.text)) << c.text << "\n" << parser.getErrorMessage();
		EXPECT_EQ(dump(parser.getArgList()), c.expected) << c.text;
	}
}

TEST(ScriptDocParser, FailuresCarryACaretLine)
{
	struct Case {
		bool arg_list;
		const char* text;
		const char* caret; // the second line of the message; null: not pinned
		const char* message;
	};
	// The caret stands under the first letter of the unknown word and the tildes cover the rest.
	// In `number, shipp` eight characters come before the word, so eight spaces precede `^~~~~`,
	// five wide like `shipp`. Rows with null are grammar errors, whose wording is left open.
	const Case cases[] = {
	    {false, "shipp", "^~~~~", "Invalid type name <shipp>"},
	    {false, "number, shipp", "        ^~~~~", "Invalid type name <shipp>"},
	    {false, "{ number => shipp ... }", "            ^~~~~", "Invalid type name <shipp>"},
	    {true, "shipp s", "^~~~~", "Invalid type name <shipp>"},
	    {true, "function(shipp s) => nil cb", "         ^~~~~", "Invalid type name <shipp>"},
	    {true, "[number a, x n]", "           ^", "Invalid type name <x>"},
	    {false, "", nullptr, nullptr},
	    {false, "function", nullptr, nullptr},
	    {false, "iterator", nullptr, nullptr},
	    {false, "{ number => boolean }", nullptr, nullptr},
	    {true, "number a, [number b], number c", nullptr, nullptr},
	    {true, "number a,", nullptr, nullptr},
	    {true, "function(number) => nil f", nullptr, nullptr},
	    {true, "number a $", nullptr, nullptr},
	    {true, "string s = \"unclosed", nullptr, nullptr},
	};
	for (const auto& c : cases) {
		// Copied out of the parser, which lives only inside its branch.
		TQX_string message;
		if (c.arg_list) {
			argument_list_parser parser(Type_names);
			ASSERT_FALSE(parser.parse(c.text)) << c.text;
			EXPECT_TRUE(parser.getArgList().empty());
			message = parser.getErrorMessage();
		} else {
			type_parser parser(Type_names);
			ASSERT_FALSE(parser.parse(c.text)) << c.text;
			EXPECT_TRUE(parser.getType().isEmpty());
			message = parser.getErrorMessage();
		}
		// The message opens with the source text and a line break; the + 1 takes in that break.
		ASSERT_EQ(message.compare(0, strlen(c.text) + 1, std::string(c.text) + "\n"), 0) << message;
		if (c.caret != nullptr) {
			// Comparing the whole message also shows that the unknown name is reported once and
			// nothing follows it.
			EXPECT_EQ(message, std::string(c.text) + "\n" + c.caret + "\n" + c.message + "\n");
		} else {
			// The runtime's own wording is not pinned, only that a caret line follows the text.
			const std::string second = message.substr(strlen(c.text) + 1, message.find('\n', strlen(c.text) + 1) -
			                                                                  strlen(c.text) - 1);
			EXPECT_TRUE(std::regex_match(second, std::regex(" *\\^~*"))) << message;
		}
	}
}

TEST(ScriptDocParser, SyntaxAndTypeErrorsAreAllReportedInOrder)
{
	// The text has two errors, an unknown name at column 0 and an alternative that ends too soon.
	// A syntax error does not stop the type check, so both must appear.
	argument_list_parser parser(Type_names);
	ASSERT_FALSE(parser.parse("shipp |"));
	const TQX_string& message = parser.getErrorMessage();
	// The text is seven characters long, so a caret after seven spaces points at its end, where
	// the missing type was expected.
	const auto syntax = message.find("shipp |\n       ^~\n");
	const auto type = message.find("Invalid type name <shipp>");
	ASSERT_NE(syntax, std::string::npos) << message;
	ASSERT_NE(type, std::string::npos) << message;
	EXPECT_LT(syntax, type) << "syntax errors come before the type check's";
}

TEST(ScriptDocParser, ALaterParseKeepsTheOtherHalf)
{
	// Result and message are stored apart, and a call replaces just the one it produces. Callers
	// must therefore go by what parse() returns and not by whether a message is present.
	type_parser parser(Type_names);
	ASSERT_TRUE(parser.parse("ship"));
	ASSERT_FALSE(parser.parse("shipp"));
	EXPECT_EQ(dump(parser.getType()), "ship") << "a failure leaves the last result";
	ASSERT_TRUE(parser.parse("number"));
	EXPECT_NE(parser.getErrorMessage().find("<shipp>"), std::string::npos) << "a success leaves the last message";
}

TEST(ScriptDocParser, NotUtf8IsAFailureNotACrash)
{
	// The bytes 0xff and 0xfe don't occur in valid UTF-8; such a text has to come back as an
	// ordinary failure with a message.
	argument_list_parser args(Type_names);
	EXPECT_FALSE(args.parse("number \xff\xfe x"));
	EXPECT_FALSE(args.getErrorMessage().empty());
}

TEST(ScriptDocParserFuzz, MutatedTextsNeverCrash)
{
	const char* const seeds[] = {
	    "number audiohandle, [boolean fade = false, string music_type /* briefing|credits|mainhall */]",
	    "function(ship ship, oswpt | nil arg) => boolean validTarget",
	    "enumeration type = MULTI_GAME_TYPE_OPEN /* MULTI_GAME_TYPE_* */, [string | number password_or_rank_index]",
	    "{ number => boolean ... } | iterator<ship>[], any...",
	};
	// Pieces of the grammar, many of them one half of a pair, along with an unknown name and the
	// lone byte 0xc3, which begins a UTF-8 sequence and doesn't finish it.
	const char* const pieces[] = {",", "[", "]", "=>", "...", "|", "/*", "*/", "function(", "iterator<", ">",
	                              "{", "}", "nil", "\"", "'", "shipp", "=", "-.5", "\xc3"};
	// A fixed seed makes the same 1500 texts on every run, so a failure can be repeated.
	std::mt19937 rng(1234);
	for (int i = 0; i < 1500; ++i) {
		// The 4 is the number of seeds and must change with the list above.
		const std::string text = test::mutate_text(seeds[i % 4], rng, pieces);
		argument_list_parser args(Type_names);
		if (!args.parse(text)) {
			// A mutated text may still be valid, so success isn't judged. A failed argument list
			// must at least quote its text first, as the caret messages do.
			EXPECT_EQ(args.getErrorMessage().compare(0, text.size(), text), 0) << text;
		}
		type_parser types(Type_names);
		if (!types.parse(text)) {
			EXPECT_FALSE(types.getErrorMessage().empty()) << text;
		}
	}
}

// ---- Registry entries to elements -----------------------------------------------------------------

namespace {

// Type is the registry's letter: 'u' converts to a function or operator, 'v' to a property and 'o'
// to a class or library. Name is stored as a pointer, so it must live as long as the entry;
// callers pass literals.
ade_table_entry make_entry(char type, const char* name, ade_overload_list args = {}, const char* ret = nullptr,
                           const char* desc = nullptr)
{
	ade_table_entry e;
	e.Type = type;
	e.Name = name;
	e.Arguments = std::move(args);
	e.ReturnType = ret;
	e.Description = desc;
	return e;
}

// Runs the real conversion and hands the element back as its concrete type. When the element is of
// another type the result is null and `el` frees it.
template <typename T>
std::unique_ptr<T> convert(const ade_table_entry& e, std::vector<std::string>* reports = nullptr)
{
	// Left empty when no list is given, which is how the tests convert without a reporter.
	DocumentationErrorReporter reporter;
	if (reports != nullptr) {
		reporter = [reports](const TQX_string& text) { reports->push_back(text); };
	}
	auto el = e.ToDocumentationElement(reporter);
	auto* typed = dynamic_cast<T*>(el.get());
	if (typed == nullptr) {
		return nullptr;
	}
	// The cast has succeeded, so ownership moves to the pointer returned; without the release both
	// would free the element.
	el.release();
	return std::unique_ptr<T>(typed);
}

} // namespace

TEST(ScriptDocConvert, FunctionsTypesAndOverloads)
{
	std::vector<std::string> reports;
	// A null return text means that no type was given and is not parsed. The empty text further
	// down is parsed, fails and is reported.
	auto none = convert<DocumentationElementFunction>(make_entry('u', "f"), &reports);
	ASSERT_TRUE(none);
	EXPECT_EQ(none->type, ElementType::Function);
	EXPECT_TRUE(none->returnType.isEmpty());
	ASSERT_EQ(none->overloads.size(), 1u) << "the default overload list is one empty text";
	EXPECT_TRUE(none->overloads[0].arguments.empty());
	EXPECT_TRUE(none->overloads[0].simple.empty());
	EXPECT_TRUE(reports.empty());

	auto empty_ret = convert<DocumentationElementFunction>(make_entry('u', "g", {}, ""), &reports);
	ASSERT_EQ(reports.size(), 1u) << "an empty return text is no valid type";
	// rfind with position 0 tests whether the text starts so. The report is a header, then the
	// source text, here empty, then the caret line, hence two line breaks before the caret.
	EXPECT_EQ(reports[0].rfind("g(Return Type):\n\n^", 0), 0u) << reports[0];
	EXPECT_TRUE(empty_ret->returnType.isEmpty());
	reports.clear();

	// Overloads are parsed one by one. The bad second one keeps its raw text in `simple` and has
	// no arguments, the two around it are parsed as usual, and one report is made.
	auto mixed = convert<DocumentationElementFunction>(
	    make_entry('u', "h", {"number a, number b = 1, number c", "shipp s", "[string t]"}, "ship"), &reports);
	ASSERT_EQ(mixed->overloads.size(), 3u);
	EXPECT_EQ(dump(mixed->overloads[0].arguments), "number a; ?number b=1; ?number c")
	    << "a default makes every later argument optional";
	EXPECT_EQ(mixed->overloads[1].simple, "shipp s");
	EXPECT_TRUE(mixed->overloads[1].arguments.empty());
	EXPECT_EQ(dump(mixed->overloads[2].arguments), "?string t");
	EXPECT_EQ(dump(mixed->returnType), "ship");
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].rfind("h(Arguments):\nshipp s\n^~~~~\nInvalid type name <shipp>\n", 0), 0u) << reports[0];

	auto unreported = convert<DocumentationElementFunction>(make_entry('u', "k", {"shipp s"}));
	EXPECT_EQ(unreported->overloads[0].simple, "shipp s") << "without a reporter the raw text is still kept";

	// The entry type is 'u' as for any function; the name `__add` makes it an operator.
	auto op = convert<DocumentationElementFunction>(make_entry('u', "__add", {"vector"}, "vector"));
	EXPECT_EQ(op->type, ElementType::Operator);
}

TEST(ScriptDocConvert, PropertiesClassesAndCommonFields)
{
	std::vector<std::string> reports;
	// An empty setter text means that the property can't be set and isn't reported, unlike an
	// empty return text of a function.
	auto plain = convert<DocumentationElementProperty>(make_entry('v', "Count", "", "number", "How many."), &reports);
	ASSERT_TRUE(plain);
	EXPECT_EQ(dump(plain->getterType), "number");
	EXPECT_TRUE(plain->setterType.isEmpty());
	EXPECT_EQ(plain->description, "How many.");
	EXPECT_TRUE(reports.empty());

	ade_table_entry setter = make_entry('v', "Target", "shipp", "ship");
	setter.ShortName = "tg";
	setter.ReturnDescription = "The target";
	// A setter that can't be parsed leaves the setter type empty, and the other fields are still
	// filled in.
	auto bad = convert<DocumentationElementProperty>(setter, &reports);
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].rfind("Target(Setter Type):\nshipp\n", 0), 0u) << reports[0];
	EXPECT_TRUE(bad->setterType.isEmpty());
	EXPECT_EQ(bad->shortName, "tg");
	EXPECT_EQ(bad->returnDocumentation, "The target");

	// A deprecation message counts only together with a valid version. Without one both fields
	// stay empty; once the version is set below, the same entry carries both.
	ade_table_entry zero = make_entry('u', "old");
	zero.DeprecationMessage = "use new";
	auto not_deprecated = convert<DocumentationElementFunction>(zero);
	EXPECT_FALSE(not_deprecated->deprecationVersion.isValid());
	EXPECT_TRUE(not_deprecated->deprecationMessage.empty());
	zero.DeprecationVersion = gameversion::version(1, 2, 3, 0);
	auto deprecated = convert<DocumentationElementFunction>(zero);
	EXPECT_EQ(deprecated->deprecationVersion, gameversion::version(1, 2, 3, 0));
	EXPECT_EQ(deprecated->deprecationMessage, "use new");

	// Libraries and classes share the letter 'o', and Instanced tells them apart: true gives a
	// library, false a class.
	auto lib_entry = make_entry('o', "Lib");
	lib_entry.Instanced = true;
	auto lib = convert<DocumentationElement>(lib_entry);
	EXPECT_EQ(lib->type, ElementType::Library);

	auto cls = convert<DocumentationElementClass>(make_entry('o', "thing"));
	ASSERT_TRUE(cls);
	EXPECT_EQ(cls->type, ElementType::Class);
	EXPECT_TRUE(cls->superClass.empty());

	// A real registry type with a base and members.
	const auto* manager = ade_manager::getInstance();
	const ade_table_entry* ship = nullptr;
	for (size_t i = 0; i < manager->getNumEntries(); ++i) {
		const auto& e = manager->getEntry(i);
		// Instanced entries are passed over so that a library can't be taken for the class. Name
		// may be null and is checked before strcmp.
		if (e.Type == 'o' && !e.Instanced && e.Name != nullptr && strcmp(e.Name, "ship") == 0) {
			ship = &e;
		}
	}
	ASSERT_NE(ship, nullptr);
	auto ship_doc = convert<DocumentationElementClass>(*ship);
	EXPECT_EQ(ship_doc->superClass, "object");
	// Equal counts mean that no member was dropped on the way.
	EXPECT_EQ(ship_doc->children.size(), ship->Num_subentries);
}

TEST(ScriptDocConvert, NamelessEntriesAreLeftOutWithAWarning)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	ade_table_entry nameless = make_entry('u', nullptr);
	// The result is null, and the complaint goes out as a warning and not through the reporter,
	// which is empty here.
	EXPECT_EQ(nameless.ToDocumentationElement({}), nullptr);
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Data entry with no name or shortname"), std::string::npos);
}

// ---- The collection run ---------------------------------------------------------------------------

TEST(ScriptDocCollect, TheWholeRegistryParses)
{
	std::vector<std::string> reports;
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// Parse failures go to `reports` and other complaints to `warnings`, so the two are checked
	// separately.
	auto doc = OutputDocumentation(Script_system, [&reports](const TQX_string& text) { reports.push_back(text); });
	os::dialogs::set_warning_recorder(nullptr);

	EXPECT_TRUE(reports.empty()) << reports.size() << " texts failed, the first:\n" << reports.front();
	EXPECT_EQ(doc.name, "VT2_Open Scripting");
	EXPECT_EQ(doc.conditions.size(), 8u);
	ASSERT_EQ(doc.globalVariables.size(), 1u);
	EXPECT_STREQ(doc.globalVariables[0].name, "Player");

	ASSERT_FALSE(doc.elements.empty());
	bool seen_class = false;
	// One pass checks two rules: after the first class no library may follow, and neighbours of
	// the same kind must be in order without regard to case. A library next to a class is not
	// compared by name.
	for (size_t i = 0; i < doc.elements.size(); ++i) {
		const auto& el = *doc.elements[i];
		seen_class = seen_class || el.type == ElementType::Class;
		EXPECT_FALSE(seen_class && el.type == ElementType::Library) << el.name << ": libraries come first";
		if (i > 0 && doc.elements[i - 1]->type == el.type) {
			EXPECT_LE(stricmp(doc.elements[i - 1]->name.c_str(), el.name.c_str()), 0)
			    << doc.elements[i - 1]->name << " before " << el.name;
		}
	}
	EXPECT_TRUE(seen_class);

	ASSERT_FALSE(doc.enumerations.empty());
	// Comparing the number of grouped enumerations with the total shows in one check that none
	// lacks a group.
	size_t grouped = 0;
	for (const auto& en : doc.enumerations) {
		grouped += en.group_id.empty() ? 0 : 1;
	}
	// Every current name belongs to a group, so none is reported as ungrouped.
	EXPECT_EQ(grouped, doc.enumerations.size());
	EXPECT_TRUE(warnings.empty()) << warnings.front();

	// Every writer takes the whole record.
	test::TempConfigFolder folder;
	output_html_doc(doc, "scripting.html");
	output_json_doc(doc, "scripting.json");
	output_luastub_doc(doc, "scripting.lua");
	EXPECT_EQ(read_file("scripting.html").rfind("<html>\n", 0), 0u);
	json_error_t error;
	// The root is owned by json_ptr; the values fetched from it with json_object_get and
	// json_array_get are borrowed and go with it.
	json_ptr json(json_load_file("scripting.json", 0, &error));
	ASSERT_TRUE(json) << error.text;
	EXPECT_EQ(json_integer_value(json_object_get(json.get(), "version")), 2);
	EXPECT_EQ(json_array_size(json_object_get(json.get(), "elements")), doc.elements.size());
	const std::string lua = read_file("scripting.lua");
	EXPECT_EQ(lua.rfind("-- Lua Stub File\n", 0), 0u);
	EXPECT_NE(lua.find("---@meta\n"), std::string::npos);
	EXPECT_NE(lua.find("\n--- @class ship : object"), std::string::npos);
}

TEST(ScriptDocCollect, HooksSortByteByByte)
{
	TQX_vector<DocumentationAction> actions(4);
	// Capitals have lower byte values than small letters, so "On Z" comes before "On a". Elements
	// are sorted without regard to case, so the two orders must not be mixed up.
	actions[0].name = "On b";
	actions[1].name = "On B";
	actions[2].name = "On a";
	actions[3].name = "On Z";
	std::vector<std::string> warnings;
	// Warnings are caught so that they stay out of the way; this test judges the order of the
	// hooks and nothing else.
	os::dialogs::set_warning_recorder(&warnings);
	auto doc = OutputDocumentation("state", std::move(actions), {});
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(doc.actions.size(), 4u);
	EXPECT_EQ(doc.actions[0].name, "On B");
	EXPECT_EQ(doc.actions[1].name, "On Z");
	EXPECT_EQ(doc.actions[2].name, "On a");
	EXPECT_EQ(doc.actions[3].name, "On b");
}

TEST(ScriptDocCollect, SwitchesDecideWhatIsWritten)
{
	test::TempConfigFolder folder;
	bmtest::LogCapture log;
	struct Flags {
		bool html, json, lua;
	};
	// The run with every switch off goes first, while the folder is still empty, so that a file
	// found afterwards would be its own. The log checks after the loop read what the second run
	// wrote.
	const Flags runs[] = {{false, false, false}, {true, true, true}};
	for (const auto& run : runs) {
		Output_scripting_meta = run.html;
		Output_scripting_json = run.json;
		Output_scripting_luastub = run.lua;
		// The log history and the recorded warnings are emptied before each run, so that what is
		// checked belongs to that run.
		outwnd_clear_log_history();
		log.warnings.clear();
		log.run([] { script_output_documentation(Script_system); });
		if (!run.html) {
			// A collection would have warned about the ungrouped enumerations.
			EXPECT_TRUE(log.warnings.empty()) << "collected without a switch";
		}
		EXPECT_EQ(std::filesystem::exists("scripting.html"), run.html);
		EXPECT_EQ(std::filesystem::exists("scripting.json"), run.json);
		EXPECT_EQ(std::filesystem::exists("scripting.lua"), run.lua);
	}
	// The switches are globals and would otherwise make a later call in the same process write
	// files.
	Output_scripting_meta = Output_scripting_json = Output_scripting_luastub = false;

	const std::string text = log.all();
	const auto html = text.find("SCRIPTING: Outputting scripting metadata...\n");
	const auto json = text.find("SCRIPTING: Outputting scripting metadata in JSON format...\n");
	const auto lua = text.find("SCRIPTING: Outputting scripting metadata in LUA Stub format...\n");
	ASSERT_NE(html, std::string::npos) << text;
	ASSERT_NE(json, std::string::npos);
	ASSERT_NE(lua, std::string::npos);
	// The three headings must appear in a fixed order: HTML, JSON, then the stub.
	EXPECT_LT(html, json);
	EXPECT_LT(json, lua);
	EXPECT_EQ(text.find("Error while parsing"), std::string::npos);
}

// ---- The writers ----------------------------------------------------------------------------------

namespace {

// Moves the child into its parent and returns a plain pointer for further filling. The pointer is
// taken before the move, which empties `child`. It stays valid as the list grows, since the list
// holds owning pointers and the element itself doesn't move, but it must not be used after the
// parent is gone.
template <typename T>
T* add(DocumentationElement& parent, std::unique_ptr<T> child)
{
	T* raw = child.get();
	parent.children.push_back(std::move(child));
	return raw;
}

std::unique_ptr<DocumentationElement> make_library(const char* name, const char* shortName, const char* desc)
{
	auto lib = std::make_unique<DocumentationElement>();
	lib->type = ElementType::Library;
	lib->name = name;
	lib->shortName = shortName != nullptr ? shortName : "";
	lib->description = desc != nullptr ? desc : "";
	return lib;
}

// An empty `super` means that the class has no base.
std::unique_ptr<DocumentationElementClass> make_class(const char* name, const char* super, const char* desc)
{
	auto cls = std::make_unique<DocumentationElementClass>();
	cls->type = ElementType::Class;
	cls->name = name;
	cls->superClass = super;
	cls->description = desc;
	return cls;
}

// Converts without a reporter, so an argument text that can't be parsed, such as `shipp x`,
// quietly becomes the raw text of its overload. The fixture uses this to get such overloads.
std::unique_ptr<DocumentationElementFunction> make_function(const char* name, ade_overload_list args, const char* ret,
                                                            const char* desc, const char* retdoc = nullptr)
{
	ade_table_entry e = make_entry('u', name, std::move(args), ret, desc);
	e.ReturnDescription = retdoc;
	return convert<DocumentationElementFunction>(e);
}

// The setter comes before the getter, in the order of the entry's argument and return texts; both
// are plain texts, so swapping them would compile. An empty setter makes the property read-only.
std::unique_ptr<DocumentationElementProperty> make_property(const char* name, const char* setter, const char* getter,
                                                            const char* desc, const char* retdoc = nullptr)
{
	ade_table_entry e = make_entry('v', name, setter, getter, desc);
	e.ReturnDescription = retdoc;
	return convert<DocumentationElementProperty>(e);
}

// A small record that reaches every branch the writers take for well-formed input.
ScriptingDocumentation fixture()
{
	ScriptingDocumentation doc;
	doc.name = "Test State";
	doc.conditions = {"State", "Mission"};
	doc.globalVariables = {{"Player", "object", "The player object."}};

	DocumentationAction alpha;
	alpha.name = "On Alpha";
	alpha.description = "Runs first.\nSecond line.";
	alpha.overridable = true;
	alpha.parameters = {{"Ship", "ship", "The ship, see CONTEXT_VALID."},
	                    {"Check", "function(number x) -> boolean", "Called back."}};
	alpha.conditions = {{"Ship class", "Name of the ship class."}};
	alpha.deprecation = DocumentationHookDeprecation{gameversion::version(1, 2, 3, 0),
	                                                 DocumentationDeprecationLevel::LEVEL_ERROR,
	                                                 DocumentationDeprecationLevel::LEVEL_ERROR};
	// Has parameters but no description, and a deprecation record left at its defaults, beside two
	// hooks that are filled in.
	DocumentationAction beta;
	beta.name = "On Beta";
	beta.parameters = {{"Other", "object", "Not documented: the hook has no description."}};
	beta.deprecation = DocumentationHookDeprecation{};
	DocumentationAction gamma;
	gamma.name = "On Gamma";
	gamma.description = "Runs last.";
	// `Ship` was a ship in the first hook and is a number here, so the writers meet one variable
	// name with two types.
	gamma.parameters = {{"Ship", "number", "Declared again."}, {"Count", "number", "How many."}};
	gamma.deprecation = DocumentationHookDeprecation{gameversion::version(2, 0, 1, 0),
	                                                 DocumentationDeprecationLevel::LEVEL_WARN,
	                                                 DocumentationDeprecationLevel::LEVEL_ERROR};
	doc.actions = {alpha, beta, gamma};

	auto mission = make_library("Mission", "mn", "Mission things; CONTEXT_* and vector.");
	add(*mission, make_function("getShip", "number index, [string name]", "ship", "The ship or nil", "A ship handle"));
	// The first overload parses and the second does not, so one function has both forms. It has no
	// return type, and its deprecation message runs over two lines.
	auto wait = add(*mission, make_function("wait", {"number seconds", "shipp bad"}, nullptr, ""));
	wait->deprecationVersion = gameversion::version(1, 2, 3, 0);
	wait->deprecationMessage = "Use\nsleep";
	// `end` is a reserved word in Lua and can't be a parameter name in the stub. It is used both
	// inside the function type and as an argument of its own.
	add(*mission, make_function("onEvent", "function(ship s, number end) => nil callback, number end", "boolean",
	                            "Calls back."));
	// A library inside a library, with neither short name nor description, whose one member is an
	// indexer.
	auto events = add(*mission, make_library("Events", nullptr, nullptr));
	add(*events, make_function("__indexer", "string name", "number", "Event by name.", "The event"));
	auto util = add(*mission, make_library("Util", "ut", "Helpers."));
	add(*util, make_function("noArgs", {}, "nil", "Nothing to pass."));
	add(*mission, make_property("Count", "number", "number", "How many ships, or nil", "The count"));
	auto hookvars = make_library("HookVariables", "hv", "The hook variables.");

	auto object = make_class("object", "", "An object.");
	add(*object, make_function("isValid", {}, "boolean", "Whether it is valid."));
	add(*object, make_function("__tostring", {}, "string", "Its name."));
	auto ship = make_class("ship", "object", "A ship.");
	add(*ship, make_function("__add", "vector", "vector", "Adds."));
	add(*ship, make_function("__indexer", "string name", "number", "Indexes."));
	add(*ship, make_function("fire", "number a, [string b]", "ship", "Fires, or nil"));
	add(*ship, make_function("apply", "function(number v) => nil", "nil", ""));
	add(*ship, make_function("raw", "shipp x", "number", "Only raw text."));
	add(*ship, make_property("Name", "", "string", ""));
	// The description has a carriage return and line feed, where the first hook's has a line feed
	// alone.
	add(*ship, make_property("Target", "ship", "ship | nil", "The target.\r\nMay change."));
	auto enumeration = make_class("enumeration", "", "A constant.");

	// The record goes to the writers without passing through OutputDocumentation, so nothing sorts
	// it: this order is the one they meet, with `object` ahead of `ship`, which derives from it.
	doc.elements.push_back(std::move(hookvars));
	doc.elements.push_back(std::move(mission));
	doc.elements.push_back(std::move(enumeration));
	doc.elements.push_back(std::move(object));
	doc.elements.push_back(std::move(ship));

	// Two entries share a group, one with a text of its own and one without; the third has no
	// group.
	doc.enumerations = {{"CONTEXT_VALID", 91, "execution-context", "Execution Contexts", "States.", ""},
	                    {"CONTEXT_INVALID", 93, "execution-context", "Execution Contexts", "States.", "Gone."},
	                    {"ALPHA", 1, "", "", "", "An ungrouped one."}};
	doc.options = {{"Volume", "The volume.", "Audio.Volume"}, {"Bare", "", "Game.Bare"}};
	return doc;
}

// Reads an expected file and puts the current engine version in place of each marker, so that a
// new version doesn't change the goldens. The search resumes at the same position after a
// replacement, so the version text must not contain the marker itself.
std::string golden(const std::string& name)
{
	std::string text = read_file(std::string(VT2_TEST_DATA_DIR) + "/scripting_doc/" + name);
	const std::string marker = "@VERSION@";
	for (auto pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos)) {
		text.replace(pos, marker.size(), ENGINE_VERSION_FULL);
	}
	return text;
}

} // namespace

TEST(ScriptDocWriters, OutputsMatchTheirGoldens)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	const auto doc = fixture();
	test::TempConfigFolder folder;
	output_html_doc(doc, "scripting.html");
	output_json_doc(doc, "scripting.json");
	output_luastub_doc(doc, "scripting.lua");
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_TRUE(warnings.empty());

	for (const char* name : {"scripting.html", "scripting.json", "scripting.lua"}) {
		const std::string expected = golden(name);
		// A golden that can't be read comes back empty and would equal an output that was not
		// written, so emptiness is ruled out first.
		ASSERT_FALSE(expected.empty()) << name;
		EXPECT_EQ(read_file(name), expected) << name;
	}
}

TEST(ScriptDocWriters, FunctionAliasesAreSharedOrMadeUnique)
{
	// Two different function types proposed under no name, then the first one again.
	ScriptingDocumentation doc;
	auto lib = make_library("Lib", nullptr, "A library.");
	add(*lib, make_function("a", "function(number x) => nil", "nil", ""));
	add(*lib, make_function("b", "function(string y) => nil", "nil", ""));
	add(*lib, make_function("c", "function(number x) => nil", "nil", ""));
	doc.elements.push_back(std::move(lib));

	test::TempConfigFolder folder;
	// Writes the stub anew and returns its alias lines, each as name and signature, with the whole
	// text for further searches and failure messages.
	auto aliases = [&doc]() {
		output_luastub_doc(doc, "scripting.lua");
		const std::string text = read_file("scripting.lua");
		std::vector<std::string> lines;
		// The match begins with the line break before the alias and stops short of the one after
		// it, so aliases on neighbouring lines are both found.
		const std::regex alias("\n--- @alias (aliasFunc\\w*) (fun\\([^\n]*)");
		for (auto it = std::sregex_iterator(text.begin(), text.end(), alias); it != std::sregex_iterator(); ++it) {
			lines.push_back((*it)[1].str() + " " + (*it)[2].str());
		}
		return std::make_pair(lines, text);
	};
	const auto [first, text] = aliases();
	// Three functions take a callback, but two of the callbacks have the same signature, so two
	// aliases are enough.
	ASSERT_EQ(first.size(), 2u) << text;
	EXPECT_EQ(first[0], "aliasFunc fun(x: number): nil");
	// The match points into first[1] and does not copy it, so `first` has to outlive `dup`.
	const std::smatch dup = [&] {
		std::smatch m;
		// The suffix depends on how many were handed out earlier in the process, so it is captured
		// here and not pinned to a number.
		std::regex_match(first[1], m, std::regex("aliasFunc_(\\d+) fun\\(y: string\\): nil"));
		return m;
	}();
	ASSERT_FALSE(dup.empty()) << first[1];
	EXPECT_NE(text.find("--- @field a fun(param1: aliasFunc): nil"), std::string::npos) << text;
	EXPECT_NE(text.find("--- @field c fun(param1: aliasFunc): nil"), std::string::npos) << "one alias per signature";

	// A second run starts with empty lists but keeps counting the suffixes.
	const auto second = aliases().first;
	ASSERT_EQ(second.size(), 2u);
	EXPECT_EQ(second[0], first[0]);
	// If the first run gave aliasFunc_3, this one must give aliasFunc_4, while the plain name is
	// free again.
	EXPECT_EQ(second[1], "aliasFunc_" + std::to_string(std::stoi(dup[1].str()) + 1) + " fun(y: string): nil");
}

TEST(ScriptDocWriters, TextJanssonRefusesIsLeftOut)
{
	ScriptingDocumentation doc;
	// 0xff and 0xfe can't occur in UTF-8, and jansson refuses to make a string from them. A bad
	// text is put in a list, in a hook's name and in an element's description, since the loss
	// differs between them.
	doc.conditions = {"State", "Bad\xff"};
	DocumentationAction action;
	action.name = "On \xfe";
	doc.actions = {action};
	auto lib = make_library("Lib", nullptr, "Not \xff UTF-8");
	doc.elements.push_back(std::move(lib));

	test::TempConfigFolder folder;
	output_json_doc(doc, "scripting.json");
	json_error_t error;
	json_ptr json(json_load_file("scripting.json", 0, &error));
	ASSERT_TRUE(json) << error.text;
	// Of the two conditions the readable one stays, and the file as a whole still loads.
	EXPECT_EQ(json_array_size(json_object_get(json.get(), "conditions")), 1u);
	EXPECT_EQ(json_array_size(json_object_get(json.get(), "actions")), 0u) << "an action made in one step is dropped";
	json_t* el = json_array_get(json_object_get(json.get(), "elements"), 0);
	ASSERT_NE(el, nullptr);
	EXPECT_EQ(json_object_get(el, "description"), nullptr) << "a member set on its own is dropped";
	EXPECT_STREQ(json_string_value(json_object_get(el, "name")), "Lib");
}

TEST(ScriptDocWriters, AFileThatCannotBeMadeIsSkipped)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	const auto doc = fixture();
	test::TempConfigFolder folder;
	// The folder `missing` does not exist, so the file can't be opened. The writers neither create
	// the folder nor warn.
	for (const char* name : {"missing/scripting.html", "missing/scripting.json", "missing/scripting.lua"}) {
		const std::string file = name;
		if (file.find(".html") != std::string::npos) {
			output_html_doc(doc, file);
		} else if (file.find(".json") != std::string::npos) {
			output_json_doc(doc, file);
		} else {
			output_luastub_doc(doc, file);
		}
	}
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_FALSE(std::filesystem::exists("missing"));
	EXPECT_TRUE(warnings.empty());

	// The stub's lists stay as they were: a later run writes what a first run would.
	output_luastub_doc(doc, "scripting.lua");
	EXPECT_EQ(read_file("scripting.lua"), golden("scripting.lua"));
}

TEST(ScriptDocWriters, NamelessAndUnknownElementsAreReported)
{
	ScriptingDocumentation doc;
	// The type is left at its default, which the writers don't know and report as '0'. The element
	// still has a name, so its child is written.
	auto odd = std::make_unique<DocumentationElement>();
	odd->name = "Odd";
	add(*odd, make_function("kept", {}, "number", "Still written."));
	doc.elements.push_back(std::move(odd));
	// An element without a name is skipped on the page and in the stub with everything below it,
	// which the text of its child lets the checks below see.
	auto nameless = make_library("", nullptr, "No name at all.");
	add(*nameless, make_function("lost", {}, "number", "Left out with its parent."));
	doc.elements.push_back(std::move(nameless));

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	test::TempConfigFolder folder;
	output_html_doc(doc, "scripting.html");
	output_json_doc(doc, "scripting.json");
	output_luastub_doc(doc, "scripting.lua");
	os::dialogs::set_warning_recorder(nullptr);

	// Counts the warnings that contain the text, so repeated ones can be told from a single one.
	auto count = [&warnings](const std::string& text) {
		return std::count_if(warnings.begin(), warnings.end(),
		                     [&text](const std::string& w) { return w.find(text) != std::string::npos; });
	};
	// The page meets the nameless library in its contents and its element list, the stub once.
	EXPECT_EQ(count("Found ade_table_entry with no name or shortname"), 3);
	EXPECT_EQ(count("Unknown type '0' passed to ade_table_entry::OutputMeta"), 2) << "page and stub";
	for (const char* name : {"scripting.html", "scripting.lua"}) {
		const std::string text = read_file(name);
		EXPECT_NE(text.find("Still written."), std::string::npos) << name;
		EXPECT_EQ(text.find("Left out"), std::string::npos) << name;
	}
	json_error_t error;
	json_ptr json(json_load_file("scripting.json", 0, &error));
	ASSERT_TRUE(json) << error.text;
	json_t* first = json_array_get(json_object_get(json.get(), "elements"), 0);
	// JSON has a word for the unknown kind and keeps the element with its child.
	EXPECT_STREQ(json_string_value(json_object_get(first, "type")), "unknown");
	EXPECT_EQ(json_array_size(json_object_get(first, "children")), 1u);
}

TEST(ScriptDocWriters, TitlesCarryTheEngineVersion)
{
	const std::string version = gameversion::format_version(gameversion::get_executable_version());
	// The full version must begin with the plain one but may go on after it, so the start is
	// compared and not the whole.
	EXPECT_EQ(std::string(ENGINE_VERSION_FULL).rfind(version, 0), 0u)
	    << ENGINE_VERSION_FULL << " does not follow the engine's version " << version;
}
