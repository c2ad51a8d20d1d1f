//! Reading and writing reaction SMARTS: "reactants>>products" or
//! "reactants>agents>products", templates separated by '.', atoms tied by atom maps.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "GraphMol/ChemReactions/Reaction.h"

namespace Vorlan {

//! Parses reaction SMARTS (or reaction SMILES with useSmiles). A name after the text
//! (separated by a space or tab) is stored as the reaction's _Name property when CX
//! extensions are allowed. @returns null, with one diagnostic line on tzErrorLog naming
//! the template and position, when the text does not parse.
std::unique_ptr<ChemicalReaction> RxnSmartsToChemicalReaction(
    const std::string &text, const std::map<std::string, std::string> *replacements = nullptr,
    bool useSmiles = false, bool allowCXSMILES = true);

//! The reaction as reaction SMARTS (each template through MolToSmarts).
std::string ChemicalReactionToRxnSmarts(const ChemicalReaction &rxn);

}  // namespace Vorlan
