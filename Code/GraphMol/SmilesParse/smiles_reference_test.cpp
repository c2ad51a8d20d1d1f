// The hand-made edge cases of smiles-edge-cases.tsv, each with its expected outcome, and
// inputs at the size limits: long, deeply nested, many rings, long chains.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/internal/ReferenceTable.h"
#include "TestSupport/LargeSmiles.h"
#include "TestSupport/TestData.h"
#include "TzGeneral/TzLog.h"

namespace {

using namespace Vorlan;
using TestSupport::chainOpeningRings;
using TestSupport::ladderOfRings;
using TestSupport::repeat;

// Collects what a logger writes while it lives.
class LogCapture {
 public:
  // The logger is handed the address of d_text, so this object has to stay where it was built for
  // as long as the tee is set.
  explicit LogCapture(std::shared_ptr<TzLog::Logger> log) : d_log(std::move(log)) {
    d_log->setTee(&d_text);
  }
  // The destructor body runs before the members are destroyed, so the logger lets go of d_text
  // while the stream still exists.
  ~LogCapture() { d_log->clearTee(); }
  std::string text() const { return d_text.str(); }

 private:
  std::shared_ptr<TzLog::Logger> d_log;
  std::ostringstream d_text;
};

struct EdgeCase {
  std::string smiles, expect, note;
};

// Columns are found by header name, so their order in the file doesn't matter. If one of the three
// is missing, the list comes back empty and no row is indexed with a negative number.
std::vector<EdgeCase> loadEdgeCases() {
  const TestData::ReferenceTable table =
      TestData::readReferenceTable(TestSupport::testDataPath("reference/smiles-edge-cases.tsv"));
  const int smiles = table.column("smiles"), expect = table.column("expect"),
            note = table.column("note");
  std::vector<EdgeCase> cases;
  if (smiles < 0 || expect < 0 || note < 0) return cases;
  for (const auto &row : table.rows) cases.push_back({row[smiles], row[expect], row[note]});
  return cases;
}

// What happens to one SMILES: "syntax", "valence", "kekulize", "sanitize" or "ok";
// `detail` gets the diagnostic or exception message.
std::string outcomeOf(const std::string &smiles, std::string &detail) {
  {
    // The inner block ends this capture before the second read, so `detail` holds only what the
    // unsanitized read logged.
    LogCapture errors(tzErrorLog);
    // With sanitizing off, a null result can only come from reading the text itself; problems of
    // valence or aromaticity are left to the second read.
    std::unique_ptr<RWMol> unsanitized = SmilesToMol(smiles, 0, false);
    detail = errors.text();
    if (!unsanitized) return "syntax";
  }
  // Handlers are tried in order, so the broad MolSanitizeException stands last: placed first, it
  // would take any exception type derived from it and report "sanitize". Both kekulization
  // exceptions give the same outcome.
  try {
    std::unique_ptr<RWMol> mol = SmilesToMol(smiles);
    // A null molecule without an exception gets a text outside the five outcome words, so it can't
    // pass for one of them.
    return mol ? "ok" : "null after sanitization";
  } catch (const AtomValenceException &e) {
    detail = e.what();
    return "valence";
  } catch (const KekulizeException &e) {
    detail = e.what();
    return "kekulize";
  } catch (const AtomKekulizeException &e) {
    detail = e.what();
    return "kekulize";
  } catch (const MolSanitizeException &e) {
    detail = e.what();
    return "sanitize";
  }
}

TEST(SmilesEdgeCases, EveryExpectedOutcome) {
  VORLAN_REQUIRE_TEST_DATA("reference/smiles-edge-cases.tsv");
  const std::vector<EdgeCase> cases = loadEdgeCases();
  for (const EdgeCase &c : cases) {
    SCOPED_TRACE("'" + c.smiles + "' (" + c.note + ")");
    std::string detail;
    const std::string got = outcomeOf(c.smiles, detail);
    const bool anySanitizeError = got == "valence" || got == "kekulize" || got == "sanitize";
    // An expected "sanitize" accepts the narrower outcomes too: got "valence" passes. The reverse
    // doesn't hold: expected "valence", got "sanitize" fails.
    EXPECT_TRUE(got == c.expect || (c.expect == "sanitize" && anySanitizeError))
        << "expected " << c.expect << ", got " << got << ": " << detail;
    // A refusal always says something.
    if (got != "ok") {
      // For "syntax" the text comes from the error log, for the sanitizing outcomes from the
      // exception's what().
      EXPECT_FALSE(detail.empty());
    }
  }
}

// Every edge case that reads writes a SMILES that reads back to the same canonical text,
// from canonical and from input-order output.
TEST(SmilesEdgeCases, AcceptedCasesRoundTrip) {
  VORLAN_REQUIRE_TEST_DATA("reference/smiles-edge-cases.tsv");
  const std::vector<EdgeCase> cases = loadEdgeCases();
  SmilesWriteParams inputOrder;
  inputOrder.canonical = false;
  for (const EdgeCase &c : cases) {
    if (c.expect != "ok") continue;
    SCOPED_TRACE("'" + c.smiles + "' (" + c.note + ")");
    std::unique_ptr<RWMol> mol = SmilesToMol(c.smiles);
    ASSERT_TRUE(mol);
    const std::string canonical = MolToSmiles(*mol);
    for (const std::string &written : {canonical, MolToSmiles(*mol, inputOrder)}) {
      std::unique_ptr<RWMol> again = SmilesToMol(written);
      ASSERT_TRUE(again) << written;
      EXPECT_EQ(again->getNumAtoms(), mol->getNumAtoms()) << written;
      // The comparison is with `canonical`, not `written`, because input-order text may differ:
      // OCC is kept as OCC in input order, yet its canonical text is CCO.
      EXPECT_EQ(MolToSmiles(*again), canonical) << written;
    }
  }
}

struct LimitCase {
  std::string name;
  std::string smiles;
  unsigned int atoms;
  unsigned int rings;
};

// Large inputs read, sanitize, write in input order and read back without deep recursion;
// the times are printed.
TEST(SmilesLimits, LargeInputsReadSanitizeAndWrite) {
  // The expected counts follow from the repeated unit. "c1ccc(cc1)" is 10 characters, 6 atoms and
  // 1 ring, so 10,000 copies give 100,000 characters, 60,000 atoms and 10,000 rings. Each copy
  // closes label 1 inside its branch, which frees the label for the next copy. The nested branches
  // hold one atom per level plus the innermost C: 1,001.
  const std::vector<LimitCase> cases = {
      {"20,000-atom chain", repeat("C", 20000), 20000, 0},
      {"branches nested 1,000 deep", repeat("C(", 1000) + "C" + repeat(")", 1000), 1001, 0},
      {"1,000 rings", ladderOfRings(1000), 2001, 1000},
      {"100,000 characters (10,000 benzene rings)", repeat("c1ccc(cc1)", 10000), 60000, 10000},
  };
  SmilesWriteParams inputOrder;
  // Turning this off keeps canonical ordering out of the measured write.
  inputOrder.canonical = false;
  for (const LimitCase &c : cases) {
    SCOPED_TRACE(c.name);
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<RWMol> mol = SmilesToMol(c.smiles);
    ASSERT_TRUE(mol);
    auto parsed = std::chrono::steady_clock::now();
    EXPECT_EQ(mol->getNumAtoms(), c.atoms);
    EXPECT_EQ(mol->getRingInfo()->numRings(), c.rings);
    const std::string written = MolToSmiles(*mol, inputOrder);
    auto wrote = std::chrono::steady_clock::now();
    std::unique_ptr<RWMol> again = SmilesToMol(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getNumAtoms(), c.atoms);
    EXPECT_EQ(again->getRingInfo()->numRings(), c.rings);
    // Reading numbers the atoms in the order of the text, so writing in input order again must
    // reproduce it exactly.
    EXPECT_EQ(MolToSmiles(*again, inputOrder), written);
    using ms = std::chrono::duration<double, std::milli>;
    // The times are only reported; a slow run doesn't fail. Reading back happens after the last
    // time point and isn't included.
    std::cout << "[ limits   ] " << c.name << " (" << c.smiles.size()
              << " characters): read and sanitized in " << ms(parsed - start).count()
              << " ms, written in " << ms(wrote - parsed).count() << " ms\n";
  }
}

// Canonical text of the mid-sized limit cases reads back to itself.
TEST(SmilesLimits, CanonicalRoundTripOfDeepAndRingRichInput) {
  // These inputs have 1,001, 2,001 and 1,800 atoms, well below the largest ones above, since here
  // the canonical order is computed twice for each.
  for (const std::string &smiles :
       {repeat("C(", 1000) + "C" + repeat(")", 1000), ladderOfRings(1000),
        repeat("c1ccc(cc1)", 300)}) {
    std::unique_ptr<RWMol> mol = SmilesToMol(smiles);
    ASSERT_TRUE(mol);
    const std::string canonical = MolToSmiles(*mol);
    std::unique_ptr<RWMol> again = SmilesToMol(canonical);
    ASSERT_TRUE(again);
    EXPECT_EQ(MolToSmiles(*again), canonical);
  }
}

// Large bad inputs are refused as syntax errors, with a diagnostic, and nothing breaks.
TEST(SmilesLimits, LargeBadInputsAreRefused) {
  // The first input is 100,000 characters with 50,000 open parentheses. In the last, the error
  // comes only at the very end, after 100,000 good atoms.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"100,000 unclosed branches", repeat("C(", 50000)},
      {"100,000 closing parentheses", "C" + repeat(")", 100000)},
      {"10,000 ring labels never closed", chainOpeningRings(10000)},
      {"100,000 bond symbols", "C" + repeat("=", 100000) + "C"},
      {"unclosed bracket after a long chain", repeat("C", 100000) + "[C"},
  };
  for (const auto &[name, smiles] : cases) {
    SCOPED_TRACE(name);
    // A fresh capture for each input keeps one case's diagnostic from satisfying the check of the
    // next.
    LogCapture errors(tzErrorLog);
    // Declared outside the macro so that the result outlives the statement and can be checked
    // below.
    std::unique_ptr<RWMol> mol;
    EXPECT_NO_THROW(mol = SmilesToMol(smiles));
    // Bad syntax is reported by a null result and a log entry, not by an exception, even with
    // sanitizing on.
    EXPECT_FALSE(mol);
    EXPECT_FALSE(errors.text().empty());
  }
}

}  // namespace
