// Stereo from coordinates: tetrahedral tags from wedges in a drawing or from 3D positions,
// and double-bond geometry from either. Each leaves real-centre decisions to
// assignStereochemistry, which the caller runs afterwards.
#include <array>
#include <cmath>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/internal/stereo_geometry.h"

namespace Vorlan::MolOps {

namespace {

// Below this share of a substituent's bond length off the double-bond axis, the substituent
// lies on the axis and fixes no side; below this cosine, 3D substituents are twisted too far
// apart to call cis or trans.
constexpr double kMinOffAxis = 0.05;
constexpr double kMinCosine = 0.1;

// An "either" (wavy) bond starting at the atom leaves its configuration unknown.
bool startsEitherBond(const ROMol &mol, unsigned int atom) {
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    const Bond *b = mol.getBondWithIdx(e.bond);
    if (b->getBondDir() == Bond::UNKNOWN && b->getBeginAtomIdx() == atom) return true;
  }
  return false;
}

bool touchesEitherBond(const ROMol &mol, unsigned int atom, unsigned int skipBond) {
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    if (e.bond != skipBond && mol.getBondWithIdx(e.bond)->getBondDir() == Bond::UNKNOWN) return true;
  }
  return false;
}

// An end whose two substituents are both plain hydrogen atoms (=CH2 drawn with its H) fixes
// no geometry; marking it would only keep one of the H atoms when hydrogens are removed.
bool endOfTwoHydrogens(const ROMol &mol, unsigned int end, unsigned int other) {
  unsigned int hydrogens = 0, subs = 0;
  for (const AdjEntry &e : mol.atomAdjacency(end)) {
    if (e.atom == other) continue;
    ++subs;
    const Atom *a = mol.getAtomWithIdx(e.atom);
    hydrogens += a->getAtomicNum() == 1 && a->getIsotope() == 0;
  }
  return subs == 2 && hydrogens == 2;
}

// The side of the bond axis each substituent of `end` lies on, as the offset at right angles
// to the axis; returns the substituent to use as reference, or -1 when none is off the axis
// or two lie on the same side.
int referenceAt(const ROMol &mol, const Conformer &conf, unsigned int end, unsigned int other,
                TzGeom::Point3D &offset) {
  const TzGeom::Point3D &pe = conf.getAtomPos(end);
  const TzGeom::Point3D axis = conf.getAtomPos(other) - pe;
  int ref = -1;
  for (const AdjEntry &e : mol.atomAdjacency(end)) {
    if (e.atom == other) continue;
    TzGeom::Point3D v = conf.getAtomPos(e.atom) - pe;
    TzGeom::Point3D perp = detail::perpendicularPart(v, axis);
    if (perp.length() < kMinOffAxis * v.length()) continue;
    if (ref >= 0) return perp.dotProduct(offset) < 0 ? ref : -1;
    ref = static_cast<int>(e.atom);
    offset = perp;
  }
  return ref;
}

}  // namespace

void assignChiralTypesFromBondDirs(ROMol &mol, const Conformer &conf) {
  std::array<signed char, 4> z{};
  for (Atom *a : mol.atoms()) {
    const unsigned int idx = a->getIdx();
    auto adj = mol.atomAdjacency(idx);
    if (adj.size() < 3 || adj.size() > 4) continue;
    bool wedged = false, either = false;
    for (std::size_t i = 0; i < adj.size(); ++i) {
      const Bond *b = mol.getBondWithIdx(adj[i].bond);
      z[i] = 0;
      if (b->getBeginAtomIdx() != idx) continue;
      if (b->getBondDir() == Bond::BEGINWEDGE) z[i] = 1;
      if (b->getBondDir() == Bond::BEGINDASH) z[i] = -1;
      wedged |= z[i] != 0;
      either |= b->getBondDir() == Bond::UNKNOWN;
    }
    if (!wedged) continue;
    a->setChiralTag(either ? Atom::CHI_UNSPECIFIED
                           : detail::chiralTagFromDrawing(mol, conf, idx,
                                                          std::span<const signed char>(z.data(), adj.size())));
  }
}

void assignChiralTypesFrom3D(ROMol &mol, const Conformer &conf) {
  std::array<TzGeom::Point3D, 4> dirs;
  for (Atom *a : mol.atoms()) {
    const unsigned int idx = a->getIdx();
    auto adj = mol.atomAdjacency(idx);
    if (adj.size() < 3 || adj.size() > 4 || startsEitherBond(mol, idx)) continue;
    const TzGeom::Point3D &centre = conf.getAtomPos(idx);
    for (std::size_t i = 0; i < adj.size(); ++i) dirs[i] = conf.getAtomPos(adj[i].atom) - centre;
    a->setChiralTag(detail::chiralTagFromDirections(std::span<const TzGeom::Point3D>(dirs.data(), adj.size())));
  }
}

void assignDoubleBondStereoFromCoords(ROMol &mol, const Conformer &conf) {
  for (Bond *b : mol.bonds()) {
    if (b->getBondType() != Bond::DOUBLE) continue;
    const unsigned int a = b->getBeginAtomIdx(), z = b->getEndAtomIdx();
    if (mol.atomAdjacency(a).size() < 2 || mol.atomAdjacency(z).size() < 2) continue;
    if (endOfTwoHydrogens(mol, a, z) || endOfTwoHydrogens(mol, z, a)) continue;
    b->getStereoAtoms().clear();
    if (b->getBondDir() == Bond::EITHERDOUBLE || touchesEitherBond(mol, a, b->getIdx()) ||
        touchesEitherBond(mol, z, b->getIdx())) {
      b->setStereo(Bond::STEREOANY);
      continue;
    }
    TzGeom::Point3D offA, offZ;
    int refA = referenceAt(mol, conf, a, z, offA), refZ = referenceAt(mol, conf, z, a, offZ);
    double cosine = 0.0;
    if (refA >= 0 && refZ >= 0) cosine = offA.dotProduct(offZ) / (offA.length() * offZ.length());
    if (std::abs(cosine) < kMinCosine) {
      b->setStereo(Bond::STEREOANY);
      continue;
    }
    b->setStereo(cosine > 0 ? Bond::STEREOCIS : Bond::STEREOTRANS);
    b->setStereoAtoms(static_cast<unsigned int>(refA), static_cast<unsigned int>(refZ));
  }
}

}  // namespace Vorlan::MolOps
