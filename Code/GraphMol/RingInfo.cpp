#include "GraphMol/RingInfo.h"

#include "TzGeneral/Invariant.h"

namespace Vorlan {

void RingInfo::initialize(Kind kind, unsigned int numAtoms, unsigned int numBonds) {
  d_kind = kind;
  d_atomRings.clear();
  d_bondRings.clear();
  d_atomMembers.assign(numAtoms, {});
  d_bondMembers.assign(numBonds, {});
}

void RingInfo::reset() {
  d_kind = Kind::NONE;
  d_atomRings.clear();
  d_bondRings.clear();
  d_atomMembers.clear();
  d_bondMembers.clear();
}

void RingInfo::checkInitialized() const {
  PRECONDITION(isInitialized(), "RingInfo not initialized");
}

void RingInfo::addRing(const Ring &atoms, const Ring &bonds) {
  checkInitialized();
  PRECONDITION(atoms.size() == bonds.size(), "ring atom and bond counts differ");
  int ringIdx = static_cast<int>(d_atomRings.size());
  for (int a : atoms) {
    URANGE_CHECK(static_cast<unsigned int>(a), d_atomMembers.size());
    d_atomMembers[a].push_back(ringIdx);
  }
  for (int b : bonds) {
    URANGE_CHECK(static_cast<unsigned int>(b), d_bondMembers.size());
    d_bondMembers[b].push_back(ringIdx);
  }
  d_atomRings.push_back(atoms);
  d_bondRings.push_back(bonds);
}

unsigned int RingInfo::numAtomRings(unsigned int idx) const {
  checkInitialized();
  return idx < d_atomMembers.size() ? static_cast<unsigned int>(d_atomMembers[idx].size()) : 0;
}

unsigned int RingInfo::numBondRings(unsigned int idx) const {
  checkInitialized();
  return idx < d_bondMembers.size() ? static_cast<unsigned int>(d_bondMembers[idx].size()) : 0;
}

bool RingInfo::isAtomInRingOfSize(unsigned int idx, unsigned int size) const {
  checkInitialized();
  if (idx >= d_atomMembers.size()) return false;
  for (int r : d_atomMembers[idx])
    if (d_atomRings[r].size() == size) return true;
  return false;
}

bool RingInfo::isBondInRingOfSize(unsigned int idx, unsigned int size) const {
  checkInitialized();
  if (idx >= d_bondMembers.size()) return false;
  for (int r : d_bondMembers[idx])
    if (d_bondRings[r].size() == size) return true;
  return false;
}

unsigned int RingInfo::minAtomRingSize(unsigned int idx) const {
  checkInitialized();
  unsigned int best = 0;
  if (idx >= d_atomMembers.size()) return 0;
  for (int r : d_atomMembers[idx]) {
    auto s = static_cast<unsigned int>(d_atomRings[r].size());
    if (!best || s < best) best = s;
  }
  return best;
}

unsigned int RingInfo::minBondRingSize(unsigned int idx) const {
  checkInitialized();
  unsigned int best = 0;
  if (idx >= d_bondMembers.size()) return 0;
  for (int r : d_bondMembers[idx]) {
    auto s = static_cast<unsigned int>(d_bondRings[r].size());
    if (!best || s < best) best = s;
  }
  return best;
}

const std::vector<int> &RingInfo::atomMembers(unsigned int idx) const {
  checkInitialized();
  URANGE_CHECK(idx, d_atomMembers.size());
  return d_atomMembers[idx];
}

const std::vector<int> &RingInfo::bondMembers(unsigned int idx) const {
  checkInitialized();
  URANGE_CHECK(idx, d_bondMembers.size());
  return d_bondMembers[idx];
}

}  // namespace Vorlan
