#include "GraphMol/RingInfo.h"

#include "TzGeneral/Invariant.h"

namespace Vorlan {
namespace {

// Turns the counts in start[0 .. slots) into row ends, the entries beginning at position
// `first`; start[slots] gets the end of the last row.
int countsToEnds(int *start, unsigned int slots, int first) {
  int end = first;
  for (unsigned int i = 0; i < slots; ++i) {
    end += start[i];
    start[i] = end;
  }
  start[slots] = end;
  return end;
}

}  // namespace

void RingInfo::raiseNotInitialized() {
  Invar::raise("Pre-condition Violation", "RingInfo not initialized", "isInitialized()", __FILE__, __LINE__);
}

void RingInfo::initialize(Kind kind, unsigned int numAtoms, unsigned int numBonds) {
  d_kind = kind;
  d_atomRings.clear();
  d_bondRings.clear();
  d_numAtoms = numAtoms;
  d_numBonds = numBonds;
  rebuildMembers();
}

void RingInfo::reset() {
  d_kind = Kind::NONE;
  d_atomRings.clear();
  d_bondRings.clear();
  d_numAtoms = d_numBonds = 0;
  d_rows.clear();
}

void RingInfo::buildRows(const int *atoms, const int *bonds, const unsigned int *offsets, unsigned int numRings) {
  const unsigned int from = offsets[0], to = offsets[numRings];
  const unsigned int starts = d_numAtoms + 1 + d_numBonds + 1;
  d_rows.assign(starts + 2 * std::size_t{to - from}, 0);
  int *rows = d_rows.data(), *atomStart = rows, *bondStart = rows + bondStartPos();
  for (unsigned int i = from; i < to; ++i) {
    ++atomStart[atoms[i]];
    ++bondStart[bonds[i]];
  }
  countsToEnds(bondStart, d_numBonds, countsToEnds(atomStart, d_numAtoms, static_cast<int>(starts)));
  // Walking the rings backwards and filling each row from its end leaves rows ascending.
  for (unsigned int r = numRings, end = to; r-- > 0;) {
    const unsigned int begin = offsets[r];
    for (unsigned int i = begin; i < end; ++i) {
      rows[--atomStart[atoms[i]]] = static_cast<int>(r);
      rows[--bondStart[bonds[i]]] = static_cast<int>(r);
    }
    end = begin;
  }
}

void RingInfo::rebuildMembers() {
  thread_local std::vector<int> atoms, bonds;
  thread_local std::vector<unsigned int> offsets;
  atoms.clear();
  bonds.clear();
  offsets.assign(1, 0);
  for (std::size_t r = 0; r < d_atomRings.size(); ++r) {
    atoms.insert(atoms.end(), d_atomRings[r].begin(), d_atomRings[r].end());
    bonds.insert(bonds.end(), d_bondRings[r].begin(), d_bondRings[r].end());
    offsets.push_back(static_cast<unsigned int>(atoms.size()));
  }
  buildRows(atoms.data(), bonds.data(), offsets.data(), numRings());
}

void RingInfo::addRing(const Ring &atoms, const Ring &bonds) {
  checkInitialized();
  PRECONDITION(atoms.size() == bonds.size(), "ring atom and bond counts differ");
  for (int a : atoms) URANGE_CHECK(static_cast<unsigned int>(a), d_numAtoms);
  for (int b : bonds) URANGE_CHECK(static_cast<unsigned int>(b), d_numBonds);
  d_atomRings.push_back(atoms);
  d_bondRings.push_back(bonds);
  rebuildMembers();
}

void RingInfo::setRings(Kind kind, unsigned int numAtoms, unsigned int numBonds, const int *atoms,
                        const int *bonds, const unsigned int *offsets, unsigned int numRings) {
  PRECONDITION(kind != Kind::NONE, "RingInfo not initialized");
  for (unsigned int i = offsets[0]; i < offsets[numRings]; ++i) {
    URANGE_CHECK(static_cast<unsigned int>(atoms[i]), numAtoms);
    URANGE_CHECK(static_cast<unsigned int>(bonds[i]), numBonds);
  }
  d_kind = kind;
  d_numAtoms = numAtoms;
  d_numBonds = numBonds;
  d_atomRings.clear();
  d_bondRings.clear();
  d_atomRings.reserve(numRings);
  d_bondRings.reserve(numRings);
  for (unsigned int r = 0; r < numRings; ++r) {
    d_atomRings.emplace_back(atoms + offsets[r], atoms + offsets[r + 1]);
    d_bondRings.emplace_back(bonds + offsets[r], bonds + offsets[r + 1]);
  }
  buildRows(atoms, bonds, offsets, numRings);
}

bool RingInfo::isAtomInRingOfSize(unsigned int idx, unsigned int size) const {
  checkInitialized();
  if (idx >= d_numAtoms) return false;
  for (int r : members(0, idx))
    if (d_atomRings[r].size() == size) return true;
  return false;
}

bool RingInfo::isBondInRingOfSize(unsigned int idx, unsigned int size) const {
  checkInitialized();
  if (idx >= d_numBonds) return false;
  for (int r : members(bondStartPos(), idx))
    if (d_bondRings[r].size() == size) return true;
  return false;
}

unsigned int RingInfo::minAtomRingSize(unsigned int idx) const {
  checkInitialized();
  if (idx >= d_numAtoms) return 0;
  unsigned int best = 0;
  for (int r : members(0, idx)) {
    auto s = static_cast<unsigned int>(d_atomRings[r].size());
    if (!best || s < best) best = s;
  }
  return best;
}

unsigned int RingInfo::minBondRingSize(unsigned int idx) const {
  checkInitialized();
  if (idx >= d_numBonds) return 0;
  unsigned int best = 0;
  for (int r : members(bondStartPos(), idx)) {
    auto s = static_cast<unsigned int>(d_bondRings[r].size());
    if (!best || s < best) best = s;
  }
  return best;
}

std::span<const int> RingInfo::members(unsigned int startPos, unsigned int idx) const {
  const int *start = d_rows.data() + startPos;
  return std::span<const int>(d_rows.data() + start[idx], static_cast<std::size_t>(start[idx + 1] - start[idx]));
}

std::span<const int> RingInfo::atomMembers(unsigned int idx) const {
  checkInitialized();
  URANGE_CHECK(idx, d_numAtoms);
  return members(0, idx);
}

std::span<const int> RingInfo::bondMembers(unsigned int idx) const {
  checkInitialized();
  URANGE_CHECK(idx, d_numBonds);
  return members(bondStartPos(), idx);
}

}  // namespace Vorlan
