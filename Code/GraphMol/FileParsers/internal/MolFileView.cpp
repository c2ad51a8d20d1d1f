// The molecule in Molfile terms, decided so that reading the file back gives it again:
// Kekulé bonds, hydrogen counts the valence model restores (else a valence field), wedges
// for the centres of a drawing, "either" marks where coordinates would invent stereo,
// parities, and M  DBP entries for the double bonds of a molecule without coordinates.
#include <array>
#include <cmath>
#include <string>

#include "GraphMol/FileParsers/internal/MolFileContent.h"
#include "GraphMol/FileParsers/internal/MolFileView.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/internal/stereo_geometry.h"
#include "GraphMol/internal/SanitizeUtil.h"
#include "TzGeneral/types.h"

namespace Vorlan::MolFileInternal {

namespace {

bool isTetrahedral(Atom::ChiralType t) {
  return t == Atom::CHI_TETRAHEDRAL_CW || t == Atom::CHI_TETRAHEDRAL_CCW;
}

bool hasDefinedStereo(const Bond &b) {
  Bond::BondStereo s = b.getStereo();
  return (s == Bond::STEREOZ || s == Bond::STEREOE || s == Bond::STEREOCIS || s == Bond::STEREOTRANS) &&
         b.getStereoAtoms().size() == 2;
}

bool isCisLike(Bond::BondStereo s) { return s == Bond::STEREOZ || s == Bond::STEREOCIS; }

// The Molfile bond type; dative bonds point from begin to end (DATIVEL the other way).
int bondTypeCode(const Bond &b, bool &swap) {
  swap = false;
  switch (b.getBondType()) {
    case Bond::SINGLE: return 1;
    case Bond::DOUBLE: return 2;
    case Bond::TRIPLE: return 3;
    case Bond::AROMATIC: return 4;
    case Bond::DATIVEL: swap = true; return 9;
    case Bond::DATIVE: case Bond::DATIVEONE: case Bond::DATIVER: return 9;
    case Bond::HYDROGEN: return 10;
    default:
      throw ValueErrorException("bond " + std::to_string(b.getIdx()) + " between atoms " +
                                std::to_string(b.getBeginAtomIdx()) + " and " + std::to_string(b.getEndAtomIdx()) +
                                " has type " + std::to_string(b.getBondType()) + ", which no Molfile can hold");
  }
}

// A V2000 coordinate is ten columns with four decimals: -9999.9999 to 99999.9999 (a minus
// sign takes a column).
bool fitsV2000Field(double x) { return x > -9999.99995 && x < 99999.99995; }

// The radical electrons a Molfile radical code stands for, as the reader takes them.
unsigned int radicalsOfCode(int code) { return code == 2 ? 1 : code == 3 ? 2 : 0; }

// The H count the reader's valence model gives the atom from its bonds, charge and the
// radicals its code stands for (three or more unpaired electrons have no code).
unsigned int hydrogensTheReaderGives(const ROMol &mol, const Atom &a, int radicalCode, int &bondValence) {
  const std::vector<int> &valences = PeriodicTable::getTable()->getValenceList(a.getAtomicNum(), a.getFormalCharge());
  unsigned int halves = 0;
  for (const AdjEntry &e : mol.atomAdjacency(a.getIdx())) halves += mol.getBondWithIdx(e.bond)->getTwiceValenceContribAt(a.getIdx());
  bondValence = roundedValence(0.5 * halves, a.getIsAromatic(), valences);
  if (a.getAtomicNum() == 0 || valences.front() < 0) return 0;
  int fill = hydrogensToFill(bondValence + static_cast<int>(radicalsOfCode(radicalCode)), valences);
  return fill > 0 ? static_cast<unsigned int>(fill) : 0;
}

// What the reader would perceive from these coordinates alone.
RWMol perceivedFromCoordinates(const RWMol &work, const Conformer &conf) {
  RWMol seen(work);
  MolOps::removeStereochemistry(seen);
  if (conf.is3D()) MolOps::assignChiralTypesFrom3D(seen, seen.getConformer(static_cast<int>(conf.getId())));
  MolOps::assignDoubleBondStereoFromCoords(seen, seen.getConformer(static_cast<int>(conf.getId())));
  MolOps::assignStereochemistry(seen, true, true);
  return seen;
}

// A single bond of `atom` to mark "either", drawn from the atom; -1 when it has none free.
int freeSingleBond(const ROMol &mol, unsigned int atom, const std::vector<ViewBond> &bonds) {
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    if (mol.getBondWithIdx(e.bond)->getBondType() == Bond::SINGLE && bonds[e.bond].stereo == 0) {
      return static_cast<int>(e.bond);
    }
  }
  return -1;
}

TzGeom::Point3D unitOrZero(const TzGeom::Point3D &d) {
  const double len = d.length();
  return len > 1e-8 ? d * (1.0 / len) : TzGeom::Point3D();
}

// Writes the one counted H of a 3D centre with three heavy neighbours as an atom, when its
// heavy atoms alone do not give its tag (a model that had the H inside the cone of its
// neighbours, or them flat around it): 1 Å from the centre along the mean of its bond
// directions, else along the normal of their plane, whichever the reader finds the tag
// from. False when neither does.
bool writeHydrogenForTag(const RWMol &work, const Conformer &conf, unsigned int atom, MolFileView &v) {
  const Atom *a = work.getAtomWithIdx(atom);
  auto adj = work.atomAdjacency(atom);
  if (adj.size() != 3 || a->getTotalNumHs() != 1 || !isTetrahedral(a->getChiralTag())) return false;
  const TzGeom::Point3D &centre = conf.getAtomPos(atom);
  std::array<TzGeom::Point3D, 4> dirs;
  TzGeom::Point3D mean;
  for (std::size_t i = 0; i < 3; ++i) {
    dirs[i] = unitOrZero(conf.getAtomPos(adj[i].atom) - centre);
    mean += dirs[i];
  }
  const TzGeom::Point3D normal = unitOrZero((dirs[1] - dirs[0]).crossProduct(dirs[2] - dirs[0]));
  for (const TzGeom::Point3D &h : {unitOrZero(mean), normal, normal * -1.0}) {
    if (h.length() < 0.5) continue;
    dirs[3] = h;
    if (detail::chiralTagFromDirections(dirs) != a->getChiralTag()) continue;
    ViewAtom hydrogen;
    hydrogen.symbol = "H";
    hydrogen.pos = centre + h;
    v.atoms.push_back(std::move(hydrogen));
    v.bonds.push_back(ViewBond{atom, static_cast<unsigned int>(v.atoms.size() - 1), 1, 0, nullptr});
    return true;
  }
  return false;
}

void drawFrom(ViewBond &vb, unsigned int atom, int stereo) {
  if (vb.begin != atom) std::swap(vb.begin, vb.end);
  vb.stereo = stereo;
}

void markStereo(const ROMol &mol, const RWMol &work, const Conformer *conf, MolFileView &v) {
  for (const Bond *b : mol.bonds()) {
    if (b->getBondType() == Bond::DOUBLE && b->getStereo() == Bond::STEREOANY) v.bonds[b->getIdx()].stereo = 3;
    if (b->getBondDir() == Bond::UNKNOWN && b->getBondType() == Bond::SINGLE &&
        !isTetrahedral(b->getBeginAtom()->getChiralTag())) {
      v.bonds[b->getIdx()].stereo = 4;  // kept from the input: a configuration left unknown
    }
  }
  if (!conf) {
    for (const Bond *b : mol.bonds()) {
      if (b->getBondType() != Bond::DOUBLE || !hasDefinedStereo(*b)) continue;
      unsigned int a = b->getBeginAtomIdx(), z = b->getEndAtomIdx();
      int s0 = b->getStereoAtoms()[0], s1 = b->getStereoAtoms()[1];
      if (!mol.getBondBetweenAtoms(a, static_cast<unsigned int>(s0))) std::swap(s0, s1);
      bool cis = isCisLike(b->getStereo());
      cis ^= doubleBondReference(mol, a, z) != s0;
      cis ^= doubleBondReference(mol, z, a) != s1;
      v.doubleBondParities.emplace_back(b->getIdx(), cis ? 1 : 2);
    }
    return;
  }
  if (!conf->is3D()) {
    for (const MolOps::WedgeBond &w : MolOps::pickWedgeBonds(work, *conf)) {
      drawFrom(v.bonds[w.bond], w.atom, w.dir == Bond::BEGINWEDGE ? 1 : 6);
    }
  }
  // Stereo that the coordinates give but the molecule does not have is marked "either";
  // so is a 3D centre whose heavy atoms give the other configuration than its tag, unless
  // its H written as an atom says the tag: the file must not say the opposite. A 3D centre
  // whose heavy atoms give no configuration gets its H written where it can.
  const RWMol seen = perceivedFromCoordinates(work, *conf);
  for (const Atom *a : seen.atoms()) {
    const Atom::ChiralType tag = mol.getAtomWithIdx(a->getIdx())->getChiralTag();
    if (a->getChiralTag() == tag) continue;
    if (conf->is3D() && isTetrahedral(tag) && writeHydrogenForTag(work, *conf, a->getIdx(), v)) continue;
    if (!isTetrahedral(a->getChiralTag())) continue;
    int bond = freeSingleBond(mol, a->getIdx(), v.bonds);
    if (bond >= 0) drawFrom(v.bonds[bond], a->getIdx(), 4);
  }
  for (const Bond *b : seen.bonds()) {
    if (b->getBondType() == Bond::DOUBLE && hasDefinedStereo(*b) && !hasDefinedStereo(*mol.getBondWithIdx(b->getIdx()))) {
      v.bonds[b->getIdx()].stereo = 3;
    }
  }
}

}  // namespace

MolFileView viewForWriting(const ROMol &mol, const MolWriterParams &params) {
  MolFileView v;
  mol.getPropIfPresent(common_properties::_Name, v.title);
  RWMol work(mol);
  for (Atom *a : work.atoms()) detail::ensurePropertyCache(*a);
  if (!work.hasProp(common_properties::_StereochemDone)) MolOps::assignStereochemistry(work);
  std::vector<unsigned int> totalHs(work.getNumAtoms());
  for (const Atom *a : work.atoms()) totalHs[a->getIdx()] = a->getTotalNumHs(false);
  bool aromatic = false;
  for (const Bond *b : work.bonds()) aromatic |= b->getBondType() == Bond::AROMATIC;
  if (aromatic && params.kekulize) {
    try {
      MolOps::Kekulize(work, true);
    } catch (const MolSanitizeException &) {
      // No Kekulé form: the aromatic bonds are written as type 4.
    }
  }

  const Conformer *conf = nullptr;
  if (mol.getNumConformers()) {
    conf = &mol.getConformer(params.confId);
    if (conf->getNumAtoms() != mol.getNumAtoms()) {
      throw ValueErrorException("conformer of " + std::to_string(conf->getNumAtoms()) + " atoms for a molecule of " +
                                std::to_string(mol.getNumAtoms()));
    }
    v.hasCoords = true;
    v.is3D = conf->is3D();
  }

  bool anyCentre = false;
  v.atoms.reserve(work.getNumAtoms());
  for (const Atom *a : work.atoms()) {
    ViewAtom va;
    va.symbol = a->getAtomicNum() == 0 ? "*" : a->getSymbol();
    if (conf) va.pos = conf->getAtomPos(a->getIdx());
    va.charge = a->getFormalCharge();
    va.isotope = a->getIsotope();
    unsigned int radicals = a->getNumRadicalElectrons();
    va.radicalCode = radicals == 0 ? 0 : radicals == 1 ? 2 : 3;
    va.parity = parityFromTag(work, a->getIdx());
    anyCentre |= va.parity != 0;
    int bondValence = 0;
    if (hydrogensTheReaderGives(work, *a, va.radicalCode, bondValence) != totalHs[a->getIdx()]) {
      va.valence = bondValence + static_cast<int>(totalHs[a->getIdx()]);
    }
    va.map = a->getAtomMapNum();
    // V2000 columns hold coordinates of ten characters and map numbers of three.
    v.needsV3000 |= !fitsV2000Field(va.pos.x) || !fitsV2000Field(va.pos.y) || !fitsV2000Field(va.pos.z) ||
                    va.map > 999 || va.map < 0;
    v.atoms.push_back(std::move(va));
  }
  v.bonds.reserve(work.getNumBonds());
  for (const Bond *b : work.bonds()) {
    bool swap = false;
    int type = bondTypeCode(*b, swap);
    v.needsV3000 |= type > 8 || b->hasProp(common_properties::_MolFileBondEndPts);
    ViewBond vb{b->getBeginAtomIdx(), b->getEndAtomIdx(), type, 0, mol.getBondWithIdx(b->getIdx())};
    if (swap) std::swap(vb.begin, vb.end);
    v.bonds.push_back(vb);
  }
  markStereo(mol, work, conf, v);
  if (!mol.getPropIfPresent(common_properties::_MolFileChiralFlag, v.chiralFlag)) v.chiralFlag = anyCentre ? 1 : 0;
  v.needsV3000 |= params.forceV3000 || v.atoms.size() > 999 || v.bonds.size() > 999;
  return v;
}

}  // namespace Vorlan::MolFileInternal
