// Our reading of real molecules against an outside reference: for every molecule of
// molecules.tsv that two independent readers agree on, our parse and InChI (fixed-H
// layer, metals bonded, no stereo) must give their InChI, and so must our own SMILES of
// it, read again.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GraphMol/Inchi/inchi.h"
#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/internal/ReferenceTable.h"
#include "TestSupport/TestData.h"
#include "TzGeneral/TzLog.h"

namespace {

using namespace Vorlan;

// Each row goes from loadAgreedRows past the exclusion list into ourInchi, which turns an
// identifier, a refusal or a syntax error into one string, so a single comparison covers them all.
// The test only counts while it walks the table and asserts at the end, so one run shows how far a
// regression reaches and not just its first case. All InChIs here are made with kOptions, which
// must stay in step with the options behind the inchi_fixedh_nostereo column.
constexpr const char *kOptions = "FixedH RecMet SNon";

// Rows left out of the comparison, by set and row number, each with the reason.
const std::string kNeutralFourBondedN =
    "a neutral nitrogen with four bonds ([NH]= with two more neighbours), which our strict "
    "valence model refuses by design";
const std::string kSixBondedAl =
    "[AlH3] with three more neighbours: aluminium with valence 6, which our strict valence "
    "model refuses by design";
// Keys must equal Row::key exactly, set name and row number joined by a colon. Only the keys are
// looked up; the reasons are for the reader. A listed row is skipped before it is parsed, so an
// entry that has become needless does not show up in the results.
const std::map<std::string, std::string> kLeftOut = {
    {"bbbp:62", kNeutralFourBondedN},
    {"bbbp:392", kNeutralFourBondedN},
    {"bbbp:615", kNeutralFourBondedN},
    {"bbbp:643", kNeutralFourBondedN},
    {"bbbp:646", kNeutralFourBondedN},
    {"bbbp:647", kNeutralFourBondedN},
    {"bbbp:648", kNeutralFourBondedN},
    {"bbbp:649", kNeutralFourBondedN},
    {"bbbp:650", kNeutralFourBondedN},
    {"bbbp:686", kNeutralFourBondedN},
    {"taut1:892", "[N]=[N](C)C: a neutral four-bonded nitrogen, refused by design"},
    {"taut2:892", "[N]=[N](C)c: a neutral four-bonded nitrogen, refused by design"},
    {"taut1:893", "[N](C)(C)=[O]: a neutral four-bonded nitrogen, refused by design"},
    {"taut2:893", "[N](C)(c)=[O]: a neutral four-bonded nitrogen, refused by design"},
    {"taut1:1179", "[O]2 with three ring bonds: a neutral three-bonded oxygen, refused by design"},
    {"taut2:1179", "[O]1 with three ring bonds: a neutral three-bonded oxygen, refused by design"},
    {"clintox:8", "[NH4][Pt]: a neutral nitrogen with five bonds, refused by design"},
    {"tox21:1323", kSixBondedAl},
    {"tox21:2291", kSixBondedAl},
    {"tox21:2298", kSixBondedAl},
    {"tox21:3559", kSixBondedAl},
    {"tox21:4566", kSixBondedAl},
    {"tox21:4650", kSixBondedAl},
    {"tox21:5539", kSixBondedAl},
    {"tox21:6724", kSixBondedAl},
    {"clintox:1483",
     "perchloric acid OCl(=O)(=O)=O: sanitization's clean-up writes it charge-separated "
     "(O[Cl+3]([O-])([O-])[O-]) by design, and the InChI library finds no mobile H in that "
     "form; it gives our text for that form written directly too"},
};

struct Row {
  std::string key;  // set:row
  std::string smiles;
  std::string inchi;
};

std::vector<Row> loadAgreedRows() {
  const TestData::ReferenceTable table =
      TestData::readReferenceTable(TestSupport::testDataPath("reference/molecules.tsv"));
  // Columns are found by name, so their order in the table is free.
  const int set = table.column("set"), row = table.column("row"), smiles = table.column("smiles"),
            agreement = table.column("agreement"), inchi = table.column("inchi_fixedh_nostereo");
  std::vector<Row> rows;
  // A missing column gives an empty list, which the test's check for rows turns into a failure;
  // without it a renamed column would index with a negative number.
  if (set < 0 || row < 0 || smiles < 0 || agreement < 0 || inchi < 0) return rows;
  for (const auto &r : table.rows) {
    // Set "bbbp" and row "62" give the key "bbbp:62", the form kLeftOut uses.
    if (r[agreement] == "both") rows.push_back({r[set] + ":" + r[row], r[smiles], r[inchi]});
  }
  return rows;
}

// Our InChI of a SMILES, or a text starting with "!" that says why there is none.
std::string ourInchi(const std::string &smiles) {
  std::unique_ptr<RWMol> mol;
  try {
    // A sanitization failure arrives as an exception and a syntax error as a null pointer, hence
    // the two separate exits. Exceptions of other types are not turned into text and leave this
    // function.
    mol = SmilesToMol(smiles);
  } catch (const MolSanitizeException &e) {
    return std::string("!sanitization: ") + e.what();
  }
  if (!mol) return "!syntax error";
  ExtraInchiReturnValues rv;
  std::string inchi = MolToInchi(*mol, rv, kOptions);
  // MolToInchi reports failure by an empty text. The "!" cannot be mistaken for an identifier,
  // since an InChI begins with "InChI=", and the caller tells refusals from differences by that
  // first character.
  if (inchi.empty()) return "!no InChI: " + rv.messagePtr;
  return inchi;
}

TEST(InchiReference, AgreedMoleculesMatchAndRoundTrip) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const std::vector<Row> rows = loadAgreedRows();
  ASSERT_FALSE(rows.empty());
  tzWarningLog->disable();
  std::ostringstream errors;
  tzErrorLog->setTee(&errors);

  unsigned int agreed = 0, differ = 0, refused = 0, leftOut = 0, roundTripDiffer = 0;
  std::vector<std::string> report;
  for (const Row &row : rows) {
    if (kLeftOut.count(row.key)) {
      ++leftOut;
      continue;
    }
    const std::string ours = ourInchi(row.smiles);
    if (ours != row.inchi) {
      // The conditional yields the counter itself, so the increment lands on refused for a "!"
      // text and on differ for a real but different InChI.
      ++(ours[0] == '!' ? refused : differ);
      // The limit of 50 is shared by mismatches and round-trip failures and bounds only the
      // printed details; the counters go on.
      if (report.size() < 50) {
        report.push_back(row.key + " " + row.smiles + "\n    ours: " + ours +
                         "\n    ref:  " + row.inchi);
      }
      // The round trip is tried only for rows that match, so a wrong first reading is not counted
      // twice.
      continue;
    }
    ++agreed;
    // The result needs no null check: ourInchi has just parsed the same text successfully.
    std::unique_ptr<RWMol> mol = SmilesToMol(row.smiles);
    const std::string written = MolToSmiles(*mol);
    const std::string again = ourInchi(written);
    // At this point ours equals the reference, so a difference comes from writing the SMILES or
    // reading it back.
    if (again != ours) {
      ++roundTripDiffer;
      if (report.size() < 50) {
        report.push_back(row.key + " round trip through " + written + "\n    first: " + ours +
                         "\n    again: " + again);
      }
    }
  }
  // The tee holds the address of the local stream, so it has to be detached before errors goes out
  // of scope.
  tzErrorLog->clearTee();
  tzWarningLog->enable();

  // Left out, agreed, differing and refused rows add up to rows.size(); round-trip failures are a
  // subset of the agreed ones.
  std::cout << "[ reference] " << rows.size() << " molecules both readers agree on: " << agreed
            << " same InChI, " << differ << " different InChI, " << refused
            << " refused by us, " << leftOut << " left out by list; " << roundTripDiffer
            << " of the agreeing change InChI after our SMILES is read again\n";
  for (const std::string &r : report) std::cout << "  " << r << "\n";
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(roundTripDiffer, 0u);
}

}  // namespace
