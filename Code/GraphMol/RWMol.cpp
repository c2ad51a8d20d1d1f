/*
 * Edits a molecule graph in place while its atoms, bonds, adjacency rows and conformer positions
 * stay matched by index. Additions append at the end, and replacements keep the index they fill,
 * so neither renumbers anything. Removals only set marks: inside a batch they wait for the commit,
 * and outside one a removal opens and commits a batch of its own. The commit then closes the gaps
 * in one pass, so indices held from before it may be stale afterwards.
 */
#include "GraphMol/RWMol.h"

#include <string>

#include "TzGeneral/Exceptions.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan {

unsigned int RWMol::addAtom(const Atom &atom) { return addAtom(atom.copy()); }

// The new index is the old atom count. An adjacency row, a position in each conformer and, during
// a batch, a removal mark are appended with the atom, so that index fits all of them.
unsigned int RWMol::addAtom(std::unique_ptr<Atom> atom) {
  PRECONDITION(atom, "null atom");
  auto idx = static_cast<unsigned int>(d_atoms.size());
  atom->setOwningMol(this);
  atom->setIdx(idx);
  d_atoms.push_back(OwnedAtom(atom.release()));
  d_adj.emplace_back();
  noteEdit();
  for (auto &c : d_confs) c->getPositions().emplace_back();
  if (d_inBatch) d_atomsToRemove.push_back(0);
  return idx;
}

unsigned int RWMol::addBond(unsigned int begin, unsigned int end, Bond::BondType type) {
  auto bond = std::make_unique<Bond>(type);
  bond->setBeginAtomIdx(begin);
  bond->setEndAtomIdx(end);
  return addBond(std::move(bond));
}

unsigned int RWMol::addBond(const Bond &bond) { return addBond(bond.copy()); }

unsigned int RWMol::addBond(std::unique_ptr<Bond> bond) {
  PRECONDITION(bond, "null bond");
  unsigned int begin = bond->getBeginAtomIdx(), end = bond->getEndAtomIdx();
  // Checked before the lookup below, which would report a bad index as an invariant failure
  // instead of a ValueErrorException.
  if (begin >= getNumAtoms() || end >= getNumAtoms()) {
    throw ValueErrorException("Bond between atoms " + std::to_string(begin) + " and " +
                              std::to_string(end) + ": atom index out of range");
  }
  if (begin == end) {
    throw ValueErrorException("Bond from atom " + std::to_string(begin) + " to itself");
  }
  if (getBondBetweenAtoms(begin, end)) {
    throw ValueErrorException("Bond already exists between atoms " + std::to_string(begin) +
                              " and " + std::to_string(end));
  }
  return addBondUnchecked(std::move(bond));
}

void RWMol::replaceAtom(unsigned int idx, const Atom &atom) {
  URANGE_CHECK(idx, getNumAtoms());
  auto fresh = atom.copy();
  fresh->setOwningMol(this);
  fresh->setIdx(idx);
  d_atoms[idx].reset(fresh.release());
  noteEdit();
}

void RWMol::replaceBond(unsigned int idx, const Bond &bond) {
  URANGE_CHECK(idx, getNumBonds());
  auto fresh = bond.copy();
  // The ends come from the bond being replaced, not from the argument, because the adjacency rows
  // still describe that connection.
  fresh->setBeginAtomIdx(d_bonds[idx]->getBeginAtomIdx());
  fresh->setEndAtomIdx(d_bonds[idx]->getEndAtomIdx());
  fresh->setOwningMol(this);
  fresh->setIdx(idx);
  d_bonds[idx].reset(fresh.release());
  noteEdit();
}

void RWMol::removeAtom(unsigned int idx) {
  URANGE_CHECK(idx, getNumAtoms());
  if (d_inBatch) {
    d_atomsToRemove[idx] = 1;
    return;
  }
  beginBatchEdit();
  d_atomsToRemove[idx] = 1;
  commitBatchEdit();
}

void RWMol::removeBond(unsigned int begin, unsigned int end) {
  const Bond *bond = getBondBetweenAtoms(begin, end);
  // Atoms that are not bonded make this a silent no-op; an index out of range still fails in the
  // lookup.
  if (!bond) return;
  if (d_inBatch) {
    d_bondsToRemove[bond->getIdx()] = 1;
    return;
  }
  beginBatchEdit();
  d_bondsToRemove[bond->getIdx()] = 1;
  commitBatchEdit();
}

void RWMol::insertMol(const ROMol &other) {
  // Shifts the incoming numbering past the atoms already here: with 5 atoms present, a bond 0-2
  // becomes 5-7. Conformers and molecule properties of the other molecule are not taken over.
  unsigned int offset = getNumAtoms();
  for (const Atom *a : other.atoms()) addAtom(*a);
  for (const Bond *b : other.bonds()) {
    auto nb = b->copy();
    nb->setBeginAtomIdx(b->getBeginAtomIdx() + offset);
    nb->setEndAtomIdx(b->getEndAtomIdx() + offset);
    for (int &s : nb->getStereoAtoms()) s += static_cast<int>(offset);
    addBond(std::move(nb));
  }
  dp_ringInfo->reset();
}

void RWMol::beginBatchEdit() {
  PRECONDITION(!d_inBatch, "Attempt to start a batch edit while one is open");
  d_inBatch = true;
  d_atomsToRemove.assign(getNumAtoms(), 0);
  d_bondsToRemove.assign(getNumBonds(), 0);
}

// Drops the marks only; atoms added since the batch began stay.
void RWMol::rollbackBatchEdit() {
  d_inBatch = false;
  d_atomsToRemove.clear();
  d_bondsToRemove.clear();
}

void RWMol::commitBatchEdit() {
  if (!d_inBatch) return;
  d_inBatch = false;
  const unsigned int nAtoms = getNumAtoms(), nBonds = getNumBonds();
  bool any = false;
  for (char c : d_atomsToRemove) any |= c != 0;
  for (char c : d_bondsToRemove) any |= c != 0;
  // Leaving here keeps the edit count and ring information as they were.
  if (!any) {
    rollbackBatchEdit();
    return;
  }
  // One compaction pass: new numbers for the atoms and bonds that stay.
  std::vector<int> newAtom(nAtoms, -1), newBond(nBonds, -1);
  // Survivors keep their relative order: removing atom 1 of 4 gives 0, -1, 1, 2.
  int next = 0;
  for (unsigned int i = 0; i < nAtoms; ++i)
    if (!d_atomsToRemove[i]) newAtom[i] = next++;
  next = 0;
  for (unsigned int i = 0; i < nBonds; ++i) {
    const Bond &b = *d_bonds[i];
    // Losing either end also drops a bond: in the chain 0-1-2-3 without atom 1, only bond 2 stays,
    // as bond 0.
    if (!d_bondsToRemove[i] && newAtom[b.getBeginAtomIdx()] >= 0 && newAtom[b.getEndAtomIdx()] >= 0)
      newBond[i] = next++;
  }
  // Adjacency first, while the old numbers are still valid.
  std::vector<AdjRow> adj;
  adj.reserve(nAtoms);
  for (unsigned int i = 0; i < nAtoms; ++i) {
    if (newAtom[i] < 0) continue;
    AdjRow row;
    row.reserve(d_adj[i].size());
    // A bond that stays has both ends staying, so the neighbour's new number is never -1 here.
    for (const auto &e : d_adj[i])
      if (newBond[e.bond] >= 0)
        row.push_back(AdjEntry{static_cast<unsigned int>(newAtom[e.atom]),
                               static_cast<unsigned int>(newBond[e.bond])});
    adj.push_back(std::move(row));
  }
  // Stereo stays only while both reference atoms and their bonds to the ends stay; decided
  // before any bond moves, while lookups by old numbers still work.
  for (unsigned int i = 0; i < nBonds; ++i) {
    Bond &b = *d_bonds[i];
    auto &sa = b.getStereoAtoms();
    if (newBond[i] < 0 || sa.empty()) continue;
    const Bond *b1 = sa.size() == 2 ? getBondBetweenAtoms(b.getBeginAtomIdx(), sa[0]) : nullptr;
    const Bond *b2 = sa.size() == 2 ? getBondBetweenAtoms(b.getEndAtomIdx(), sa[1]) : nullptr;
    // A surviving bond to a reference atom implies that the atom survives too, so only the bonds
    // need testing.
    if (!b1 || !b2 || newBond[b1->getIdx()] < 0 || newBond[b2->getIdx()] < 0) {
      sa.clear();
      b.setStereo(Bond::STEREONONE);
    } else {
      sa = {newAtom[sa[0]], newAtom[sa[1]]};
    }
  }
  std::vector<OwnedBond> bonds;
  bonds.reserve(nBonds);
  for (unsigned int i = 0; i < nBonds; ++i) {
    if (newBond[i] < 0) continue;
    auto &b = d_bonds[i];
    b->setBeginAtomIdx(static_cast<unsigned int>(newAtom[b->getBeginAtomIdx()]));
    b->setEndAtomIdx(static_cast<unsigned int>(newAtom[b->getEndAtomIdx()]));
    bonds.push_back(std::move(b));
  }
  std::vector<OwnedAtom> atoms;
  atoms.reserve(nAtoms);
  for (unsigned int i = 0; i < nAtoms; ++i)
    if (newAtom[i] >= 0) atoms.push_back(std::move(d_atoms[i]));
  for (auto &c : d_confs) {
    auto &pos = c->getPositions();
    std::vector<TzGeom::Point3D> kept;
    kept.reserve(atoms.size());
    for (unsigned int i = 0; i < nAtoms && i < pos.size(); ++i)
      if (newAtom[i] >= 0) kept.push_back(pos[i]);
    pos = std::move(kept);
  }
  // Removed atoms and bonds are destroyed by these assignments, while the kept ones stay at their
  // addresses. The element block is left alone because kept elements may still live in it.
  d_atoms = std::move(atoms);
  d_bonds = std::move(bonds);
  d_adj = std::move(adj);
  // Until this call the kept elements still report their old indices; it also counts the edit.
  rebindOwnership();
  dp_ringInfo->reset();
  rollbackBatchEdit();
}

}  // namespace Vorlan
