// Properties of cleanup over the real molecules of the shared data: standardizing a result
// again changes nothing, every atom order of an input gives one result, the chemistry
// (the standard InChI without stereo) is kept, and few records fail.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "GraphMol/Inchi/inchi.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/internal/ReferenceTable.h"
#include "TestSupport/Parallel.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TestSupport/TestData.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using Vorlan::TestSupport::Failures;
using Vorlan::TestSupport::percent;

namespace {

constexpr unsigned int kOrders = 5;

// Hydrogens and valences stay as written, so cleanup gets the raw structure to work on. A null
// result means the text does not parse: standardizedText turns that into an error, while check
// calls this only after readsAsSmiles has accepted the input.
std::unique_ptr<RWMol> unsanitized(const std::string &smiles) {
  SmilesParserParams ps;
  ps.sanitize = false;
  ps.removeHs = false;
  return SmilesToMol(smiles, ps);
}

// What the standardize subcommand writes for a molecule: the canonical SMILES of the
// cleaned structure, or an error (a rule that left it unsanitizable is one).
std::string standardized(RWMol &mol) {
  // The capture has to be open before cleanup runs, because the test below searches its text. The
  // caller's molecule is changed in place, and check relies on that when it later takes the InChI
  // of the same object.
  TzLog::ScopedCapture log(tzInfoLog);
  try {
    cleanupInPlace(mol);
  } catch (const std::exception &e) {
    return std::string("ERROR: ") + e.what();
  }
  // This failure arrives as a log line, not as an exception. If the wording of that message
  // changes, such records would count as standardized.
  if (log.text().find("FAILED sanitizeMol.") != std::string::npos) return "ERROR: unsanitizable";
  return MolToSmiles(mol);
}

// An error text starts with "ERROR: " and so can never equal a successful result. A result that
// fails to parse or clean a second time is therefore counted as not idempotent.
std::string standardizedText(const std::string &smiles) {
  auto mol = unsanitized(smiles);
  return mol ? standardized(*mol) : "ERROR: does not parse";
}

// The SNon option leaves stereo out of the InChI, so a difference in stereo alone does not count
// as changed.
std::string inchiWithoutStereo(const ROMol &mol) {
  ExtraInchiReturnValues rv;
  return MolToInchi(mol, rv, "SNon");
}

// A null molecule and an exception both mean unreadable. Such rows enter no count, so the error
// rate covers only inputs the default parse accepts.
bool readsAsSmiles(const std::string &smiles) {
  try {
    return SmilesToMol(smiles) != nullptr;
  } catch (const std::exception &) {
    return false;
  }
}

// For each readable record exactly one of errors and standardized goes up, so the two add up to
// readable. The idempotent, invariant and inchiKept counts cover standardized records only.
struct Rates {
  std::size_t readable = 0, errors = 0, idempotent = 0, invariant = 0, inchiKept = 0, standardized = 0;
  Failures errorRecords, notIdempotent, orderDependent, inchiChanged;
};

// Each readable input is cleaned once, and that result is the reference for the second cleaning,
// the shuffled copies and the InChI. Records run in parallel: the failure lists are filled as
// differences are found, the counts under the mutex at the end.
void check(const std::vector<std::string> &smiles, bool compareInchi, Rates &rates) {
  std::mutex mutex;
  TestSupport::parallelFor(smiles.size(), [&](std::size_t i) {
    const std::string &input = smiles[i];
    if (!readsAsSmiles(input)) return;
    auto mol = unsanitized(input);
    const std::string result = standardized(*mol);
    bool failed = result.starts_with("ERROR: ");
    bool idempotent = false, invariant = true, inchiKept = false;
    if (!failed) {
      const std::string again = standardizedText(result);
      idempotent = again == result;
      if (!idempotent) rates.notIdempotent.add(i, input + "\t" + result + "\t" + again);
      // Seeding with the record's index gives a record the same shuffles whichever thread takes it
      // and in whatever order.
      std::mt19937 rng(static_cast<unsigned int>(i));
      // A fresh parse is needed because standardized has already changed mol.
      auto source = unsanitized(input);
      // The loop ends at the first differing order, so a record is reported at most once here.
      for (unsigned int k = 0; k < kOrders && invariant; ++k) {
        std::vector<unsigned int> order(source->getNumAtoms());
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), rng);
        RWMol shuffled(*MolOps::renumberAtoms(*source, order));
        const std::string other = standardized(shuffled);
        invariant = other == result;
        if (!invariant) rates.orderDependent.add(i, input + "\t" + result + "\t" + other);
      }
      if (compareInchi) {
        // The reference InChI comes from the input under the default parse, the other from mol as
        // cleanup left it.
        const std::string before = inchiWithoutStereo(*SmilesToMol(input));
        const std::string after = inchiWithoutStereo(*mol);
        inchiKept = before == after;
        if (!inchiKept) rates.inchiChanged.add(i, input + "\t" + before + "\t" + after);
      }
    } else {
      rates.errorRecords.add(i, input + "\t" + result);
    }
    std::lock_guard<std::mutex> lock(mutex);
    ++rates.readable;
    rates.errors += failed;
    rates.standardized += !failed;
    rates.idempotent += idempotent;
    // The flag starts as true and stays so for a failed record, hence the extra test.
    rates.invariant += !failed && invariant;
    rates.inchiKept += inchiKept;
  });
}

void expectRates(const std::string &file, bool compareInchi) {
  VORLAN_REQUIRE_TEST_DATA(file);
  const std::string path = TestSupport::testDataPath(file);
  const auto smiles = TestSupport::smilesColumn(path);
  std::ostringstream quiet;
  // The tee points at a local stream, so it must be cleared before this function returns.
  tzErrorLog->setTee(&quiet);
  Rates r;
  check(smiles, compareInchi, r);
  tzErrorLog->clearTee();
  std::cout << path << ": " << r.readable << " readable, " << r.errors << " errors ("
            << percent(r.errors, r.readable) << "%), idempotent " << percent(r.idempotent, r.standardized)
            << "%, order-invariant " << percent(r.invariant, r.standardized) << "%";
  if (compareInchi) std::cout << ", InChI kept " << percent(r.inchiKept, r.standardized) << "%";
  std::cout << "\n";
  // The bounds are percentages: with 10000 readable records, 10 errors still pass and 11 do not.
  // The other rates are taken over the standardized records, so an error does not lower them too.
  EXPECT_LE(percent(r.errors, r.readable), 0.1);
  EXPECT_GE(percent(r.idempotent, r.standardized), 99.9);
  EXPECT_GE(percent(r.invariant, r.standardized), 99.9);
  // Without the comparison inchiKept stays 0, and this bound would fail for any file with
  // standardized records.
  if (compareInchi) {
    EXPECT_GE(percent(r.inchiKept, r.standardized), 99.0);
  }
  // Every failing record is printed, also when the rates hold.
  std::cout << "errors:\n" << r.errorRecords.report() << "not idempotent:\n" << r.notIdempotent.report()
            << "order-dependent:\n" << r.orderDependent.report();
  if (compareInchi) std::cout << "InChI changed:\n" << r.inchiChanged.report();
}

}  // namespace

TEST(CleanupProperties, ReferenceMolecules) {
  expectRates("reference/molecules.tsv", true);
}

TEST(CleanupProperties, MetalContainingMolecules) {
  expectRates("raw/metal_containing_from_moleculenet.tsv", false);
}

// The two normalizer algorithms on the sanitized reference molecules: how often they agree
// and where not. They differ by design (the copying form works per fragment, drops
// products that do not sanitize, and chooses among alternative products by SMILES).
TEST(CleanupProperties, NormalizerFormsMostlyAgree) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const auto smiles = TestSupport::smilesColumn(TestSupport::testDataPath("reference/molecules.tsv"));
  std::ostringstream quiet;
  tzErrorLog->setTee(&quiet);
  const Normalizer normalizer;
  std::mutex mutex;
  std::size_t compared = 0, agree = 0;
  Failures differ;
  TestSupport::parallelFor(smiles.size(), [&](std::size_t i) {
    std::unique_ptr<RWMol> mol = TestSupport::readableMolecule(smiles[i]);
    if (!mol) return;
    TzLog::ScopedCapture log(tzInfoLog);
    // The copying form must run first: normalizeInPlace changes mol, and in the reverse order the
    // copying form would start from an already normalized structure.
    const std::string copied = MolToSmiles(*normalizer.normalize(*mol));
    normalizer.normalizeInPlace(*mol);
    const std::string inPlace = MolToSmiles(*mol);
    const bool same = copied == inPlace;
    if (!same) differ.add(i, smiles[i] + "\t" + copied + "\t" + inPlace);
    std::lock_guard<std::mutex> lock(mutex);
    ++compared;
    agree += same;
  });
  tzErrorLog->clearTee();
  std::cout << "normalize and normalizeInPlace agree on " << agree << " of " << compared << " ("
            << percent(agree, compared) << "%); they differ on:\n" << differ.report();
  EXPECT_GE(percent(agree, compared), 99.0);
}
