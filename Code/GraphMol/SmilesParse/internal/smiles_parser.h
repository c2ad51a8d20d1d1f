//! The SMILES grammar reader: text to molecule graph, with no sanitization.
#pragma once
#include <memory>
#include <string_view>

#include "GraphMol/RWMol.h"
#include "GraphMol/SmilesParse/internal/smiles_error.h"

namespace Vorlan::SmilesInternal {

//! Builds the graph written in `text` (atoms, bonds, ring closures, branches, dots):
//! organic-subset atoms take implicit H, bracket atoms get noImplicit and their H count,
//! an unwritten, '/' or '\' bond between two aromatic atoms is aromatic (a direction
//! keeps its mark), tetrahedral tags are stored against the adjacency order. The property
//! cache is left empty. The text is read in one pass with explicit stacks, so neither
//! length nor nesting depth is limited by the call stack. Two lenient readings of
//! real-world text: a ring-closure digit written after a branch belongs to the branch's
//! atom ("C(C)1CC1"), and a doubled backslash is one '\' (files that escaped it).
//! @returns null with `err` filled on a syntax error; never throws for bad text.
std::unique_ptr<RWMol> parseSmilesGraph(std::string_view text, SyntaxError &err);

}  // namespace Vorlan::SmilesInternal
