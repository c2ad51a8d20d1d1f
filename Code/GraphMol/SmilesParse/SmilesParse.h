//! Reading SMILES and SMARTS. Both parsers are iterative: no input, however long or
//! deeply nested, can overflow the stack. A syntax error gives a null result and one
//! diagnostic line, with the position, on tzErrorLog.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "GraphMol/RWMol.h"

namespace Vorlan {

struct SmilesParserParams {
  int debugParse = 0;
  //! Sanitize after parsing (and assign stereo with clean-up).
  bool sanitize = true;
  //! Text replacements ({name} → SMILES) applied before parsing; null for none.
  const std::map<std::string, std::string> *replacements = nullptr;
  //! Skip a "|...|" CXSMILES block written after whitespace.
  bool allowCXSMILES = true;
  //! Text after the SMILES (and after a CXSMILES block) becomes the _Name property;
  //! without it, text after the SMILES that is no CXSMILES block is a syntax error.
  bool parseName = false;
  //! Remove explicit H atoms after sanitization (only when sanitize is on).
  bool removeHs = true;
  //! When set, a syntax error's diagnostic (the log text) is also stored here, so that
  //! batch callers learn what failed without reading the shared error log.
  std::string *diagnostic = nullptr;
};

//! Parses SMILES (OpenSMILES, with dative bonds '->' and '<-'). '~' between two atoms reads as
//! a zero-order bond: it is what MolToSmiles writes for bonds that have no symbol of their own.
//! @returns null on a syntax error.
//! @throws MolSanitizeException (and subclasses) when sanitization fails.
std::unique_ptr<RWMol> SmilesToMol(const std::string &smiles, const SmilesParserParams &params);
std::unique_ptr<RWMol> SmilesToMol(const std::string &smiles, int debugParse = 0,
                                   bool sanitize = true,
                                   const std::map<std::string, std::string> *replacements = nullptr);
//! SmilesToMol for callers that want an exception rather than a null: never returns null.
//! The diagnostic is logged as SmilesToMol logs it, and stored in params.diagnostic too when
//! that is set.
//! @throws ValueErrorException with the diagnostic's first line ("SMILES Parse Error: ...
//! at position N for input: '...'") on a syntax error; MolSanitizeException (and
//! subclasses) when sanitization fails.
std::unique_ptr<RWMol> SmilesToMolOrThrow(const std::string &smiles, const SmilesParserParams &params = {});

struct SmartsParserParams {
  int debugParse = 0;
  const std::map<std::string, std::string> *replacements = nullptr;
  bool allowCXSMILES = true;
  bool parseName = false;
  //! Fold written [H] neighbours into their heavy atom's query.
  bool mergeHs = false;
};

//! Parses SMARTS into a query molecule (query atoms and bonds). @returns null on a syntax error.
//! Dialect: Daylight SMARTS with ranges {a-b} {-b} {a-} after D X H h v R r x z Z. Bare
//! primitives mean D1, X1, H1, v1, h and x and z and Z "at least one", R and r "in a
//! ring". '[H]', '[2H]', '[H+]' (H first in the brackets, alone or with isotope, charge or
//! map) are hydrogen atoms; elsewhere H is the H count. Element symbols are read longest
//! first ("[Cr]" is chromium) except "Nh", which is N with the h primitive. An unwritten
//! bond is single or aromatic. Recursive SMARTS nest at most 32 deep. Query atoms get the
//! plain fields the text fixes (element, charge, isotope, H count, atom map) and never
//! take implicit hydrogens.
std::unique_ptr<RWMol> SmartsToMol(const std::string &smarts, const SmartsParserParams &params);
std::unique_ptr<RWMol> SmartsToMol(const std::string &smarts, int debugParse = 0,
                                   bool mergeHs = false,
                                   const std::map<std::string, std::string> *replacements = nullptr);

}  // namespace Vorlan
