#pragma once

// Readers of the registry's argument-list and type texts into the documentation model. Every
// simple type name must be one of the valid names; a failure leaves a caret-marked message.

#include "globalincs/pstypes.h"
#include "scripting/ade_doc.h"

namespace scripting {

class argument_list_parser {
  public:
	explicit argument_list_parser(const TQX_vector<TQX_string>& validTypeNames);

	bool parse(const TQX_string& argumentList);
	const TQX_vector<argument_def>& getArgList() const { return _argList; }
	const TQX_string& getErrorMessage() const { return _errorMessage; }

  private:
	TQX_unordered_set<TQX_string> _validTypeNames;
	TQX_vector<argument_def> _argList;
	TQX_string _errorMessage;
};

class type_parser {
  public:
	explicit type_parser(const TQX_vector<TQX_string>& validTypeNames);

	// A type, or several separated by commas (a tuple).
	bool parse(const TQX_string& type);
	const ade_type_info& getType() const { return _parsedType; }
	const TQX_string& getErrorMessage() const { return _errorMessage; }

  private:
	TQX_unordered_set<TQX_string> _validTypeNames;
	ade_type_info _parsedType;
	TQX_string _errorMessage;
};

// Alternatives stay flat; any other kind of operand stays whole as one alternative.
ade_type_info merge_alternatives(const ade_type_info& left, const ade_type_info& right);

} // namespace scripting
