// Properties of the uncharger, the fragment remover and the largest fragment chooser over
// the real molecules of the shared data (molecules.tsv and the metal-containing rows), each
// applied to the sanitized molecule: a second application changes nothing, five random
// atom orders give one result, and a charge the uncharger leaves has a reason it allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/PeriodicTable.h"
#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/VavUduviredoda/Charge.h"
#include "GraphMol/VavUduviredoda/Fragment.h"
#include "GraphMol/internal/ReferenceTable.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TestSupport/TestData.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;

namespace {

constexpr int kOrders = 5;

struct Record {
  std::string where;  // file and row
  std::string smiles;
  std::unique_ptr<RWMol> mol;
};

void addRecord(std::vector<Record> &out, std::string where, std::string smiles) {
  std::unique_ptr<RWMol> mol;
  try {
    mol = SmilesToMol(smiles);
  } catch (const MolSanitizeException &) {
  }
  if (mol) out.push_back({std::move(where), std::move(smiles), std::move(mol)});
}

// Both files, read once for all the tests of this program; the rows that parse and sanitize.
const std::vector<Record> &records() {
  static const std::vector<Record> all = [] {
    std::vector<Record> out;
    std::ostringstream quiet;
    tzErrorLog->setTee(&quiet);
    for (auto &m : TestSupport::readReferenceMolecules({.sanitize = false}))
      addRecord(out, "molecules.tsv " + m.set + " " + m.row, std::move(m.smiles));
    const TestData::ReferenceTable metals =
        TestData::readReferenceTable(TestSupport::testDataPath("raw/metal_containing_from_moleculenet.tsv"));
    const int smi = metals.column("smiles"), src = metals.column("source"), row = metals.column("row");
    if (smi >= 0) {
      for (const auto &r : metals.rows) addRecord(out, "metals " + r[src] + " " + r[row], r[smi]);
    }
    tzErrorLog->clearTee();
    return out;
  }();
  return all;
}

// The molecule in a random atom order (and a new bond order), sanitized again.
std::unique_ptr<RWMol> shuffledCopy(const ROMol &mol, std::mt19937 &rng) {
  std::vector<unsigned int> order(mol.getNumAtoms());
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), rng);
  auto res = std::make_unique<RWMol>(*MolOps::renumberAtoms(mol, order));
  MolOps::sanitizeMol(*res);
  return res;
}

using Step = std::function<void(RWMol &)>;

//! A step and the molecules on which it provably changes nothing: one fragment for the
//! remover (leaveLast keeps the last one) and the chooser, no charged atom for the
//! uncharger (each of its patterns names a charged atom).
struct StepUnderTest {
  Step run;
  bool (*isNoOp)(const ROMol &);
};

bool oneFragment(const ROMol &mol) {
  std::vector<int> mapping;
  return MolOps::getMolFrags(mol, mapping) <= 1;
}

bool noCharge(const ROMol &mol) {
  return std::none_of(mol.atoms().begin(), mol.atoms().end(),
                      [](const Atom *a) { return a->getFormalCharge() != 0; });
}

std::string applied(const ROMol &mol, const Step &step, int times) {
  RWMol copy(mol);
  for (int i = 0; i < times; ++i) step(copy);
  return MolToSmiles(copy);
}

// Atoms, elements, charges and H counts as they were.
bool unchanged(const ROMol &before, const ROMol &after) {
  if (before.getNumAtoms() != after.getNumAtoms() || before.getNumBonds() != after.getNumBonds())
    return false;
  for (unsigned int i = 0; i < before.getNumAtoms(); ++i) {
    const Atom *a = before.getAtomWithIdx(i), *b = after.getAtomWithIdx(i);
    if (a->getAtomicNum() != b->getAtomicNum() || a->getFormalCharge() != b->getFormalCharge() ||
        a->getTotalNumHs(false) != b->getTotalNumHs(false))
      return false;
  }
  return true;
}

struct Exception {
  const Record *record;
  std::string what;
};

// Records whose result changes on a second application or with the atom order. Where the
// step is a no-op by construction it is checked to change nothing (that the canonical
// SMILES does not depend on the atom order is the writer's own property, tested there);
// everywhere else it runs once, twice, and once on each of five random atom orders.
std::vector<Exception> unstableRecords(const StepUnderTest &step, const char *name) {
  std::vector<Exception> out;
  std::mt19937 rng(20250110);
  std::size_t reordered = 0;
  for (const Record &r : records()) {
    if (step.isNoOp(*r.mol)) {
      RWMol copy(*r.mol);
      step.run(copy);
      if (!unchanged(*r.mol, copy)) out.push_back({&r, "a no-op changed it: " + MolToSmiles(copy)});
      continue;
    }
    const std::string once = applied(*r.mol, step.run, 1);
    const std::string twice = applied(*r.mol, step.run, 2);
    if (twice != once) {
      out.push_back({&r, "applied twice: " + once + " then " + twice});
      continue;
    }
    ++reordered;
    for (int k = 0; k < kOrders; ++k) {
      const std::string other = applied(*shuffledCopy(*r.mol, rng), step.run, 1);
      if (other != once) {
        out.push_back({&r, "atom order: " + once + " or " + other});
        break;
      }
    }
  }
  std::cout << name << ": " << records().size() << " records, " << reordered
            << " of them run twice and in " << kOrders << " atom orders, " << out.size()
            << " unstable\n";
  return out;
}

std::string describe(const std::vector<Exception> &exceptions, std::size_t max = 20) {
  std::ostringstream ss;
  for (std::size_t i = 0; i < exceptions.size() && i < max; ++i)
    ss << exceptions[i].record->where << " " << exceptions[i].record->smiles << "\n  "
       << exceptions[i].what << "\n";
  return ss.str();
}

}  // namespace

TEST(ChargeFragmentProperties, RemoverIsStableForEveryRecord) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  VORLAN_REQUIRE_TEST_DATA("raw/metal_containing_from_moleculenet.tsv");
  const FragmentRemover remover;
  const auto exceptions =
      unstableRecords({[&](RWMol &m) { remover.removeInPlace(m); }, oneFragment}, "remover");
  EXPECT_TRUE(exceptions.empty()) << describe(exceptions);
}

TEST(ChargeFragmentProperties, ChooserIsStableForEveryRecord) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  VORLAN_REQUIRE_TEST_DATA("raw/metal_containing_from_moleculenet.tsv");
  for (const bool heavyOnly : {false, true}) {
    CleanupParameters params;
    params.chooserCountHeavyAtomsOnly = heavyOnly;
    const LargestFragmentChooser chooser(params);
    const auto exceptions =
        unstableRecords({[&](RWMol &m) { chooser.chooseInPlace(m); }, oneFragment},
                        heavyOnly ? "chooser, heavy atoms only" : "chooser");
    EXPECT_TRUE(exceptions.empty()) << describe(exceptions);
  }
}

// The uncharger takes the protonated cations in match order, not by rank: when the net
// charge reaches 0 before every one of them has given up a proton (metal complexes drawn
// with [OH+] bonded to a metal anion of charge -2 or below, which the patterns do not count
// as a negative neighbour), the atom order picks which ones keep theirs. Every other
// record must be stable.
TEST(ChargeFragmentProperties, UnchargerIsStableForNearlyEveryRecord) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  VORLAN_REQUIRE_TEST_DATA("raw/metal_containing_from_moleculenet.tsv");
  const Uncharger uncharger;
  const auto exceptions =
      unstableRecords({[&](RWMol &m) { uncharger.unchargeInPlace(m); }, noCharge}, "uncharger");
  const auto leftCation = SmartsToMol("[+,+2,+3,+4;!h0;!$(*~[-]),$(*(~[-])~[-])]");
  std::vector<Exception> unexplained;
  for (const Exception &e : exceptions) {
    const auto once = uncharger.uncharge(*e.record->mol);
    const bool explained = e.what.starts_with("atom order") && MolOps::getFormalCharge(*once) == 0 &&
                           !SubstructMatch(*once, *leftCation).empty();
    if (!explained) unexplained.push_back(e);
  }
  EXPECT_TRUE(unexplained.empty()) << describe(unexplained);
  // They come from the metal-containing records: at most one in a hundred of those (which
  // holds however the data set mixes them with the other records).
  const auto metalRecords = std::count_if(records().begin(), records().end(),
                                          [](const Record &r) { return r.where.starts_with("metals "); });
  EXPECT_LE(exceptions.size() * 100, static_cast<std::size_t>(metalRecords)) << describe(exceptions);
}

// A charge the uncharger leaves must have a reason its rules allow.
TEST(ChargeFragmentProperties, UnchargerLeavesChargesOnlyForItsReasons) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  VORLAN_REQUIRE_TEST_DATA("raw/metal_containing_from_moleculenet.tsv");
  const auto smarts = [](const char *text) {
    std::shared_ptr<ROMol> query = SmartsToMol(text);
    return [query](const ROMol &m) { return !SubstructMatch(m, *query).empty(); };
  };
  const auto earlyAnionWithoutH = [](const ROMol &m) {
    for (const Atom *a : m.atoms()) {
      if (a->getFormalCharge() < 0 && a->getTotalNumHs(false) == 0 &&
          isEarlyAtom(static_cast<int>(a->getAtomicNum())))
        return true;
    }
    return false;
  };
  struct Reason {
    const char *name;
    int sign;  // of the net charge it explains
    std::function<bool(const ROMol &)> holds;
  };
  const Reason reasons[] = {
      {"fixed cation: no hydrogens, no anion beside it", 1, smarts("[+,+2,+3,+4;h0;!$(*~[-])]")},
      {"cation beside an anion", 1, smarts("[+,+2,+3,+4;$(*~[-])]")},
      {"anion of an early element without hydrogens", -1, earlyAnionWithoutH},
      {"anion of charge below -1, which the patterns do not take", -1, smarts("[-2,-3,-4,-5,-6]")},
      {"anion beside a cation, kept as its counter-charge", -1, smarts("[-;$(*~[+,+2,+3,+4])]")},
  };
  const Uncharger uncharger;
  std::map<std::string, int> counts;
  std::vector<std::string> unexplained;
  for (const Record &r : records()) {
    const auto out = uncharger.uncharge(*r.mol);
    const int net = MolOps::getFormalCharge(*out);
    if (net == 0) continue;
    const Reason *found = nullptr;
    for (const Reason &reason : reasons) {
      if ((net > 0) == (reason.sign > 0) && reason.holds(*out)) {
        found = &reason;
        break;
      }
    }
    if (found) {
      ++counts[std::string(net > 0 ? "net > 0, " : "net < 0, ") + found->name];
    } else {
      unexplained.push_back(r.where + " " + r.smiles + " -> " + MolToSmiles(*out));
    }
  }
  for (const auto &[name, n] : counts) std::cout << n << "\t" << name << "\n";
  std::ostringstream ss;
  for (const auto &u : unexplained) ss << u << "\n";
  EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " charged results without a reason:\n" << ss.str();
}
