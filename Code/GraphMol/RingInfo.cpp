#include "GraphMol/RingInfo.h"

#include "TzGeneral/Invariant.h"

namespace Vorlan {
namespace {

// Fills compressed member rows for `slots` items from the rings (in ring order).
void buildRows(const std::vector<RingInfo::Ring> &rings, unsigned int slots, std::vector<unsigned int> &start,
               std::vector<int> &members) {
  start.assign(slots + 1, 0);
  for (const auto &r : rings)
    for (int x : r) ++start[static_cast<unsigned int>(x) + 1];
  for (unsigned int i = 0; i < slots; ++i) start[i + 1] += start[i];
  members.resize(start[slots]);
  thread_local std::vector<unsigned int> pos;
  pos.assign(start.begin(), start.end() - 1);
  for (std::size_t ri = 0; ri < rings.size(); ++ri)
    for (int x : rings[ri]) members[pos[x]++] = static_cast<int>(ri);
}

}  // namespace

void RingInfo::initialize(Kind kind, unsigned int numAtoms, unsigned int numBonds) {
  d_kind = kind;
  d_atomRings.clear();
  d_bondRings.clear();
  d_atomStart.assign(numAtoms + 1, 0);
  d_bondStart.assign(numBonds + 1, 0);
  d_atomMembers.clear();
  d_bondMembers.clear();
}

void RingInfo::reset() {
  d_kind = Kind::NONE;
  d_atomRings.clear();
  d_bondRings.clear();
  d_atomStart.clear();
  d_bondStart.clear();
  d_atomMembers.clear();
  d_bondMembers.clear();
}

void RingInfo::checkInitialized() const {
  PRECONDITION(isInitialized(), "RingInfo not initialized");
}

void RingInfo::rebuildMembers() {
  buildRows(d_atomRings, numAtomSlots(), d_atomStart, d_atomMembers);
  buildRows(d_bondRings, numBondSlots(), d_bondStart, d_bondMembers);
}

void RingInfo::addRing(const Ring &atoms, const Ring &bonds) {
  checkInitialized();
  PRECONDITION(atoms.size() == bonds.size(), "ring atom and bond counts differ");
  for (int a : atoms) URANGE_CHECK(static_cast<unsigned int>(a), numAtomSlots());
  for (int b : bonds) URANGE_CHECK(static_cast<unsigned int>(b), numBondSlots());
  d_atomRings.push_back(atoms);
  d_bondRings.push_back(bonds);
  rebuildMembers();
}

void RingInfo::setRings(Kind kind, unsigned int numAtoms, unsigned int numBonds, const int *atoms,
                        const int *bonds, const unsigned int *offsets, unsigned int numRings) {
  initialize(kind, numAtoms, numBonds);
  checkInitialized();
  for (unsigned int i = offsets[0]; i < offsets[numRings]; ++i) {
    URANGE_CHECK(static_cast<unsigned int>(atoms[i]), numAtoms);
    URANGE_CHECK(static_cast<unsigned int>(bonds[i]), numBonds);
  }
  d_atomRings.reserve(numRings);
  d_bondRings.reserve(numRings);
  for (unsigned int r = 0; r < numRings; ++r) {
    d_atomRings.emplace_back(atoms + offsets[r], atoms + offsets[r + 1]);
    d_bondRings.emplace_back(bonds + offsets[r], bonds + offsets[r + 1]);
  }
  rebuildMembers();
}

unsigned int RingInfo::numAtomRings(unsigned int idx) const {
  checkInitialized();
  return idx < numAtomSlots() ? d_atomStart[idx + 1] - d_atomStart[idx] : 0;
}

unsigned int RingInfo::numBondRings(unsigned int idx) const {
  checkInitialized();
  return idx < numBondSlots() ? d_bondStart[idx + 1] - d_bondStart[idx] : 0;
}

bool RingInfo::isAtomInRingOfSize(unsigned int idx, unsigned int size) const {
  checkInitialized();
  if (idx >= numAtomSlots()) return false;
  for (unsigned int k = d_atomStart[idx]; k < d_atomStart[idx + 1]; ++k)
    if (d_atomRings[d_atomMembers[k]].size() == size) return true;
  return false;
}

bool RingInfo::isBondInRingOfSize(unsigned int idx, unsigned int size) const {
  checkInitialized();
  if (idx >= numBondSlots()) return false;
  for (unsigned int k = d_bondStart[idx]; k < d_bondStart[idx + 1]; ++k)
    if (d_bondRings[d_bondMembers[k]].size() == size) return true;
  return false;
}

unsigned int RingInfo::minAtomRingSize(unsigned int idx) const {
  checkInitialized();
  unsigned int best = 0;
  if (idx >= numAtomSlots()) return 0;
  for (unsigned int k = d_atomStart[idx]; k < d_atomStart[idx + 1]; ++k) {
    auto s = static_cast<unsigned int>(d_atomRings[d_atomMembers[k]].size());
    if (!best || s < best) best = s;
  }
  return best;
}

unsigned int RingInfo::minBondRingSize(unsigned int idx) const {
  checkInitialized();
  unsigned int best = 0;
  if (idx >= numBondSlots()) return 0;
  for (unsigned int k = d_bondStart[idx]; k < d_bondStart[idx + 1]; ++k) {
    auto s = static_cast<unsigned int>(d_bondRings[d_bondMembers[k]].size());
    if (!best || s < best) best = s;
  }
  return best;
}

std::span<const int> RingInfo::atomMembers(unsigned int idx) const {
  checkInitialized();
  URANGE_CHECK(idx, numAtomSlots());
  return std::span<const int>(d_atomMembers.data() + d_atomStart[idx], d_atomStart[idx + 1] - d_atomStart[idx]);
}

std::span<const int> RingInfo::bondMembers(unsigned int idx) const {
  checkInitialized();
  URANGE_CHECK(idx, numBondSlots());
  return std::span<const int>(d_bondMembers.data() + d_bondStart[idx], d_bondStart[idx + 1] - d_bondStart[idx]);
}

}  // namespace Vorlan
