// Reactions: parsing every normalization rule, the product semantics in both run forms,
// stereo kept through a run, copies, pickles and concurrent runs.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "GraphMol/ChemReactions/Reaction.h"
#include "GraphMol/ChemReactions/ReactionParser.h"
#include "GraphMol/ChemReactions/ReactionPickler.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan {
namespace {

// The standardizer's normalization transforms.
const char *const kNormalizations[] = {
    "[N,P,As,Sb;X3:1](=[O,S,Se,Te:2])=[O,S,Se,Te:3]>>[*+1:1]([*-1:2])=[*:3]",
    "[S+2:1]([O-:2])([O-:3])>>[S+0:1](=[O-0:2])(=[O-0:3])",
    "[nH0+0:1]=[OH0+0:2]>>[n+:1][O-:2]",
    "[*:1][N:2]=[N:3]#[N:4]>>[*:1][N:2]=[N+:3]=[N-:4]",
    "[*:1]=[N:2]#[N:3]>>[*:1]=[N+:2]=[N-:3]",
    "[!O:1][S+0;X3:2](=[O:3])[!O:4]>>[*:1][S+1:2]([O-:3])[*:4]",
    "[O,S,Se,Te;-1:1][P+;D4:2][O,S,Se,Te;-1:3]>>[*+0:1]=[P+0;D5:2][*-1:3]",
    "[C,S&!$([S+]-[O-]);X3+1:1]([NX3:2])[NX3!H0:3]>>[*+0:1]([N:2])=[N+:3]",
    "[P;X4+1:1]([NX3:2])[NX3!H0:3]>>[*+0:1]([N:2])=[N+:3]",
    "[CX4:1][NX3H:2]-[NX3H:3][CX4:4][NX2+:5]#[NX1:6]>>[CX4:1][NH0:2]=[NH+:3][C:4][N+0:5]=[NH:6]",
    "[N,P,As,Sb,O,S,Se,Te;-1:1]-[A+0:2]=[N,P,As,Sb,O,S,Se,Te;+1:3]>>[*-0:1]=[*:2]-[*+0:3]",
    "[n,o,p,s;-1:1]:[a:2]=[N,O,P,S;+1:3]>>[*-0:1]:[*:2]-[*+0:3]",
    "[N,O,P,S;-1:1]-[a:2]:[n,o,p,s;+1:3]>>[*-0:1]=[*:2]:[*+0:3]",
    "[N,P,As,Sb,O,S,Se,Te;-1:1]-[A+0:2]=[A:3]-[A:4]=[N,P,As,Sb,O,S,Se,Te;+1:5]>>[*-0:1]=[*:2]-[*:3]=[*:4]-[*+0:5]",
    "[n,o,p,s;-1:1]:[a:2]:[a:3]:[c:4]=[N,O,P,S;+1:5]>>[*-0:1]:[*:2]:[*:3]:[c:4]-[*+0:5]",
    "[N,O,P,S;-1:1]-[c:2]:[a:3]:[a:4]:[n,o,p,s;+1:5]>>[*-0:1]=[c:2]:[*:3]:[*:4]:[*+0:5]",
    "[N,O;+0!H0:1]-[A:2]=[N!$(*[O-]),O;+1H0:3]>>[*+1:1]=[*:2]-[*+0:3]",
    "[n;+0!H0:1]:[c:2]=[N!$(*[O-]),O;+1H0:3]>>[*+1:1]:[*:2]-[*+0:3]",
    "[N,O;+0!H0:1]-[A:2]=[A:3]-[A:4]=[N!$(*[O-]),O;+1H0:5]>>[*+1:1]=[*:2]-[*:3]=[*:4]-[*+0:5]",
    "[n;+0!H0:1]:[a:2]:[a:3]:[c:4]=[N!$(*[O-]),O;+1H0:5]>>[n+1:1]:[*:2]:[*:3]:[*:4]-[*+0:5]",
    "[F,Cl,Br,I,At;-1:1]=[O:2]>>[*-0:1][O-:2]",
    "[N,P,As,Sb;-1:1]=[C+;v3:2]>>[*+0:1]#[C+0:2]",
};

// A parse failure is recorded without ending the test, and the null pointer goes back to the
// caller, so callers that need the reaction assert it. Matchers are built here because a run needs
// them; an exception from that step passes through to the caller.
std::unique_ptr<ChemicalReaction> reaction(const std::string &text) {
  auto rxn = RxnSmartsToChemicalReaction(text);
  EXPECT_TRUE(rxn) << text;
  if (rxn) rxn->initReactantMatchers();
  return rxn;
}

// Sanitizing is skipped because the rules are meant to see the groups as written: the neutral
// nitrogen of CN(=O)=O has five bonds, which clean-up would rewrite. Properties are then computed
// with the strict valence check off, so such atoms are accepted.
std::unique_ptr<RWMol> raw(const std::string &smiles) {
  SmilesParserParams p;
  p.sanitize = false;
  auto m = SmilesToMol(smiles, p);
  EXPECT_TRUE(m) << smiles;
  m->updatePropertyCache(false);
  return m;
}

// Expected values pass through the same parser and writer as the results, so a comparison does not
// depend on how the literal was spelled.
std::string canonical(const std::string &smiles) { return MolToSmiles(*SmilesToMol(smiles)); }

// Sanitized as the normalizer does it (no clean-up, no strict valence pass) and written.
std::string sanitizedSmiles(const ROMol &mol) {
  // The work is done on a copy, so the caller can go on checking charges and hydrogens of the
  // product exactly as the reaction left them.
  RWMol m(mol);
  unsigned int failed = 0;
  // Both flags are contained in SANITIZE_ALL, so the exclusive or switches exactly these two steps
  // off.
  MolOps::sanitizeMol(m, failed, MolOps::SANITIZE_ALL ^ MolOps::SANITIZE_CLEANUP ^ MolOps::SANITIZE_PROPERTIES);
  return MolToSmiles(m);
}

TEST(ReactionParse, EveryNormalizationRuleParses) {
  for (const char *text : kNormalizations) {
    SCOPED_TRACE(text);
    auto rxn = reaction(text);
    ASSERT_TRUE(rxn);
    EXPECT_TRUE(rxn->isInitialized());
    EXPECT_EQ(rxn->getNumReactantTemplates(), 1u);
    EXPECT_EQ(rxn->getNumProductTemplates(), 1u);
    // These rules only move charges, bonds and hydrogens, so no product template may hold more
    // atoms than its reactant template.
    EXPECT_LE(rxn->getProducts()[0]->getNumAtoms(), rxn->getReactants()[0]->getNumAtoms());
    // Written back and read again, the reaction is the same text.
    std::string once = ChemicalReactionToRxnSmarts(*rxn);
    auto again = RxnSmartsToChemicalReaction(once);
    ASSERT_TRUE(again) << once;
    // The second text is compared with the first written one, not with the rule as typed, since
    // the writer may spell a query differently. What must hold is that writing is stable after one
    // round.
    EXPECT_EQ(ChemicalReactionToRxnSmarts(*again), once);
  }
}

TEST(ReactionParse, ShapesAgentsNamesAndErrors) {
  // The part between the two '>' signs is counted as agents, apart from reactants and products,
  // and the word after the space becomes the reaction's name.
  auto rxn = RxnSmartsToChemicalReaction("[C:1]=[O:2].[N:3]>[Pt]>[C:1](-[N:3])-[O:2] amide");
  ASSERT_TRUE(rxn);
  EXPECT_EQ(rxn->getNumReactantTemplates(), 2u);
  EXPECT_EQ(rxn->getNumAgentTemplates(), 1u);
  EXPECT_EQ(rxn->getNumProductTemplates(), 1u);
  EXPECT_EQ(rxn->getProp<std::string>(common_properties::_Name), "amide");
  // A grouped template holds two components; a dative bond is not a separator.
  auto grouped = RxnSmartsToChemicalReaction("([Na+].[Cl-])>>[Na+]");
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->getNumReactantTemplates(), 1u);
  // Parentheses keep both ions in one template; without them the dot would separate two reactant
  // templates, as it does for products in the dative case.
  EXPECT_EQ(grouped->getReactants()[0]->getNumAtoms(), 2u);
  auto dative = RxnSmartsToChemicalReaction("[N:1]->[Fe:2]>>[N:1].[Fe:2]");
  ASSERT_TRUE(dative);
  EXPECT_EQ(dative->getNumProductTemplates(), 2u);
  // SMILES templates.
  auto fromSmiles = RxnSmartsToChemicalReaction("[CH3:1][OH:2]>>[CH3:1][O-:2]", nullptr, true);
  ASSERT_TRUE(fromSmiles);

  // The inputs cover too few and too many arrows, an unclosed bracket on either side, an unclosed
  // ring and empty text. Each must return null and log a message instead of throwing.
  for (const char *bad : {"C>C", "C>>C>>C", "[C>>C", "C>>[C", "C>>C1", ""}) {
    SCOPED_TRACE(bad);
    std::ostringstream log;
    // The tee copies log output into a stream local to this iteration, so it has to be cleared
    // before that stream is destroyed.
    tzErrorLog->setTee(&log);
    EXPECT_FALSE(RxnSmartsToChemicalReaction(bad));
    tzErrorLog->clearTee();
    EXPECT_NE(log.str().find("Reaction SMARTS Parse Error"), std::string::npos) << log.str();
  }
  ChemicalReaction empty;
  // Unlike the parser, which reports bad text by returning null, building matchers throws, here
  // for a reaction with no templates at all.
  EXPECT_THROW(empty.initReactantMatchers(), ChemicalReactionException);
  // Map number 1 appears on two reactant atoms, so the product's atom 1 would have no single
  // source.
  EXPECT_THROW(reaction("[C:1].[O:1]>>[C:1]"), ChemicalReactionException);
}

TEST(ReactionRun, NitroRuleGivesTheChargeSeparatedFormInBothRunForms) {
  auto rxn = reaction(kNormalizations[0]);
  const std::string expected = canonical("C[N+](=O)[O-]");

  auto mol = raw("CN(=O)=O");
  // The reactant is handed over as a copy, which leaves mol available for the in-place run below.
  auto sets = rxn->runReactants({ROMOL_SPTR(new RWMol(*mol))});
  ASSERT_EQ(sets.size(), 2u);  // the two oxygens can each take the charge
  for (const auto &set : sets) {
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(sanitizedSmiles(*set[0]), expected);
    // Template atoms first: N, O, O, then the methyl carried over.
    EXPECT_EQ(set[0]->getAtomWithIdx(0)->getAtomicNum(), 7u);
    EXPECT_EQ(set[0]->getAtomWithIdx(3)->getAtomicNum(), 6u);
    // Products come back without computed valences, so a caller has to update or sanitize them
    // before relying on hydrogen counts.
    EXPECT_TRUE(set[0]->getAtomWithIdx(0)->needsUpdatePropertyCache());
  }
  // The reactant is untouched.
  EXPECT_EQ(mol->getAtomWithIdx(1)->getFormalCharge(), 0);

  ASSERT_TRUE(rxn->runReactant(*mol, false));
  ASSERT_EQ(mol->getNumAtoms(), 4u);
  EXPECT_EQ(mol->getAtomWithIdx(0)->getAtomicNum(), 6u);  // numbering kept
  EXPECT_EQ(mol->getAtomWithIdx(1)->getFormalCharge(), 1);
  // Either oxygen may be the one matched as atom 2, so only the sum is fixed: -1 + 0 = -1.
  EXPECT_EQ(mol->getAtomWithIdx(2)->getFormalCharge() + mol->getAtomWithIdx(3)->getFormalCharge(), -1);
  EXPECT_EQ(sanitizedSmiles(*mol), expected);
  // Already charge separated: the rule no longer applies.
  EXPECT_FALSE(rxn->runReactant(*mol, false));
}

TEST(ReactionRun, RunReactantKeepsTheNumberingOfEveryAtom) {
  auto rxn = reaction(kNormalizations[0]);
  // The nitrogen has index 4, after O0, C1, C2 and C3. If the in-place run put template atoms
  // first, as runReactants does, the element sequence would start with N, O, O and the comparison
  // below would fail.
  auto mol = raw("OCC(CN(=O)=O)c1ccccc1");
  std::vector<unsigned int> before;
  for (const Atom *a : mol->atoms()) before.push_back(a->getAtomicNum());
  ASSERT_TRUE(rxn->runReactant(*mol, false));
  ASSERT_EQ(mol->getNumAtoms(), before.size());
  for (unsigned int i = 0; i < before.size(); ++i) EXPECT_EQ(mol->getAtomWithIdx(i)->getAtomicNum(), before[i]);
  EXPECT_EQ(mol->getAtomWithIdx(4)->getFormalCharge(), 1);
  EXPECT_EQ(sanitizedSmiles(*mol), canonical("OCC(C[N+](=O)[O-])c1ccccc1"));
}

TEST(ReactionRun, WrittenHCountsAreApplied) {
  auto rxn = reaction(kNormalizations[9]);  // hydrazine-diazonium, writes [NH0:2] [NH+:3] [NH:6]
  // Atom indices follow the text: C0, N1, N2, C3, N4, N5. Maps 1 to 6 of the rule therefore fall
  // on indices 0 to 5, which is how the checks below find their atoms.
  auto mol = raw("CNNC[N+]#N");
  ASSERT_TRUE(rxn->runReactant(*mol, false));
  const Atom *n2 = mol->getAtomWithIdx(1);
  const Atom *n3 = mol->getAtomWithIdx(2);
  const Atom *n6 = mol->getAtomWithIdx(5);
  EXPECT_EQ(n2->getNumExplicitHs(), 0u);
  // A hydrogen count written in the product is final. The no-implicit flag keeps later valence
  // calculations from adding hydrogens to it.
  EXPECT_TRUE(n2->getNoImplicit());
  EXPECT_EQ(n3->getNumExplicitHs(), 1u);
  EXPECT_EQ(n3->getFormalCharge(), 1);
  EXPECT_EQ(n6->getNumExplicitHs(), 1u);
  EXPECT_TRUE(n6->getNoImplicit());
  EXPECT_EQ(mol->getAtomWithIdx(4)->getFormalCharge(), 0);
  EXPECT_EQ(mol->getBondBetweenAtoms(1, 2)->getBondType(), Bond::DOUBLE);
  EXPECT_EQ(mol->getBondBetweenAtoms(4, 5)->getBondType(), Bond::DOUBLE);
  EXPECT_EQ(sanitizedSmiles(*mol), canonical("CN=[NH+]CN=N"));
}

TEST(ReactionRun, BondOrdersFollowTheTemplate) {
  struct Row {
    const char *rxn, *smiles, *expected;
  } rows[] = {
      {"[C:1]~[O:2]>>[C+0:1]~[O:2]", "CC=O", "CC=O"},      // '~' keeps the reactant's order
      {"[C:1]=[O:2]>>[C:1][O:2]", "CC=O", "CCO"},          // unwritten: single
      {"[C:1]-[O:2]>>[C:1]=[O:2]", "CCO", "CC=O"},         // a plain order is set
      {"[c:1][n:2]>>[c:1][n:2]", "c1ccncc1", "c1ccncc1"},  // unwritten keeps aromatic
      {"[C:1]=[C:2]>>([C:1].[C:2])", "CC=CC", "CC.CC"},    // a bond the product lacks goes
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.rxn);
    auto rxn = reaction(r.rxn);
    // These molecules are sanitized, unlike those from raw(), so aromatic bonds are already
    // perceived when the template is matched.
    auto mol = SmilesToMol(r.smiles);
    ASSERT_TRUE(rxn->runReactant(*mol, false));
    // In the last row the parentheses hold both carbons in one product template, so CC=CC loses
    // only its middle bond and both halves remain in the one molecule as CC.CC.
    EXPECT_EQ(sanitizedSmiles(*mol), canonical(r.expected));
  }
}

TEST(ReactionRun, RemovedCreatedAndCarriedAtoms) {
  // Unmapped reactant-template atoms and mapped atoms the product lacks disappear.
  for (const char *text : {"[C:1][Cl]>>[C:1]", "[C:1][Cl:2]>>[C:1]"}) {
    SCOPED_TRACE(text);
    auto rxn = reaction(text);
    auto sets = rxn->runReactants({ROMOL_SPTR(SmilesToMol("OCCCl").release())});
    // Only one carbon of OCCCl is bonded to chlorine, so there is one match and one product set.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sanitizedSmiles(*sets[0][0]), canonical("CCO"));
    auto mol = SmilesToMol("OCCCl");
    ASSERT_TRUE(rxn->runReactant(*mol, false));
    // Four heavy atoms minus the chlorine leave three.
    EXPECT_EQ(mol->getNumAtoms(), 3u);
    EXPECT_EQ(sanitizedSmiles(*mol), canonical("CCO"));
  }
  // Unmapped product atoms are created; atoms outside the match stay with their bonds.
  auto oxidize = reaction("[CH1:1]=[O:2]>>[C:1](O)=[O:2]");
  auto sets = oxidize->runReactants({ROMOL_SPTR(SmilesToMol("c1ccccc1CC=O.[Na+]").release())});
  ASSERT_EQ(sets.size(), 1u);
  // The sodium ion has no bond path to the matched atoms, yet it must appear in the product:
  // unconnected fragments are carried over as well.
  EXPECT_EQ(sanitizedSmiles(*sets[0][0]), canonical("c1ccccc1CC(=O)O.[Na+]"));
  auto mol = SmilesToMol("c1ccccc1CC=O");
  ASSERT_TRUE(oxidize->runReactant(*mol, false));
  // The aldehyde has nine heavy atoms, indices 0 to 8, so the created oxygen becomes the tenth, at
  // index 9.
  EXPECT_EQ(mol->getNumAtoms(), 10u);
  EXPECT_EQ(mol->getAtomWithIdx(9)->getAtomicNum(), 8u);  // created atoms are appended
  EXPECT_EQ(sanitizedSmiles(*mol), canonical("c1ccccc1CC(=O)O"));
  // removeUnmatchedAtoms drops everything outside the match.
  auto trimmed = SmilesToMol("c1ccccc1CC=O");
  ASSERT_TRUE(oxidize->runReactant(*trimmed, true));
  // What remains is the matched carbon and oxygen plus the newly created oxygen; created atoms do
  // not count as unmatched.
  EXPECT_EQ(sanitizedSmiles(*trimmed), canonical("OC=O"));
  // No match: false, molecule untouched.
  auto none = SmilesToMol("CCO");
  EXPECT_FALSE(oxidize->runReactant(*none, false));
  EXPECT_EQ(none->getNumAtoms(), 3u);
}

TEST(ReactionRun, TwoReactantsAndProductSetLimits) {
  auto amide = reaction("[C:1](=[O:2])[OH].[N!H0:3]>>[C:1](=[O:2])[N:3]");
  // Reactants are given in template order, the acid first and the amine second. Each matches once,
  // so 1 x 1 gives a single set.
  auto sets = amide->runReactants({ROMOL_SPTR(SmilesToMol("CC(=O)O").release()), ROMOL_SPTR(SmilesToMol("NCC").release())});
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sanitizedSmiles(*sets[0][0]), canonical("CC(=O)NCC"));
  // The number of reactants must equal the number of reactant templates; one molecule for two
  // templates throws.
  EXPECT_THROW(amide->runReactants({ROMOL_SPTR(SmilesToMol("CC(=O)O").release())}), ChemicalReactionException);

  auto touch = reaction("[C:1]>>[C+0:1]");
  ROMOL_SPTR chain(SmilesToMol(std::string(1500, 'C')).release());
  // Each of the 1500 carbons matches, but without an explicit limit at most 1000 product sets are
  // returned.
  EXPECT_EQ(touch->runReactants({chain}).size(), 1000u);
  EXPECT_EQ(touch->runReactants({chain}, 10).size(), 10u);
  // Three templates of 200 matches each would make eight million sets: the cap stops the
  // combination as well as the matching.
  auto join = reaction("[C:1].[C:2].[C:3]>>[C:1][C:2][C:3]");
  ROMOL_SPTR shortChain(SmilesToMol(std::string(200, 'C')).release());
  EXPECT_EQ(join->runReactants({shortChain, shortChain, shortChain}).size(), 1000u);
  // This reaction comes straight from the parser without initReactantMatchers(), and a copy of it
  // does not build them either, so running it must throw.
  ChemicalReaction uninitialized(*RxnSmartsToChemicalReaction("[C:1]>>[C:1]"));
  EXPECT_THROW(uninitialized.runReactants({chain}), ChemicalReactionException);
}

TEST(ReactionRun, TetrahedralCentresKeepTheirSense) {
  const std::string expected = canonical("F[C@H](Br)C");
  // Element swap on a mapped atom, and a substitution by a new atom: both keep the sense.
  for (const char *text : {"[C:1][Cl:2]>>[C:1][Br:2]", "[C:1][Cl]>>[C:1][Br]"}) {
    SCOPED_TRACE(text);
    auto rxn = reaction(text);
    // The centre's tag refers to the order F, H, Cl, C. In the second reaction the bromine is a
    // new atom; were its bond simply listed last, F, H, C, Br would be one swap away from F, H,
    // Br, C and the same tag would mean the mirror image.
    auto sets = rxn->runReactants({ROMOL_SPTR(SmilesToMol("F[C@H](Cl)C").release())});
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sanitizedSmiles(*sets[0][0]), expected);
    auto mol = SmilesToMol("F[C@H](Cl)C");
    ASSERT_TRUE(rxn->runReactant(*mol, false));
    EXPECT_EQ(sanitizedSmiles(*mol), expected);
  }
}

TEST(ReactionCopyAndPickle, CopiesAndPicklesRunTheSame) {
  // This rule contains a nested $(...) query, so copying and pickling are tested on more than
  // plain atom queries.
  auto rxn = reaction(kNormalizations[7]);
  rxn->setProp(common_properties::_Name, std::string("C/S+N to C/S=N+"));
  ChemicalReaction copy(*rxn);
  EXPECT_TRUE(copy.isInitialized());
  // Templates never change once added, so a copy shares them.
  EXPECT_EQ(copy.getReactants()[0].get(), rxn->getReactants()[0].get());
  EXPECT_EQ(copy.getProp<std::string>(common_properties::_Name), "C/S+N to C/S=N+");

  std::string bytes;
  ReactionPickler::pickleReaction(*rxn, bytes);
  ChemicalReaction back;
  ReactionPickler::reactionFromPickle(bytes, back);
  // Reading a pickle restores the initialized state too; initReactantMatchers() is not called on
  // the result.
  EXPECT_TRUE(back.isInitialized());
  EXPECT_EQ(ChemicalReactionToRxnSmarts(back), ChemicalReactionToRxnSmarts(*rxn));
  EXPECT_EQ(back.getProp<std::string>(common_properties::_Name), "C/S+N to C/S=N+");

  for (const ChemicalReaction *r : {rxn.get(), &copy, &back}) {
    // A new molecule is needed for each reaction, since the run edits it in place and the rule
    // would not match its own product.
    auto mol = raw("C[C+](N)N");
    ASSERT_TRUE(r->runReactant(*mol, false)) << "a copy lost the rule";
  }
  // Damage anywhere is refused with the byte position.
  for (std::size_t cut : {std::size_t{0}, std::size_t{6}, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    ChemicalReaction out;
    EXPECT_THROW(ReactionPickler::reactionFromPickle(bytes.substr(0, cut), out), ReactionPicklerException);
  }
  std::string flipped = bytes;
  // An exclusive or with a nonzero mask is certain to change the byte, whatever its value was.
  flipped[bytes.size() / 2] ^= 0x5A;
  ChemicalReaction out;
  try {
    ReactionPickler::reactionFromPickle(flipped, out);
    // Reached only if the damaged bytes were read without an exception.
    FAIL() << "damaged pickle read";
  } catch (const ReactionPicklerException &e) {
    EXPECT_NE(std::string(e.what()).find("at byte"), std::string::npos);
  }
}

TEST(ReactionConcurrency, OneReactionManyThreads) {
  auto rxn = reaction(kNormalizations[0]);
  const std::string expected = canonical("O=[N+]([O-])c1ccccc1");
  std::vector<std::thread> threads;
  // Each thread increments only its own element, so the counters need no lock.
  std::vector<int> bad(6, 0);
  for (int t = 0; t < 6; ++t) {
    // The thread number is captured by value because the loop goes on changing t; the rest is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        auto mol = raw("O=N(=O)c1ccccc1");
        // The copy keeps mol unchanged for the in-place run two lines further on, so both run
        // forms start from the same input.
        auto sets = rxn->runReactants({ROMOL_SPTR(new RWMol(*mol))});
        if (sets.size() != 2 || sanitizedSmiles(*sets[0][0]) != expected) ++bad[t];
        if (!rxn->runReactant(*mol, false) || sanitizedSmiles(*mol) != expected) ++bad[t];
      }
    });
  }
  // Joining first makes the threads' writes to the counters visible before they are read.
  for (auto &th : threads) th.join();
  for (int b : bad) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace Vorlan
