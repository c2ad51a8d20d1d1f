// Ring perception entry points: they run the ring search and store its result.
#include "GraphMol/MolOps.h"
#include "GraphMol/internal/RingSearch.h"

namespace Vorlan::MolOps {
namespace {

// setRings copies the arrays into the molecule's own block, so the search buffer can be used again
// right afterwards.
void store(const ROMol &mol, RingInfo::Kind kind, const detail::FoundRings &found) {
  mol.getRingInfo()->setRings(kind, mol.getNumAtoms(), mol.getNumBonds(), found.atoms.data(), found.bonds.data(),
                              found.offsets.data(), found.numRings());
}

// One result buffer per thread, shared by the three searches below. What it holds lasts only until
// the next search on the same thread, so each caller stores it first.
detail::FoundRings &scratch() {
  thread_local detail::FoundRings found;
  return found;
}

}  // namespace

void fastFindRings(const ROMol &mol) {
  detail::FoundRings &found = scratch();
  detail::findRings(mol, detail::RingSearchMode::MEMBERSHIP, false, found);
  store(mol, RingInfo::Kind::MEMBERSHIP_ONLY, found);
}

int findSSSR(const ROMol &mol, std::vector<std::vector<int>> *res, bool includeDativeBonds) {
  detail::FoundRings &found = scratch();
  detail::findRings(mol, detail::RingSearchMode::SSSR, includeDativeBonds, found);
  store(mol, RingInfo::Kind::SSSR, found);
  // Read after the store above, so the lists are those of this search.
  if (res) *res = mol.getRingInfo()->atomRings();
  return static_cast<int>(found.numSSSR);
}

int symmetrizeSSSR(ROMol &mol, bool includeDativeBonds) {
  detail::FoundRings &found = scratch();
  detail::findRings(mol, detail::RingSearchMode::SYMMETRIZED, includeDativeBonds, found);
  store(mol, RingInfo::Kind::SYMMETRIZED_SSSR, found);
  // Counts the symmetric extra rings as well, unlike findSSSR, which returns numSSSR.
  return static_cast<int>(found.numRings());
}

}  // namespace Vorlan::MolOps
