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

double Bond::getBondTypeAsDouble() const {
  switch (d_type) {
    case SINGLE: return 1.0;
    case DOUBLE: return 2.0;
    case TRIPLE: return 3.0;
    case QUADRUPLE: return 4.0;
    case QUINTUPLE: return 5.0;
    case HEXTUPLE: return 6.0;
    case ONEANDAHALF: case AROMATIC: return 1.5;
    case TWOANDAHALF: return 2.5;
    case THREEANDAHALF: return 3.5;
    case FOURANDAHALF: return 4.5;
    case FIVEANDAHALF: return 5.5;
    case DATIVEONE: case DATIVE: case DATIVEL: case DATIVER: return 1.0;
    default: return 0.0;
  }
}

double Bond::getValenceContrib(const Atom *atom) const {
  // The donor end of a dative bond keeps its own valence; the acceptor takes one.
  bool dative = d_type == DATIVE || d_type == DATIVEONE || d_type == DATIVEL || d_type == DATIVER;
  if (dative && atom->getIdx() != d_end) return 0.0;
  return getBondTypeAsDouble();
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
