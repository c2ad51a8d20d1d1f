#include "GraphMol/Bond.h"

#include "GraphMol/ROMol.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan {

Bond::Bond(const Bond &other) : TzProps() { *this = other; }

// A copy belongs to no molecule until it is added to one; it keeps its end indices.
Bond &Bond::operator=(const Bond &other) {
  if (this == &other) return *this;
  d_props = other.d_props;
  d_stereoAtoms = other.d_stereoAtoms;
  d_begin = other.d_begin;
  d_end = other.d_end;
  d_type = other.d_type;
  d_dir = other.d_dir;
  d_stereo = other.d_stereo;
  d_isAromatic = other.d_isAromatic;
  d_isConjugated = other.d_isConjugated;
  return *this;
}

unsigned int Bond::getOtherAtomIdx(unsigned int idx) const {
  PRECONDITION(idx == d_begin || idx == d_end, "bad index");
  return idx == d_begin ? d_end : d_begin;
}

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
