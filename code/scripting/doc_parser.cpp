/*
 * Turns the text of an argument list or a type into documentation objects, using a generated ANTLR
 * parser and several tree visitors. Both parse methods go through run_parse, which parses, checks
 * the type names over the tree, and only then lets a building visitor read it. Syntax errors and
 * bad type names meet in one listener, and a single diagnostic is enough to stop the build.
 * ArgumentCollectorVisitor handles whole arguments and hands their types to TypeVisitor, which
 * works with ArglistVisitor on function signatures. A failed parse leaves the earlier result in
 * the parser object, so test the return value before using the getters.
 */
#include "scripting/doc_parser.h"

#include "libs/antlr/ErrorListener.h"
#include "parse/parselo.h"

#include <antlr4-runtime.h>

#include "ArgumentListLexer.h"
#include "ArgumentListParser.h"
#include "ArgumentListVisitor.h"

#include <stdexcept>

namespace scripting {
namespace {

// Each concrete visitor overrides exactly the rules it expects to meet.
class BaseVisitor : public ArgumentListVisitor {
  public:
	antlrcpp::Any visitArg_list(ArgumentListParser::Arg_listContext*) override { return unhandled(); }
	antlrcpp::Any visitStandalone_type(ArgumentListParser::Standalone_typeContext*) override { return unhandled(); }
	antlrcpp::Any visitSimple_type(ArgumentListParser::Simple_typeContext*) override { return unhandled(); }
	antlrcpp::Any visitVarargs_or_simple_type(ArgumentListParser::Varargs_or_simple_typeContext*) override
	{
		return unhandled();
	}
	antlrcpp::Any visitFunc_arg(ArgumentListParser::Func_argContext*) override { return unhandled(); }
	antlrcpp::Any visitFunc_arglist(ArgumentListParser::Func_arglistContext*) override { return unhandled(); }
	antlrcpp::Any visitFunction_type(ArgumentListParser::Function_typeContext*) override { return unhandled(); }
	antlrcpp::Any visitMap_type(ArgumentListParser::Map_typeContext*) override { return unhandled(); }
	antlrcpp::Any visitIterator_type(ArgumentListParser::Iterator_typeContext*) override { return unhandled(); }
	antlrcpp::Any visitType(ArgumentListParser::TypeContext*) override { return unhandled(); }
	antlrcpp::Any visitBoolean(ArgumentListParser::BooleanContext*) override { return unhandled(); }
	antlrcpp::Any visitValue(ArgumentListParser::ValueContext*) override { return unhandled(); }
	antlrcpp::Any visitActual_argument(ArgumentListParser::Actual_argumentContext*) override { return unhandled(); }
	antlrcpp::Any visitOptional_argument(ArgumentListParser::Optional_argumentContext*) override
	{
		return unhandled();
	}
	antlrcpp::Any visitArgument(ArgumentListParser::ArgumentContext*) override { return unhandled(); }

	// Terminals do not throw, because visitChildren also walks plain tokens such as commas and a
	// throw here would fail ordinary input.
	antlrcpp::Any visitTerminal(antlr4::tree::TerminalNode*) override { return antlrcpp::Any(); }

  private:
	// Meeting a rule without an override is an error, not a silent skip. run_parse catches the
	// exception and reports a failed parse, so a rule added to the grammar needs an override in
	// each visitor that can reach it.
	static antlrcpp::Any unhandled() { throw std::runtime_error("Unhandled node encountered!"); }
};

// Reports unknown type names through the parser, so they reach the same listener as syntax errors.
// It runs even after a syntax error, when recovery may have left children out of the tree, hence
// the null tests on children fetched by name. The name set is held by reference and must outlive
// the visitor.
class TypeCheckVisitor : public BaseVisitor {
  public:
	TypeCheckVisitor(antlr4::Parser* parser, const TQX_unordered_set<TQX_string>& validTypeNames)
		: _parser(parser), _validTypeNames(validTypeNames)
	{
	}

	antlrcpp::Any visitArg_list(ArgumentListParser::Arg_listContext* context) override { return visitChildren(context); }
	antlrcpp::Any visitStandalone_type(ArgumentListParser::Standalone_typeContext* context) override
	{
		return visitChildren(context);
	}
	antlrcpp::Any visitSimple_type(ArgumentListParser::Simple_typeContext* context) override
	{
		// ID is null for nil, which needs no lookup. An unknown name is reported at its own token,
		// which gives the caret its column, and the walk goes on, so one pass can report several
		// bad names.
		auto* id = context->ID();
		if (id != nullptr && _validTypeNames.count(id->getText()) == 0) {
			_parser->notifyErrorListeners(id->getSymbol(), "Invalid type name <" + id->getText() + ">", nullptr);
		}
		return antlrcpp::Any();
	}
	antlrcpp::Any visitVarargs_or_simple_type(ArgumentListParser::Varargs_or_simple_typeContext* context) override
	{
		return visitChildren(context);
	}
	antlrcpp::Any visitFunc_arg(ArgumentListParser::Func_argContext* context) override
	{
		if (context->type() != nullptr) {
			visit(context->type());
		}
		return antlrcpp::Any();
	}
	antlrcpp::Any visitFunc_arglist(ArgumentListParser::Func_arglistContext* context) override
	{
		return visitChildren(context);
	}
	antlrcpp::Any visitFunction_type(ArgumentListParser::Function_typeContext* context) override
	{
		return visitChildren(context);
	}
	antlrcpp::Any visitMap_type(ArgumentListParser::Map_typeContext* context) override { return visitChildren(context); }
	antlrcpp::Any visitIterator_type(ArgumentListParser::Iterator_typeContext* context) override
	{
		return visitChildren(context);
	}
	antlrcpp::Any visitType(ArgumentListParser::TypeContext* context) override { return visitChildren(context); }
	// Visits only the type and the rest of the list. visitChildren would also enter a default
	// value, and visitValue still throws in this class.
	antlrcpp::Any visitActual_argument(ArgumentListParser::Actual_argumentContext* context) override
	{
		if (context->type() != nullptr) {
			visit(context->type());
		}
		if (context->argument() != nullptr) {
			visit(context->argument());
		}
		return antlrcpp::Any();
	}
	antlrcpp::Any visitOptional_argument(ArgumentListParser::Optional_argumentContext* context) override
	{
		return visitChildren(context);
	}
	antlrcpp::Any visitArgument(ArgumentListParser::ArgumentContext* context) override { return visitChildren(context); }

  private:
	antlr4::Parser* _parser;
	const TQX_unordered_set<TQX_string>& _validTypeNames;
};

// A value is one token (a boolean one level down), kept as written. Read from the rule itself:
// the runtime's result values do not survive the copies of its child walk.
class ValueVisitor : public BaseVisitor {
  public:
	antlrcpp::Any visitBoolean(ArgumentListParser::BooleanContext* context) override
	{
		return TQX_string(context->getText());
	}
	antlrcpp::Any visitValue(ArgumentListParser::ValueContext* context) override
	{
		return TQX_string(context->getText());
	}
};

// Builds an ade_type_info from a type subtree. The overrides must return exactly that type inside
// the Any, since type() unwraps it with as<ade_type_info>() and another type would throw. It runs
// only when no diagnostic was recorded, so required children are used without null tests.
class TypeVisitor : public BaseVisitor {
  public:
	antlrcpp::Any visitStandalone_type(ArgumentListParser::Standalone_typeContext* context) override
	{
		auto types = context->type();
		// One type is returned as itself, not as a tuple of one: "number" stays a simple type,
		// while "number, string" becomes a tuple of two elements in source order.
		if (types.size() == 1) {
			return type(types[0]);
		}
		TQX_vector<ade_type_info> elements;
		for (auto* t : types) {
			elements.push_back(type(t));
		}
		return ade_type_info(ade_type_tuple(std::move(elements)));
	}
	antlrcpp::Any visitSimple_type(ArgumentListParser::Simple_typeContext* context) override
	{
		if (context->NIL() != nullptr) {
			return ade_type_info("nil");
		}
		return ade_type_info(TQX_string(context->ID()->getText()));
	}
	antlrcpp::Any visitVarargs_or_simple_type(ArgumentListParser::Varargs_or_simple_typeContext* context) override
	{
		ade_type_info simple = visit(context->simple_type()).as<ade_type_info>();
		if (context->VARARGS_SPECIFIER() != nullptr) {
			return ade_type_info(ade_type_varargs(std::move(simple)));
		}
		return simple;
	}
	// Defined after ArglistVisitor because the two classes need each other: a function type holds
	// arguments, and the type of an argument may again be a function.
	antlrcpp::Any visitFunction_type(ArgumentListParser::Function_typeContext* context) override;
	antlrcpp::Any visitMap_type(ArgumentListParser::Map_typeContext* context) override
	{
		return ade_type_info(ade_type_map(type(context->type(0)), type(context->type(1))));
	}
	antlrcpp::Any visitIterator_type(ArgumentListParser::Iterator_typeContext* context) override
	{
		return ade_type_info(ade_type_iterator(type(context->type())));
	}
	antlrcpp::Any visitType(ArgumentListParser::TypeContext* context) override
	{
		// The first four cases have a sub-rule of their own and are told apart by which child is
		// present. What remains holds nested types directly: an array, or one or more
		// alternatives.
		if (context->varargs_or_simple_type() != nullptr) {
			return visit(context->varargs_or_simple_type());
		}
		if (context->function_type() != nullptr) {
			return visit(context->function_type());
		}
		if (context->map_type() != nullptr) {
			return visit(context->map_type());
		}
		if (context->iterator_type() != nullptr) {
			return visit(context->iterator_type());
		}
		auto inner = context->type();
		// The bracket must be tested before the merge below, since an array also has an inner type
		// and would otherwise come back as its bare element type.
		if (context->L_BRACKET() != nullptr) {
			return ade_type_info(ade_type_array(type(inner[0])));
		}
		// Folds from the left: for a, b and c, merged is first a, then the alternatives a and b,
		// then a flat a, b, c. With a single inner type the loop does not run and that type is
		// returned unwrapped.
		ade_type_info merged = type(inner[0]);
		for (size_t i = 1; i < inner.size(); ++i) {
			merged = merge_alternatives(merged, type(inner[i]));
		}
		return merged;
	}

	ade_type_info type(antlr4::tree::ParseTree* tree) { return visit(tree).as<ade_type_info>(); }

  protected:
	antlrcpp::Any aggregateResult(antlrcpp::Any aggregate, const antlrcpp::Any& nextResult) override
	{
		return nextResult.isNull() ? aggregate : nextResult;
	}
};

// Reads the arguments of a function type. An argument's name is stored on its type here, unlike
// top-level arguments, which keep it in an argument_def.
class ArglistVisitor : public BaseVisitor {
  public:
	antlrcpp::Any visitFunc_arg(ArgumentListParser::Func_argContext* context) override
	{
		TypeVisitor types;
		ade_type_info argType = types.type(context->type());
		argType.setName(context->ID()->getText());
		return argType;
	}
	antlrcpp::Any visitFunc_arglist(ArgumentListParser::Func_arglistContext* context) override
	{
		TQX_vector<ade_type_info> args;
		for (auto* arg : context->func_arg()) {
			args.push_back(visit(arg).as<ade_type_info>());
		}
		return args;
	}
};

// The argument vector must be unwrapped with the exact type that visitFunc_arglist returns, so a
// change to one needs the same change to the other.
antlrcpp::Any TypeVisitor::visitFunction_type(ArgumentListParser::Function_typeContext* context)
{
	ArglistVisitor arglist;
	auto args = arglist.visit(context->func_arglist()).as<TQX_vector<ade_type_info>>();
	return ade_type_info(ade_type_function(type(context->type()), std::move(args)));
}

TQX_string getCommentContent(const TQX_string& text)
{
	TQX_string content = text.size() >= 4 ? text.substr(2, text.size() - 4) : TQX_string();
	drop_white_space(content);
	return content;
}

// Flattens the nested list into args. An actual_argument holds the remainder of the list as a
// child, so the walk recurses to the right and one instance has to serve the whole list.
class ArgumentCollectorVisitor : public BaseVisitor {
  public:
	bool saw_optional = false;
	TQX_vector<argument_def> args;

	antlrcpp::Any visitArg_list(ArgumentListParser::Arg_listContext* context) override { return visitChildren(context); }
	antlrcpp::Any visitArgument(ArgumentListParser::ArgumentContext* context) override { return visitChildren(context); }
	antlrcpp::Any visitOptional_argument(ArgumentListParser::Optional_argumentContext* context) override
	{
		// Not reset afterwards, so whatever follows the first optional argument is optional too:
		// with a required, b opening the optional part and c after it, the flags are false, true,
		// true.
		saw_optional = true;
		return visitChildren(context);
	}
	antlrcpp::Any visitActual_argument(ArgumentListParser::Actual_argumentContext* context) override
	{
		argument_def arg;
		arg.optional = saw_optional;
		TypeVisitor types;
		arg.type = types.type(context->type());
		if (context->ID() != nullptr) {
			arg.name = context->ID()->getText();
		}
		// A default value makes this one argument optional without touching saw_optional, so a
		// later argument without a default can still be required.
		if (context->value() != nullptr) {
			ValueVisitor values;
			arg.def_val = values.visit(context->value()).as<TQX_string>();
			arg.optional = true;
		}
		if (context->ARG_COMMENT() != nullptr) {
			arg.comment = getCommentContent(context->ARG_COMMENT()->getText());
		}
		// Stored before the rest is visited, which keeps args in source order; the reverse would
		// put the last argument first.
		args.push_back(std::move(arg));
		if (context->argument() != nullptr) {
			visit(context->argument());
		}
		return antlrcpp::Any();
	}
};

// For the text "foo bar" with column 4 and length 3, the marker line is four spaces and then ^~~.
// The caret covers the first character, so length minus 1 tildes follow, and a length of 0 or 1
// leaves the caret alone.
TQX_string format_error_message(const TQX_string& text, const TQX_vector<libs::antlr::Diagnostic>& diagnostics)
{
	TQX_string message;
	for (const auto& diag : diagnostics) {
		message += text;
		message += "\n";
		message.append(diag.columnInLine, ' ');
		message += "^";
		if (diag.tokenLength > 1) {
			message.append(diag.tokenLength - 1, '~');
		}
		message += "\n";
		message += diag.errorMessage;
		message += "\n";
	}
	return message;
}

// Runs the parse through the type check; build makes the result from the tree when nothing was
// reported. False leaves the message of every diagnostic in errorMessage.
template <typename StartRule, typename Build>
bool run_parse(const TQX_string& text, const TQX_unordered_set<TQX_string>& validTypeNames, StartRule start,
               Build build, TQX_string& errorMessage)
{
	// Declared outside the try block so that the handler can add to what was already collected.
	libs::antlr::ErrorListener listener;
	try {
		antlr4::ANTLRInputStream input(text);
		ArgumentListLexer lexer(&input);
		antlr4::CommonTokenStream tokens(&lexer);
		ArgumentListParser parser(&tokens);
		parser.removeErrorListeners();
		parser.addErrorListener(&listener);

		// The parser owns this tree and token text comes from the input stream, so build must copy
		// what it keeps; the pointer is dead once the block ends.
		antlr4::tree::ParseTree* tree = start(parser);

		TypeCheckVisitor check(&parser, validTypeNames);
		check.visit(tree);

		if (listener.diagnostics.empty()) {
			build(tree);
			return true;
		}
	} catch (const std::exception& e) {
		// The input stream refuses text that is not UTF-8.
		listener.diagnostics.push_back(libs::antlr::Diagnostic{1, 0, 1, e.what()});
	}
	errorMessage = format_error_message(text, listener.diagnostics);
	return false;
}

} // namespace

// Keeps left-to-right order and does not remove repeats: merging the alternatives a, b with b
// gives a, b, b.
ade_type_info merge_alternatives(const ade_type_info& left, const ade_type_info& right)
{
	TQX_vector<ade_type_info> elements;
	for (const auto* side : {&left, &right}) {
		if (side->isAlternative()) {
			elements.insert(elements.end(), side->elements().begin(), side->elements().end());
		} else {
			elements.push_back(*side);
		}
	}
	return ade_type_info(ade_type_alternative(std::move(elements)));
}

argument_list_parser::argument_list_parser(const TQX_vector<TQX_string>& validTypeNames)
	: _validTypeNames(validTypeNames.begin(), validTypeNames.end())
{
}

bool argument_list_parser::parse(const TQX_string& argumentList)
{
	return run_parse(
	    argumentList, _validTypeNames, [](ArgumentListParser& parser) { return parser.arg_list(); },
	    [this](antlr4::tree::ParseTree* tree) {
		    // A new collector for each parse starts with saw_optional false. The list is assigned
		    // only after the walk, so it replaces the earlier one whole, and a throw during the
		    // walk leaves the old list in place.
		    ArgumentCollectorVisitor collector;
		    collector.visit(tree);
		    _argList = std::move(collector.args);
	    },
	    _errorMessage);
}

type_parser::type_parser(const TQX_vector<TQX_string>& validTypeNames)
	: _validTypeNames(validTypeNames.begin(), validTypeNames.end())
{
}

bool type_parser::parse(const TQX_string& type)
{
	return run_parse(
	    type, _validTypeNames, [](ArgumentListParser& parser) { return parser.standalone_type(); },
	    [this](antlr4::tree::ParseTree* tree) {
		    TypeVisitor types;
		    _parsedType = types.type(tree);
	    },
	    _errorMessage);
}

} // namespace scripting
