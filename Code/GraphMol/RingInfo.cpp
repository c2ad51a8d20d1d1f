/*
 * Keeps the rings of a molecule and the reverse lookup from atoms and bonds to rings in one
 * integer array. Changes to the ring set go through store, which lays out the whole array from
 * flat input, and then forgetLists, which drops the nested lists derived from it. Lookups read
 * rows of the array through members, while buildLists fills the nested lists on demand under a
 * mutex. Changing the rings takes no lock, so it must not run while other threads read the same
 * object.
 */
#include "GraphMol/RingInfo.h"

#include <algorithm>

#include "TzGeneral/Invariant.h"

namespace Vorlan {
namespace {

// Turns the counts in start[0 .. slots) into row ends, the entries beginning at position
// `first`; start[slots] gets the end of the last row.
int countsToEnds(int *start, unsigned int slots, int first) {
  // Counts 2, 0, 1 with first = 8 become 10, 10, 11, and the extra slot also gets 11. The returned
  // end is where the next table's entries begin.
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

void RingInfo::copyFrom(const RingInfo &other) {
  d_kind = other.d_kind;
  d_numAtoms = other.d_numAtoms;
  d_numBonds = other.d_numBonds;
  d_numRings = other.d_numRings;
  d_ringStartsPos = other.d_ringStartsPos;
  d_ringItemsPos = other.d_ringItemsPos;
  d_rows = other.d_rows;
  // The nested lists are not copied; the copy builds its own when asked.
  forgetLists();
}

void RingInfo::forgetLists() {
  d_atomRings.clear();
  d_bondRings.clear();
  // With no rings the empty lists are already correct, so they count as ready. This reads
  // d_numRings, so callers must update the rings first.
  d_listsReady.store(numRings() == 0, std::memory_order_relaxed);
}

void RingInfo::buildLists() const {
  std::lock_guard lock(d_listsMutex);
  // Another thread may have built the lists while this one waited for the lock.
  if (d_listsReady.load(std::memory_order_relaxed)) return;
  d_atomRings.clear();
  d_bondRings.clear();
  d_atomRings.reserve(numRings());
  d_bondRings.reserve(numRings());
  for (unsigned int r = 0; r < numRings(); ++r) {
    const auto atoms = ringAtoms(r), bonds = ringBonds(r);
    d_atomRings.emplace_back(atoms.begin(), atoms.end());
    d_bondRings.emplace_back(bonds.begin(), bonds.end());
  }
  // Publishes the finished lists: the release store pairs with the acquire load in ensureLists, so
  // it has to come after the last write to them.
  d_listsReady.store(true, std::memory_order_release);
}

void RingInfo::initialize(Kind kind, unsigned int numAtoms, unsigned int numBonds) {
  d_kind = kind;
  d_numAtoms = numAtoms;
  d_numBonds = numBonds;
  const unsigned int noOffsets[1] = {0};
  // Storing zero rings still lays out the row starts, so that lookups find empty rows; the null
  // arrays are never read.
  store(nullptr, nullptr, noOffsets, 0);
  forgetLists();
}

void RingInfo::reset() {
  d_kind = Kind::NONE;
  d_numAtoms = d_numBonds = d_numRings = 0;
  d_ringStartsPos = d_ringItemsPos = 0;
  d_rows.clear();
  forgetLists();
}

void RingInfo::store(const int *atoms, const int *bonds, const unsigned int *offsets, unsigned int numRings) {
  const unsigned int items = offsets[numRings] - offsets[0];
  // Each table has one slot more than it has rows, so row i ends where row i + 1 starts. For 3
  // atoms, 3 bonds and one ring of 3, starts is 8, the ring starts lie at 14, the ring items at
  // 16, and the block holds 22 ints.
  const unsigned int starts = d_numAtoms + 1 + d_numBonds + 1;
  d_numRings = numRings;
  d_ringStartsPos = starts + 2 * items;
  d_ringItemsPos = d_ringStartsPos + numRings + 1;
  d_rows.assign(d_ringItemsPos + 2 * std::size_t{items}, 0);
  int *rows = d_rows.data(), *ringStarts = rows + d_ringStartsPos, *out = rows + d_ringItemsPos;
  for (unsigned int r = 0; r < numRings; ++r) {
    ringStarts[r] = static_cast<int>(offsets[r] - offsets[0]);
    out = std::copy(atoms + offsets[r], atoms + offsets[r + 1], out);
    out = std::copy(bonds + offsets[r], bonds + offsets[r + 1], out);
  }
  // Must be set before the loops below, since ringSize of the last ring reads it.
  ringStarts[numRings] = static_cast<int>(items);
  // The member rows.
  int *atomStart = rows, *bondStart = rows + bondStartPos();
  for (unsigned int r = 0; r < numRings; ++r) {
    for (int a : ringAtoms(r)) ++atomStart[a];
    for (int b : ringBonds(r)) ++bondStart[b];
  }
  countsToEnds(bondStart, d_numBonds, countsToEnds(atomStart, d_numAtoms, static_cast<int>(starts)));
  // Walking the rings backwards and filling each row from its end leaves rows ascending.
  for (unsigned int r = numRings; r-- > 0;) {
    // Each start slot holds its row's end and moves down by one per entry, finishing at the row's
    // start. An atom in rings 0 and 2 whose row ends at 10 gets 2 at position 9, then 0 at
    // position 8.
    for (int a : ringAtoms(r)) rows[--atomStart[a]] = static_cast<int>(r);
    for (int b : ringBonds(r)) rows[--bondStart[b]] = static_cast<int>(r);
  }
}

void RingInfo::addRing(const Ring &atoms, const Ring &bonds) {
  checkInitialized();
  PRECONDITION(atoms.size() == bonds.size(), "ring atom and bond counts differ");
  // The cast turns a negative index into a huge one, so a single comparison rejects both kinds of
  // bad index.
  for (int a : atoms) URANGE_CHECK(static_cast<unsigned int>(a), d_numAtoms);
  for (int b : bonds) URANGE_CHECK(static_cast<unsigned int>(b), d_numBonds);
  // Rare (hand-built ring sets): the block is laid out again with the ring appended.
  std::vector<int> flatAtoms, flatBonds;
  std::vector<unsigned int> offsets{0};
  for (unsigned int r = 0; r < numRings(); ++r) {
    flatAtoms.insert(flatAtoms.end(), ringAtoms(r).begin(), ringAtoms(r).end());
    flatBonds.insert(flatBonds.end(), ringBonds(r).begin(), ringBonds(r).end());
    offsets.push_back(static_cast<unsigned int>(flatAtoms.size()));
  }
  flatAtoms.insert(flatAtoms.end(), atoms.begin(), atoms.end());
  flatBonds.insert(flatBonds.end(), bonds.begin(), bonds.end());
  offsets.push_back(static_cast<unsigned int>(flatAtoms.size()));
  store(flatAtoms.data(), flatBonds.data(), offsets.data(), static_cast<unsigned int>(offsets.size() - 1));
  forgetLists();
}

void RingInfo::setRings(Kind kind, unsigned int numAtoms, unsigned int numBonds, const int *atoms,
                        const int *bonds, const unsigned int *offsets, unsigned int numRings) {
  PRECONDITION(kind != Kind::NONE, "RingInfo not initialized");
  // The indices are checked before any field changes. The input must not point into this object's
  // own block, because store overwrites that before it copies the rings.
  for (unsigned int i = offsets[0]; i < offsets[numRings]; ++i) {
    URANGE_CHECK(static_cast<unsigned int>(atoms[i]), numAtoms);
    URANGE_CHECK(static_cast<unsigned int>(bonds[i]), numBonds);
  }
  d_kind = kind;
  d_numAtoms = numAtoms;
  d_numBonds = numBonds;
  store(atoms, bonds, offsets, numRings);
  forgetLists();
}

bool RingInfo::isAtomInRingOfSize(unsigned int idx, unsigned int size) const {
  checkInitialized();
  // An index out of range counts as not in a ring here, whereas atomMembers and bondMembers check
  // the range.
  if (idx >= d_numAtoms) return false;
  for (int r : members(0, idx))
    if (ringSize(r) == size) return true;
  return false;
}

bool RingInfo::isBondInRingOfSize(unsigned int idx, unsigned int size) const {
  checkInitialized();
  if (idx >= d_numBonds) return false;
  for (int r : members(bondStartPos(), idx))
    if (ringSize(r) == size) return true;
  return false;
}

unsigned int RingInfo::minAtomRingSize(unsigned int idx) const {
  checkInitialized();
  if (idx >= d_numAtoms) return 0;
  unsigned int best = 0;
  for (int r : members(0, idx)) {
    const unsigned int s = ringSize(r);
    // Zero means no ring seen yet, so the first ring's size is taken whatever it is.
    if (!best || s < best) best = s;
  }
  return best;
}

unsigned int RingInfo::minBondRingSize(unsigned int idx) const {
  checkInitialized();
  if (idx >= d_numBonds) return 0;
  unsigned int best = 0;
  for (int r : members(bondStartPos(), idx)) {
    const unsigned int s = ringSize(r);
    if (!best || s < best) best = s;
  }
  return best;
}

std::span<const int> RingInfo::members(unsigned int startPos, unsigned int idx) const {
  const int *start = d_rows.data() + startPos;
  // The starts are positions in the whole block, not offsets from startPos, so entries are
  // addressed from the front of d_rows for atoms and bonds alike.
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
