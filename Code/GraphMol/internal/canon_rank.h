//! The canonical ranking engine behind Canon::rankMolAtoms and rankFragmentAtoms.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::Canon::detail {

//! What one ranking cost, for tests that bound the work without timing it.
struct RankWork {
  //! Swaps checked for being automorphisms, and trial refinements of a tied member.
  std::size_t tieChecks = 0;
  //! Signatures computed to split cells: the refinement's work.
  std::size_t signatures = 0;
  //! Labellings the search reached.
  std::size_t leaves = 0;
};

struct RankOptions {
  bool breakTies = true;
  bool includeChirality = true;
  bool includeIsotopes = true;
  bool includeAtomMaps = true;
  //! By bond index: the code that stands for the bond in the ranking (below 32), in place of
  //! its bond type; null: the bond types. A dative bond ranks apart seen from its two ends. The SMILES writer passes what it will write, so
  //! that bonds written alike (every '~' bond, the double bonds it places itself) rank alike.
  const std::uint8_t *bondCodes = nullptr;
  //! When given, filled with the cost of the ranking.
  RankWork *work = nullptr;
};

//! Ranks the atoms with atomsInPlay[i] set (all when null) over the bonds among them (only
//! those with bondsInPlay[b] set when given). Atoms out of play get rank numAtoms.
void rankAtoms(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
               const RankOptions &opts, std::vector<unsigned int> &ranks);

}  // namespace Vorlan::Canon::detail
