/*
 * Cuts the bonds between metals and non-metals that two SMARTS patterns find, then settles the
 * charges. While cutting, disconnect records for each non-metal the bond order it lost and its
 * former metals. From that record adjust_charges first sets the charge of each non-metal and
 * counts what its metals owe, then charges the metals from those counts. Haptic dummy atoms can be
 * removed as a last step.
 */
#include "GraphMol/VavUduviredoda/MetalDisconnector.h"

#include <algorithm>
#include <array>
#include <string>

#include <boost/make_shared.hpp>

#include "GraphMol/PeriodicTable.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

// The metal is written first in each pattern, which is why match[0] is read as the metal and
// match[1] as its partner. The "~" accepts any bond type, dative ones included.
constexpr const char *kMetalNofSmarts =
    "[Li,Na,K,Rb,Cs,Fr,Be,Mg,Ca,Sr,Ba,Ra,Sc,Ti,V,Cr,Mn,Fe,Co,Ni,Cu,Zn,Al,Ga,Y,Zr,Nb,Mo,Tc,Ru,Rh,"
    "Pd,Ag,Cd,In,Sn,Hf,Ta,W,Re,Os,Ir,Pt,Au,Hg,Tl,Pb,Bi]~[#7,#8,F]";
// This list and kNonMetals lack their opening bracket; metalPatterns adds it together with the
// optional elements.
constexpr const char *kShortMetals =
    "Al,Sc,Ti,V,Cr,Mn,Fe,Co,Ni,Cu,Zn,Y,Zr,Nb,Mo,Tc,Ru,Rh,Pd,Ag,Cd,Hf,Ta,W,Re,Os,Ir,Pt,Au]~";
constexpr const char *kNonMetals = "Si,P,As,Sb,S,Se,Te,Cl,Br,I,At]";

ROMOL_SPTR parsePattern(const std::string &smarts) {
  SmartsParserParams ps;
  ps.mergeHs = false;
  std::unique_ptr<RWMol> q = SmartsToMol(smarts, ps);
  if (!q) throw ValueErrorException("Failed parsing metal pattern SMARTS: " + smarts);
  return ROMOL_SPTR(q.release());
}

struct MetalPatterns {
  ROMOL_SPTR nof, non, dummy;
};

// The patterns of each option set are parsed once per process and shared by every
// disconnector (cleanup builds one per call); a setter replaces a disconnector's own
// pointer, never a shared pattern.
const MetalPatterns &metalPatterns(const MetalDisconnectorOptions &options) {
  static const std::array<MetalPatterns, 4> all = [] {
    std::array<MetalPatterns, 4> made;
    const ROMOL_SPTR nof = parsePattern(kMetalNofSmarts);
    // Bit 0 of the index is splitLiNaMgK and bit 1 is splitAromaticCarbon, a layout the return
    // statement below must share. Index 2 gives "[Al,...]~[B,#6,Si,...]", where #6 matches
    // aromatic carbon too, while a plain C is aliphatic only.
    for (int i = 0; i < 4; ++i) {
      const bool splitLiNaMgK = i & 1, splitAromaticCarbon = i & 2;
      const std::string metals = std::string(splitLiNaMgK ? "[Li,Na,Mg,K," : "[") + kShortMetals;
      const std::string nonMetals = std::string(splitAromaticCarbon ? "[B,#6," : "[B,C,") + kNonMetals;
      made[i] = {nof, parsePattern(metals + nonMetals), parsePattern(metals + "[*]")};
    }
    return made;
  }();
  return all[(options.splitLiNaMgK ? 1 : 0) | (options.splitAromaticCarbon ? 2 : 0)];
}

SubstructMatchParameters everyMatch() {
  SubstructMatchParameters p;
  // Reports each metal and partner pair once, so a bond's order is not added twice to the record.
  p.uniquify = true;
  p.recursionPossible = true;
  p.useChirality = false;
  p.useQueryQueryMatches = false;
  p.maxMatches = 1000;
  p.numThreads = 1;
  return p;
}

bool isDative(Bond::BondType t) {
  return t == Bond::DATIVEONE || t == Bond::DATIVE || t == Bond::DATIVEL || t == Bond::DATIVER;
}

// A list that starts with -1 marks an element without a fixed valence; a non-metal of that kind is
// charged straight from the bond order it lost.
bool hasFixedValence(const std::vector<int> &valences) {
  return !valences.empty() && valences.front() != -1;
}

}  // namespace

MetalDisconnector::MetalDisconnector(const MetalDisconnectorOptions &options)
    : d_options(options) {
  const MetalPatterns &patterns = metalPatterns(options);
  dp_metal_nof = patterns.nof;
  TZ_LOG(tzInfoLog) << "Initializing MetalDisconnector\n";
  dp_metal_non = patterns.non;
  dp_metal_dummy = patterns.dummy;
}

void MetalDisconnector::setMetalNof(const ROMol &mol) { dp_metal_nof = boost::make_shared<ROMol>(mol); }

void MetalDisconnector::setMetalNon(const ROMol &mol) { dp_metal_non = boost::make_shared<ROMol>(mol); }

std::unique_ptr<ROMol> MetalDisconnector::disconnect(const ROMol &mol) const {
  auto copy = std::make_unique<RWMol>(mol, false, -1);
  disconnect(*copy);
  return copy;
}

void MetalDisconnector::disconnect(RWMol &mol) const {
  TZ_LOG(tzInfoLog) << "Running MetalDisconnector\n";
  // The charge adjustment reads the valences from before the bonds went.
  if (mol.needsUpdatePropertyCache()) mol.updatePropertyCache(false);
  std::map<int, NonMetal> nonMetals;
  std::map<int, int> metalExcess;
  // The second search runs after the removals of the first are committed, so a bond that fits both
  // patterns is recorded once.
  for (const ROMol *pattern : {dp_metal_nof.get(), dp_metal_non.get()}) {
    const auto matches = SubstructMatch(mol, *pattern, everyMatch());
    if (matches.empty()) continue;
    mol.beginBatchEdit();
    for (const auto &match : matches) {
      const int metal = match[0].second, other = match[1].second;
      // The assignment also enters the metal in the map, so one that is owed nothing, for example
      // after losing only dative bonds, still gets its turn in adjust_charges.
      metalExcess[metal] = 0;
      const Bond *bond = mol.getBondBetweenAtoms(metal, other);
      // The cast truncates: an aromatic bond of 1.5 counts as 1.
      const int order = isDative(bond->getBondType()) ? 0 : static_cast<int>(bond->getBondTypeAsDouble());
      mol.removeBond(metal, other);
      NonMetal &nm = nonMetals[other];
      nm.removedBondOrder += order;
      auto at = std::lower_bound(nm.metalIndices.begin(), nm.metalIndices.end(), metal);
      if (at == nm.metalIndices.end() || *at != metal) nm.metalIndices.insert(at, metal);
      TZ_LOG(tzInfoLog) << "Removed covalent bond between " << mol.getAtomWithIdx(metal)->getSymbol()
                        << " and " << mol.getAtomWithIdx(other)->getSymbol() << "\n";
    }
    mol.commitBatchEdit();
  }
  // Charges come before dummy removal because both maps hold atom indices, which removing atoms
  // would shift.
  if (d_options.adjustCharges) adjust_charges(mol, nonMetals, metalExcess);
  if (d_options.removeHapticDummies) remove_haptic_dummies(mol);
}

// For Na-O-CH3 the oxygen had valence 2 and lost order 1, leaving 1; the next allowed valence is
// 2, so its charge is 1 - 2 = -1. That one unit is owed by the sodium, whose count becomes 1 and
// then its charge +1.
void MetalDisconnector::adjust_charges(RWMol &mol, std::map<int, NonMetal> &nonMetals,
                                       std::map<int, int> &metalExcess) const {
  const PeriodicTable *table = PeriodicTable::getTable();
  for (auto &[idx, nm] : nonMetals) {
    Atom *atom = mol.getAtomWithIdx(idx);
    const int radicals = static_cast<int>(atom->getNumRadicalElectrons());
    const int valence = atom->getTotalValence() + radicals - nm.removedBondOrder;
    int charge = -nm.removedBondOrder;
    int reference = 0;
    int radicalFix = 0;
    const std::vector<int> &valences = table->getValenceList(atom->getAtomicNum());
    if (hasFixedValence(valences)) {
      reference = valence;
      // Takes the smallest allowed valence that is not below what is left: with a list of 2, 4, 6
      // and 3 left, 4 is chosen and the charge is -1. When even the last value is too small, the
      // charge stays at minus the lost bond order.
      auto nv = std::find_if(valences.begin(), valences.end(), [&](int v) { return v >= valence; });
      if (nv == valences.end()) {
        reference = valences.back();
      } else {
        charge = valence - *nv;
        if (radicals % 2 == 1 && charge < 0) {
          charge += 1;
          radicalFix = 1;
          atom->setNumRadicalElectrons(atom->getAtomicNum() < 7 ? radicals + 1 : 0);
        }
      }
    }
    const int totalDegree = static_cast<int>(atom->getTotalDegree());
    // A carbon left with one double and one single bond has valence 3 and total degree 2; its -1
    // is reset to 0, and its metals then owe nothing for it.
    if (charge == -1 && reference == totalDegree + 1) charge = 0;
    atom->setFormalCharge(charge);

    int owed = charge;
    // Atoms that lost only dative bonds owe nothing. Neither does a carbon left with just a triple
    // bond, as in M-C#O: with valence 3 and total degree 1 it keeps its -1, but no metal is
    // charged for it.
    if (nm.removedBondOrder == 0 ||
        (charge == -1 && atom->getAtomicNum() == 6 && reference == totalDegree + 2))
      owed = 0;
    owed += radicalFix;
    // The metals owed least so far receive first; ties go by atom index.
    std::stable_sort(nm.metalIndices.begin(), nm.metalIndices.end(),
                     [&](int a, int b) { return metalExcess[a] < metalExcess[b]; });
    // Deals the units out one at a time: -3 over two metals gives the first 2 and the second 1.
    // The loop ends only because metalIndices is never empty, as disconnect adds a metal with
    // every record.
    while (owed < 0) {
      for (int metal : nm.metalIndices) {
        ++metalExcess[metal];
        if (++owed == 0) break;
      }
    }
    atom->updatePropertyCache(true);
  }

  for (const auto &[idx, excess] : metalExcess) {
    Atom *metal = mol.getAtomWithIdx(idx);
    const int fc = metal->getFormalCharge();
    const std::vector<int> &valences = table->getValenceList(metal->getAtomicNum());
    const int maxV = valences.empty() ? -1 : *std::max_element(valences.begin(), valences.end());
    // Skips the resets below as well, so such a metal keeps its hydrogens and radical count.
    if (maxV != -1 && fc >= maxV) continue;
    // Only a positive starting charge is added: +1 with a count of 1 gives +2, while -1 with a
    // count of 1 gives +1.
    int newCharge = fc > 0 ? excess + fc : excess;
    if (hasFixedValence(valences) && valences.back() != -1 && valences.back() < newCharge)
      newCharge = valences.back();
    // The charge is raised or left alone, never lowered.
    if (newCharge > fc) metal->setFormalCharge(newCharge);
    metal->setNumRadicalElectrons(0);
    metal->setNoImplicit(false);
    metal->setNumExplicitHs(0);
    metal->updatePropertyCache(true);
  }
}

void MetalDisconnector::remove_haptic_dummies(RWMol &mol) const {
  std::vector<unsigned int> dummies;
  // The pattern accepts any neighbour of a listed metal, so the end-point text on the bond is what
  // decides. A text such as "(1 7)", five characters long, just passes.
  for (const auto &match : SubstructMatch(mol, *dp_metal_dummy, everyMatch())) {
    const Bond *bond = mol.getBondBetweenAtoms(match[0].second, match[1].second);
    std::string endPts;
    if (bond && bond->getPropIfPresent(common_properties::_MolFileBondEndPts, endPts) &&
        endPts.size() >= 5 && endPts.front() == '(' && endPts.back() == ')')
      dummies.push_back(static_cast<unsigned int>(match[1].second));
  }
  // A dummy bonded to several metals is found once per metal but removed once.
  std::sort(dummies.begin(), dummies.end());
  dummies.erase(std::unique(dummies.begin(), dummies.end()), dummies.end());
  if (dummies.empty()) return;
  mol.beginBatchEdit();
  // In a batch edit the atoms stay until the commit; removing them at once would shift the indices
  // still to come.
  for (unsigned int idx : dummies) mol.removeAtom(idx);
  mol.commitBatchEdit();
}

std::unique_ptr<ROMol> disconnectOrganometallics(const ROMol &mol, MetalDisconnectorOptions options) {
  return MetalDisconnector(options).disconnect(mol);
}

void disconnectOrganometallics(RWMol &mol, MetalDisconnectorOptions options) {
  MetalDisconnector(options).disconnect(mol);
}

}  // namespace Vorlan::VavUduviredoda
