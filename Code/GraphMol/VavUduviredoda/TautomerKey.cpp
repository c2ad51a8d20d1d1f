/*
 * Turns a molecule into a tautomer key by rewriting a Kekulé copy into one chosen form and writing
 * that as SMILES. Control passes through three rounds over the same conjugated systems: find what
 * can move, rank the atoms of a copy stripped of it, then choose and write a form using those
 * ranks. The rounds cannot be swapped, since the ranks depend on what is mobile and the choice
 * depends on the ranks. Per-system results are held in arrays that share the index of the
 * component list.
 */
#include "GraphMol/VavUduviredoda/TautomerKey.h"

#include <algorithm>
#include <sstream>

#include "GraphMol/Canon.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/internal/TautomerKeyForms.h"
#include "GraphMol/VavUduviredoda/internal/TautomerKeySystem.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

using detail::KeyComponent;
using detail::KeyMatcher;
using detail::KeyPlacement;
using detail::TautomerKeySystem;

// The comparison treats the enumerators after STEREOANY as defined stereo, so it depends on the
// order of that enum.
bool definedDoubleBondStereo(const Bond &b) {
  return b.getBondType() == Bond::DOUBLE && b.getStereo() > Bond::STEREOANY;
}

void clearAtomStereo(Atom &a) {
  a.setChiralTag(Atom::CHI_UNSPECIFIED);
  a.clearProp(common_properties::_CIPCode);
}

// The reference atoms go together with the label, so that no stale neighbours remain for a later
// stereo label to refer to.
void clearBondStereo(Bond &b) {
  b.setStereo(Bond::STEREONONE);
  b.getStereoAtoms().clear();
}

// Turning implicit hydrogens off makes n the whole count; otherwise a later valence update could
// add more.
void setExplicitHs(Atom &a, unsigned int n) {
  a.setNumExplicitHs(n);
  a.setNoImplicit(true);
}

// Gives every atom of a system its hydrogen count from `h`, with no implicit ones; an
// N-oxide site puts its hydrogen on the oxygen, or is charge-separated without one.
void setHydrogens(RWMol &mol, const TautomerKeySystem &system, const KeyComponent &comp, const KeyPlacement &h) {
  // h runs parallel to comp.atoms, so h[k] belongs to atom comp.atoms[k].
  for (unsigned int k = 0; k < comp.atoms.size(); ++k) {
    Atom *a = mol.getAtomWithIdx(comp.atoms[k]);
    const int oxygen = system.oxygenOf(comp.atoms[k]);
    if (oxygen < 0) {
      setExplicitHs(*a, h[k]);
      continue;
    }
    Atom *o = mol.getAtomWithIdx(static_cast<unsigned int>(oxygen));
    setExplicitHs(*a, 0);
    setExplicitHs(*o, h[k]);
    // With no hydrogen the pair becomes +1 and -1, with one both are neutral. The charges sum to
    // zero either way, so the net charge of the molecule does not change.
    a->setFormalCharge(h[k] ? 0 : 1);
    o->setFormalCharge(h[k] ? 0 : -1);
  }
}

}  // namespace

TautomerKey tautomerKey(const ROMol &mol) {
  RWMol kek(mol);
  // The non-strict update fills in hydrogen counts without throwing on an unusual valence.
  kek.updatePropertyCache(false);
  if (!kek.getRingInfo()->isInitialized()) MolOps::symmetrizeSSSR(kek);
  // Aromatic flags are cleared as well, so the system is built from plain single, double and
  // triple bonds.
  MolOps::Kekulize(kek, true);
  const TautomerKeySystem system(kek);
  const std::vector<KeyComponent> &comps = system.components();

  // First what may change: the mobile sites of each system and the stereo double bonds some
  // form makes single. The choice itself needs ranks that these decide.
  std::vector<std::unique_ptr<KeyMatcher>> matchers(comps.size());
  // mobile[c][k] goes with comps[c].atoms[k], while movingBond goes by bond index. That index also
  // holds for the two later copies of kek, because no atom or bond is added or removed.
  std::vector<std::vector<char>> mobile(comps.size());
  std::vector<char> movingBond(kek.getNumBonds(), 0);
  for (std::size_t c = 0; c < comps.size(); ++c) {
    const KeyComponent &comp = comps[c];
    matchers[c] = std::make_unique<KeyMatcher>(system, comp);
    mobile[c] = detail::mobileSites(system, comp, *matchers[c]);
    if (std::none_of(mobile[c].begin(), mobile[c].end(), [](char m) { return m; })) continue;
    for (unsigned int e = 0; e < comp.edges.size(); ++e) {
      const auto [u, v] = comp.edges[e];
      const Bond &b = *kek.getBondWithIdx(comp.edgeBonds[e]);
      // A mobile end is enough to mark the bond. The matching query runs only when both ends are
      // fixed, where a shift elsewhere in the system may still turn this bond single.
      if (definedDoubleBondStereo(b) &&
          (mobile[c][u] || mobile[c][v] || detail::someFormLacks(system, comp, *matchers[c], e)))
        movingBond[b.getIdx()] = 1;
    }
  }

  // Canonical ranks of the molecule with what tautomers change taken away: every bond of a
  // conjugated system single (except stereo double bonds that never move), no hydrogens on
  // mobile sites, no stereo at mobile positions.
  RWMol bare(kek);
  for (std::size_t c = 0; c < comps.size(); ++c) {
    const KeyComponent &comp = comps[c];
    for (unsigned int e = 0; e < comp.edges.size(); ++e) {
      Bond *b = bare.getBondWithIdx(comp.edgeBonds[e]);
      if (definedDoubleBondStereo(*b) && !movingBond[b->getIdx()]) continue;
      b->setBondType(Bond::SINGLE);
      clearBondStereo(*b);
    }
    for (unsigned int k = 0; k < comp.atoms.size(); ++k) {
      Atom *a = bare.getAtomWithIdx(comp.atoms[k]);
      const bool isMobile = mobile[c][k];
      // The total is read before it is overwritten and then frozen. Otherwise a fixed CH whose
      // double bond was just made single would gain an implicit hydrogen in the update below, and
      // the ranks would see a wrong count.
      setExplicitHs(*a, isMobile ? 0 : a->getTotalNumHs());
      if (!isMobile) continue;
      clearAtomStereo(*a);
      if (const int oxygen = system.oxygenOf(comp.atoms[k]); oxygen >= 0) {
        Atom *o = bare.getAtomWithIdx(static_cast<unsigned int>(oxygen));
        setExplicitHs(*o, 0);
        // An N-oxide site is charged in the form without a hydrogen and neutral in the form with
        // one, so both charges are zeroed to let the two forms rank alike.
        a->setFormalCharge(0);
        o->setFormalCharge(0);
      }
    }
  }
  for (Bond *b : bare.bonds()) b->setBondDir(Bond::NONE);
  bare.updatePropertyCache(false);
  std::vector<unsigned int> ranks;
  Canon::rankMolAtoms(bare, ranks);

  TautomerKey out;
  out.structure = std::make_unique<RWMol>(kek);
  RWMol &rep = *out.structure;
  for (std::size_t c = 0; c < comps.size(); ++c) {
    const KeyComponent &comp = comps[c];
    if (comp.edges.empty()) continue;
    // A system with one placement keeps its hydrogens, but its double bonds are still placed anew,
    // so the input's Kekulé drawing does not decide them.
    const bool several = std::any_of(mobile[c].begin(), mobile[c].end(), [](char m) { return m; });
    const KeyPlacement h = several ? detail::chooseForm(system, comp, *matchers[c], ranks, kek)
                                   : system.placementOf(comp);
    // Double bonds by rank, so that one placement gives one Kekulé form.
    std::vector<unsigned int> order(comp.edges.size());
    for (unsigned int e = 0; e < order.size(); ++e) order[e] = e;
    auto rankPair = [&](unsigned int e) {
      const unsigned int ru = ranks[comp.atoms[comp.edges[e].first]], rv = ranks[comp.atoms[comp.edges[e].second]];
      // Smaller rank first makes the pair independent of bond direction: ends ranked 7 and 3 give
      // (3, 7) both ways.
      return std::make_pair(std::min(ru, rv), std::max(ru, rv));
    };
    std::sort(order.begin(), order.end(), [&](unsigned int a, unsigned int b) { return rankPair(a) < rankPair(b); });
    if (!matchers[c]->feasible(h)) continue;  // no Kekulé form to start from: left as it is
    const std::vector<unsigned int> doubles = matchers[c]->orderedMatching(h, order);
    for (unsigned int e = 0; e < comp.edges.size(); ++e) {
      Bond *b = rep.getBondWithIdx(comp.edgeBonds[e]);
      // An edge is listed once for each bond order above single: absent means single, once double,
      // twice triple. Stereo survives only on an edge listed once that never moves.
      const auto units = std::count(doubles.begin(), doubles.end(), e);
      if (units != 1 || movingBond[b->getIdx()]) clearBondStereo(*b);
      b->setBondType(units == 2 ? Bond::TRIPLE : units == 1 ? Bond::DOUBLE : Bond::SINGLE);
    }
    setHydrogens(rep, system, comp, h);
    if (!several) continue;
    TautomerKeyRegion region;
    region.atoms = comp.atoms;
    for (unsigned int k = 0; k < comp.atoms.size(); ++k) {
      if (!mobile[c][k]) continue;
      clearAtomStereo(*rep.getAtomWithIdx(comp.atoms[k]));
      // An N-oxide site is recorded by the site atom, although its hydrogen sits on the oxygen.
      // Hydrogens on fixed sites are not counted.
      region.mobileAtoms.push_back(comp.atoms[k]);
      region.hydrogens += h[k];
    }
    out.regions.push_back(std::move(region));
  }
  // Directions are made again from the bond stereo that is kept.
  for (Bond *b : rep.bonds()) b->setBondDir(Bond::NONE);
  // Values cached for the old bond orders must go before sanitizing. Stereo is then assigned on
  // the final structure, and the SMILES is written last so that it reflects both.
  rep.clearComputedProps();
  MolOps::sanitizeMol(rep);
  MolOps::assignStereochemistry(rep, true, true);
  out.key = MolToSmiles(rep);
  for (const TautomerKeyRegion &r : out.regions)
    TZ_LOG(tzInfoLog) << "Tautomer region: " << describeRegions(rep, {r}) << "\n";
  return out;
}

std::string describeRegions(const ROMol &mol, const std::vector<TautomerKeyRegion> &regions) {
  std::ostringstream os;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const TautomerKeyRegion &r = regions[i];
    if (i) os << "; ";
    // The indices are looked up in mol, so mol must use the atom numbering the regions were made
    // with. Atoms 1 (N) and 3 (O) with one hydrogen give "N1 O3: 1 H".
    for (std::size_t k = 0; k < r.mobileAtoms.size(); ++k)
      os << (k ? " " : "") << mol.getAtomWithIdx(r.mobileAtoms[k])->getSymbol() << r.mobileAtoms[k];
    os << ": " << r.hydrogens << " H";
  }
  return os.str();
}

}  // namespace Vorlan::VavUduviredoda
