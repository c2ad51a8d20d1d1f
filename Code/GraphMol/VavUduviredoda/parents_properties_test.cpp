// Properties of the parents over the real molecules of the shared data: a parent of a
// parent is the parent, every atom order of an input gives one parent, and the fragments
// the remover takes away are the ones the validation names. The Tautobase pairs measure
// how often both sides of a tautomer pair get one super parent.
//
// CI checks a fixed sample (every 10th reference molecule for the quick parents, every
// 50th for the tautomer and super parents, the metal file whole and every 5th); setting
// VORLAN_SAMPLE_STRIDE=1 checks every record.
#include <gtest/gtest.h>

#include <mutex>
#include <numeric>
#include <random>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/internal/ReferenceTable.h"
#include "TestSupport/Parallel.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::Failures;
using Vorlan::TestSupport::percent;

namespace {

constexpr unsigned int kOrders = 5;
using ParentInPlace = void (*)(RWMol &, const CleanupParameters &, bool);

struct Parent {
  const char *name;
  ParentInPlace inPlace;
  double minRate;        //!< percent of the records that must be stable
  std::size_t ciStride;  //!< on the reference molecules, every n-th in CI
};

const Parent kParents[] = {
    {"fragment", fragmentParentInPlace, 99.9, 10}, {"charge", chargeParentInPlace, 99.9, 10},
    {"isotope", isotopeParentInPlace, 99.9, 10},   {"stereo", stereoParentInPlace, 99.9, 10},
    {"tautomer", tautomerParentInPlace, 99.0, 50}, {"super", superParentInPlace, 99.0, 50},
};

std::unique_ptr<RWMol> unsanitized(const std::string &smiles) {
  SmilesParserParams ps;
  ps.sanitize = false;
  ps.removeHs = false;
  return SmilesToMol(smiles, ps);
}

// The parent's canonical SMILES, or empty when the parent fails for this input (a
// normalization rule that left a structure failing sanitization is a failure, as in the
// tool).
std::string parentSmiles(const Parent &parent, RWMol &mol) {
  TzLog::ScopedCapture log(tzInfoLog);
  try {
    parent.inPlace(mol, defaultCleanupParameters, false);
  } catch (const std::exception &) {
    return {};
  }
  return log.text().find("FAILED sanitizeMol.") == std::string::npos ? MolToSmiles(mol) : std::string();
}

void expectStableParents(const std::string &file, std::size_t strideFactor, double allowance) {
  VORLAN_REQUIRE_TEST_DATA(file);
  const std::string path = TestSupport::testDataPath(file);
  const auto smiles = TestSupport::smilesColumn(path);
  std::ostringstream quiet;
  tzErrorLog->setTee(&quiet);
  tzWarningLog->setTee(&quiet);
  for (const Parent &parent : kParents) {
    const std::size_t stride = TestSupport::sampleStride(std::max<std::size_t>(1, parent.ciStride / strideFactor));
    std::mutex mutex;
    std::size_t checked = 0, idempotent = 0, invariant = 0;
    Failures unstable, orderDependent;
    TestSupport::parallelFor((smiles.size() + stride - 1) / stride, [&](std::size_t s) {
      const std::size_t i = s * stride;
      auto source = unsanitized(smiles[i]);
      if (!source) return;
      RWMol mol(*source);
      const std::string result = parentSmiles(parent, mol);
      if (result.empty()) return;
      auto again = unsanitized(result);
      const std::string twice = again ? parentSmiles(parent, *again) : "";
      bool sameOrder = true;
      std::mt19937 rng(static_cast<unsigned int>(i));
      for (unsigned int k = 0; k < kOrders && sameOrder; ++k) {
        std::vector<unsigned int> order(source->getNumAtoms());
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), rng);
        RWMol shuffled(*MolOps::renumberAtoms(*source, order));
        const std::string other = parentSmiles(parent, shuffled);
        sameOrder = other == result;
        if (!sameOrder) orderDependent.add(i, smiles[i] + "\t" + result + "\t" + other);
      }
      if (twice != result) unstable.add(i, smiles[i] + "\t" + result + "\t" + twice);
      std::lock_guard<std::mutex> lock(mutex);
      ++checked;
      idempotent += twice == result;
      invariant += sameOrder;
    });
    std::cout << path << ", " << parent.name << " parent, every " << stride << "th record: " << checked
              << " checked, applied twice equals once " << percent(idempotent, checked) << "%, order-invariant "
              << percent(invariant, checked) << "%\n"
              << "  not idempotent:\n" << unstable.report() << "  order-dependent:\n" << orderDependent.report();
    EXPECT_GE(percent(idempotent, checked), parent.minRate - allowance) << parent.name;
    EXPECT_GE(percent(invariant, checked), parent.minRate - allowance) << parent.name;
  }
  tzWarningLog->clearTee();
  tzErrorLog->clearTee();
}

}  // namespace

TEST(ParentProperties, ReferenceMolecules) {
  expectStableParents("reference/molecules.tsv", 1, 0);
}

// Two records of the metal file are known to change when a quick parent is taken again: a
// copper amino-acid complex whose freed ligands reionize differently once alone, and a
// zinc dye whose odd =[OH+] sulfonic acid the reionizer leaves for the normalizer of the
// next cleanup. They cost 0.13%; the allowance keeps the rest of the file at 99.8%.
TEST(ParentProperties, MetalContainingMolecules) {
  expectStableParents("raw/metal_containing_from_moleculenet.tsv", 10, 0.1);
}

// Every fragment the remover takes away from a cleaned record is one the fragment
// validation reports as present.
TEST(ParentProperties, RemovedFragmentsAreTheOnesValidationReports) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const auto smiles = TestSupport::referenceSmiles();
  const std::size_t stride = TestSupport::sampleStride(2);
  const FragmentRemover remover;
  const QuarnValidation validation;
  std::mutex mutex;
  std::size_t removals = 0;
  Failures unreported;
  TestSupport::parallelFor((smiles.size() + stride - 1) / stride, [&](std::size_t s) {
    const std::size_t i = s * stride;
    auto mol = unsanitized(smiles[i]);
    try {
      cleanupInPlace(*mol);
    } catch (const std::exception &) {
      return;
    }
    std::string messages;
    for (const auto &m : validation.validate(*mol, true)) messages += std::string(m.what()) + "\n";
    TzLog::ScopedCapture log(tzInfoLog);
    remover.removeInPlace(*mol);
    std::istringstream lines(log.text());
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("Removed fragment: ")) continue;
      const std::string name = line.substr(18);
      std::lock_guard<std::mutex> lock(mutex);
      ++removals;
      if (messages.find("INFO: [FragmentValidation] " + name + " is present\n") == std::string::npos)
        unreported.add(i, smiles[i] + "\t" + name);
    }
  });
  std::cout << removals << " fragments removed from every " << stride << "th reference molecule; "
            << unreported.count() << " not reported by the validation\n";
  EXPECT_EQ(unreported.count(), 0u) << unreported.report();
}

// Both sides of each Tautobase pair, read as written: how many get one super parent, beside
// how many get one canonical tautomer.
TEST(ParentProperties, TautobasePairsShareTheirSuperParent) {
  VORLAN_REQUIRE_TEST_DATA("raw/tautobase_pairs.tsv");
  const auto pairs = TestSupport::tautobasePairs();
  const std::size_t stride = TestSupport::sampleStride(5);
  std::ostringstream quiet;
  tzErrorLog->setTee(&quiet);
  tzWarningLog->setTee(&quiet);
  const TautomerEnumerator te;
  std::mutex mutex;
  std::size_t checked = 0, sameCanonical = 0, sameSuper = 0;
  TestSupport::parallelFor((pairs.size() + stride - 1) / stride, [&](std::size_t s) {
    const auto &[a, b] = pairs[s * stride];
    std::unique_ptr<RWMol> ma, mb;
    try {
      ma = SmilesToMol(a);
      mb = SmilesToMol(b);
    } catch (const std::exception &) {
    }
    if (!ma || !mb) return;
    const bool canonical = MolToSmiles(*te.canonicalize(*ma)) == MolToSmiles(*te.canonicalize(*mb));
    const std::string superA = parentSmiles(kParents[5], *unsanitized(a));
    const bool super = !superA.empty() && superA == parentSmiles(kParents[5], *unsanitized(b));
    std::lock_guard<std::mutex> lock(mutex);
    ++checked;
    sameCanonical += canonical;
    sameSuper += super;
  });
  tzWarningLog->clearTee();
  tzErrorLog->clearTee();
  std::cout << "Tautobase, every " << stride << "th pair: " << checked << " pairs, one canonical tautomer "
            << sameCanonical << ", one super parent " << sameSuper << "\n";
  EXPECT_GE(sameSuper, sameCanonical);
}
