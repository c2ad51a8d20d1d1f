// Per-atom electronic bookkeeping after the bond orders are final: radicals, conjugation,
// hybridization, chirality clean-up and H adjustment on aromatic atoms.
#include "GraphMol/MolOps.h"
#include "GraphMol/PeriodicTable.h"
#include "GraphMol/internal/SanitizeUtil.h"

namespace Vorlan::MolOps {
namespace {

bool isMultiple(Bond::BondType t) {
  return t == Bond::DOUBLE || t == Bond::TRIPLE || t == Bond::AROMATIC || t == Bond::QUADRUPLE;
}

// Metals keep their unpaired electrons to themselves: no radicals are assigned to them.
bool isMetal(unsigned int z) {
  return (isEarlyAtom(static_cast<int>(z)) && z != 5) || z == 50 || z == 82 || z == 83 || z == 84;
}

bool hasMultipleBond(const ROMol &mol, unsigned int idx) {
  for (const AdjEntry &e : mol.atomAdjacency(idx))
    if (isMultiple(mol.getBondWithIdx(e.bond)->getBondType())) return true;
  return false;
}

// getTotalDegree() of an atom of `mol` whose valences are cached (ensurePropertyCache).
unsigned int cachedTotalDegree(const ROMol &mol, const Atom &a) {
  return static_cast<unsigned int>(mol.atomAdjacency(a.getIdx()).size()) +
         a.getTotalNumHs();
}

// Lone pairs from the valence electrons not used in bonds, charge or radicals; the atom's
// valences must be cached.
int lonePairs(const PeriodicTable &table, const Atom &a) {
  int outer = table.getNumOuterShellElec(a.getAtomicNum());
  int free = outer - a.getFormalCharge() - (a.getCachedExplicitValence() + a.getCachedImplicitValence()) -
             static_cast<int>(a.getNumRadicalElectrons());
  return free > 0 ? free / 2 : 0;
}

// What setConjugation needs of each bond, read off the molecule in one pass.
struct ConjugationWorkspace {
  std::vector<char> unsaturated, spread;
  // Bonds that may join two π systems or a donor to one (single-like ones), and the
  // multiple bonds, each as (bond, begin, end).
  std::vector<unsigned int> singles, multiples;
};

ConjugationWorkspace &conjugationWorkspace() {
  thread_local ConjugationWorkspace ws;
  return ws;
}

}  // namespace

void assignRadicals(RWMol &mol) {
  for (Atom *a : mol.atoms()) {
    if (!a->getNoImplicit() || isMetal(a->getAtomicNum()) || a->getAtomicNum() == 0) continue;
    const auto &valences =
        PeriodicTable::getTable()->getValenceList(a->getAtomicNum(), a->getFormalCharge());
    if (valences.front() < 0) continue;
    detail::ensurePropertyCache(*a);
    int ev = a->getExplicitValence();
    int radicals = 0;
    for (int v : valences) {
      if (v >= ev) {
        radicals = v - ev;
        break;
      }
    }
    if (static_cast<unsigned int>(radicals) != a->getNumRadicalElectrons()) {
      a->setNumRadicalElectrons(static_cast<unsigned int>(radicals));
      a->updatePropertyCache(false);
    }
  }
}

void setConjugation(ROMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  ConjugationWorkspace &ws = conjugationWorkspace();
  ws.unsaturated.assign(n, 0);
  ws.singles.clear();
  ws.multiples.clear();
  char *unsaturated = ws.unsaturated.data();
  for (Bond *b : mol.bonds()) {
    const Bond::BondType t = b->getBondType();
    b->setIsConjugated(t == Bond::AROMATIC);
    const unsigned int u = b->getBeginAtomIdx(), v = b->getEndAtomIdx();
    if (isMultiple(t)) {
      unsaturated[u] = unsaturated[v] = 1;
      ws.multiples.insert(ws.multiples.end(), {b->getIdx(), u, v});
    } else if (!detail::isDativeType(t) && t != Bond::ZERO && t != Bond::IONIC) {
      ws.singles.insert(ws.singles.end(), {b->getIdx(), u, v});
    }
  }
  if (ws.multiples.empty()) return;
  // Lone-pair donors next to a π system: amine/amide N, ether/enol O and S, anions. Asked
  // only of saturated atoms bonded to an unsaturated one.
  auto isDonor = [&](unsigned int i) {
    Atom *a = mol.getAtomWithIdx(i);
    detail::ensurePropertyCache(*a);
    const unsigned int z = a->getAtomicNum(), conn = cachedTotalDegree(mol, *a);
    return ((z == 7 && conn <= 3) || ((z == 8 || z == 16) && conn <= 2) ||
            (z == 6 && a->getFormalCharge() < 0)) &&
           a->getFormalCharge() <= 0;
  };
  // A conjugated single bond makes every multiple bond of its unsaturated ends conjugated.
  ws.spread.assign(n, 0);
  char *spread = ws.spread.data();
  bool anySpread = false;
  for (std::size_t i = 0; i < ws.singles.size(); i += 3) {
    const unsigned int u = ws.singles[i + 1], v = ws.singles[i + 2];
    if (unsaturated[u] == unsaturated[v] ? unsaturated[u] : isDonor(unsaturated[u] ? v : u)) {
      mol.getBondWithIdx(ws.singles[i])->setIsConjugated(true);
      spread[u] |= unsaturated[u];
      spread[v] |= unsaturated[v];
      anySpread = true;
    }
  }
  if (!anySpread) return;
  for (std::size_t i = 0; i < ws.multiples.size(); i += 3) {
    if (spread[ws.multiples[i + 1]] || spread[ws.multiples[i + 2]])
      mol.getBondWithIdx(ws.multiples[i])->setIsConjugated(true);
  }
}

namespace {

Atom::HybridizationType hybridizationOf(const ROMol &mol, const PeriodicTable &table, Atom &a) {
  detail::ensurePropertyCache(a);
  const unsigned int z = a.getAtomicNum();
  if (z == 0) return Atom::UNSPECIFIED;
  if (a.getIsAromatic()) return Atom::SP2;
  int sigma = static_cast<int>(cachedTotalDegree(mol, a));
  int pairs = table.getDefaultValence(z) < 0 ? 0 : lonePairs(table, a);
  int count = sigma + pairs;
  // A first-row lone pair next to a π system joins it (amides, anilines, enol ethers).
  if (pairs && count == 4 && (z == 7 || z == 8) && !hasMultipleBond(mol, a.getIdx())) {
    for (const AdjEntry &e : mol.atomAdjacency(a.getIdx())) {
      if (mol.getBondWithIdx(e.bond)->getIsConjugated()) {
        count = 3;
        break;
      }
    }
  }
  switch (count) {
    case 0: case 1: return Atom::S;
    case 2: return Atom::SP;
    case 3: return Atom::SP2;
    case 4: return Atom::SP3;
    case 5: return Atom::SP3D;
    case 6: return Atom::SP3D2;
    default: return Atom::OTHER;
  }
}

// A tetrahedral tag stays only on an atom with three or more connections that is not sp or sp2.
void cleanupAtomChirality(const ROMol &mol, Atom &a) {
  Atom::ChiralType tag = a.getChiralTag();
  if (tag != Atom::CHI_TETRAHEDRAL_CW && tag != Atom::CHI_TETRAHEDRAL_CCW) return;
  detail::ensurePropertyCache(a);
  Atom::HybridizationType h = a.getHybridization();
  if (cachedTotalDegree(mol, a) < 3 || h == Atom::SP || h == Atom::SP2) a.setChiralTag(Atom::CHI_UNSPECIFIED);
}

// An aromatic atom whose H were implicit in the Kekulé form may lose them when its valence
// is recomputed from aromatic bonds ([nH] in pyrrole); such H become explicit.
// A neutral aromatic carbon always keeps its count (two aromatic bonds give valence 3 and
// one implicit H, as in the Kekulé form), so only the other atoms are recomputed.
void adjustAtomHs(Atom &a) {
  if (!a.getIsAromatic() || (a.getAtomicNum() == 6 && a.getFormalCharge() == 0)) return;
  detail::ensurePropertyCache(a);
  const unsigned int implicitHs = a.getNumImplicitHs();
  if (!implicitHs) return;
  const int aromaticImplicit = a.computeImplicitValence(a.computeExplicitValence());
  if (aromaticImplicit >= static_cast<int>(implicitHs)) return;
  a.setNumExplicitHs(a.getNumExplicitHs() + implicitHs);
  a.updatePropertyCache(false);
}

}  // namespace

void setHybridization(ROMol &mol) {
  const PeriodicTable &table = *PeriodicTable::getTable();
  for (Atom *a : mol.atoms()) a->setHybridization(hybridizationOf(mol, table, *a));
}

void cleanupChirality(RWMol &mol) {
  for (Atom *a : mol.atoms()) cleanupAtomChirality(mol, *a);
}

void adjustHs(RWMol &mol) {
  for (Atom *a : mol.atoms()) adjustAtomHs(*a);
}

}  // namespace Vorlan::MolOps

namespace Vorlan::detail {

void finishAtoms(RWMol &mol, bool hybridization, bool chirality, bool hydrogens) {
  const PeriodicTable &table = *PeriodicTable::getTable();
  for (Atom *a : mol.atoms()) {
    if (hybridization) a->setHybridization(MolOps::hybridizationOf(mol, table, *a));
    if (chirality) MolOps::cleanupAtomChirality(mol, *a);
    if (hydrogens) MolOps::adjustAtomHs(*a);
  }
}

}  // namespace Vorlan::detail
