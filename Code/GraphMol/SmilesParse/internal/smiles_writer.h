//! The SMILES writer behind MolToSmiles and MolFragmentToSmiles.
#pragma once
#include <string>
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"

namespace Vorlan::SmilesWriteInternal {

//! Which part of the molecule is written and what replaces the written symbols.
struct WriteScope {
  const char *atomsInPlay = nullptr;  //!< by atom; null: all atoms
  const char *bondsInPlay = nullptr;  //!< by bond; null: all bonds between atoms in play
  const std::vector<std::string> *atomSymbols = nullptr;
  const std::vector<std::string> *bondSymbols = nullptr;
};

//! Writes the molecule (or the part in scope) and sets _smilesAtomOutputOrder and
//! _smilesBondOutputOrder on it. @throws ValueErrorException for a root atom out of range
//! or out of the part; KekulizeException when doKekule meets an aromatic system that has
//! no Kekulé form.
std::string writeSmiles(const ROMol &mol, const SmilesWriteParams &params, const WriteScope &scope);

}  // namespace Vorlan::SmilesWriteInternal
