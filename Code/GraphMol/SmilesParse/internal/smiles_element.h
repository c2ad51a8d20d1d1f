//! Element symbols as the SMILES reader sees them: a constant-time lookup by letters.
#pragma once
#include <string_view>

namespace Vorlan::SmilesInternal {

//! Atomic number of an element written with a capital and an optional small letter
//! ("C", "Cl"); -1 when there is no such element. The dummy "*" is not looked up here.
int elementNumber(char upper, char lower = '\0');

//! Atomic number of an aromatic symbol allowed in brackets (b c n o p s se as te),
//! with its length in `len`; -1 when `text` starts with none of them.
int aromaticElementNumber(std::string_view text, unsigned int &len);

}  // namespace Vorlan::SmilesInternal
