// The batch forms: thread counts, distribution, failures, and batch results equal to the
// single-molecule functions'.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/BatchEach.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "GraphMol/VavUduviredoda/internal/Batch.h"
#include "TestSupport/ParseHelpers.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/Invariant.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
namespace batch = Vorlan::VavUduviredoda::detail;


// Worker t takes positions t, t + T, ...: with 0 threads on 8 hardware threads and 20
// molecules, worker 0 has 0, 8, 16 and worker 3 has 3, 11, 19.
TEST(Batch, DistributionByPosition) {
  // Empty molecules are enough here, since only their addresses matter; owned keeps them alive
  // while mols holds the plain pointers.
  std::vector<std::unique_ptr<RWMol>> owned;
  std::vector<RWMol *> mols;
  for (int i = 0; i < 20; ++i) {
    owned.push_back(std::make_unique<RWMol>());
    mols.push_back(owned.back().get());
  }
  std::mutex mutex;
  std::map<std::thread::id, std::vector<std::size_t>> byThread;
  // The last argument fixes the hardware thread count at 8, so the outcome does not depend on the
  // machine. Twenty positions over 8 workers give workers 0 to 3 three positions each and workers
  // 4 to 7 two each.
  batch::runBatch(mols, 0, [&](RWMol &m) {
    // The callback receives only the molecule, so its position is found again by address; this
    // works because every pointer in the list is distinct.
    const auto pos = static_cast<std::size_t>(std::find(mols.begin(), mols.end(), &m) - mols.begin());
    std::lock_guard<std::mutex> lock(mutex);
    byThread[std::this_thread::get_id()].push_back(pos);
  }, 8);
  // Thread ids are unpredictable, so only the groups are compared. Each vector keeps the order of
  // the calls, so the checks below also require a worker to take its positions in ascending order.
  std::set<std::vector<std::size_t>> groups;
  for (const auto &[id, positions] : byThread) groups.insert(positions);
  EXPECT_EQ(groups.size(), 8u);
  EXPECT_TRUE(groups.count({0, 8, 16}));
  EXPECT_TRUE(groups.count({3, 11, 19}));
}

TEST(Batch, BadListsAreRefusedBeforeAnythingRuns) {
  auto a = TestSupport::graph("[H]OC");
  // The valid molecule comes first in both lists. If the check were made only on reaching the bad
  // entry, cleanup would already have stripped its hydrogen and left 2 atoms instead of 3.
  for (const std::vector<RWMol *> &bad : {std::vector<RWMol *>{a.get(), nullptr}, std::vector<RWMol *>{a.get(), a.get()}}) {
    EXPECT_THROW(cleanupInPlace(bad, 2), Invar::Invariant);
    EXPECT_EQ(a->getNumAtoms(), 3u);  // untouched
  }
  CleanupParameters params;
  params.normalizations = "/no/such/file";
  // With no molecules in the list, the exception can only come from building the normalizer, which
  // proves that this happens regardless of the batch's size.
  EXPECT_THROW(normalizeInPlace(std::vector<RWMol *>{}, 4, params), BadFileException);
}

// On several threads a failing molecule stops its worker only; the failure at the lowest
// position is the one reported.
TEST(Batch, FailuresReportTheLowestPosition) {
  std::vector<std::unique_ptr<RWMol>> owned;
  // Positions 1 and 3 fail. The first has five bonds on carbon atom 0, the other has six on carbon
  // atom 1, so the atom number in the message tells which failure was reported.
  for (const char *s : {"[H]OC", "C(C)(C)(C)(C)C", "[H]OCC", "FC(F)(F)(F)(F)F", "[H]OCCC", "[H]OCCCC"})
    owned.push_back(TestSupport::graph(s));
  std::vector<RWMol *> mols;
  for (auto &m : owned) mols.push_back(m.get());
  // With 3 threads, worker 0 has positions 0 and 3, worker 1 has 1 and 4, worker 2 has 2 and 5.
  // The two failures therefore arise in different workers, and the lower position must win
  // whichever is thrown first.
  for (int threads : {1, 3}) {
    // Cleanup changes its input, so each thread count starts from fresh copies.
    std::vector<std::unique_ptr<RWMol>> copies;
    std::vector<RWMol *> batch;
    for (auto *m : mols) {
      copies.push_back(std::make_unique<RWMol>(*m));
      batch.push_back(copies.back().get());
    }
    try {
      cleanupInPlace(batch, threads);
      ADD_FAILURE() << "no failure";
    } catch (const MolSanitizeException &e) {
      EXPECT_NE(std::string(e.what()).find("atom # 0 C"), std::string::npos) << e.what();
    }
    // Sequential: nothing after the failure ran. Threaded: every other molecule is done.
    EXPECT_EQ(MolToSmiles(*batch[0]), "CO");
    // Position 5 belongs to worker 2, which meets no failure, so it is cleaned with 3 threads.
    // With one thread the run ends at position 1 and the explicit hydrogen remains.
    EXPECT_EQ(MolToSmiles(*batch[5]), threads == 1 ? "[H]OCCCC" : "CCCCO");
  }
}

// runEachInBatch: every item runs once whatever fails; failures come back by position.
TEST(Batch, EachItemRunsOnceAndFailuresStayWithTheirItem) {
  // With no items the callback must not run, and there are no failure slots either.
  EXPECT_TRUE(runEachInBatch(0, 4, [](std::size_t) { ADD_FAILURE(); }).empty());
  for (int threads : {1, 4, 0, -1}) {
    // Atomic counters, because several workers increment them at the same time.
    std::vector<std::atomic<int>> calls(50);
    std::vector<std::exception_ptr> failures = runEachInBatch(calls.size(), threads, [&](std::size_t i) {
      ++calls[i];
      // Items 3, 10, 17, 24, 31, 38 and 45 throw, so failures fall at the start, in the middle and
      // near the end of the range.
      if (i % 7 == 3) throw ValueErrorException("item " + std::to_string(i));
    });
    // There is one slot per item, null where the item succeeded. The size must match before the
    // loop below indexes into it.
    ASSERT_EQ(failures.size(), calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i], 1) << i;
      if (i % 7 != 3) {
        EXPECT_FALSE(failures[i]) << i;
        continue;
      }
      EXPECT_EQ(test_support::thrownMessage<ValueErrorException>([&] { std::rethrow_exception(failures[i]); }),
                "item " + std::to_string(i));
    }
  }
  std::vector<std::size_t> order;
  // A single thread runs the items in ascending order, and the push_back needs no lock.
  runEachInBatch(5, 1, [&](std::size_t i) { order.push_back(i); });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

// Over reference molecules, each batch form at 1, 2 and 4 threads gives the
// single-molecule function's result for every molecule.
TEST(Batch, EqualsSequentialOnReferenceMolecules) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  auto source = TestSupport::referenceMols({.sanitize = false, .limit = 2000});
  using Single = std::function<void(RWMol &)>;
  using Many = std::function<void(const std::vector<RWMol *> &, int)>;
  // The parent forms below pass skipStandardize as true, which also means naming the parameters
  // explicitly, as they come before it.
  const CleanupParameters &p = defaultCleanupParameters;
  struct Form {
    const char *name;
    Single single;
    Many many;
    std::size_t molecules = 2000;  //!< the first this many; the tautomer chains are slow
  };
  const std::vector<Form> forms = {
      {"cleanup", [](RWMol &m) { cleanupInPlace(m); }, [](const auto &v, int t) { cleanupInPlace(v, t); }},
      {"normalize", [](RWMol &m) { normalizeInPlace(m); }, [](const auto &v, int t) { normalizeInPlace(v, t); }},
      {"reionize", [](RWMol &m) { reionizeInPlace(m); }, [](const auto &v, int t) { reionizeInPlace(v, t); }},
      {"remove fragments", [](RWMol &m) { removeFragmentsInPlace(m); },
       [](const auto &v, int t) { removeFragmentsInPlace(v, t); }},
      {"fragment parent", [&](RWMol &m) { fragmentParentInPlace(m, p, true); },
       [&](const auto &v, int t) { fragmentParentInPlace(v, t, p, true); }},
      {"charge parent", [&](RWMol &m) { chargeParentInPlace(m, p, true); },
       [&](const auto &v, int t) { chargeParentInPlace(v, t, p, true); }},
      {"isotope parent", [&](RWMol &m) { isotopeParentInPlace(m, p, true); },
       [&](const auto &v, int t) { isotopeParentInPlace(v, t, p, true); }},
      {"stereo parent", [&](RWMol &m) { stereoParentInPlace(m, p, true); },
       [&](const auto &v, int t) { stereoParentInPlace(v, t, p, true); }},
      {"tautomer parent", [&](RWMol &m) { tautomerParentInPlace(m, p, true); },
       [&](const auto &v, int t) { tautomerParentInPlace(v, t, p, true); }, 400},
      {"super parent", [&](RWMol &m) { superParentInPlace(m, p, true); },
       [&](const auto &v, int t) { superParentInPlace(v, t, p, true); }, 400},
  };
  // The molecules the cleanup accepts, cleaned, so the parents may skip it.
  std::vector<std::unique_ptr<RWMol>> mols;
  // A molecule is moved into mols only after its cleanup succeeded; one that throws stays behind
  // in source and takes no part in the comparison.
  for (auto &m : source) {
    try {
      cleanupInPlace(*m);
      mols.push_back(std::move(m));
    } catch (const std::exception &) {
    }
  }
  for (const Form &form : forms) {
    // Cleanup may have rejected some molecules, so there can be fewer than the form's limit.
    const std::size_t n = std::min(form.molecules, mols.size());
    // A molecule the single form throws on would make the whole batch throw: it is left out
    // of this form's batch.
    std::vector<const RWMol *> inputs;
    // Filled in step with inputs, both only after the single form succeeded, so entry i of each
    // describes the same molecule even when others were skipped.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < n; ++i) {
      // The form runs on a copy, so mols[i] stays the common starting point for the batches and
      // for the later forms.
      RWMol copy(*mols[i]);
      try {
        form.single(copy);
      } catch (const std::exception &e) {
        std::cout << form.name << " throws on " << MolToSmiles(*mols[i]) << ": " << e.what() << "\n";
        continue;
      }
      inputs.push_back(mols[i].get());
      expected.push_back(MolToSmiles(copy));
    }
    // One thread is included so that the batch path itself is compared with the direct calls
    // before threading comes into play.
    for (int threads : {1, 2, 4}) {
      std::vector<std::unique_ptr<RWMol>> copies;
      std::vector<RWMol *> batch;
      for (const RWMol *m : inputs) {
        copies.push_back(std::make_unique<RWMol>(*m));
        batch.push_back(copies.back().get());
      }
      form.many(batch, threads);
      // Canonical SMILES are compared position by position, so a right result stored under the
      // wrong molecule fails too.
      for (std::size_t i = 0; i < batch.size(); ++i)
        ASSERT_EQ(MolToSmiles(*batch[i]), expected[i]) << form.name << ", " << threads << " threads, molecule " << i;
    }
  }
}
