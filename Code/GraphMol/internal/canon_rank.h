//! The canonical ranking engine behind Canon::rankMolAtoms and rankFragmentAtoms.
#pragma once
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::Canon::detail {

struct RankOptions {
  bool breakTies = true;
  bool includeChirality = true;
  bool includeIsotopes = true;
  bool includeAtomMaps = true;
};

//! Ranks the atoms with atomsInPlay[i] set (all when null) over the bonds among them (only
//! those with bondsInPlay[b] set when given). Atoms out of play get rank numAtoms.
void rankAtoms(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
               const RankOptions &opts, std::vector<unsigned int> &ranks);

}  // namespace Vorlan::Canon::detail
