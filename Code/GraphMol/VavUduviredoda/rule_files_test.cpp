// What every rule text loader must do alike: load the shipped rule files as the built-in
// tables, read lines of any length, read CR LF files like LF files, and refuse file
// names that are not regular files.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>

#include "GraphMol/ChemReactions/ReactionParser.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogParams.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogParams.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogParams.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogParams.h"
#include "GraphMol/VavUduviredoda/internal/TestSupport.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

using namespace Vorlan;
using namespace Vorlan::VavUduviredoda;
using namespace Vorlan::VavUduviredoda::test_support;

namespace {

using Signatures = std::vector<std::string>;

// A rule's name (spaces dropped, as three of the text formats drop them) and structure.
std::string signature(std::string name, const std::string &structure) {
  // The tab marks where the name ends, which lets a test check a whole name by comparing a prefix.
  // For example "a b" with structure "X" gives "ab", a tab and "X".
  std::erase(name, ' ');
  return name + "\t" + structure;
}

std::string nameOf(const TzProps &p) { return p.getProp<std::string>(common_properties::_Name); }

// Each of these four structs wraps one rule loader behind the same static members, which the typed
// tests reach through TypeParam. A new loader needs all of them, or the suite does not compile.
// Rules are compared as strings because the loaded objects are separate instances even when they
// say the same thing.
struct TransformRules {
  static constexpr const char *file = "normalizations.txt";
  static Signatures sigs(const std::vector<std::shared_ptr<ChemicalReaction>> &rules) {
    Signatures s;
    for (const auto &r : rules) s.push_back(signature(nameOf(*r), ChemicalReactionToRxnSmarts(*r)));
    return s;
  }
  static Signatures fromFile(const std::string &path) { return sigs(readTransformations(path)); }
  // The tests count on -1 reading the stream to its end.
  static Signatures fromStream(std::istream &in) { return sigs(readTransformations(in, -1)); }
  // The params object is a temporary that lives until the end of this expression. The rules are
  // turned into strings within that time, so nothing returned refers to it.
  static Signatures builtIn() { return sigs(TransformCatalogParams("").getTransformations()); }
  // This goes through the constructor of the catalog params instead of the free reader, so the
  // tests cover both ways in.
  static std::size_t paramsCount(const std::string &path) {
    return TransformCatalogParams(path).getNumTransformations();
  }
  static std::string line(const std::string &name) { return name + "\t[C:1]=[O:2]>>[C:1][O:2]"; }
};

struct AcidBaseRules {
  static constexpr const char *file = "acid_base_pairs.txt";
  static Signatures sigs(const std::vector<AcidBasePair> &pairs) {
    Signatures s;
    // The name is read from the acid, but both structures go into the signature, so a difference
    // in the base alone still shows.
    for (const auto &[acid, base] : pairs)
      s.push_back(signature(nameOf(*acid), MolToSmarts(*acid) + "\t" + MolToSmarts(*base)));
    return s;
  }
  static Signatures fromFile(const std::string &path) { return sigs(readPairs(path)); }
  static Signatures fromStream(std::istream &in) { return sigs(readPairs(in, -1)); }
  static Signatures builtIn() { return sigs(AcidBaseCatalogParams("").getPairs()); }
  static std::size_t paramsCount(const std::string &path) {
    return AcidBaseCatalogParams(path).getNumPairs();
  }
  static std::string line(const std::string &name) { return name + "\tC[OH]\tC[O-]"; }
};

struct FragmentRules {
  static constexpr const char *file = "fragment_patterns.txt";
  static Signatures sigs(const std::vector<std::shared_ptr<ROMol>> &mols) {
    Signatures s;
    // Both the SMARTS text stored on the molecule and the query written back out are included. A
    // loader that kept the right text but built another query, or the reverse, would be caught.
    for (const auto &m : mols)
      s.push_back(signature(nameOf(*m),
                            m->getProp<std::string>(common_properties::_fragSMARTS) + "\t" +
                                MolToSmarts(*m)));
    return s;
  }
  static Signatures fromFile(const std::string &path) { return sigs(readFuncGroups(path)); }
  static Signatures fromStream(std::istream &in) { return sigs(readFuncGroups(in, -1)); }
  static Signatures builtIn() { return sigs(FragmentCatalogParams("").getFuncGroups()); }
  static std::size_t paramsCount(const std::string &path) {
    return FragmentCatalogParams(path).getNumFuncGroups();
  }
  static std::string line(const std::string &name) { return name + "\t[Na]"; }
};

struct TautomerRules {
  static constexpr const char *file = "tautomer_transforms.txt";
  // A tautomer rule is more than its query: the bond types and charges to set are held beside it,
  // so they join the signature. The comma after each number keeps lists such as 1,12 and 11,2
  // apart, and the tab separates bonds from charges even when one list is empty.
  static Signatures sigs(const std::vector<TautomerTransform> &rules) {
    Signatures s;
    for (const auto &r : rules) {
      std::string codes;
      for (auto b : r.bondTypes) codes += std::to_string(int(b)) + ",";
      codes += "\t";
      for (int c : r.charges) codes += std::to_string(c) + ",";
      s.push_back(signature(nameOf(*r.queryMol), MolToSmarts(*r.queryMol) + "\t" + codes));
    }
    return s;
  }
  static Signatures fromFile(const std::string &path) { return sigs(readTautomers(path)); }
  static Signatures fromStream(std::istream &in) { return sigs(readTautomers(in, -1)); }
  static Signatures builtIn() { return sigs(TautomerCatalogParams("").getTransforms()); }
  static std::size_t paramsCount(const std::string &path) {
    return TautomerCatalogParams(path).getTransforms().size();
  }
  // The query has three atoms and two bonds, and the columns after it match that: two bond symbols
  // and three charge symbols.
  static std::string line(const std::string &name) { return name + "\t[C!H0]-[C]=[O]\t=-\t0+-"; }
};

// The fixture holds no state. Each test body below is compiled and run once for each type in
// Loaders.
template <class T>
class RuleFiles : public ::testing::Test {};
using Loaders = ::testing::Types<TransformRules, AcidBaseRules, FragmentRules, TautomerRules>;
TYPED_TEST_SUITE(RuleFiles, Loaders);

// Each call reads from a fresh stream, so no position or end-of-file flag carries over between
// loads.
Signatures fromText(const std::function<Signatures(std::istream &)> &load, const std::string &text) {
  std::istringstream ss(text);
  return load(ss);
}

}  // namespace

// The rule files shipped with the project are the built-in tables written out.
TYPED_TEST(RuleFiles, ShippedFileLoadsTheBuiltInRules) {
  const std::string path = std::string(VORLAN_RULE_DATA) + "/" + TypeParam::file;
  const Signatures file = TypeParam::fromFile(path);
  // Two empty lists would compare equal, so the file must first be shown to have rules. The
  // comparison after it also covers their order.
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(file, TypeParam::builtIn());
  EXPECT_EQ(TypeParam::paramsCount(path), file.size());
}

// A line longer than any fixed buffer is read whole, and so is every line after it.
TYPED_TEST(RuleFiles, LinesOfAnyLength) {
  const std::string longName(3000, 'n');
  // The comment line is 602 characters long and the middle rule's name 3000. If a reader cut lines
  // into pieces, the tail of the comment would turn up as a line of its own, and the long rule
  // would be split or lose its end.
  const std::string text = "//" + std::string(600, 'c') + "\n" + TypeParam::line("first") + "\n" +
                           TypeParam::line(longName) + "\n" + TypeParam::line("last") + "\n";
  const Signatures rules = fromText(TypeParam::fromStream, text);
  ASSERT_EQ(rules.size(), 3u);
  // The one extra character is the tab, which proves that the name stops exactly where it should.
  EXPECT_EQ(rules[1].substr(0, longName.size() + 1), longName + "\t");
  EXPECT_EQ(rules[2].substr(0, 5), "last\t");

  // Through a file and the record built from it (the memo's builder) as well.
  ScratchDir dir;
  const std::string path = dir.write("long.txt", text);
  EXPECT_EQ(TypeParam::fromFile(path), rules);
  EXPECT_EQ(TypeParam::paramsCount(path), 3u);
}

// A rule file written on Windows loads the same rules as its LF twin.
TYPED_TEST(RuleFiles, CrLfLoadsLikeLf) {
  // The text has a comment, an empty line and a last line without a line end, the places where a
  // stray carriage return could pass for content. In the CR LF twin the empty line is a lone CR
  // once split at LF.
  const std::string lf = "// comment\n\n" + TypeParam::line("a") + "\n" + TypeParam::line("b") +
                         "\n" + TypeParam::line("c");
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const Signatures expected = fromText(TypeParam::fromStream, lf);
  // Without this check, a loader that read nothing from either text would pass.
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(fromText(TypeParam::fromStream, crlf), expected);
  // Closing the last line must not add a rule.
  EXPECT_EQ(fromText(TypeParam::fromStream, crlf + "\r\n"), expected);

  ScratchDir dir;
  EXPECT_EQ(TypeParam::fromFile(dir.write("crlf.txt", crlf)), expected);
  // The shipped file is copied with getline, which drops the LF, and each line is given a CR LF
  // ending. This puts every real rule through the CR LF path, not just the short samples.
  EXPECT_EQ(TypeParam::fromFile(dir.write("shipped.txt", [] {
              std::ifstream in(std::string(VORLAN_RULE_DATA) + "/" + TypeParam::file);
              std::string out, l;
              while (std::getline(in, l)) out += l + "\r\n";
              return out;
            }())),
            TypeParam::builtIn());
}

// Only regular files are read: a directory would read as empty and a FIFO would block.
TYPED_TEST(RuleFiles, NonRegularFilesAreRefused) {
  ScratchDir dir;
  const std::string fifo = dir.path("rules.fifo");
  // No process writes to this FIFO, so a plain open for reading would hang the test. The loader
  // has to look at the file type before it opens the file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A device file and a missing file are refused with the same message as the directory and the
  // FIFO, and the message must repeat the name as given.
  for (const std::string &name : {dir.dir(), fifo, std::string("/dev/null"), dir.path("missing")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(thrownMessage<BadFileException>([&] { TypeParam::fromFile(name); }),
              "Bad input file " + name);
    // The refusal must also come through the params constructor, with its type and text unchanged.
    EXPECT_EQ(thrownMessage<BadFileException>([&] { TypeParam::paramsCount(name); }),
              "Bad input file " + name);
  }
}
