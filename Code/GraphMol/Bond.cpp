/*
 * Holds the Bond members that need the full ROMol type, which Bond.h only forward-declares; atom
 * lookups go through getOwningMol() and so need an owner.
 */
#include "GraphMol/Bond.h"

#include "GraphMol/ROMol.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan {

unsigned int Bond::getOtherAtomIdx(unsigned int idx) const {
  PRECONDITION(idx == d_begin || idx == d_end, "bad index");
  return idx == d_begin ? d_end : d_begin;
}

// Does not test dp_mol itself: noteEdit() in the header checks it before calling.
void Bond::noteOwnerEdit() { dp_mol->noteEdit(); }

ROMol &Bond::getOwningMol() const {
  PRECONDITION(dp_mol, "no owner");
  return *dp_mol;
}

Atom *Bond::getBeginAtom() const { return getOwningMol().getAtomWithIdx(d_begin); }
Atom *Bond::getEndAtom() const { return getOwningMol().getAtomWithIdx(d_end); }
Atom *Bond::getOtherAtom(const Atom *a) const {
  return getOwningMol().getAtomWithIdx(getOtherAtomIdx(a->getIdx()));
}

bool Bond::Match(const Bond *what) const { return d_type == what->getBondType(); }

}  // namespace Vorlan
