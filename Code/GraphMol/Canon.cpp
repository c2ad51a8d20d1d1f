/*
 * Both entry points pack their flags into RankOptions and hand the work to detail::rankAtoms,
 * which fills `ranks`; they differ only in the masks they pass.
 */
#include "GraphMol/Canon.h"

#include "GraphMol/internal/canon_rank.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan::Canon {

void rankMolAtoms(const ROMol &mol, std::vector<unsigned int> &ranks, bool breakTies,
                  bool includeChirality, bool includeIsotopes, bool includeAtomMaps) {
  detail::RankOptions opts{breakTies, includeChirality, includeIsotopes, includeAtomMaps};
  // The two null masks stand for no restriction on atoms or bonds.
  detail::rankAtoms(mol, nullptr, nullptr, opts, ranks);
}

void rankFragmentAtoms(const ROMol &mol, std::vector<unsigned int> &ranks,
                       const std::vector<char> &atomsInPlay, const std::vector<char> *bondsInPlay,
                       bool breakTies, bool includeChirality, bool includeIsotopes,
                       bool includeAtomMaps) {
  // rankAtoms receives bare pointers without lengths, so the sizes have to be checked here, while
  // the vectors are still at hand.
  PRECONDITION(atomsInPlay.size() == mol.getNumAtoms(), "atomsInPlay must have one entry per atom");
  PRECONDITION(!bondsInPlay || bondsInPlay->size() == mol.getNumBonds(),
               "bondsInPlay must have one entry per bond");
  detail::RankOptions opts{breakTies, includeChirality, includeIsotopes, includeAtomMaps};
  detail::rankAtoms(mol, atomsInPlay.data(), bondsInPlay ? bondsInPlay->data() : nullptr, opts,
                    ranks);
}

}  // namespace Vorlan::Canon
