// The vorlan command as a user runs it: records in a file or on standard input, one
// output line per input line, bad records as ERROR lines, usage errors as exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

namespace fs = std::filesystem;
using VorlanCliTest::RunResult;
using VorlanCli = VorlanCliTest::VorlanCliFixture;

// The input mixes a space and a tab as separators, a CRLF line end and a last line without a
// newline. Each record must still come out as result, tab, identifier.
TEST_F(VorlanCli, WritesOneLinePerRecordWithIdentifiers) {
  fs::path in = writeInput("OCC ethanol\nc1ccccc1\tbenzene ring  \r\nC1CC unclosed\nCC(=O)O");
  RunResult r = run("smiles --no-canonical '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0], "OCC\tethanol");
  // The identifier keeps its inner space but loses the two trailing spaces and the carriage
  // return.
  EXPECT_EQ(lines[1], "c1ccccc1\tbenzene ring");
  // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
  // line starts with this text. The tests below use the same idiom wherever the rest of a message
  // is left open.
  EXPECT_EQ(lines[2].rfind("ERROR: SMILES Parse Error", 0), 0u) << lines[2];
  EXPECT_EQ(lines[2].substr(lines[2].find('\t')), "\tunclosed");
  // A record without an identifier still ends in a tab, so the number of fields does not depend on
  // the input.
  EXPECT_EQ(lines[3], "CC(=O)O\t");
}

TEST_F(VorlanCli, ReadsStandardInputAndDashCanonically) {
  fs::path in = writeInput("C(C)O x\nOCC y\n");
  // The file goes in as the second argument of run() and is not named in the command, so it
  // reaches the tool on standard input. No file argument and a dash must behave alike.
  for (const char *args : {"smiles", "smiles -"}) {
    RunResult r = run(args, in);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 2u) << args;
    // C(C)O and OCC are two drawings of ethanol, so their canonical SMILES must be equal. The
    // comparison leaves open which text is the canonical one.
    EXPECT_EQ(lines[0].substr(0, lines[0].find('\t')), lines[1].substr(0, lines[1].find('\t')));
    EXPECT_EQ(lines[1].substr(lines[1].find('\t')), "\ty");
  }
}

TEST_F(VorlanCli, SmilesOptionsKeepOrderAndKekule) {
  fs::path in = writeInput("OCC\nc1ccccc1\n");
  EXPECT_EQ(run("smiles --no-canonical '" + in.string() + "'").out, "OCC\t\nc1ccccc1\t\n");
  RunResult kekule = run("smiles --kekule '" + in.string() + "'");
  std::vector<std::string> lines = kekule.lines();
  ASSERT_EQ(lines.size(), 2u);
  // A lower-case c is an aromatic carbon in SMILES. The Kekulé form of benzene has none and writes
  // its double bonds as '=', which the next check looks for.
  EXPECT_EQ(lines[1].find_first_of("c"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find('='), std::string::npos) << lines[1];
}

TEST_F(VorlanCli, SmilesLengthLimit) {
  fs::path in = writeInput("CCO a\nCCCO b\n");
  // The limit is inclusive and covers the SMILES alone: CCO has 3 bytes and passes, although its
  // whole line has 5, while CCCO has 4 and fails.
  RunResult r = run("smiles --no-canonical --max-smiles-bytes 3 '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "CCO\ta");
  EXPECT_EQ(lines[1],
            "ERROR: SMILES of 4 bytes is longer than the limit of 3 bytes (--max-smiles-bytes)\tb");
}

TEST_F(VorlanCli, FormulaWithNetCharge) {
  fs::path in = writeInput(
      "CC(=O)Oc1ccccc1C(=O)O aspirin\nCC(=O)[O-] acetate\nC[N+](C)(C)C.C[N+](C)(C)C\n"
      "Cl hydrogen chloride\n[2H]O[2H]\n");
  RunResult r = run("formula '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  // The charge is that of the whole record: two C4H12N+ ions add up to C8H24N2+2, while a single
  // charge is a bare sign, as in C2H3O2-. Without carbon the elements are in alphabetical order,
  // hence ClH, and deuterium is counted as H.
  EXPECT_EQ(r.out,
            "C9H8O4\taspirin\nC2H3O2-\tacetate\nC8H24N2+2\t\nClH\thydrogen chloride\nH2O\t\n");
}

TEST_F(VorlanCli, InchiAndInchiKeyWithOptions) {
  fs::path in = writeInput("CC(=O)Oc1ccccc1C(=O)O aspirin\n");
  const std::string file = " '" + in.string() + "'";
  EXPECT_EQ(run("inchi" + file).out,
            "InChI=1S/C9H8O4/c1-6(10)13-8-5-3-2-4-7(8)9(11)12/h2-5H,1H3,(H,11,12)\taspirin\n");
  EXPECT_EQ(run("inchikey" + file).out, "BSYNRYMUTXBXSQ-UHFFFAOYSA-N\taspirin\n");
  // Non-standard options give the non-standard InChI ("1/", fixed-H layer).
  std::string fixedH = run("inchi --options 'FixedH RecMet SNon'" + file).out;
  EXPECT_EQ(fixedH.rfind("InChI=1/C9H8O4/", 0), 0u) << fixedH;
  // The standard InChI above shares the acid hydrogen between atoms 11 and 12, written (H,11,12).
  // The fixed-H layer puts it on atom 11.
  EXPECT_NE(fixedH.find("/f/h11H"), std::string::npos) << fixedH;
}

// Every awkward line gets its own output line and the record after it is not lost.
TEST_F(VorlanCli, BadLinesNeverLoseTheNextRecord) {
  // Seven awkward lines are each followed by this good record. Output lines with even indexes
  // therefore belong to the awkward lines, and those with odd indexes must all be the same.
  const std::string good = "CCO next\n";
  std::string content;
  content += "\n" + good;                                   // empty line
  content += "   \t \n" + good;                            // blank line
  content += "# a comment\ttab\n" + good;                  // comment line
  content += "C\xff\xfe\x80O bad-bytes\n" + good;          // bytes that are not UTF-8
  // The length is passed because a string built from the literal alone would stop at the NUL. The
  // seven bytes are C, NUL, C, space, n, u and l.
  content += std::string("C\0C nul", 7) + "\n" + good;     // a NUL byte
  content += std::string(10 * 1024 * 1024, 'C') + "X huge\n" + good;  // a 10 MB line
  content += "C(\n" + good;
  fs::path in = writeInput(content);
  // Worker threads compute records out of order; the output must not notice.
  for (const char *threads : {"", "--threads 3 "}) {
    SCOPED_TRACE(threads);
    RunResult r = run(std::string("smiles --no-canonical ") + threads + "'" + in.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(r.err, "");  // failures are reported in their lines, not repeated on stderr
    std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "\t");
    EXPECT_EQ(lines[2], "\t");
    // A comment line has an empty result and the whole line as its identifier, its own tab
    // included, so this output line holds two tabs.
    EXPECT_EQ(lines[4], "\t# a comment\ttab");
    for (std::size_t i = 1; i < lines.size(); i += 2) EXPECT_EQ(lines[i], "CCO\tnext") << i;
    // These are the bad bytes, the NUL, the 10 MB line and the open parenthesis, in that order.
    // The empty, blank and comment lines at 0, 2 and 4 are not failures.
    for (std::size_t i : {6u, 8u, 10u, 12u}) {
      const std::string &l = lines[i];
      SCOPED_TRACE(l.substr(0, 300));
      EXPECT_EQ(l.rfind("ERROR: ", 0), 0u);
      // The bound keeps the message from carrying the 10 MB input along with it.
      EXPECT_LE(l.size(), 1200u);
      // The message is one field: printable ASCII only, the tab before the identifier alone.
      std::string message = l.substr(0, l.rfind('\t'));
      // With unsigned char a byte such as 0xff is printed as 255 when the check fails, not as a
      // negative number.
      for (unsigned char c : message) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
    }
    EXPECT_EQ(lines[6].substr(lines[6].rfind('\t')), "\tbad-bytes");
    // C is at position 0, so the first byte that is not valid, 0xff, is at position 1.
    EXPECT_NE(lines[6].find("position 1"), std::string::npos);
    EXPECT_EQ(lines[8].substr(lines[8].rfind('\t')), "\tnul");
    EXPECT_EQ(lines[10].substr(lines[10].rfind('\t')), "\thuge");
  }
}

TEST_F(VorlanCli, MatchAndReactPerRecord) {
  fs::path in = writeInput("OC(=O)CC(=O)O malonic\nc1ccccc1 benzene\nC1CC bad\n");
  // Malonic acid has two acid groups, hence the count 2. A molecule without a match gives 0 here,
  // but an empty field with --atoms, where atoms are listed instead of counted.
  RunResult m = run("match 'C(=O)[OH]' '" + in.string() + "'");
  ASSERT_EQ(m.status, 0) << m.err;
  std::vector<std::string> lines = m.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "2\tmalonic");
  EXPECT_EQ(lines[1], "0\tbenzene");
  EXPECT_EQ(lines[2].rfind("ERROR: ", 0), 0u);
  RunResult atoms = run("match --atoms 'C(=O)[OH]' '" + in.string() + "'");
  EXPECT_EQ(atoms.lines().at(1), "\tbenzene");
  RunResult r = run("react '[C:1](=[O:2])[OH:3]>>[C:1](=[O:2])[O-:3]' '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  lines = r.lines();
  ASSERT_EQ(lines.size(), 3u);
  // The pattern fits malonic acid in two places. Only the presence of a carboxylate is checked, so
  // the way product sets are written stays open.
  EXPECT_NE(lines[0].find("[O-]"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "\tbenzene");  // no match: no product set
  EXPECT_EQ(run("match '[C' '" + in.string() + "'").status, 2);  // a bad pattern is a usage error
}

// The three step subcommands: cleanup first (unless --no-cleanup), one step, canonical
// SMILES; a molecule left without atoms is an empty field, a bad record an ERROR line.
TEST_F(VorlanCli, ChargeAndFragmentSteps) {
  fs::path in = writeInput(
      "CC(=O)O[Na] covalent\n[Na+].[Cl-] salt\nCO.OS(=O)(=O)O mix\nC1CC bad\nC[NH+](C)C\n");
  // The lines are compared whole and hold one entry for each of the five input records, in input
  // order.
  struct Case {
    std::string args;
    std::vector<std::string> lines;
  };
  // The position is that of the ring digit: in C1CC the C is at 0 and the 1 at 1. Every subcommand
  // in the table must report this record in the same words.
  const std::string bad = "ERROR: SMILES Parse Error: unclosed ring closure 1 at position 1 for input: 'C1CC'";
  // The last record is a cation with a hydrogen, so uncharge gives CN(C)C, while the fragment
  // steps leave its charge alone. With --neutralize-all-anions chloride becomes Cl beside a sodium
  // that stays charged. In "salt" and "mix" both parts are on the removal list, as --no-leave-last
  // shows, and by default the last one is kept. Sulfuric acid beats methanol by 7 atoms to 6,
  // hydrogens included, but --prefer-organic picks methanol, the one with carbon.
  const std::vector<Case> cases = {
      // The cleanup breaks the sodium-oxygen bond; the sodium balances the carboxylate.
      {"uncharge", {"[Na+].CC([O-])=O\tcovalent", "[Na+].[Cl-]\tsalt", "CO.O=S(=O)(O)O\tmix", bad + "\tbad", "CN(C)C\t"}},
      {"uncharge --neutralize-all-anions --no-cleanup",
       {"CC(=O)O[Na]\tcovalent", "[Na+].Cl\tsalt", "CO.O=S(=O)(O)O\tmix", bad + "\tbad", "CN(C)C\t"}},
      {"remove-fragments", {"CC([O-])=O\tcovalent", "[Na+]\tsalt", "CO\tmix", bad + "\tbad", "C[NH+](C)C\t"}},
      {"remove-fragments --no-leave-last", {"\tcovalent", "\tsalt", "\tmix", bad + "\tbad", "C[NH+](C)C\t"}},
      {"remove-fragments --skip-if-all-match",
       {"[Na+].CC([O-])=O\tcovalent", "[Na+].[Cl-]\tsalt", "CO.O=S(=O)(O)O\tmix", bad + "\tbad", "C[NH+](C)C\t"}},
      {"largest-fragment", {"CC([O-])=O\tcovalent", "[Cl-]\tsalt", "O=S(=O)(O)O\tmix", bad + "\tbad", "C[NH+](C)C\t"}},
      {"largest-fragment --prefer-organic --threads 2", {"CC([O-])=O\tcovalent", "[Cl-]\tsalt", "CO\tmix", bad + "\tbad", "C[NH+](C)C\t"}},
      {"largest-fragment --no-atom-count --heavy-atoms-only",
       {"CC([O-])=O\tcovalent", "[Cl-]\tsalt", "O=S(=O)(O)O\tmix", bad + "\tbad", "C[NH+](C)C\t"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = run(c.args + " '" + in.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines(), c.lines);
  }
}

TEST_F(VorlanCli, StepsExplainTheCleanupAndTheStep) {
  fs::path in = writeInput("CC(=O)O[Na] covalent\nCCO\n");
  // Without --neutralize-all-anions the acetate would stay charged to balance the sodium, and the
  // step would have nothing to explain. The messages of the cleanup come before those of the step,
  // joined by "; ".
  RunResult r = run("uncharge --explain --neutralize-all-anions '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(), (std::vector<std::string>{
                           "[Na+].CC(=O)O\tcovalent\tRemoved covalent bond between Na and O; Removed negative charge.",
                           "CCO\t\t"}));
  r = run("largest-fragment --explain '" + in.string() + "'");
  // The number in parentheses is the atom count with hydrogens: acetate has two carbons, two
  // oxygens and three hydrogens, which makes 7.
  EXPECT_EQ(r.lines().at(0), "CC([O-])=O\tcovalent\tRemoved covalent bond between Na and O; "
                             "New largest fragment: CC([O-])=O (7)");
  r = run("remove-fragments --explain --skip-if-all-match '" + in.string() + "'");
  // The fragments are listed as removed although the molecule is given back. What comes back is
  // the molecule after the cleanup, with the sodium already apart, not the input as drawn.
  EXPECT_EQ(r.lines().at(0), "[Na+].CC([O-])=O\tcovalent\tRemoved covalent bond between Na and O; "
                             "Removed fragment: sodium; Removed fragment: acetate/acetic acid; "
                             "All fragments matched; original molecule returned.");
}

TEST_F(VorlanCli, FragmentFileIsCheckedBeforeAnyOutput) {
  fs::path in = writeInput("O.CCO\n");
  // A fragment file holds a name, a tab and a SMARTS pattern on each line, and lines starting with
  // // are skipped.
  fs::path water = writeInput("// water only\nwater\t[#8]\n", "water.txt");
  RunResult r = run("remove-fragments --fragment-file '" + water.string() + "' '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"CCO\t"}));
  // The three files fail in different ways: one does not exist, one has a pattern that does not
  // parse, and one has a name without a pattern. All the files are written before the first run,
  // when the list is built.
  for (const std::string &file : {(d_dir / "missing.txt").string(),
                                  writeInput("sodium\t[Na\n", "bad.txt").string(),
                                  writeInput("sulfate\n", "nosmarts.txt").string()}) {
    SCOPED_TRACE(file);
    r = run("remove-fragments --fragment-file '" + file + "' '" + in.string() + "'");
    EXPECT_EQ(r.status, 2);
    // The input itself is good, so any output here would mean that records were processed before
    // the fragment file was read.
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  }
}

TEST_F(VorlanCli, UsageErrorsAndUnreadableFiles) {
  struct Case {
    std::string args;
    int status;
    std::string errorMentions;
  };
  // Status 2 stands for a wrong command line and 1 for an input that cannot be read, be it a
  // missing file or a directory. Neither a.smi nor b.smi is created here, yet the status is 2: the
  // surplus argument is found before a file is opened.
  const std::vector<Case> cases = {
      {"", 2, ""},
      {"nosuchcommand", 2, "nosuchcommand"},
      {"smiles --no-such-option", 2, "--no-such-option"},
      {"smiles a.smi b.smi", 2, ""},
      {"smiles '" + (d_dir / "missing.smi").string() + "'", 1, "missing.smi"},
      {"smiles '" + d_dir.string() + "'", 1, d_dir.filename().string()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    // An empty errorMentions is found in any text, so for those cases this line checks nothing and
    // only status and output count.
    EXPECT_NE(r.err.find(c.errorMentions), std::string::npos) << r.err;
  }
  RunResult help = run("--help");
  EXPECT_EQ(help.status, 0);
  for (const char *word : {"smiles", "formula", "comment"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

TEST_F(VorlanCli, BundledExampleRuns) {
  RunResult r = run(std::string("smiles '") + VORLAN_EXAMPLES + "/molecules.smi'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(std::string(VORLAN_EXAMPLES) + "/molecules.smi");
  std::size_t inputLines = 0;
  // The expected count is taken from the example file, so records can be added there without a
  // change here. getline also counts a last line that has no newline.
  for (std::string l; std::getline(in, l);) ++inputLines;
  EXPECT_EQ(r.lines().size(), inputLines);
}

}  // namespace

TEST_F(VorlanCli, StandardizeWithExplanations) {
  // The eight lines cover a record that needs no explanation, three that are changed, two that
  // fail, an empty line and a comment. With --explain each of them ends in a third field, which is
  // empty when there is nothing to tell.
  fs::path in = writeInput(
      "[H]OC(=O)C acetic\nCC(=O)O[Na] salt\nCS(C)=O sulfoxide\nC1CC bad\n\n# note\n"
      "[O-]c1ccc(C(=O)O)cc1 proton\nC(C)(C)(C)(C)C five\n");
  for (const char *threads : {"", "--threads 3 "}) {
    SCOPED_TRACE(threads);
    RunResult r = run(std::string("standardize --explain ") + threads + "'" + in.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 8u) << r.out;
    EXPECT_EQ(lines[0], "CC(=O)O\tacetic\t");
    EXPECT_EQ(lines[1], "[Na+].CC([O-])=O\tsalt\tRemoved covalent bond between Na and O");
    EXPECT_EQ(lines[2], "C[S+](C)[O-]\tsulfoxide\tRule applied: Sulfoxide to -S+(O-)-");
    EXPECT_EQ(lines[3].rfind("ERROR: SMILES Parse Error", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "\t\t");
    EXPECT_EQ(lines[5], "\t# note\t");
    // The carboxylic acid is a stronger acid than the phenol, so the negative charge belongs on
    // the carboxylate. The proton moves and the net charge stays -1.
    EXPECT_EQ(lines[6], "[O-]C(=O)c1ccc(O)cc1\tproton\tMoved proton from -CO2H to phenol");
    // This SMILES is well formed and fails only because its first carbon has five neighbours, so
    // the message lacks the "SMILES Parse Error" prefix of the unclosed ring.
    EXPECT_EQ(lines[7], "ERROR: Explicit valence for atom # 0 C, 5, is greater than permitted\tfive\t");
  }
  RunResult plain = run("standardize '" + in.string() + "'");
  EXPECT_EQ(plain.lines()[1], "[Na+].CC([O-])=O\tsalt");
}

// A user's rule whose search never ends on a record (an odd ring sought in a square grid
// of carbons, which has every path but no odd ring) fails that record, naming the rule;
// the next record is standardized as usual.
TEST_F(VorlanCli, RuleSearchThatWouldNotEndFailsItsRecord) {
  const std::string grid = "C1C2C3C4C5CC6C75C44C53C22C1C1C22C35C54C74C6C6C74C45C33C52C1C1C52C33C54C74C6CC4C5C3C2C1";
  fs::path in = writeInput(grid + " grid\nCCO ethanol\n");
  // The opening [C:1]1, thirty C and the closing 1 ask for a ring of 31 atoms. The rings of a
  // square grid have an even number of atoms, so the pattern cannot match and the search would
  // have to try every path.
  fs::path params = writeInput(R"({"normalizationData": [{"name": "odd ring", "smarts": "[C:1]1)" +
                                   std::string(30, 'C') + R"(1>>[N:1]"}]})",
                               "p.json");
  RunResult r = run("standardize --params '" + params.string() + "' '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines().size(), 2u);
  // The limit counts search steps and not time, so the same record fails with the same text on a
  // slow and on a fast machine. The run as a whole still ends with status 0.
  EXPECT_EQ(r.lines()[0],
            "ERROR: normalization rule 'odd ring': Substructure search gave up after 50000000 steps "
            "(the limit SubstructMatchParameters::maxSearchSteps)\tgrid");
  EXPECT_EQ(r.lines()[1], "CCO\tethanol");
}

TEST_F(VorlanCli, StandardizeRuleSources) {
  fs::path in = writeInput("CN(=O)=O nitro\nCc1cc[nH]c1 pyrrole\n");
  // Taking the hydrogen from the nitrogen of pyrrole leaves an aromatic five-membered ring that
  // has no Kekulé form, so the product of this rule cannot pass sanitization.
  fs::path rules = writeInput("// one rule\nlose NH\t[nH:1]>>[nH0:1]\n", "rules.txt");
  RunResult r = run("standardize --normalizations '" + rules.string() + "' '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines().size(), 2u);
  // The message gives the name as loseNH, without the space that it has in the rule file.
  EXPECT_EQ(r.lines()[1],
            "ERROR: normalization rule 'loseNH' made a structure that fails sanitization\tpyrrole");

  // The rule turns a carbon into the same carbon, so it can match again after it has been applied.
  // With 0 restarts allowed normalization stops at once and says so. The charged nitro group in
  // the result is not its doing, since the rule touches carbon only.
  fs::path params = writeInput(
      R"({"maxRestarts": 0, "normalizationData": [{"name": "n", "smarts": "[C:1]>>[C:1]"}]})", "p.json");
  r = run("standardize --explain --params '" + params.string() + "' '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines()[0], "C[N+]([O-])=O\tnitro\tGave up normalization after 0 restarts.");

  // Sources are checked before any output: each of these is a usage error naming its cause.
  fs::path split = writeInput("split\t[C:1][O:2]>>[C:1].[O:2]\n", "split.txt");
  fs::path broken = writeInput("broken\t[C:1>>[C:1]\n", "broken.txt");
  fs::path badJson = writeInput("{\"maxRestarts\": ", "bad.json");
  // Each pair holds the arguments and a text that standard error must contain. The causes are
  // missing files, a rule with two products, a reaction that does not parse, a JSON text cut off
  // in the middle and a negative number of restarts.
  const std::pair<std::string, std::string> usage[] = {
      {"--normalizations '" + (d_dir / "none.txt").string() + "'", "none.txt"},
      {"--normalizations '" + split.string() + "'", "rule 'split'"},
      {"--normalizations '" + broken.string() + "'", "Failed parsing reaction SMARTS"},
      {"--acidbase '" + (d_dir / "none.txt").string() + "'", "Bad input file"},
      {"--params '" + badJson.string() + "'", "bad.json"},
      {"--params '" + (d_dir / "none.json").string() + "'", "none.json"},
      {"--max-restarts -1", "max-restarts"},
  };
  for (const auto &[args, named] : usage) {
    SCOPED_TRACE(args);
    r = run("standardize " + args + " '" + in.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
  }
}

TEST_F(VorlanCli, ValidateMessagesAndAtomLists) {
  fs::path in = writeInput("CCO.[Na+] salt\nCCO plain\nC(C)(C)(C)(C)C.[Na+] five\nc1ccccc1Cl ring\n");
  RunResult r = run("validate '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 4u);
  // The fragment messages come before the charge message, and the +1 is the charge of the one
  // sodium ion.
  EXPECT_EQ(lines[0],
            "INFO: [FragmentValidation] sodium is present | INFO: [FragmentValidation] ethanol is present | "
            "INFO: [NeutralValidation] Not an overall neutral system (+1)\tsalt");
  // Ethanol was reported in the first record, where it stood beside sodium. Here it is the whole
  // molecule and gives no message.
  EXPECT_EQ(lines[1], "\tplain");
  EXPECT_EQ(lines[2].rfind("ERROR: Explicit valence", 0), 0u) << lines[2];

  r = run("validate --valence --allowed C,N,O --disallowed '[Cl,Br]' '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  lines = r.lines();
  // With --valence the bad carbon becomes the first message and the other checks still run.
  // Without it the same record was an ERROR line.
  EXPECT_EQ(lines[2],
            "INFO: [ValenceValidation] Explicit valence for atom # 0 C, 5, is greater than permitted | "
            "INFO: [FragmentValidation] sodium is present | INFO: [NeutralValidation] Not an overall neutral system (+1) | "
            "INFO: [AllowedAtomsValidation] Atom Na is not in allowedAtoms list\tfive");
  // Both lists report the chlorine, since each is checked on its own. The aromatic ring carbons
  // give no message, so the item C covers them too.
  EXPECT_EQ(lines[3],
            "INFO: [AllowedAtomsValidation] Atom Cl is not in allowedAtoms list | "
            "INFO: [DisallowedAtomsValidation] Atom Cl is in disallowedAtoms list\tring");
  EXPECT_EQ(run("validate --allowed C,Qq '" + in.string() + "'").status, 2);
}

TEST_F(VorlanCli, TautomersAndCanonicalTautomerPerRecord) {
  fs::path in = writeInput("CC(C)=O acetone\nC1CC bad\n\n# note\nOc1ccccn1 hp\n[Na]OC(=O)CC(C)=O salt\n");
  for (const char *threads : {"", "--threads 3 "}) {
    SCOPED_TRACE(threads);
    RunResult r = run(std::string("tautomers --status ") + threads + "'" + in.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 6u) << r.out;
    // The tautomers share one field, separated by spaces, so that the identifier and the status
    // keep their places behind it.
    EXPECT_EQ(lines[0], "C=C(C)O CC(C)=O\tacetone\tcompleted");
    EXPECT_EQ(lines[1].rfind("ERROR: SMILES Parse Error", 0), 0u) << lines[1];
    // A failed record has an empty status field, hence the tab at the end. The five characters
    // compared are tab, b, a, d and tab.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "\tbad\t");
    EXPECT_EQ(lines[2], "\t\t");
    EXPECT_EQ(lines[3], "\t# note\t");
    EXPECT_EQ(lines[4], "O=C1CC=CC=N1 O=c1cccc[nH]1 Oc1ccccn1\thp\tcompleted");
    // The cleanup disconnects the sodium first.
    EXPECT_EQ(lines[5].rfind("[Na+].C=C(O)C=C([O-])O ", 0), 0u) << lines[5];
    // Records that complete and records that fail to parse leave standard error empty; only an
    // enumeration that stops early is reported there, as the test of the limits shows.
    EXPECT_EQ(r.err, "");

    r = run(std::string("canonical-tautomer ") + threads + "'" + in.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    lines = r.lines();
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "CC(C)=O\tacetone");
    // The input was drawn as the hydroxy form, Oc1ccccn1. The canonical tautomer is the pyridone,
    // the second entry in the list checked above.
    EXPECT_EQ(lines[4], "O=c1cccc[nH]1\thp");
    EXPECT_EQ(lines[5], "[Na+].CC(=O)CC([O-])=O\tsalt");
  }
  // Without the cleanup the sodium stays bound.
  RunResult raw = run("canonical-tautomer --no-cleanup '" + in.string() + "'");
  ASSERT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(raw.lines()[5], "CC(=O)CC(=O)O[Na]\tsalt");
}

// tautomer-key: one key for both drawings of a tautomer pair, the representative in input
// order with --structure, the regions with --explain (after the cleanup's lines), bad
// records as ERROR lines.
TEST_F(VorlanCli, TautomerKeyPerRecord) {
  fs::path in = writeInput("CC(C)=O acetone\nC1CC bad\n\n# note\nOC(C)=C enol\nOc1ccccn1 hp\n"
                           "[Na]OC(=O)CC(C)=O salt\nC(C)(C)(C)(C)C five\n");
  for (const char *threads : {"", "--threads 3 "}) {
    SCOPED_TRACE(threads);
    RunResult r = run(std::string("tautomer-key ") + threads + "'" + in.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 8u) << r.out;
    EXPECT_EQ(lines[0], "CC(C)=O\tacetone");
    EXPECT_EQ(lines[1].rfind("ERROR: SMILES Parse Error", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "\t");
    EXPECT_EQ(lines[3], "\t# note");
    // The enol must get the same key as acetone in the first record, although its drawing has
    // other bonds and another atom order.
    EXPECT_EQ(lines[4], "CC(C)=O\tenol");
    EXPECT_EQ(lines[5], "O=c1cccc[nH]1\thp");
    EXPECT_EQ(lines[6], "[Na+].CC(=O)CC([O-])=O\tsalt");
    EXPECT_EQ(lines[7], "ERROR: Explicit valence for atom # 0 C, 5, is greater than permitted\tfive");
    EXPECT_EQ(r.err, "");
  }
  RunResult r = run("tautomer-key --structure --explain '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 8u) << r.out;
  // The atoms are numbered as in the input, and the count covers the hydrogens that can move
  // within the region. In CC(C)=O the two methyl groups give 3 + 3 = 6. In the enol OC(C)=C the
  // oxygen has 1, the methyl group 3 and the CH2 group 2, again 6.
  EXPECT_EQ(lines[0], "CC(C)=O\tacetone\tTautomer region: C0 C2 O3: 6 H");
  EXPECT_EQ(lines[4], "O=C(C)C\tenol\tTautomer region: O0 C2 C3: 6 H");
  // The numbers still count the sodium as atom 0 after its bond is broken. The region has the 2
  // hydrogens of C4 and the 3 of C6, and the charged O1 is not part of it.
  EXPECT_EQ(lines[6], "[Na+].[O-]C(=O)CC(C)=O\tsalt\tRemoved covalent bond between Na and O; "
                      "Tautomer region: O3 C4 C6 O7: 5 H");
  // Without the cleanup the sodium stays bound.
  r = run("tautomer-key --no-cleanup '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines()[6], "CC(=O)CC(=O)O[Na]\tsalt");
}

// Limits and the time budget stop a record early: its status says why, and standard error
// names it by line and identifier.
TEST_F(VorlanCli, TautomerLimitsAndTimeBudget) {
  // The 25 amide units give the chain far more tautomers than any limit below allows, so its
  // enumeration has to stop early in every case.
  std::string chain = "C";
  for (int i = 0; i < 25; ++i) chain += "C(=O)NC";
  fs::path in = writeInput("CC(C)=O acetone\n" + chain + "C(=O)O chain\n");
  // An empty acetone status means that the first record is not checked.
  struct Case {
    std::string args, acetone, chainStatus;
  };
  // In the last case a budget of 0 means no time limit, not one that is used up at once: acetone
  // completes, and the chain stops at 40 tautomers.
  const Case cases[] = {
      {"--max-tautomers 1", "max tautomers reached", "max tautomers reached"},
      {"--max-transforms 0", "max transforms reached", "max transforms reached"},
      {"--time-budget-ms 1", "", "time budget"},  // acetone may or may not finish in 1 ms
      {"--time-budget-ms 0 --max-tautomers 40", "completed", "max tautomers reached"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = run("canonical-tautomer --status " + c.args + " '" + in.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 2u) << r.out;
    if (!c.acetone.empty()) {
      EXPECT_EQ(lines[0], "CC(C)=O\tacetone\t" + c.acetone);
    }
    EXPECT_EQ(lines[1].substr(lines[1].find('\t')), "\tchain\t" + c.chainStatus);
    // A record that stops early still has its result line and leaves the exit status at 0. The
    // message on standard error gives the subcommand, the input line, the identifier and the same
    // reason as the status field.
    EXPECT_NE(r.err.find("vorlan canonical-tautomer: line 2 (chain): tautomer enumeration stopped early: " +
                         c.chainStatus + "\n"),
              std::string::npos)
        << r.err;
    if (!c.acetone.empty()) {
      EXPECT_EQ(r.err.find("line 1 (acetone)") != std::string::npos, c.acetone != "completed") << r.err;
    }
  }
}

TEST_F(VorlanCli, TautomerParameterDocument) {
  fs::path in = writeInput("CC(C)=O a\n");
  fs::path params = writeInput(
      R"({"maxTautomers": 1, "tautomerTransformData": [{"name": "keto f", "smarts": "[CX4!H0]-[C]=[O]", "bonds": "", "charges": ""}]})",
      "p.json");
  RunResult r = run("tautomers --status --params '" + params.string() + "' '" + in.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  // With a maximum of 1 only the input structure itself is listed, and the status tells this apart
  // from a molecule that has no other tautomer.
  EXPECT_EQ(r.out, "CC(C)=O\ta\tmax tautomers reached\n");
  // The limit options override the document.
  r = run("tautomers --status --max-tautomers 5 --params '" + params.string() + "' '" + in.string() + "'");
  EXPECT_EQ(r.out, "C=C(C)O CC(C)=O\ta\tcompleted\n");

  fs::path bad = writeInput(
      R"({"tautomerTransformData": [{"name": "bad", "smarts": "[C", "bonds": "", "charges": ""}]})", "bad.json");
  fs::path badRules = writeInput("bad\t[C\n", "rules.txt");
  fs::path badFile = writeInput("{\"tautomerTransforms\": \"" + badRules.string() + "\"}", "file.json");
  // The same broken pattern is given once inside the document and once in a rule file that the
  // document names. Both ways must end as a usage error with the same message.
  for (const fs::path &p : {bad, badFile}) {
    for (const char *cmd : {"tautomers", "canonical-tautomer --no-cleanup"}) {
      r = run(std::string(cmd) + " --params '" + p.string() + "' '" + in.string() + "'");
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find("cannot parse tautomer SMARTS: [C"), std::string::npos) << r.err;
    }
  }
  EXPECT_EQ(run("tautomers --max-tautomers -1 '" + in.string() + "'").status, 2);
}

TEST_F(VorlanCli, ParentKinds) {
  fs::path in = writeInput("[O-]C(=O)C[C@H](N)c1cccc[nH+]1.[Na+].[2H]O[2H] d\nOc1ccccn1 pyridone\nC1CC bad\n");
  // The record combines a charged amino acid with a stereocentre, a sodium ion and heavy water, so
  // that each kind has something to remove. The charge parent also drops the smaller fragments.
  // The isotope parent turns [2H]O[2H] into O, and the stereo parent loses only the @@ mark. The
  // tautomer parent keeps all of these, while the super parent combines the removals.
  const std::pair<const char *, const char *> kinds[] = {
      {"fragment", "N[C@@H](CC([O-])=O)c1cccc[nH+]1"},
      {"charge", "N[C@@H](CC(=O)O)c1ccccn1"},
      {"isotope", "O.[Na+].N[C@@H](CC([O-])=O)c1cccc[nH+]1"},
      {"stereo", "[Na+].[2H]O[2H].NC(CC([O-])=O)c1cccc[nH+]1"},
      {"tautomer", "[Na+].[2H]O[2H].N[C@@H](CC([O-])=O)c1cccc[nH+]1"},
      {"super", "NC(CC(=O)O)c1ccccn1"},
  };
  for (const auto &[kind, expected] : kinds) {
    SCOPED_TRACE(kind);
    RunResult r = run(std::string("parent --kind ") + kind + " '" + in.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(expected) + "\td");
    EXPECT_EQ(lines[2].rfind("ERROR: SMILES Parse Error", 0), 0u);
  }
  RunResult r = run("parent --kind super --status --time-budget-ms 0 '" + in.string() + "'");
  EXPECT_EQ(r.lines()[1], "O=c1cccc[nH]1\tpyridone\tcompleted");
  r = run("parent --kind stereo --skip-standardize '" + in.string() + "'");
  // This is the same result as with standardization, which finds nothing to change in this record.
  EXPECT_EQ(r.lines()[0], "[Na+].[2H]O[2H].NC(CC([O-])=O)c1cccc[nH+]1\td");
  r = run("parent --kind bogus '" + in.string() + "'");
  EXPECT_EQ(r.status, 2);
  // The message for an unknown kind has to list all six valid ones.
  for (const char *kind : {"fragment", "charge", "isotope", "stereo", "tautomer", "super"})
    EXPECT_NE(r.err.find(kind), std::string::npos) << r.err;
}

// --jobs counts as the batch forms do; every count gives the output of one job, byte for
// byte, failing records and explanations included.
TEST_F(VorlanCli, JobsGiveTheOutputOfOneJob) {
  std::string text;
  const char *records[] = {"[H]OC(=O)C", "CC(=O)O[Na]", "C1CC", "Oc1ccccn1", "C(C)(C)(C)(C)C", "CS(C)=O", "# note", ""};
  // The eight texts repeat through 300 lines, so failing records turn up all along the input and
  // not only at its ends. The numbered identifiers r0 to r299 make a swapped pair of lines visible
  // in the comparison.
  for (int i = 0; i < 300; ++i) text += std::string(records[i % 8]) + " r" + std::to_string(i) + "\n";
  fs::path in = writeInput(text);
  // The time budget is switched off because a limit in milliseconds could stop a record in one run
  // and not in another.
  for (const char *cmd : {"standardize --explain", "parent --kind super --status --time-budget-ms 0"}) {
    SCOPED_TRACE(cmd);
    const RunResult one = run(std::string(cmd) + " '" + in.string() + "'");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.lines().size(), 300u);
    for (const char *jobs : {"--jobs 0", "--jobs -1", "--jobs 3", "--threads 2"}) {
      const RunResult many = run(std::string(cmd) + " " + jobs + " '" + in.string() + "'");
      EXPECT_EQ(many.status, 0) << jobs;
      EXPECT_EQ(many.out, one.out) << jobs;
    }
  }
}
