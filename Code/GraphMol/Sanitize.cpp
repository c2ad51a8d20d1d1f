// Sanitization: the fixed sequence of steps that turns a freshly built molecule into one
// with checked valences, rings, a Kekulé-derived aromaticity and derived atom data.
#include "GraphMol/MolOps.h"
#include "GraphMol/internal/SanitizeUtil.h"

namespace Vorlan::MolOps {
namespace {

// Valence from the bonds and written H, without the aromatic rounding (clean-up only
// looks at drawn multiple bonds).
int drawnValence(const ROMol &mol, const Atom &a) {
  double v = a.getNumExplicitHs();
  for (const AdjEntry &e : mol.atomAdjacency(a.getIdx()))
    v += mol.getBondWithIdx(e.bond)->getValenceContribAt(a.getIdx());
  return static_cast<int>(v + 0.1);
}

// A neutral, singly attached O double-bonded to `centre`.
bool isTerminalOxo(const ROMol &mol, const Bond &b, unsigned int centre) {
  if (b.getBondType() != Bond::DOUBLE) return false;
  const Atom *o = mol.getAtomWithIdx(b.getOtherAtomIdx(centre));
  return o->getAtomicNum() == 8 && o->getFormalCharge() == 0 && o->getDegree() == 1;
}

void makeChargeSeparated(RWMol &mol, Bond &b, Atom &centre) {
  Atom *o = mol.getAtomWithIdx(b.getOtherAtomIdx(centre.getIdx()));
  b.setBondType(Bond::SINGLE);
  o->setFormalCharge(-1);
  o->clearPropertyCache();
  centre.setFormalCharge(centre.getFormalCharge() + 1);
  centre.clearPropertyCache();
}

}  // namespace

void cleanUp(RWMol &mol) {
  for (Atom *a : mol.atoms()) {
    const unsigned int z = a->getAtomicNum();
    if (a->getFormalCharge() != 0) continue;
    if (z == 7) {
      // Five-valent N=O (nitro, N-oxides drawn with =O): the first N=O becomes [N+][O-].
      // Most N have no =O at all, so that is looked for before the valence is summed.
      Bond *oxo = nullptr;
      for (const AdjEntry &e : mol.atomAdjacency(a->getIdx())) {
        Bond *b = mol.getBondWithIdx(e.bond);
        if (isTerminalOxo(mol, *b, a->getIdx())) {
          oxo = b;
          break;
        }
      }
      if (oxo && drawnValence(mol, *a) == 5) makeChargeSeparated(mol, *oxo, *a);
    } else if (z == 17 || z == 35 || z == 53) {
      // Hypervalent halogen oxides (chlorate, perchlorate...): every =O becomes [O-] and
      // the halogen takes one positive charge per O, when the oxo groups make up the excess.
      int v = drawnValence(mol, *a);
      if (v != 3 && v != 5 && v != 7) continue;
      int oxo = 0;
      for (const AdjEntry &e : mol.atomAdjacency(a->getIdx()))
        oxo += isTerminalOxo(mol, *mol.getBondWithIdx(e.bond), a->getIdx());
      if (2 * oxo != v - 1) continue;
      for (const AdjEntry &e : mol.atomAdjacency(a->getIdx())) {
        Bond *b = mol.getBondWithIdx(e.bond);
        if (isTerminalOxo(mol, *b, a->getIdx())) makeChargeSeparated(mol, *b, *a);
      }
    }
  }
}

void sanitizeMol(RWMol &mol) {
  unsigned int failed = 0;
  sanitizeMol(mol, failed, SANITIZE_ALL);
}

void sanitizeMol(RWMol &mol, unsigned int &operationThatFailed, unsigned int sanitizeOps) {
  sanitizeMol(mol, operationThatFailed, sanitizeOps, false);
}

void sanitizeMol(RWMol &mol, unsigned int &operationThatFailed, unsigned int sanitizeOps,
                 bool keepRings) {
  operationThatFailed = SANITIZE_NONE;
  // Computed properties of an earlier state (and its rings, unless the caller vouches for
  // them) are stale.
  mol.clearComputedProps(!keepRings);
  auto step = [&](SanitizeFlags flag, auto &&fn) {
    if (!(sanitizeOps & flag)) return;
    operationThatFailed = flag;
    fn();
  };
  step(SANITIZE_CLEANUP, [&] { cleanUp(mol); });
  // Without the checking step the later steps still need valences that match the current
  // bonds and H counts (callers edit both before sanitizing a subset of the steps).
  if (sanitizeOps & SANITIZE_PROPERTIES) {
    step(SANITIZE_PROPERTIES, [&] { mol.updatePropertyCache(true); });
  } else {
    mol.updatePropertyCache(false);
  }
  step(SANITIZE_SYMMRINGS, [&] { symmetrizeSSSR(mol); });
  step(SANITIZE_KEKULIZE, [&] { Kekulize(mol, true); });
  step(SANITIZE_FINDRADICALS, [&] { assignRadicals(mol); });
  step(SANITIZE_SETAROMATICITY, [&] { setAromaticity(mol); });
  step(SANITIZE_SETCONJUGATION, [&] { setConjugation(mol); });
  // The last three steps look at one atom at a time and never fail: one pass does them all.
  const unsigned int atomSteps = SANITIZE_SETHYBRIDIZATION | SANITIZE_CLEANUPCHIRALITY | SANITIZE_ADJUSTHS;
  if (sanitizeOps & atomSteps) {
    detail::finishAtoms(mol, sanitizeOps & SANITIZE_SETHYBRIDIZATION, sanitizeOps & SANITIZE_CLEANUPCHIRALITY,
                        sanitizeOps & SANITIZE_ADJUSTHS);
  }
  operationThatFailed = SANITIZE_NONE;
}

}  // namespace Vorlan::MolOps
