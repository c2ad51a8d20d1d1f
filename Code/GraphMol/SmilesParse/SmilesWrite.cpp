/*
 * Turns a whole molecule or a chosen fragment into SMILES through one shared writer, writeSmiles.
 * Whole-molecule calls pass it an empty scope, and the overload with separate flags first packs
 * them into a parameter struct. Fragment calls check their indices and symbol lists, then describe
 * the selection in a scope of per-atom and per-bond flags.
 */
#include "GraphMol/SmilesParse/SmilesWrite.h"

#include "GraphMol/SmilesParse/internal/smiles_writer.h"
#include "TzGeneral/Exceptions.h"

namespace Vorlan {

std::string MolToSmiles(const ROMol &mol, const SmilesWriteParams &params) {
  return SmilesWriteInternal::writeSmiles(mol, params, {});
}

std::string MolToSmiles(const ROMol &mol, bool doIsomericSmiles, bool doKekule, int rootedAtAtom,
                        bool canonical, bool allBondsExplicit, bool allHsExplicit, bool doRandom) {
  SmilesWriteParams params;
  params.doIsomericSmiles = doIsomericSmiles;
  params.doKekule = doKekule;
  params.rootedAtAtom = rootedAtAtom;
  params.canonical = canonical;
  params.allBondsExplicit = allBondsExplicit;
  params.allHsExplicit = allHsExplicit;
  params.doRandom = doRandom;
  return MolToSmiles(mol, params);
}

std::string MolFragmentToSmiles(const ROMol &mol, const SmilesWriteParams &params,
                                const std::vector<int> &atomsToUse,
                                const std::vector<int> *bondsToUse,
                                const std::vector<std::string> *atomSymbols,
                                const std::vector<std::string> *bondSymbols) {
  unsigned int n = mol.getNumAtoms(), nb = mol.getNumBonds();
  // Flags are char because vector<bool> has no data() to put in the scope. A repeated index just
  // sets its flag again.
  std::vector<char> atoms(n, 0), bonds;
  for (int a : atomsToUse) {
    // With 5 atoms, 0 to 4 pass while -1 and 5 throw, so the write to atoms[a] stays in bounds.
    if (a < 0 || static_cast<unsigned int>(a) >= n) {
      throw ValueErrorException("MolFragmentToSmiles: atom index " + std::to_string(a) +
                                " is out of range (the molecule has " + std::to_string(n) + " atoms)");
    }
    atoms[a] = 1;
  }
  if (bondsToUse) {
    bonds.assign(nb, 0);
    for (int b : *bondsToUse) {
      if (b < 0 || static_cast<unsigned int>(b) >= nb) {
        throw ValueErrorException("MolFragmentToSmiles: bond index " + std::to_string(b) +
                                  " is out of range (the molecule has " + std::to_string(nb) + " bonds)");
      }
      bonds[b] = 1;
    }
  }
  // Symbols are counted against the whole molecule: picking 2 atoms of 10 still takes 10 entries.
  if (atomSymbols && atomSymbols->size() != n) {
    throw ValueErrorException("MolFragmentToSmiles: atomSymbols needs one entry per atom");
  }
  if (bondSymbols && bondSymbols->size() != nb) {
    throw ValueErrorException("MolFragmentToSmiles: bondSymbols needs one entry per bond");
  }
  SmilesWriteInternal::WriteScope scope;
  // The scope borrows these local buffers, so they must outlive the writeSmiles call.
  scope.atomsInPlay = atoms.data();
  scope.bondsInPlay = bondsToUse ? bonds.data() : nullptr;
  scope.atomSymbols = atomSymbols;
  scope.bondSymbols = bondSymbols;
  return SmilesWriteInternal::writeSmiles(mol, params, scope);
}

}  // namespace Vorlan
