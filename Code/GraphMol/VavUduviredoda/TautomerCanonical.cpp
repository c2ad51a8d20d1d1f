// The canonical tautomer: the best-scoring tautomer of an enumeration, ties going to the
// smallest canonical SMILES.
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"
#include "GraphMol/VavUduviredoda/internal/TautomerFamilyScorer.h"
#include "TzGeneral/Invariant.h"
#include "TzGeneral/TzLog.h"

namespace Vorlan::VavUduviredoda {

namespace {

constexpr const char *kSourcePath = "Code/GraphMol/VavUduviredoda/Tautomer";

// The "Test Assert" check of the write-back, with the fixed line of each check.
void checkFits(bool ok, const char *expr, int line) {
  if (!ok) Invar::raise("Test Assert", "Expression Failed: ", expr, kSourcePath, line);
}

std::vector<int> scoresInKeyOrder(const TautomerEnumeratorResult &tautRes,
                                  const CanonicalTautomerScoreFunction &scoreFunc) {
  std::vector<int> scores;
  scores.reserve(tautRes.size());
  for (const auto &[key, taut] : tautRes.smilesTautomerMap()) scores.push_back(scoreFunc(*taut.molecule));
  return scores;
}

}  // namespace

// scoreAll of every tautomer, in key order. They are scored in the order the run made them,
// each against the tautomer it was made from, which differs from it in the fewest atoms; a
// tautomer the run's record does not name (or names with its address reused) is scored after.
std::vector<int> TautomerEnumerator::familyScores(const TautomerEnumeratorResult &tautRes) {
  const auto &map = tautRes.smilesTautomerMap();
  std::unordered_map<const ROMol *, std::size_t> position;
  position.reserve(map.size());
  for (const auto &[key, taut] : map) position.emplace(taut.molecule.get(), position.size());
  detail::TautomerFamilyScorer family;
  std::vector<int> scores(map.size());
  std::vector<char> done(map.size(), 0);
  for (const auto &[mol, parent] : tautRes.d_lineage) {
    auto at = position.find(mol);
    if (at == position.end() || done[at->second]) continue;
    const ROMol *near = parent && position.count(parent) ? parent : nullptr;
    scores[at->second] = family.score(*mol, near);
    done[at->second] = 1;
  }
  std::size_t i = 0;
  for (auto it = map.begin(); it != map.end(); ++it, ++i) {
    if (!done[i]) scores[i] = family.score(*it->second.molecule);
  }
  return scores;
}

std::unique_ptr<ROMol> TautomerEnumerator::pickCanonical(const TautomerEnumeratorResult &tautRes,
                                                         const CanonicalTautomerScoreFunction &scoreFunc) const {
  if (tautRes.empty()) {
    Invar::raise("Pre-condition Violation", "no tautomers to choose from", "!tautRes.empty()",
                 kSourcePath, 569);
  }
  const auto &map = tautRes.smilesTautomerMap();
  // The first tautomer stands until one scores higher, so a result in which every score is
  // the smallest integer still gives one; key order settles ties.
  auto best = map.begin();
  if (map.size() > 1) {
    // The default score is worked out for the whole family at once: the same scores, for much
    // less matching.
    const auto *fn = scoreFunc.target<int (*)(const ROMol &)>();
    const std::vector<int> scores = fn && *fn == &TautomerScoringFunctions::scoreAll
                                        ? familyScores(tautRes)
                                        : scoresInKeyOrder(tautRes, scoreFunc);
    int bestScore = INT_MIN;
    bool scored = false;
    std::size_t i = 0;
    for (auto it = map.begin(); it != map.end(); ++it, ++i) {
      const int score = scores[i];
      if (!scored || score > bestScore || (score == bestScore && it->first < best->first)) {
        best = it;
        bestScore = score;
        scored = true;
      }
    }
  }
  auto out = std::make_unique<ROMol>(*best->second.molecule);
  MolOps::assignStereochemistry(*out, true, true, false);
  return out;
}

TautomerEnumeratorResult TautomerEnumerator::enumerateForCanonical(const ROMol &mol) const {
  TautomerEnumerator noReassign(*this);
  noReassign.setReassignStereo(false);
  return noReassign.runEnumeration(mol, false);
}

std::unique_ptr<ROMol> TautomerEnumerator::canonicalize(const ROMol &mol,
                                                        const CanonicalTautomerScoreFunction &scoreFunc,
                                                        TautomerEnumeratorStatus *status) const {
  const TautomerEnumeratorResult res = enumerateForCanonical(mol);
  if (status) *status = res.status();
  if (res.empty()) {
    TZ_LOG(tzWarningLog) << "no tautomers found, returning input molecule\n";
    return std::make_unique<ROMol>(mol);
  }
  return pickCanonical(res, scoreFunc);
}

void TautomerEnumerator::canonicalizeInPlace(RWMol &mol, const CanonicalTautomerScoreFunction &scoreFunc,
                                             TautomerEnumeratorStatus *status) const {
  const TautomerEnumeratorResult res = enumerateForCanonical(mol);
  if (status) *status = res.status();
  if (res.empty()) {
    TZ_LOG(tzWarningLog) << "no tautomers found, molecule unchanged\n";
    return;
  }
  const std::unique_ptr<ROMol> tmp = pickCanonical(res, scoreFunc);
  checkFits(tmp->getNumAtoms() == mol.getNumAtoms(), "tmp->getNumAtoms() == mol.getNumAtoms()", 609);
  checkFits(tmp->getNumBonds() == mol.getNumBonds(), "tmp->getNumBonds() == mol.getNumBonds()", 610);
  for (const Atom *tmpAtom : tmp->atoms()) {
    Atom *atom = mol.getAtomWithIdx(tmpAtom->getIdx());
    checkFits(tmpAtom->getAtomicNum() == atom->getAtomicNum(),
              "tmpAtom->getAtomicNum() == atom->getAtomicNum()", 614);
    atom->setFormalCharge(tmpAtom->getFormalCharge());
    atom->setNoImplicit(tmpAtom->getNoImplicit());
    atom->setIsAromatic(tmpAtom->getIsAromatic());
    atom->setNumExplicitHs(tmpAtom->getNumExplicitHs());
    atom->setNumRadicalElectrons(tmpAtom->getNumRadicalElectrons());
    atom->setChiralTag(tmpAtom->getChiralTag());
    // Derived, but stale once the bonds move: later steps read it (stereo reconciliation).
    atom->setHybridization(tmpAtom->getHybridization());
  }
  for (const Bond *tmpBond : tmp->bonds()) {
    Bond *bond = mol.getBondWithIdx(tmpBond->getIdx());
    checkFits(tmpBond->getBeginAtomIdx() == bond->getBeginAtomIdx(),
              "tmpBond->getBeginAtomIdx() == bond->getBeginAtomIdx()", 624);
    checkFits(tmpBond->getEndAtomIdx() == bond->getEndAtomIdx(),
              "tmpBond->getEndAtomIdx() == bond->getEndAtomIdx()", 625);
    bond->setBondType(tmpBond->getBondType());
    bond->setBondDir(tmpBond->getBondDir());
    bond->setIsAromatic(tmpBond->getIsAromatic());
    bond->setIsConjugated(tmpBond->getIsConjugated());
    const auto &stereoAtoms = tmpBond->getStereoAtoms();
    if (stereoAtoms.size() == 2)
      bond->setStereoAtoms(static_cast<unsigned int>(stereoAtoms[0]), static_cast<unsigned int>(stereoAtoms[1]));
    bond->setStereo(tmpBond->getStereo());
  }
  mol.updatePropertyCache(false);
  // The descriptors of the old form (CIP labels, the stereo-done mark) would otherwise stay.
  MolOps::assignStereochemistry(mol, true, true, false);
}

std::unique_ptr<RWMol> canonicalTautomer(const RWMol *mol, const CleanupParameters &params) {
  if (!mol) {
    Invar::raise("Pre-condition Violation", "bad molecule", "mol",
                 "Code/GraphMol/VavUduviredoda/VavUduviredoda", 399);
  }
  const TautomerEnumerator enumerator(params);
  const std::unique_ptr<ROMol> taut = enumerator.canonicalize(*mol, TautomerScoringFunctions::scoreAll);
  return std::make_unique<RWMol>(*taut);
}

void canonicalTautomerInPlace(RWMol &mol, const CleanupParameters &params) {
  const TautomerEnumerator enumerator(params);
  enumerator.canonicalizeInPlace(mol, TautomerScoringFunctions::scoreAll);
}

}  // namespace Vorlan::VavUduviredoda
