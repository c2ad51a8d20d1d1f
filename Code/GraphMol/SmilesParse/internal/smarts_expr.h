//! The expression grammar of SMARTS: what is written inside an atom's brackets and
//! between two atoms. Operators, loosest first: ';' (low and), ',' (or), '&' and the
//! unwritten and, '!' (not). The levels are fixed, so parsing nests at most that deep;
//! recursive queries ($(...)) are handed back to the molecule-level reader.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "GraphMol/QueryOps.h"
#include "GraphMol/RWMol.h"

namespace Vorlan::SmilesInternal {

//! Reads the sub-query text of a recursive primitive (between "$(" and its ")") starting
//! at byte `offset` of the whole text; throws SyntaxError with whole-text positions.
using SubqueryReader = std::function<std::unique_ptr<RWMol>(std::string_view sub, std::size_t offset)>;

//! One bracket atom's content. On entry `pos` is just past '['; on return just past ']'.
struct SmartsBracketAtom {
  Queries::AtomNode query;
  int mapNum = 0;
  int chiralTag = 0;  //!< Atom::ChiralType written ('@', '@@'), 0 when none
};
//! @throws SyntaxError
SmartsBracketAtom parseBracketAtom(std::string_view text, std::size_t &pos, const SubqueryReader &readSub);

//! True when `c` can start a bond expression.
bool startsBondExpression(char c);
//! A bond expression starting at `pos` (which startsBondExpression accepts); on return
//! `pos` is just past it. @throws SyntaxError
Queries::BondNode parseBondExpression(std::string_view text, std::size_t &pos);

}  // namespace Vorlan::SmilesInternal
