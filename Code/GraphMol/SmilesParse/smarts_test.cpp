// SMARTS reading and writing: every rule pattern of the standardizer parses, writing and
// re-reading keeps the query, syntax errors are refused with a position.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/Substruct/internal/rule_patterns.h"
#include "TzGeneral/TzLog.h"

namespace Vorlan {
namespace {

using Queries::AtomPrim;
using Queries::Logic;

// The generic lambda takes each of the six lists in whatever container type it has, and
// emplace_back copies every view into a string the vector owns.
std::vector<std::string> rulePatterns() {
  std::vector<std::string> v;
  auto add = [&v](const auto &list) {
    for (std::string_view s : list) v.emplace_back(s);
  };
  add(RulePatterns::kFragmentPatterns);
  add(RulePatterns::kAcidBasePatterns);
  add(RulePatterns::kTautomerPatterns);
  add(RulePatterns::kMetalPatterns);
  add(RulePatterns::kUnchargerPatterns);
  add(RulePatterns::kScoringPatterns);
  return v;
}

// The cast is unchecked, so it holds only for molecules whose atoms really are QueryAtom objects,
// as expected from the SMARTS reader. On a plain Atom it would be undefined behaviour.
const QueryAtom &qatom(const RWMol &m, unsigned int i) {
  return static_cast<const QueryAtom &>(*m.getAtomWithIdx(i));
}

TEST(SmartsParse, EveryRulePatternParsesAndRoundTrips) {
  for (const std::string &s : rulePatterns()) {
    SCOPED_TRACE(s);
    auto m = SmartsToMol(s);
    ASSERT_TRUE(m);
    for (const Atom *a : m->atoms()) EXPECT_TRUE(a->hasQuery());
    // Written and read back, the query is the same: same text again, same trees.
    std::string once = MolToSmarts(*m);
    // The second text is compared with the first written one and not with the pattern itself,
    // because one query can be spelt in several ways: [+0] and [-0] give the same leaf in the rows
    // of the next test.
    auto again = SmartsToMol(once);
    ASSERT_TRUE(again) << once;
    EXPECT_EQ(MolToSmarts(*again), once);
    ASSERT_EQ(again->getNumAtoms(), m->getNumAtoms());
    ASSERT_EQ(again->getNumBonds(), m->getNumBonds());
  }
}

TEST(SmartsParse, PrimitivesBecomeTheRightLeaves) {
  struct Row {
    const char *smarts;
    AtomPrim prim;
    // Both ends of the range are inclusive. For Element the pair means something else: lo is the
    // atomic number and hi the aromatic flag, so [c] is 6, 1 and [Cl] is 17, 0.
    int lo, hi;
  };
  // The upper end expected where the text sets none, as in [h] and [x{2-}]. A missing lower end is
  // 0 instead: [v{-3}] becomes 0 to 3.
  const int open = 1 << 20;
  // Several rows would fall apart if read one letter at a time: [Rh], [Zn], [Hg] and [Xe] each
  // begin with a letter that is a primitive of its own. [H] alone is the element, while [H2]
  // counts hydrogens.
  const Row rows[] = {
      {"[H]", AtomPrim::AtomicNum, 1, 1},   {"[#7]", AtomPrim::AtomicNum, 7, 7},
      {"[c]", AtomPrim::Element, 6, 1},     {"[Cl]", AtomPrim::Element, 17, 0},
      {"[se]", AtomPrim::Element, 34, 1},   {"[as]", AtomPrim::Element, 33, 1},
      {"[D3]", AtomPrim::Degree, 3, 3},     {"[D]", AtomPrim::Degree, 1, 1},
      {"[X{2-4}]", AtomPrim::TotalDegree, 2, 4}, {"[H2]", AtomPrim::TotalHs, 2, 2},
      {"[h]", AtomPrim::ImplicitHs, 1, open}, {"[v{-3}]", AtomPrim::Valence, 0, 3},
      {"[R]", AtomPrim::InRing, 0, 0},      {"[R{0-2}]", AtomPrim::RingCount, 0, 2},
      {"[r6]", AtomPrim::RingSize, 6, 6},   {"[x{2-}]", AtomPrim::RingBonds, 2, open},
      {"[z{1-2}]", AtomPrim::HeteroNbrs, 1, 2}, {"[Z0]", AtomPrim::AliphaticHeteroNbrs, 0, 0},
      {"[+0]", AtomPrim::Charge, 0, 0},     {"[-0]", AtomPrim::Charge, 0, 0},
      {"[++]", AtomPrim::Charge, 2, 2},     {"[-3]", AtomPrim::Charge, -3, -3},
      {"[13]", AtomPrim::Isotope, 13, 13},  {"[Cs]", AtomPrim::Element, 55, 0},
      {"[Rh]", AtomPrim::Element, 45, 0},   {"[Zn]", AtomPrim::Element, 30, 0},
      {"[Hg]", AtomPrim::Element, 80, 0},   {"[Xe]", AtomPrim::Element, 54, 0},
      {"[^2]", AtomPrim::Hybridization, 2, 2},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.smarts);
    auto m = SmartsToMol(r.smarts);
    ASSERT_TRUE(m);
    const auto &q = qatom(*m, 0).getQuery();
    // One primitive must give a bare leaf and not an And with a single child; prim, lo and hi are
    // compared only once that holds.
    ASSERT_EQ(q.logic, Logic::Leaf);
    EXPECT_EQ(q.prim, r.prim);
    EXPECT_EQ(q.lo, r.lo);
    EXPECT_EQ(q.hi, r.hi);
  }
}

TEST(SmartsParse, OperatorsNestByPrecedence) {
  // ';' loosest, then ',', then '&' and the unwritten and.
  auto m = SmartsToMol("[N,O;+1H0]");
  ASSERT_TRUE(m);
  const auto &q = qatom(*m, 0).getQuery();
  ASSERT_EQ(q.logic, Logic::LowAnd);
  ASSERT_EQ(q.children.size(), 2u);
  // The split at ';' comes first, leaving N,O as one child and +1H0 as the other. In the second,
  // +1 and H0 stand side by side with no sign between them, which is the unwritten and.
  EXPECT_EQ(q.children[0].logic, Logic::Or);
  EXPECT_EQ(q.children[1].logic, Logic::And);

  auto neg = SmartsToMol("[!#1;!#6]");
  ASSERT_TRUE(neg);
  const auto &nq = qatom(*neg, 0).getQuery();
  ASSERT_EQ(nq.children.size(), 2u);
  // Negation is a flag on the node it applies to and adds no level to the tree, so the two
  // children are the negated primitives themselves.
  EXPECT_TRUE(nq.children[0].negated);
  EXPECT_TRUE(nq.children[1].negated);

  // A recursive query inside a recursive query.
  auto rec = SmartsToMol("[$([#6]-[$([#8]-[#1,#6])])]");
  ASSERT_TRUE(rec);
  const auto &rq = qatom(*rec, 0).getQuery();
  ASSERT_EQ(rq.prim, AtomPrim::Recursive);
  // The inner $(...) counts as one atom of the outer query, however many atoms it holds: here #6
  // is atom 0 and the nested recursion atom 1.
  ASSERT_EQ(rq.query->getNumAtoms(), 2u);
  const auto &inner = static_cast<const QueryAtom &>(*rq.query->getAtomWithIdx(1)).getQuery();
  EXPECT_EQ(inner.prim, AtomPrim::Recursive);
}

// Besides the query tree, the reader fills the ordinary Atom fields when the pattern pins a value.
// The text H0 gives a count of 0, and '*' names no element, so its atomic number is 0.
TEST(SmartsParse, PlainFieldsAndMapsCarryWhatTheTextFixes) {
  auto m = SmartsToMol("[NH0+:2]-[13CH3:7].[*-0:1]");
  ASSERT_TRUE(m);
  const Atom *n = m->getAtomWithIdx(0);
  EXPECT_EQ(n->getAtomicNum(), 7u);
  EXPECT_EQ(n->getFormalCharge(), 1);
  EXPECT_EQ(n->getNumExplicitHs(), 0u);
  EXPECT_EQ(n->getAtomMapNum(), 2);
  const Atom *c = m->getAtomWithIdx(1);
  EXPECT_EQ(c->getIsotope(), 13u);
  EXPECT_EQ(c->getNumExplicitHs(), 3u);
  EXPECT_EQ(c->getAtomMapNum(), 7);
  const Atom *any = m->getAtomWithIdx(2);
  EXPECT_EQ(any->getAtomicNum(), 0u);
  EXPECT_EQ(any->getAtomMapNum(), 1);
  // The dot before the third atom makes no bond, which leaves only the one written with '-'.
  EXPECT_EQ(m->getNumBonds(), 1u);
}

TEST(SmartsParse, BondsAndRingClosures) {
  auto m = SmartsToMol("C1=,:C-@C~C/C\\C1");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getNumAtoms(), 6u);
  // Six atoms in a row give five bonds, and the digit 1 adds the sixth between atoms 0 and 5.
  EXPECT_EQ(m->getNumBonds(), 6u);
  const Bond *closure = m->getBondBetweenAtoms(0, 5);
  ASSERT_TRUE(closure);
  // Neither end of the closure carries a symbol, so it gets the default bond of SMARTS, single or
  // aromatic.
  EXPECT_EQ(static_cast<const QueryBond *>(closure)->getQuery().prim, Queries::BondPrim::SingleOrAromatic);
  const auto &ringBond = static_cast<const QueryBond *>(m->getBondBetweenAtoms(1, 2))->getQuery();
  // The '-' and '@' written together are two bond primitives joined by an unwritten and.
  EXPECT_EQ(ringBond.logic, Logic::And);
  // Ring closure bond written at either end, %nn and %(nnn).
  for (const char *s : {"C=1CC1", "C1CC=1", "C%12CC%12", "C%(123)CC%(123)"}) {
    SCOPED_TRACE(s);
    auto r = SmartsToMol(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getNumBonds(), 3u);
  }
}

TEST(SmartsParse, SyntaxErrorsGiveNullAndAPosition) {
  // Some of these fail for less visible reasons: [R{4-2}] has its lower end above the upper one,
  // C1C1 would bond the same two atoms twice, and C1CC-1=C1 closes ring 1, then opens it again and
  // leaves it open.
  const char *bad[] = {"[C",        "C(",         "C)",       "C1CC",   "[#]",        "[Q]",
                       "C=.C",      "=C",         "C.",       "[$(C]",  "[D{3]",      "[R{4-2}]",
                       "C1C=1=",    "[C:]",       "C%1",      "[C;]",   "[!]",        "C1CC-1=C1",
                       "C1C1",      "[$()]",      "(C)",      "C()C",   "C(=)C",      ""};
  for (const char *s : bad) {
    SCOPED_TRACE(s);
    // A new stream for each text, so a message left by an earlier one cannot satisfy the checks
    // below.
    std::ostringstream log;
    tzErrorLog->setTee(&log);
    auto m = SmartsToMol(s);
    // The tee comes off before any check, because a failed ASSERT returns at once and the stream
    // is local to this loop pass.
    tzErrorLog->clearTee();
    if (std::string(s).empty()) {
      // Empty text is an empty query, not an error.
      ASSERT_TRUE(m);
      EXPECT_EQ(m->getNumAtoms(), 0u);
      continue;
    }
    EXPECT_FALSE(m);
    EXPECT_NE(log.str().find("SMARTS Parse Error"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("position"), std::string::npos) << log.str();
  }
}

// Random text over the SMARTS alphabet: never a crash; whatever parses writes a SMARTS
// that parses again to the same text.
TEST(SmartsParse, RandomTextParsesOrFailsCleanly) {
  const std::string alphabet = "CNOcnos[]()=#-~:@!&,;$*+0123456789HDXhRrxvzZa%{}.";
  // The fixed seed makes every run try the same texts, so a failure can be repeated.
  std::mt19937 rng(7);
  std::ostringstream sink;
  tzErrorLog->setTee(&sink);
  int parsed = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    // Lengths run from 1 to 14; the bound is drawn once, when the loop starts.
    for (unsigned int n = 1 + rng() % 14; n > 0; --n) text += alphabet[rng() % alphabet.size()];
    auto m = SmartsToMol(text);
    if (!m) continue;
    ++parsed;
    std::string once = MolToSmarts(*m);
    auto again = SmartsToMol(once);
    ASSERT_TRUE(again) << text << " -> " << once;
    ASSERT_EQ(MolToSmarts(*again), once) << text;
  }
  tzErrorLog->clearTee();
  // Without this floor, a reader that refused everything would pass the test.
  EXPECT_GT(parsed, 100);
}

TEST(SmartsParse, DeepInputDoesNotOverflow) {
  std::string chain;
  // Opens 20000 nested branches, closed again after the last atom, which makes 20000 + 1 atoms.
  // Reading and writing must both cope with that depth.
  for (int i = 0; i < 20000; ++i) chain += "C(";
  chain += "C";
  for (int i = 0; i < 20000; ++i) chain += ")";
  auto m = SmartsToMol(chain);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getNumAtoms(), 20001u);
  EXPECT_FALSE(MolToSmarts(*m).empty());

  // Recursive SMARTS a thousand deep, and unclosed, are refused with the limit named.
  std::ostringstream log;
  tzErrorLog->setTee(&log);
  for (auto [tail, error] : {std::pair{")]", "nested deeper than 32 levels"}, std::pair{"", "unclosed recursive SMARTS"}}) {
    std::string nested = "C";
    // Wraps the pattern from the inside out. With the tail ")]" all 1000 levels are closed and the
    // depth limit is what fails; with an empty tail nothing is closed, and that is the error
    // expected instead.
    for (int i = 0; i < 1000; ++i) nested = "[$(" + nested + tail;
    EXPECT_FALSE(SmartsToMol(nested));
    EXPECT_NE(log.str().find(error), std::string::npos) << log.str().substr(0, 200);
    // Emptied so that the second search cannot find text from the first round.
    log.str("");
  }
  tzErrorLog->clearTee();

}

TEST(SmartsParse, MergeHsFoldsWrittenHydrogens) {
  SmartsParserParams params;
  params.mergeHs = true;
  auto m = SmartsToMol("[#6]([H])([H])-[#8]-[#1]", params);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getNumAtoms(), 2u);
  // The two hydrogens folded into the carbon become a lower bound, at least two, and the one on
  // the oxygen is folded as well, leaving only C and O of the five written atoms.
  EXPECT_NE(MolToSmarts(*m).find("H{2-}"), std::string::npos) << MolToSmarts(*m);
  // Off (the standardizer's setting) keeps them as atoms.
  EXPECT_EQ(SmartsToMol("[#6]([H])([H])-[#8]-[#1]")->getNumAtoms(), 5u);
}

TEST(SmartsParse, ReplacementsAndNames) {
  std::map<std::string, std::string> repl = {{"{acid}", "C(=O)[OH]"}};
  SmartsParserParams params;
  params.replacements = &repl;
  params.parseName = true;
  // The replacement gives cC(=O)[OH], hence four atoms. The name is what follows the block between
  // the bars, without the block itself.
  auto m = SmartsToMol("c{acid} |$;;;;$| benzoic", params);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getNumAtoms(), 4u);
  EXPECT_EQ(m->getProp<std::string>("_Name"), "benzoic");
}

TEST(SmartsWrite, WritesOperatorsItCannotNestDirectly) {
  // An or under an and cannot be written with '&'; the writer keeps the meaning.
  QueryAtom a;
  a.setQuery(Queries::AtomNode::combine(
      Logic::And, Queries::AtomNode::leaf(AtomPrim::Aromatic),
      Queries::AtomNode::combine(Logic::Or, Queries::AtomNode::leaf(AtomPrim::AtomicNum, 7, 7),
                                 Queries::AtomNode::leaf(AtomPrim::AtomicNum, 8, 8))));
  // Works on a copy, so the first atom keeps its plain query.
  Queries::AtomNode negated = a.getQuery();
  negated.negated = true;
  QueryAtom b;
  b.setQuery(negated);
  RWMol mol;
  mol.addAtom(a);
  mol.addAtom(b);
  // By De Morgan, not (a and (7 or 8)) is (not a) or (not 7 and not 8), which needs no bracketed
  // group. The first atom uses ';' because it binds looser than ','. The dot appears because the
  // two atoms have no bond.
  EXPECT_EQ(MolToSmarts(mol), "[a;#7,#8].[!a,!#7&!#8]");
}

}  // namespace
}  // namespace Vorlan
