// From the graph as written to the molecule: valence fields, coordinates, sanitization
// (its errors pointed at the atom's line) and stereo from coordinates or parities.
#include <cmath>
#include <string>

#include "GraphMol/FileParsers/internal/MolFileContent.h"
#include "GraphMol/FileParsers/internal/MolFileText.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/PeriodicTable.h"

namespace Vorlan::MolFileInternal {

namespace {

void applyValenceFields(MolFileContent &c) {
  for (Atom *a : c.mol->atoms()) {
    const int valence = c.valenceFields[a->getIdx()];
    if (valence < 0) continue;
    int bonds = a->computeExplicitValence();
    if (valence < bonds) {
      fail(c.atomLines[a->getIdx()], "valence " + std::to_string(valence) + " is less than the " +
                                         std::to_string(bonds) + " of the atom's bonds");
    }
    a->setNoImplicit(true);
    a->setNumExplicitHs(static_cast<unsigned int>(valence - bonds));
  }
}

// Positions all zero are no coordinates (a Molfile written from a SMILES); a z that is not
// zero makes them 3D whatever the header says.
void placeConformer(MolFileContent &c) {
  bool any = false, anyZ = false;
  for (const TzGeom::Point3D &p : c.conf->getPositions()) {
    any |= p.x != 0.0 || p.y != 0.0 || p.z != 0.0;
    anyZ |= p.z != 0.0;
  }
  if (!any) {
    c.conf.reset();
    return;
  }
  c.conf->set3D(anyZ);
  c.mol->addConformer(std::move(c.conf));
}

bool startsStereoBond(const ROMol &mol, unsigned int atom) {
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    const Bond *b = mol.getBondWithIdx(e.bond);
    Bond::BondDir d = b->getBondDir();
    if (b->getBeginAtomIdx() == atom && (d == Bond::BEGINWEDGE || d == Bond::BEGINDASH || d == Bond::UNKNOWN)) {
      return true;
    }
  }
  return false;
}

// Tags from parities; with onlyUndrawn, for atoms that start no wedge, hash or either bond.
void tagsFromParities(MolFileContent &c, bool onlyUndrawn) {
  RWMol &mol = *c.mol;
  for (Atom *a : mol.atoms()) {
    if (onlyUndrawn && startsStereoBond(mol, a->getIdx())) continue;
    Atom::ChiralType t = tagFromParity(mol, a->getIdx(), c.parities[a->getIdx()]);
    if (t != Atom::CHI_UNSPECIFIED) a->setChiralTag(t);
  }
}

void stereoFromParities(MolFileContent &c) {
  RWMol &mol = *c.mol;
  tagsFromParities(c, false);
  for (Bond *b : mol.bonds()) {
    if (b->getBondType() == Bond::DOUBLE && b->getBondDir() == Bond::EITHERDOUBLE) b->setStereo(Bond::STEREOANY);
  }
  for (auto [bondIdx, parity] : c.doubleBondParities) {
    Bond *b = mol.getBondWithIdx(bondIdx);
    if (b->getBondType() != Bond::DOUBLE || b->getBondDir() == Bond::EITHERDOUBLE) continue;
    int refA = doubleBondReference(mol, b->getBeginAtomIdx(), b->getEndAtomIdx());
    int refZ = doubleBondReference(mol, b->getEndAtomIdx(), b->getBeginAtomIdx());
    if (refA < 0 || refZ < 0) continue;
    b->setStereo(parity == 1 ? Bond::STEREOCIS : Bond::STEREOTRANS);
    b->setStereoAtoms(static_cast<unsigned int>(refA), static_cast<unsigned int>(refZ));
  }
}

void stereoMarks(MolFileContent &c) {
  RWMol &mol = *c.mol;
  if (!mol.getNumConformers()) {
    stereoFromParities(c);
    return;
  }
  const Conformer &conf = mol.getConformer();
  if (conf.is3D()) {
    MolOps::assignChiralTypesFrom3D(mol, conf);
  } else {
    // A drawing that has no wedge at a centre but a parity for it is taken at its parity:
    // writers that cannot place a wedge (every bond of the centre used by others) still
    // write the parity they know.
    MolOps::assignChiralTypesFromBondDirs(mol, conf);
    tagsFromParities(c, true);
  }
  MolOps::assignDoubleBondStereoFromCoords(mol, conf);
}

unsigned int lineOfAtom(const MolFileContent &c, unsigned int atom) {
  return atom < c.atomLines.size() ? c.atomLines[atom] : 0;
}

// Sanitization does not count radical electrons against the valence, and an unpaired
// electron on an atom whose bonds already fill its valence makes a structure no Kekulé
// form or SMILES can carry.
void checkRadicals(const MolFileContent &c) {
  for (const Atom *a : c.mol->atoms()) {
    const unsigned int radicals = a->getNumRadicalElectrons();
    if (!radicals) continue;
    const auto &valences = PeriodicTable::getTable()->getValenceList(a->getAtomicNum(), a->getFormalCharge());
    if (valences.front() < 0) continue;
    const int bonds = a->getExplicitValence();
    if (bonds + static_cast<int>(radicals) > valences.back()) {
      fail(lineOfAtom(c, a->getIdx()), std::to_string(radicals) + " radical electron(s) on atom # " +
                                           std::to_string(a->getIdx()) + " " + a->getSymbol() + ", whose bonds (" +
                                           std::to_string(bonds) + ") already fill its valence");
    }
  }
}

}  // namespace

std::unique_ptr<RWMol> finishMolecule(MolFileContent &c, const MolFileParserParams &params) {
  applyValenceFields(c);
  placeConformer(c);
  if (!params.sanitize) {
    stereoMarks(c);
    return std::move(c.mol);
  }
  try {
    MolOps::sanitizeMol(*c.mol);
  } catch (const AtomSanitizeException &e) {
    fail(lineOfAtom(c, e.getAtomIdx()), e.what());
  } catch (const KekulizeException &e) {
    fail(e.getAtomIndices().empty() ? 0 : lineOfAtom(c, e.getAtomIndices().front()), e.what());
  } catch (const MolSanitizeException &e) {
    fail(0, e.what());
  }
  checkRadicals(c);
  stereoMarks(c);
  if (params.removeHs) MolOps::removeHs(*c.mol, false, false, false);
  MolOps::assignStereochemistry(*c.mol, true, true);
  return std::move(c.mol);
}

}  // namespace Vorlan::MolFileInternal
