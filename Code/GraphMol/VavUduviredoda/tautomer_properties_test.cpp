// Properties of the canonical tautomer over real molecules: it keeps the formula and the net
// charge (the Hill formula with charge) and the heavy-atom skeleton (the standard InChI's
// connection layer; its formula layer is not compared, as the standard InChI adds or removes
// protons of charged structures), no tautomer has an atom above its valence,
// every atom order of an input gives one canonical tautomer when the runs complete, and the
// copying and in-place forms agree with each other and with the choice made from a full
// enumeration (which keeps every Kekulé form). The Tautobase pairs measure how often both sides of a
// measured tautomer pair get one canonical tautomer, and why the others do not.
//
// The tautomer sets themselves are checked too: no atom above its valence, every tautomer
// scored within its family as scoreAll scores it alone, a complete run swept to the end,
// and a run stopped by a small limit and resumed giving the whole set.
//
// CI checks a fixed sample of the reference molecules (every 50th; each run gets a time
// budget so that a huge molecule cannot stall the suite); VORLAN_SAMPLE_STRIDE=1
// checks the whole file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

#include "GraphMol/Inchi/inchi.h"
#include "GraphMol/MolFormula.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/PeriodicTable.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TautomerFamilyScorer.h"
#include "TestSupport/Parallel.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::Failures;
using Vorlan::TestSupport::percent;

namespace {

constexpr unsigned int kOrders = 5;
constexpr std::chrono::milliseconds kRunBudget(200);

// Classic tautomer systems written here, so the properties are also checked on molecules
// that are not in the shared data.
const char *const kOwnMolecules[] = {
    "Nc1nc2[nH]cnc2c(=O)[nH]1",  // guanine
    "Nc1cc[nH]c(=O)n1",          // cytosine
    "O=c1cc[nH]c(=O)[nH]1",      // uracil
    "Cc1c[nH]c(=O)[nH]c1=O",     // thymine
    "Nc1ncnc2[nH]cnc12",         // adenine
    "O=C1CC(=O)NC(=O)N1",        // barbituric acid
    "CC(=O)CC(C)=O",             // acetylacetone
    "O=c1cc[nH]cc1",             // 4-pyridone
    "Oc1ccccn1",                 // 2-hydroxypyridine
    "c1nn[nH]n1",                // tetrazole
    "Cc1cc(C)[nH]n1",            // 3,5-dimethylpyrazole
    "c1ccc2[nH]ccc2c1",          // indole
    "O=C1CCCCC1",                // cyclohexanone
    "Oc1ccc(O)cc1",              // hydroquinone
    "CC(=O)Nc1ccc(O)cc1",        // paracetamol
    "NC(=N)NCCCC(N)C(=O)O",      // arginine
    "CC(=O)C(C)C(=O)c1ccccc1",   // a 1,3-diketone with a stereocentre
    "O=C(O)CC(=O)C(=O)O",        // oxaloacetic acid
    "CN1C(=O)N(C)c2nc[nH]c2C1=O",  // theophylline
    "OC1=NC(=O)C=CN1",           // an uracil drawing
    "C/C=C/C(=O)CC",             // enone with E double bond
    "O=C1NC(=O)C(=Cc2ccco2)S1",  // a thiazolidinedione
    "Oc1nc(O)c2ccccc2n1",        // quinazolinedione drawing
    "CC(C)=NO",                  // acetone oxime
    "C[N+](C)=C/C=C/[O-]",       // a vinylogous amide zwitterion
    "S=c1[nH]cccc1",             // 2-mercaptopyridine drawing
    "N#CC(=O)N",                 // cyanoacetamide
    "C/N=C1/N=C(N)NC=C1",        // a limit of 7 stops it, the sweep's merge resumes it
    "Cc1ccc(C)cn1",              // 2,5-lutidine: the aromatic system kekulized again
};

// The layer of an InChI that starts with `prefix` ("" when there is none).
std::string layer(const std::string &inchi, char prefix) {
  std::stringstream ss(inchi);
  std::string part;
  std::getline(ss, part, '/');  // InChI=1S
  std::getline(ss, part, '/');  // formula
  while (std::getline(ss, part, '/'))
    if (!part.empty() && part[0] == prefix) return part;
  return {};
}

struct Canonical {
  std::string smiles;
  TautomerEnumeratorStatus status = TautomerEnumeratorStatus::Completed;
  std::unique_ptr<ROMol> mol;
};

// Each run gets its own copy of the enumerator with its own time budget.
Canonical canonicalWithBudget(const TautomerEnumerator &prototype, const ROMol &mol) {
  TautomerEnumerator te(prototype);
  te.setCallback(new TautomerDeadlineCallback(kRunBudget));
  Canonical c;
  c.mol = te.canonicalize(mol, TautomerScoringFunctions::scoreAll, &c.status);
  c.smiles = MolToSmiles(*c.mol);
  return c;
}

bool completed(TautomerEnumeratorStatus s) { return s == TautomerEnumeratorStatus::Completed; }

// What is wrong with the tautomer set of `mol`, or "": a tautomer with an atom whose bond
// orders (in its Kekulé form), counted hydrogens and radicals exceed the element's largest
// valence; in a complete run, a tautomer not processed or reconciled against fewer modified
// atoms or bonds than the run found; a run with a small tautomer limit that reports
// completion with another set than the run without one (the limit stops it and the sweep's
// merges resume it).
std::string tautomerSetFault(const TautomerEnumerator &prototype, const ROMol &mol, bool withStereo) {
  TautomerEnumerator te(prototype);
  te.setCallback(new TautomerDeadlineCallback(kRunBudget));
  const TautomerEnumeratorResult res = te.enumerate(mol);
  // One scorer picks its own reference, the other is told to compare with the tautomer
  // before in key order, as it is told to compare with a parent.
  VavUduviredoda::detail::TautomerFamilyScorer family, hinted;
  const ROMol *previous = nullptr;
  for (const auto &[key, taut] : res.smilesTautomerMap()) {
    const int expected = TautomerScoringFunctions::scoreAll(*taut.molecule);
    if (family.score(*taut.molecule) != expected) return "scored apart from its family: " + key;
    if (hinted.score(*taut.molecule, previous) != expected) return "scored apart from the one before: " + key;
    previous = taut.molecule.get();
    const ROMol &kek = *taut.kekulizedMolecule;
    for (const Atom *a : kek.atoms()) {
      const auto &valences = PeriodicTable::getTable()->getValenceList(a->getAtomicNum(), a->getFormalCharge());
      if (valences.front() < 0) continue;
      unsigned int twice = 0;
      for (const AdjEntry &e : kek.atomAdjacency(a->getIdx()))
        twice += kek.getBondWithIdx(e.bond)->getTwiceValenceContribAt(a->getIdx());
      if (static_cast<int>(twice / 2 + a->getTotalNumHs() + a->getNumRadicalElectrons()) > valences.back())
        return "above valence: " + key + " (atom " + std::to_string(a->getIdx()) + ")";
    }
    if (completed(res.status()) &&
        (!taut.processed || taut.modifiedAtomCount != res.modifiedAtoms().count() ||
         taut.modifiedBondCount != res.modifiedBonds().count()))
      return "complete but not swept: " + key;
  }
  if (!withStereo || !completed(res.status())) return {};
  for (unsigned int limit : {2u, 4u, 7u}) {
    TautomerEnumerator small(te);
    small.setMaxTautomers(limit);
    const TautomerEnumeratorResult part = small.enumerate(mol);
    if (completed(part.status()) && part.smiles() != res.smiles())
      return "limit " + std::to_string(limit) + " completed with " + std::to_string(part.size()) + " of " +
             std::to_string(res.size()) + " tautomers";
  }
  return {};
}

struct Rates {
  std::size_t checked = 0, completedRuns = 0, orderChecked = 0, orderInvariant = 0, formsChecked = 0,
              formsAgree = 0, skeletonKept = 0, errors = 0;
  Failures orderDependent, formsDiffer, skeletonChanged, setFaults, errorRecords;
};

void check(const std::vector<std::string> &smiles, std::size_t stride, Rates &rates) {
  const TautomerEnumerator prototype;
  std::mutex mutex;
  TestSupport::parallelFor((smiles.size() + stride - 1) / stride, [&](std::size_t s) {
    const std::size_t i = s * stride;
    std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(smiles[i]);
    if (!mol) return;
    bool ran = false, complete = false, orderOk = true, orderRan = false, formsRan = false, formsOk = false,
         skeletonOk = false;
    try {
      const Canonical c = canonicalWithBudget(prototype, *mol);
      ran = true;
      complete = completed(c.status);
      ExtraInchiReturnValues rv;
      const std::string before = MolToInchi(*mol, rv), after = MolToInchi(*c.mol, rv);
      const std::string formulaBefore = MolOps::calcHillFormula(*mol, true), formulaAfter = MolOps::calcHillFormula(*c.mol, true);
      skeletonOk = formulaBefore == formulaAfter && layer(before, 'c') == layer(after, 'c');
      if (!skeletonOk)
        rates.skeletonChanged.add(i, smiles[i] + "\t" + formulaBefore + " " + before + "\t" + formulaAfter + " " + after);
      if (const std::string bad = tautomerSetFault(prototype, *mol, TestSupport::hasStereoMarks(smiles[i]));
          !bad.empty())
        rates.setFaults.add(i, smiles[i] + "\t" + bad);

      RWMol inPlace(*mol);
      TautomerEnumerator te(prototype);
      te.setCallback(new TautomerDeadlineCallback(kRunBudget));
      TautomerEnumeratorStatus inPlaceStatus;
      te.canonicalizeInPlace(inPlace, TautomerScoringFunctions::scoreAll, &inPlaceStatus);
      // The canonical forms let each tautomer's Kekulé form go once it is expanded, a full
      // enumeration keeps them all: the two must choose the same tautomer.
      TautomerEnumerator keeping(prototype);
      keeping.setReassignStereo(false);
      keeping.setCallback(new TautomerDeadlineCallback(kRunBudget));
      const TautomerEnumeratorResult all = keeping.enumerate(*mol);
      if (complete && completed(inPlaceStatus) && completed(all.status())) {
        formsRan = true;
        const std::string picked = MolToSmiles(*keeping.pickCanonical(all));
        formsOk = MolToSmiles(inPlace) == c.smiles && picked == c.smiles;
        if (!formsOk)
          rates.formsDiffer.add(i, smiles[i] + "\t" + c.smiles + "\t" + MolToSmiles(inPlace) + "\t" + picked);
      }

      std::mt19937 rng(static_cast<unsigned int>(i));
      for (unsigned int k = 0; k < kOrders && complete && orderOk; ++k) {
        std::vector<unsigned int> order(mol->getNumAtoms());
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), rng);
        const std::unique_ptr<ROMol> shuffled = MolOps::renumberAtoms(*mol, order);
        const Canonical other = canonicalWithBudget(prototype, *shuffled);
        if (!completed(other.status)) continue;
        orderRan = true;
        orderOk = other.smiles == c.smiles;
        if (!orderOk) rates.orderDependent.add(i, smiles[i] + "\t" + c.smiles + "\t" + other.smiles);
      }
    } catch (const std::exception &e) {
      rates.errorRecords.add(i, smiles[i] + "\t" + e.what());
    }
    std::lock_guard<std::mutex> lock(mutex);
    ++rates.checked;
    rates.errors += !ran;
    rates.completedRuns += complete;
    rates.skeletonKept += skeletonOk;
    rates.formsChecked += formsRan;
    rates.formsAgree += formsRan && formsOk;
    rates.orderChecked += orderRan;
    rates.orderInvariant += orderRan && orderOk;
  });
}

void expectProperties(const std::vector<std::string> &smiles, std::size_t stride, const std::string &what) {
  std::ostringstream quiet;
  tzErrorLog->setTee(&quiet);
  tzWarningLog->setTee(&quiet);
  Rates r;
  check(smiles, stride, r);
  tzWarningLog->clearTee();
  tzErrorLog->clearTee();
  std::cout << what << ": " << r.checked << " molecules, " << r.errors << " errors, " << r.completedRuns
            << " complete; formula and skeleton kept " << percent(r.skeletonKept, r.checked - r.errors)
            << "%; " << r.setFaults.count() << " faulty tautomer sets; order-invariant " << r.orderInvariant << " of " << r.orderChecked << "; forms agree "
            << r.formsAgree << " of " << r.formsChecked << "\n";
  EXPECT_EQ(r.errors, 0u) << r.errorRecords.report();
  EXPECT_EQ(r.skeletonKept, r.checked - r.errors) << r.skeletonChanged.report();
  EXPECT_EQ(r.setFaults.count(), 0u) << r.setFaults.report();
  EXPECT_EQ(r.formsAgree, r.formsChecked) << r.formsDiffer.report();
  EXPECT_EQ(r.orderInvariant, r.orderChecked) << r.orderDependent.report();
  std::cout << "order-dependent:\n" << r.orderDependent.report();
}

std::size_t sampleStride() { return TestSupport::sampleStride(50); }

}  // namespace

TEST(TautomerProperties, ReferenceMolecules) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const std::vector<std::string> smiles = TestSupport::referenceSmiles();
  expectProperties(smiles, sampleStride(), "molecules.tsv, every " + std::to_string(sampleStride()) + "th");
}

TEST(TautomerProperties, OwnMolecules) {
  expectProperties(std::vector<std::string>(std::begin(kOwnMolecules), std::end(kOwnMolecules)), 1,
                   "tautomer systems of this test");
}

namespace {

// One side of a Tautobase pair: its tautomers and its canonical tautomer.
struct PairSide {
  bool ok = false;
  std::string input, canonical, canonicalNoStereo;
  std::set<std::string> tautomers;
  TautomerEnumeratorStatus status = TautomerEnumeratorStatus::Completed;
};

PairSide enumerateSide(const TautomerEnumerator &te, const std::string &smiles) {
  PairSide side;
  std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(smiles);
  if (!mol) return side;
  side.input = MolToSmiles(*mol);
  TautomerEnumerator noReassign(te);
  noReassign.setReassignStereo(false);
  const TautomerEnumeratorResult res = noReassign.enumerate(*mol);
  side.status = res.status();
  const std::vector<std::string> keys = res.smiles();
  side.tautomers = std::set<std::string>(keys.begin(), keys.end());
  std::unique_ptr<ROMol> c(te.pickCanonical(res));
  side.canonical = MolToSmiles(*c);
  MolOps::removeStereochemistry(*c);
  side.canonicalNoStereo = MolToSmiles(*c);
  side.ok = true;
  return side;
}

}  // namespace

// Both sides of each measured pair, sanitized as read: how many get one canonical tautomer,
// and why the others do not. Equal complete tautomer sets must give one choice.
TEST(TautomerProperties, TautobasePairs) {
  VORLAN_REQUIRE_TEST_DATA("raw/tautobase_pairs.tsv");
  const auto pairs = TestSupport::tautobasePairs();
  std::ostringstream quiet;
  tzErrorLog->setTee(&quiet);
  tzWarningLog->setTee(&quiet);
  const TautomerEnumerator te;
  std::map<std::string, std::size_t> classes;
  std::size_t sameWithoutStereo = 0;
  Failures equalSetsDifferentChoice;
  std::mutex mutex;
  TestSupport::parallelFor(pairs.size(), [&](std::size_t i) {
    const PairSide a = enumerateSide(te, pairs[i].first), b = enumerateSide(te, pairs[i].second);
    std::string cls;
    if (!a.ok || !b.ok) {
      cls = "a side does not read";
    } else if (a.canonical == b.canonical) {
      cls = "one canonical tautomer";
    } else if (!completed(a.status) || !completed(b.status)) {
      cls = "a limit was reached";
    } else if (a.canonicalNoStereo == b.canonicalNoStereo) {
      cls = "stereo only";
    } else if (a.tautomers != b.tautomers) {
      cls = "the rules do not connect them";
    } else {
      cls = "equal complete tautomer sets, different choices";
      equalSetsDifferentChoice.add(i, pairs[i].first + "\t" + pairs[i].second + "\t" + a.canonical + "\t" + b.canonical);
    }
    std::lock_guard<std::mutex> lock(mutex);
    ++classes[cls];
    sameWithoutStereo += a.ok && b.ok && a.canonicalNoStereo == b.canonicalNoStereo;
  });
  tzWarningLog->clearTee();
  tzErrorLog->clearTee();
  std::cout << pairs.size() << " Tautobase pairs; one canonical tautomer without stereo: " << sameWithoutStereo << "\n";
  for (const auto &[cls, n] : classes) std::cout << "  " << cls << ": " << n << "\n";
  EXPECT_EQ(equalSetsDifferentChoice.count(), 0u) << equalSetsDifferentChoice.report();
  EXPECT_GE(percent(classes["one canonical tautomer"], pairs.size()), 85.0);
}
