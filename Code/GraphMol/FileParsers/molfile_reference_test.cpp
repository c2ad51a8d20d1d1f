// Molfiles over real molecules: every reference molecule written and read back gives the
// same canonical SMILES; SD files that Open Babel wrote (2D layout, and 3D with hydrogens)
// read to the InChI of their SMILES, and what we write from them reads back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "GraphMol/FileParsers/SDFile.h"
#include "GraphMol/Inchi/inchi.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/TzLog.h"

using namespace Vorlan;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "test_data";

// Records whose Open Babel drawing does not hold the stereo of their SMILES. For each, Open
// Babel reads its own file back to the InChI we read (obabel -isdf -oinchi), not to the
// InChI of the SMILES.
const std::string kFlippedDoubleBond = "a double bond drawn with the other geometry than its SMILES says";
const std::map<std::string, std::string> kDrawingFaults = {
    {"bbbp:914", kFlippedDoubleBond + " (the hydrazone C=N)"},
    {"bbbp:2042", kFlippedDoubleBond},
    {"clintox:1233", kFlippedDoubleBond},
    {"tox21:1580", "cycloocta-1,5-diene without stereo in its SMILES: an eight-membered ring keeps its "
                   "double-bond geometry, the drawing makes both cis, and neither is marked 'either'"},
};

// Records whose model does not survive losing its H atoms: Open Babel's 3D model of
// naloxone puts the H of one centre beside the ring bonds rather than opposite them, so
// the heavy atoms alone give the other configuration; written without its H atoms the
// centre is marked "either" (unknown), never the opposite.
const std::map<std::string, std::string> kModelFaults = {
    {"bbbp:716", "H of C14 misplaced in the 3D model"},
};

std::string inchiOf(const ROMol &m) {
  ExtraInchiReturnValues rv;
  return MolToInchi(m, rv);
}

struct Failures {
  unsigned int count = 0;
  std::string examples;
  void add(const std::string &what) {
    if (++count <= 10) examples += what + "\n";
  }
};

// Reads every record of an SD fixture: its InChI must be that of its SMILES data item, and
// written with its coordinates and read again it must give the same canonical SMILES. (A
// record whose 3D layout Open Babel could not make has zero coordinates and parities.)
void checkFixture(const std::string &name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << (kFixtures / name);
  SDRecordReader reader(in);
  SDRecord rec;
  unsigned int records = 0, knownFaults = 0;
  Failures inchi, roundTrip;
  while (reader.next(rec)) {
    ++records;
    const std::string title(rec.title());
    std::unique_ptr<RWMol> m;
    try {
      m = SDRecordToMol(rec);
    } catch (const std::exception &e) {
      inchi.add(title + ": " + e.what());
      continue;
    }
    std::unique_ptr<RWMol> fromSmiles = SmilesToMol(m->getProp<std::string>("SMILES"));
    ASSERT_TRUE(fromSmiles) << title;
    if (inchiOf(*m) != inchiOf(*fromSmiles)) {
      if (kDrawingFaults.count(title)) {
        ++knownFaults;
      } else {
        inchi.add(title + "\n  sd:     " + inchiOf(*m) + "\n  smiles: " + inchiOf(*fromSmiles));
      }
    }
    const std::string block = MolToMolBlock(*m);
    try {
      const std::string again = MolToSmiles(*MolBlockToMol(block));
      if (again != MolToSmiles(*m) && !kModelFaults.count(title)) {
        roundTrip.add(title + ": " + MolToSmiles(*m) + " -> " + again);
      }
    } catch (const std::exception &e) {
      roundTrip.add(title + ": " + e.what() + "\n" + block);
    }
  }
  std::cout << "[ fixture ] " << name << ": " << records << " records, " << inchi.count
            << " InChI differences, " << knownFaults << " known drawing faults, " << roundTrip.count
            << " round-trip differences\n";
  EXPECT_GT(records, 50u);
  EXPECT_EQ(inchi.count, 0u) << inchi.examples;
  EXPECT_EQ(roundTrip.count, 0u) << roundTrip.examples;
}

}  // namespace

TEST(MolFileReference, EveryMoleculeReadsBackFromItsMolfile) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const auto mols = TestSupport::readReferenceMolecules();
  Failures failures;
  std::size_t i = 0;
  for (const auto &r : mols) {
    const std::string expected = MolToSmiles(*r.mol);
    MolWriterParams params;
    params.forceV3000 = ++i % 10 == 0;
    const std::string block = MolToMolBlock(*r.mol, params);
    try {
      const std::string back = MolToSmiles(*MolBlockToMol(block));
      if (back != expected) failures.add(r.set + ":" + r.row + " " + expected + " -> " + back);
    } catch (const std::exception &e) {
      failures.add(r.set + ":" + r.row + " " + expected + ": " + e.what());
    }
  }
  EXPECT_EQ(failures.count, 0u) << failures.examples;
}

TEST(MolFileReference, OpenBabelDrawingsReadToTheirSmiles) { checkFixture("obabel-2d.sdf"); }

TEST(MolFileReference, OpenBabel3DStructuresReadToTheirSmiles) { checkFixture("obabel-3d.sdf"); }
