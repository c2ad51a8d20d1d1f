// The input and output forms of the vorlan command, for every subcommand: SMILES lines,
// CSV and TSV tables, SD files; one output record for every input record, in order; and
// the progress display on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

namespace fs = std::filesystem;
using VorlanCliTest::RunResult;
using VorlanCli = VorlanCliTest::VorlanCliFixture;

// The SD records of a text, split at their "$$$$" lines.
std::vector<std::string> sdRecords(const std::string &text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The 5 steps over the four dollar signs and the newline. Records come back without their
  // terminator, and text after the last one is dropped.
  for (std::size_t end; (end = text.find("$$$$\n", start)) != std::string::npos; start = end + 5) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

// In a text without a newline find() gives npos, and substr() then returns the whole text.
std::string title(const std::string &record) { return record.substr(0, record.find('\n')); }

// A broken record between good ones: its counts line says two atoms, one follows.
const std::string kBrokenRecord =
    "broken\n\n\n  2  0  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n$$$$\n";

// The SD input comes from the tool's own smiles command, so a fault in writing SD files makes the
// tests that use sdInput() fail as well.
class VorlanForms : public VorlanCli {
 protected:
  // An SD file made by the tool itself from SMILES lines, a broken record in the middle.
  fs::path sdInput() {
    fs::path smi = writeInput("C[C@H](N)C(=O)O alanine\nC/C=C/C butene\n", "in.smi");
    RunResult made = run("smiles --out sdf '" + smi.string() + "'");
    EXPECT_EQ(made.status, 0) << made.err;
    std::vector<std::string> records = sdRecords(made.out);
    // This function returns a value, so the ASSERT macros, which need a void function, cannot be
    // used. If a record is missing, at() below throws and the test ends there.
    EXPECT_EQ(records.size(), 2u);
    // sdRecords() has cut off the terminators, so they are put back here. kBrokenRecord brings its
    // own.
    return writeInput(records.at(0) + "$$$$\n" + kBrokenRecord + records.at(1) + "$$$$\n", "in.sdf");
  }
};

TEST_F(VorlanForms, SdInputGivesOneResultPerRecord) {
  const fs::path sdf = sdInput();
  for (const char *threads : {"", "--threads 3 "}) {
    SCOPED_TRACE(threads);
    RunResult r = run(std::string("smiles ") + threads + "'" + sdf.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "C[C@H](N)C(=O)O\talanine");
    // Lines are counted within the record and not in the file: the title, two more header lines
    // and the counts line make four, and the single atom line is the fifth.
    EXPECT_EQ(lines[1],
              "ERROR: SD record 2 'broken', line 5: the Molfile ends inside the atom block: 2 lines expected\tbroken");
    EXPECT_EQ(lines[2], "C/C=C/C\tbutene");
  }
  // The form follows the file name; --in overrides it, and standard input is SMILES lines.
  EXPECT_EQ(run("formula --in sdf", sdf).lines().at(2), "C4H8\tbutene");
  EXPECT_EQ(run("formula --in smi '" + sdf.string() + "'").lines().at(0).rfind("ERROR: SMILES Parse Error", 0), 0u);
}

TEST_F(VorlanForms, SdOutputCarriesDataItemsAndResults) {
  const fs::path sdf = sdInput();
  // A text result is a data item of the input structure; a failed record keeps its place.
  RunResult r = run("inchikey --out sdf '" + sdf.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> records = sdRecords(r.out);
  ASSERT_EQ(records.size(), 3u) << r.out;
  EXPECT_EQ(title(records[0]), "alanine");
  // The data item takes its name from the subcommand, with vorlan_ in front.
  EXPECT_NE(records[0].find(">  <vorlan_inchikey>\nQNAYBMKLOCPYGJ-REOHCLBHSA-N\n"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find(">  <smiles>\nC[C@H](N)C(=O)O\n"), std::string::npos) << records[0];
  EXPECT_EQ(title(records[1]), "broken");
  // The failed record is written with 0 atoms and 0 bonds, so a reader still finds three records
  // and their order matches the input.
  EXPECT_NE(records[1].find("  0  0  0  0  0  0  0  0  0  0999 V2000"), std::string::npos) << records[1];
  EXPECT_NE(records[1].find(">  <vorlan_inchikey>\nERROR: SD record 2 'broken', line 5:"), std::string::npos);

  // A structure subcommand writes the structure, coordinates and data items carried.
  const std::string drawn =
      "ethanol\n  handmade          2D\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.0000    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    2.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    3.0000    0.5000    0.0000 Na  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\nM  END\n> <REGNO>\nX-17\n\n$$$$\n";
  RunResult s = run("standardize --explain --out sdf '" + writeInput(drawn, "drawn.sdf").string() + "'");
  ASSERT_EQ(s.status, 0) << s.err;
  records = sdRecords(s.out);
  ASSERT_EQ(records.size(), 1u) << s.out;
  EXPECT_NE(records[0].find("    3.0000    0.5000    0.0000 Na"), std::string::npos) << records[0];
  // The line lists two charges: atom 3, the oxygen, has -1 and atom 4, the sodium, has +1. Their
  // bond is gone, but the check above shows that the sodium keeps the place where it was drawn.
  EXPECT_NE(records[0].find("M  CHG  2   3  -1   4   1\n"), std::string::npos) << records[0];
  // The input had one space after the '>' and the output has two, so the header is written anew
  // while the name and value are kept.
  EXPECT_NE(records[0].find(">  <REGNO>\nX-17\n"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find(">  <vorlan_explanation>\nRemoved covalent bond between Na and O\n"), std::string::npos);
  // The output must be readable as input again, with the title coming back as the identifier.
  EXPECT_EQ(run("smiles --in sdf", writeInput(s.out, "again.sdf")).out, "[Na+].CC[O-]\tethanol\n");
}

TEST_F(VorlanForms, TablesKeepTheirColumnsAndQuoting) {
  // The rows test a comma, a line break and doubled quotes inside quoted fields, then an empty
  // line, a row without a SMILES and a row with a field too many.
  const std::string csv =
      "name,smiles,note\n"
      "ethanol,OCC,plain\n"
      "\"acid, acetic\",CC(=O)O,\"two\nlines\"\n"
      "bad,C1CC,\"say \"\"no\"\"\"\n"
      "\n"
      "empty,,x\n"
      "toolong,CC,a,b\n";
  const fs::path in = writeInput(csv, "in.csv");
  RunResult r = run("formula '" + in.string() + "' --id-column name");
  ASSERT_EQ(r.status, 0) << r.err;
  // Row numbers leave out the header and count records, not lines of text: the quoted line break
  // does not start a new row, and the empty line is row 4. So "empty" is row 5 and "toolong" row
  // 6.
  EXPECT_EQ(r.lines(), (std::vector<std::string>{
                           "C2H6O\tethanol", "C2H4O2\tacid, acetic",
                           "ERROR: SMILES Parse Error: unclosed ring closure 1 at position 1 for input: 'C1CC'\tbad",
                           "\t", "ERROR: row 5: no SMILES in column 'smiles'\tempty",
                           "ERROR: row 6: the row has 4 fields, the header 3\ttoolong"}));
  // Without --id-column the identifier is the row number.
  EXPECT_EQ(run("formula '" + in.string() + "'").lines().at(1), "C2H4O2\t2");

  RunResult table = run("formula --out csv '" + in.string() + "'");
  ASSERT_EQ(table.status, 0) << table.err;
  // The output is compared as one text because a quoted field contains a newline. The surplus
  // field b is dropped to fit the header, and the last message is quoted because it contains a
  // comma.
  EXPECT_EQ(table.out,
            "name,smiles,note,vorlan_formula\n"
            "ethanol,OCC,plain,C2H6O\n"
            "\"acid, acetic\",CC(=O)O,\"two\nlines\",C2H4O2\n"
            "bad,C1CC,\"say \"\"no\"\"\",ERROR: SMILES Parse Error: unclosed ring closure 1 at position 1 for "
            "input: 'C1CC'\n"
            ",,,\n"
            "empty,,x,ERROR: row 5: no SMILES in column 'smiles'\n"
            "toolong,CC,a,\"ERROR: row 6: the row has 4 fields, the header 3\"\n");

  // TSV, a named SMILES column, and SMILES lines written as a table.
  const fs::path tsv = writeInput("id\tstructure\nm1\tc1ccccc1\n", "in.tsv");
  EXPECT_EQ(run("formula --smiles-column structure --id-column id --out tsv '" + tsv.string() + "'").out,
            "id\tstructure\tvorlan_formula\nm1\tc1ccccc1\tC6H6\n");
  // SMILES lines have no header, so the table names the two columns smiles and id itself. The
  // comment line becomes a row with only an identifier.
  EXPECT_EQ(run("formula --out tsv '" + writeInput("CCO ethanol\n# note\n").string() + "'").out,
            "smiles\tid\tvorlan_formula\nCCO\tethanol\tC2H6O\n\t# note\t\n");
}

TEST_F(VorlanForms, MissingColumnsAreUsageErrors) {
  const fs::path in = writeInput("name,structure\na,C\n", "in.csv");
  // The default column is missing in the first case, the named SMILES column in the second and the
  // identifier column in the third.
  for (const std::string &args : {std::string("formula"), std::string("formula --smiles-column smile"),
                                  std::string("formula --smiles-column structure --id-column id")}) {
    SCOPED_TRACE(args);
    RunResult r = run(args + " '" + in.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("in.csv"), std::string::npos) << r.err;
    // The message must name the option that would put the matter right, which is --id-column in
    // the last case only. With no option given it has to suggest --smiles-column.
    EXPECT_NE(r.err.find(args == "formula" ? "--smiles-column" : args.find("id-column") != std::string::npos
                                                                        ? "--id-column"
                                                                        : "--smiles-column"),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(run("formula --in xyz '" + in.string() + "'").status, 2);
}

// Every subcommand gets every form without code of its own.
TEST_F(VorlanForms, EverySubcommandWritesEveryForm) {
  const fs::path sdf = sdInput();
  const std::vector<std::string> commands = {"smiles",      "inchi",           "formula",
                                             "match C",     "validate",        "standardize",
                                             "uncharge",    "remove-fragments", "largest-fragment",
                                             "tautomers",   "canonical-tautomer", "parent --kind charge",
                                             "tautomer-key"};
  for (const std::string &cmd : commands) {
    SCOPED_TRACE(cmd);
    RunResult smi = run(cmd + " '" + sdf.string() + "'");
    ASSERT_EQ(smi.status, 0) << smi.err;
    EXPECT_EQ(smi.lines().size(), 3u) << smi.out;
    RunResult csv = run(cmd + " --out csv '" + sdf.string() + "'");
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Three records and the header make four lines, which holds as long as no field contains a
    // line break.
    ASSERT_EQ(csv.lines().size(), 4u) << csv.out;
    // The arguments are cut off at the first space, so "match C" must give the column
    // vorlan_match.
    const std::string name = cmd.substr(0, cmd.find(' '));
    EXPECT_EQ(csv.lines()[0], "id,vorlan_" + name);
    RunResult out = run(cmd + " --out sdf '" + sdf.string() + "'");
    ASSERT_EQ(out.status, 0) << out.err;
    std::vector<std::string> records = sdRecords(out.out);
    ASSERT_EQ(records.size(), 3u) << out.out;
    EXPECT_EQ(title(records[0]), "alanine");
    EXPECT_EQ(title(records[2]), "butene");
  }
}

TEST_F(VorlanForms, ProgressGoesToStandardErrorOnly) {
  const fs::path in = writeInput("CCO a\nC1CC bad\nc1ccccc1 b\n");
  RunResult quiet = run("formula '" + in.string() + "'");
  EXPECT_EQ(quiet.err, "");  // standard error is no terminal here
  RunResult shown = run("formula --progress '" + in.string() + "'");
  ASSERT_EQ(shown.status, 0) << shown.err;
  // The display must not change a byte of standard output.
  EXPECT_EQ(shown.out, quiet.out);
  // The failed record is included in the 3 and is also counted on its own.
  EXPECT_NE(shown.err.find("vorlan formula: 3 records"), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("1 failed, 100% read"), std::string::npos) << shown.err;
  // The final newline lets whatever the terminal shows next start on a line of its own.
  EXPECT_EQ(shown.err.back(), '\n');
  EXPECT_EQ(run("formula --progress --no-progress '" + in.string() + "'").err, "");
}

}  // namespace
