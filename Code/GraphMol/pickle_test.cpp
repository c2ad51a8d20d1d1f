/*
 * Checks that a molecule survives being written to bytes and read back, and that bytes which are
 * cut, altered or make false claims are refused with a message naming the place. Hand-built
 * molecules go through small pickle and unpickle wrappers, and a field-by-field comparison judges
 * the result. The damage tests edit the bytes directly and usually recompute the trailing checksum
 * afterwards, because otherwise the checksum test would hide the parser checks behind it. Several
 * of them rely on fixed byte offsets, so a change of the pickle layout has to be followed here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "GraphMol/MolOps.h"
#include "GraphMol/MolPickler.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/internal/Crc32.h"
#include "TestSupport/ReferenceMolecules.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

using namespace Vorlan;

namespace {

// Entries are compared position by position, so the order of the keys counts as well as their
// values. The size is asserted first because the loop indexes `b` by the size of `a`. A failed
// ASSERT leaves only this helper, and the caller carries on with its other fields.
void expectSameDict(const Dict &a, const Dict &b, const std::string &where) {
  ASSERT_EQ(a.getData().size(), b.getData().size()) << where;
  for (std::size_t i = 0; i < a.getData().size(); ++i) {
    EXPECT_EQ(a.getData()[i].key, b.getData()[i].key) << where;
    EXPECT_TRUE(a.getData()[i].val == b.getData()[i].val) << where << " " << a.getData()[i].key;
  }
}

// Every field the pickle promises to keep.
void expectSameMol(const ROMol &a, const ROMol &b) {
  // These two must be fatal: the loops below index `b` with the counts of `a`.
  ASSERT_EQ(a.getNumAtoms(), b.getNumAtoms());
  ASSERT_EQ(a.getNumBonds(), b.getNumBonds());
  expectSameDict(a.getDict(), b.getDict(), "molecule");
  for (unsigned int i = 0; i < a.getNumAtoms(); ++i) {
    const Atom &x = *a.getAtomWithIdx(i), &y = *b.getAtomWithIdx(i);
    SCOPED_TRACE("atom " + std::to_string(i));
    EXPECT_EQ(x.getAtomicNum(), y.getAtomicNum());
    EXPECT_EQ(x.getFormalCharge(), y.getFormalCharge());
    EXPECT_EQ(x.getIsotope(), y.getIsotope());
    EXPECT_EQ(x.getNumExplicitHs(), y.getNumExplicitHs());
    EXPECT_EQ(x.getNoImplicit(), y.getNoImplicit());
    EXPECT_EQ(x.getIsAromatic(), y.getIsAromatic());
    EXPECT_EQ(x.getChiralTag(), y.getChiralTag());
    EXPECT_EQ(x.getHybridization(), y.getHybridization());
    EXPECT_EQ(x.getNumRadicalElectrons(), y.getNumRadicalElectrons());
    EXPECT_EQ(x.getAtomMapNum(), y.getAtomMapNum());
    EXPECT_EQ(x.getCachedExplicitValence(), y.getCachedExplicitValence());
    EXPECT_EQ(x.getCachedImplicitValence(), y.getCachedImplicitValence());
    expectSameDict(x.getDict(), y.getDict(), "atom");
    // The order of the neighbours is compared, not just the set, because a tetrahedral tag is
    // defined relative to the atom's adjacency order. The same tag over a reordered adjacency
    // could mean the opposite centre.
    auto ax = a.atomAdjacency(i), ay = b.atomAdjacency(i);
    ASSERT_EQ(ax.size(), ay.size());
    for (std::size_t k = 0; k < ax.size(); ++k) {
      EXPECT_EQ(ax[k].atom, ay[k].atom);
      EXPECT_EQ(ax[k].bond, ay[k].bond);
    }
  }
  for (unsigned int i = 0; i < a.getNumBonds(); ++i) {
    const Bond &x = *a.getBondWithIdx(i), &y = *b.getBondWithIdx(i);
    SCOPED_TRACE("bond " + std::to_string(i));
    EXPECT_EQ(x.getBondType(), y.getBondType());
    EXPECT_EQ(x.getBeginAtomIdx(), y.getBeginAtomIdx());
    EXPECT_EQ(x.getEndAtomIdx(), y.getEndAtomIdx());
    EXPECT_EQ(x.getBondDir(), y.getBondDir());
    EXPECT_EQ(x.getStereo(), y.getStereo());
    EXPECT_EQ(x.getStereoAtoms(), y.getStereoAtoms());
    EXPECT_EQ(x.getIsAromatic(), y.getIsAromatic());
    EXPECT_EQ(x.getIsConjugated(), y.getIsConjugated());
    expectSameDict(x.getDict(), y.getDict(), "bond");
  }
  const RingInfo &ra = *a.getRingInfo(), &rb = *b.getRingInfo();
  EXPECT_EQ(ra.kind(), rb.kind());
  // The ring lists are read only when both sides hold them; a molecule without rings perceived is
  // still covered by the comparison of the kinds above.
  if (ra.isInitialized() && rb.isInitialized()) {
    EXPECT_EQ(ra.atomRings(), rb.atomRings());
    EXPECT_EQ(ra.bondRings(), rb.bondRings());
    for (unsigned int i = 0; i < a.getNumAtoms(); ++i) EXPECT_EQ(ra.numAtomRings(i), rb.numAtomRings(i));
  }
  ASSERT_EQ(a.getNumConformers(), b.getNumConformers());
  for (unsigned int k = 0; k < a.getNumConformers(); ++k) {
    const Conformer &x = *a.conformers()[k], &y = *b.conformers()[k];
    EXPECT_EQ(x.getId(), y.getId());
    EXPECT_EQ(x.is3D(), y.is3D());
    // Coordinates must match exactly, with no tolerance, since a round trip should not round them.
    EXPECT_EQ(x.getPositions(), y.getPositions());
  }
}

// A molecule that sets every field to something other than its default: a three-ring with
// aromatic bonds, E double bond, bond directions, a dative bond, a reordered adjacency,
// partial property caches, properties of every value type, two conformers.
RWMol richMolecule() {
  RWMol m;
  const unsigned int elements[] = {6, 7, 8, 17, 0, 6, 29};
  for (unsigned int z : elements) m.addAtom(z);
  Atom &c0 = *m.getAtomWithIdx(0);
  c0.setChiralTag(Atom::CHI_TETRAHEDRAL_CW);
  c0.setHybridization(Atom::SP3);
  c0.setNumExplicitHs(1);
  c0.setProp("label", std::string("centre"));
  c0.setProp("_CIPRank", 12u, true);
  Atom &n1 = *m.getAtomWithIdx(1);
  n1.setFormalCharge(-2);
  n1.setNoImplicit(true);
  n1.setNumRadicalElectrons(1);
  m.getAtomWithIdx(3)->setIsotope(37);
  m.getAtomWithIdx(4)->setAtomMapNum(-7);
  m.getAtomWithIdx(4)->setIsAromatic(true);
  m.getAtomWithIdx(5)->setIsAromatic(true);
  m.getAtomWithIdx(5)->setChiralTag(Atom::CHI_OCTAHEDRAL);
  m.getAtomWithIdx(6)->setFormalCharge(2);

  m.addBond(0, 1, Bond::SINGLE);
  m.addBond(1, 2, Bond::DOUBLE);
  m.addBond(2, 3, Bond::SINGLE);
  m.addBond(0, 4, Bond::AROMATIC);
  m.addBond(4, 5, Bond::AROMATIC);
  m.addBond(5, 0, Bond::AROMATIC);
  m.addBond(6, 0, Bond::DATIVE);
  Bond &db = *m.getBondWithIdx(1);
  // The stereo atoms are one neighbour from each end of bond 1 (atoms 1 and 2): atom 0 is bonded
  // to 1, and atom 3 to 2.
  db.setStereoAtoms(0, 3);
  db.setStereo(Bond::STEREOE);
  db.setIsConjugated(true);
  db.setProp("order", 2.5);
  m.getBondWithIdx(0)->setBondDir(Bond::ENDUPRIGHT);
  m.getBondWithIdx(2)->setBondDir(Bond::ENDDOWNRIGHT);
  for (unsigned int b : {3u, 4u, 5u}) m.getBondWithIdx(b)->setIsAromatic(true);
  // Atom 0 has bonds 0, 3, 5 and 6 in the order they were added. This lists the same four in
  // another order, so a reader that merely rebuilt adjacency from the bond list would be caught.
  const unsigned int order[] = {6, 0, 5, 3};
  m.setAtomBondOrder(0, order);

  m.getAtomWithIdx(2)->updatePropertyCache(false);
  m.getAtomWithIdx(3)->calcExplicitValence(false);  // explicit cached, implicit not
  m.getAtomWithIdx(6)->setCachedValences(5, 0);

  m.getRingInfo()->initialize(RingInfo::Kind::SYMMETRIZED_SSSR, m.getNumAtoms(), m.getNumBonds());
  // The two lists run in step: bond 3 joins atoms 0 and 4, bond 4 joins 4 and 5, and bond 5 closes
  // the ring from 5 to 0.
  m.getRingInfo()->addRing({0, 4, 5}, {3, 4, 5});

  m.setProp("flag", true);
  m.setProp("int", -42);
  // Too large for a signed 32-bit integer, as the next value is too far below zero for one, so
  // storing either in the wrong width or signedness would change it.
  m.setProp("uint", 4000000000u);
  m.setProp("int64", std::int64_t{-1} << 40);
  m.setProp("real", 3.25);
  // The explicit length of 9 keeps the zero byte in the middle; built from the bare literal, the
  // string would end after "rich".
  m.setProp("_Name", std::string("rich\0name", 9));
  m.setProp("ints", std::vector<int>{-1, 0, 7});
  m.setProp("uints", std::vector<unsigned int>{});
  m.setProp("reals", std::vector<double>{1e-300, -0.0});
  m.setProp("texts", std::vector<std::string>{"a", "", "bc"});
  m.setProp("_StereochemDone", 1, true);

  auto conf = std::make_unique<Conformer>(m.getNumAtoms());
  conf->setId(3);
  for (unsigned int i = 0; i < m.getNumAtoms(); ++i) conf->setAtomPos(i, {1.0 * i, -2.0, 0.125 * i});
  m.addConformer(std::move(conf));
  auto flat = std::make_unique<Conformer>(m.getNumAtoms());
  flat->setId(7);
  flat->set3D(false);
  m.addConformer(std::move(flat));
  return m;
}

std::string pickle(const ROMol &m, unsigned int flags = AllProps) {
  std::string s;
  MolPickler::pickleMol(m, s, flags);
  return s;
}

RWMol unpickle(const std::string &s, unsigned int flags = AllProps) {
  RWMol m;
  MolPickler::molFromPickle(s, m, flags);
  return m;
}

// The checksum is the last four bytes; damage tests rewrite it to reach the checks behind it.
void fixChecksum(std::string &s) {
  // The checksum covers everything before its own four bytes. `s` must hold at least four bytes,
  // or the unsigned subtraction wraps around.
  std::uint32_t crc = detail::crc32(s.data(), s.size() - 4);
  std::memcpy(s.data() + s.size() - 4, &crc, 4);
}

TEST(MolPickler, ChecksumIsTheStandardCrc32) {
  const std::string fox = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(detail::crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(detail::crc32(fox.data(), fox.size()), 0x414FA339u);
  // Passing the checksum of the first five bytes as the seed for the rest must give the one-pass
  // value, so data can be checksummed in pieces.
  EXPECT_EQ(detail::crc32(fox.data() + 5, fox.size() - 5, detail::crc32(fox.data(), 5)), 0x414FA339u);
}

TEST(MolPickler, RoundTripKeepsEveryField) {
  RWMol m = richMolecule();
  std::string bytes = pickle(m);
  RWMol back = unpickle(bytes);
  expectSameMol(m, back);
  EXPECT_EQ(pickle(back), bytes);  // nothing drifts on a second pass

  std::stringstream ss;
  MolPickler::pickleMol(m, ss);
  ROMol fromStream;
  MolPickler::molFromPickle(ss, fromStream);
  expectSameMol(m, fromStream);
}

TEST(MolPickler, EmptyMoleculeAndNaturalAdjacencyRoundTrip) {
  RWMol empty;
  expectSameMol(empty, unpickle(pickle(empty)));
  RWMol chain;
  for (int i = 0; i < 4; ++i) chain.addAtom(6u);
  for (unsigned int i = 1; i < 4; ++i) chain.addBond(i - 1, i, Bond::SINGLE);
  chain.removeAtom(0u);  // renumbers bonds; adjacency stays ascending
  expectSameMol(chain, unpickle(pickle(chain)));
}

TEST(MolPickler, PicklesEmbedInALargerStream) {
  RWMol a = richMolecule();
  RWMol b;
  b.addAtom(8u);
  std::stringstream ss;
  MolPickler::pickleMol(a, ss);
  MolPickler::pickleMol(b, ss);
  // Text straight after the second pickle shows that a read consumes exactly its own bytes. One
  // byte too many or too few would spoil the next pickle or the word read at the end.
  ss << "tail";
  ROMol ra, rb;
  MolPickler::molFromPickle(ss, ra);
  MolPickler::molFromPickle(ss, rb);
  expectSameMol(a, ra);
  expectSameMol(b, rb);
  std::string rest;
  ss >> rest;
  EXPECT_EQ(rest, "tail");
}

// Each owner carries a public, a private, a computed and a private computed property.
RWMol flaggedMolecule() {
  RWMol m;
  m.addAtom(6u);
  m.addAtom(6u);
  m.addBond(0, 1, Bond::SINGLE);
  // The casts give the braced list a single element type, which the range-for needs in order to
  // deduce it. Atom 1 is left without properties.
  for (const TzProps *o : {static_cast<const TzProps *>(&m), static_cast<const TzProps *>(m.getAtomWithIdx(0)),
                           static_cast<const TzProps *>(m.getBondWithIdx(0))}) {
    o->setProp("pub", 1);
    o->setProp("_priv", 2);
    o->setProp("comp", 3, true);
    o->setProp("_pcomp", 4, true);
  }
  return m;
}

TEST(MolPickler, PropertyFlagsSelectGroupsOnWriteAndOnRead) {
  using Keys = std::vector<std::string>;
  // Keys are expected in the order they were set. The list of computed names comes right after
  // "comp", the first computed property, and before "_pcomp".
  const Keys all{"pub", "_priv", "comp", detail::computedPropName, "_pcomp"};
  const Keys none{};
  struct Case {
    unsigned int flags;
    Keys mol, atom, bond, computedList;
  };
  const unsigned int groups = MolProps | AtomProps | BondProps;
  // An owner's group bit alone admits only "pub". "_priv" also needs PrivateProps, "comp" needs
  // ComputedProps, and "_pcomp" needs both. The last column shows that the stored list of computed
  // names shrinks to those that were kept. The final row has no molecule or bond bit, so only the
  // atom keeps anything.
  const Case cases[] = {
      {AllProps, all, all, all, {"comp", "_pcomp"}},
      {NoProps, none, none, none, {}},
      {groups, {"pub"}, {"pub"}, {"pub"}, {}},
      {groups | PrivateProps, {"pub", "_priv"}, {"pub", "_priv"}, {"pub", "_priv"}, {}},
      {groups | ComputedProps,
       {"pub", "comp", detail::computedPropName},
       {"pub", "comp", detail::computedPropName},
       {"pub", "comp", detail::computedPropName},
       {"comp"}},
      {AtomProps | PrivateProps | ComputedProps, none, all, none, {"comp", "_pcomp"}},
  };
  RWMol m = flaggedMolecule();
  for (const Case &c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    for (int onRead = 0; onRead < 2; ++onRead) {
      // The first pass filters while writing; the second writes everything and filters while
      // reading. Both must leave the same properties.
      RWMol back = onRead ? unpickle(pickle(m), c.flags) : unpickle(pickle(m, c.flags));
      EXPECT_EQ(back.getPropList(), c.mol);
      EXPECT_EQ(back.getAtomWithIdx(0)->getPropList(), c.atom);
      EXPECT_EQ(back.getBondWithIdx(0)->getPropList(), c.bond);
      // Starts empty, so an absent list compares equal to the empty expectation of the rows
      // without computed properties.
      std::vector<std::string> listed;
      back.getAtomWithIdx(0)->getPropIfPresent(detail::computedPropName, listed);
      EXPECT_EQ(listed, c.computedList);
    }
  }
  // Computed marks survive: clearing computed properties after the round trip removes them.
  RWMol back = unpickle(pickle(m));
  back.clearComputedProps(false);
  EXPECT_EQ(back.getPropList(), (Keys{"pub", "_priv"}));
}

TEST(MolPickler, RefusesQueryAtomsAndWrongPositionCounts) {
  // The smallest atom that reports a query. `copy` is overridden so that a cloned atom keeps this
  // type and still reports one.
  struct TestQueryAtom : Atom {
    TestQueryAtom() : Atom(6u) {}
    bool hasQuery() const override { return true; }
    std::unique_ptr<Atom> copy() const override { return std::make_unique<TestQueryAtom>(*this); }
  };
  RWMol q;
  q.addAtom(std::make_unique<TestQueryAtom>());
  std::string s;
  EXPECT_THROW(MolPickler::pickleMol(q, s), MolPicklerException);

  RWMol m;
  m.addAtom(6u);
  m.addConformer(std::make_unique<Conformer>(1));
  // The conformer is added with one position for the one atom and grown to two afterwards, so the
  // mismatch is there when the pickler runs.
  m.getConformer().getPositions().emplace_back();
  EXPECT_THROW(MolPickler::pickleMol(m, s), MolPicklerException);
}

// Returns the text of the pickle error, or "no error" when the bytes decode. Other exception types
// pass through and fail the calling test.
std::string messageOf(const std::string &bytes) {
  try {
    unpickle(bytes);
  } catch (const MolPicklerException &e) {
    return e.what();
  }
  return "no error";
}

TEST(MolPickler, ErrorsSayWhatAndAtWhichByte) {
  const std::string good = pickle(richMolecule());
  EXPECT_EQ(messageOf("VMO"), "Damaged molecule pickle at byte 3: truncated while reading the header");
  std::string s = good;
  s[0] = 'X';
  EXPECT_NE(messageOf(s).find("at byte 0: this is not a molecule pickle"), std::string::npos);
  s = good;
  s[4] = 9;
  EXPECT_NE(messageOf(s).find("at byte 4: version 9"), std::string::npos);
  s = good;
  s[20] ^= 1;
  // The changed byte is 20, but the error is reported where the stored checksum begins, four bytes
  // before the end.
  const std::string crcAt = std::to_string(good.size() - 4);
  EXPECT_EQ(messageOf(s), "Damaged molecule pickle at byte " + crcAt +
                              ": checksum mismatch, the bytes were changed after writing");

  // Past the checksum, the parser names the record: the first atom's atomic number.
  RWMol one;
  one.addAtom(6u);
  s = pickle(one);
  const std::size_t zAt = 12 + 4 + 8 + 4 + 1;  // header, no keys, counts, no properties, kind
  // Guards the hand-computed offset, which comes to 29: should the layout move, the test stops
  // here instead of damaging some other field.
  ASSERT_EQ(s[zAt], 6);
  s[zAt] = static_cast<char>(200);
  fixChecksum(s);
  EXPECT_EQ(messageOf(s), "Damaged molecule pickle at byte " + std::to_string(zAt) +
                              ", atom 0: atomic number 200 names no element");
}

// Counts and lengths that the bytes cannot back are refused before anything is allocated
// for them.
TEST(MolPickler, HugeClaimsAreRefusedBeforeAllocating) {
  RWMol one;
  one.addAtom(6u);
  std::string s = pickle(one);
  const std::size_t atomCountAt = 12 + 4;  // header, key count
  const std::uint32_t billion = 1'000'000'000;
  std::memcpy(s.data() + atomCountAt, &billion, 4);
  // Without this the checksum mismatch would be reported first and the atom count never examined.
  fixChecksum(s);
  EXPECT_NE(messageOf(s).find("at byte 16: atom count 1000000000 is more than the"), std::string::npos)
      << messageOf(s);

  // A header announcing a 4 GiB body on a stream of a few bytes: read in slices, so the
  // stream runs dry long before that much is held.
  s = pickle(one);
  // 0xFFFFFFF0 is 4294967280; the 12-byte header and 4-byte checksum bring the total to the
  // 4294967296 expected in the message. That is exactly 2^32, so a sum kept in 32 bits would wrap
  // to 0.
  const std::uint32_t most = 0xFFFFFFF0u;
  std::memcpy(s.data() + 8, &most, 4);
  std::istringstream is(s);
  RWMol m;
  try {
    MolPickler::molFromPickle(is, m);
    ADD_FAILURE() << "read a pickle that announces more bytes than it has";
  } catch (const MolPicklerException &e) {
    EXPECT_NE(std::string(e.what()).find("truncated, the header announces 4294967296 bytes"), std::string::npos)
        << e.what();
  }
}

// Whatever a damaged pickle decodes to must be a usable molecule.
void expectUsable(const ROMol &m) {
  // A decoded molecule has to pickle again and come back equal, and the fragment search then walks
  // its graph.
  std::string again = pickle(m);
  expectSameMol(m, unpickle(again));
  std::vector<int> frags;
  MolOps::getMolFrags(m, frags);
}

TEST(MolPickler, DamagedBytesThrowAndNeverCrash) {
  const std::string good = pickle(richMolecule());
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_THROW(unpickle(good.substr(0, n)), MolPicklerException) << "truncated at " << n;
    std::istringstream is(good.substr(0, n));
    RWMol m;
    EXPECT_THROW(MolPickler::molFromPickle(is, m), MolPicklerException) << "stream cut at " << n;
  }
  // The checksum catches every single-bit flip.
  for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::string s = good;
    // Bit 100, for example, is bit 4 of byte 12, the first byte after the header. The loop also
    // covers the stored checksum itself.
    s[bit / 8] ^= static_cast<char>(1 << (bit % 8));
    EXPECT_THROW(unpickle(s), MolPicklerException) << "bit " << bit;
  }
  // With the checksum rewritten, the parser itself must refuse or produce a sound molecule.
  unsigned int decoded = 0;
  // Takes a copy, repairs its checksum and accepts either outcome: a pickle error, or a molecule
  // that passes the checks and is counted. An exception of another type escapes and fails the
  // test.
  auto tryDamaged = [&decoded](std::string s) {
    fixChecksum(s);
    try {
      expectUsable(unpickle(s));
      ++decoded;
    } catch (const MolPicklerException &) {
    }
  };
  // Stops short of the last four bytes, because fixChecksum overwrites them and would undo a flip
  // there.
  for (std::size_t bit = 0; bit < (good.size() - 4) * 8; ++bit) {
    std::string s = good;
    s[bit / 8] ^= static_cast<char>(1 << (bit % 8));
    tryDamaged(s);
  }
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
  std::mt19937 rng(20261231);
  for (int round = 0; round < 3000; ++round) {
    std::string s = good;
    const int hits = 1 + static_cast<int>(rng() % 6);
    // Changes one to six bytes at offsets from 12 to size - 5, which spares the header and the
    // checksum. Hits may fall on the same byte.
    for (int h = 0; h < hits; ++h) s[12 + rng() % (s.size() - 16)] = static_cast<char>(rng());
    tryDamaged(s);
  }
  EXPECT_GT(decoded, 0u);  // some flips (a coordinate bit, say) are still valid molecules
}

TEST(MolPickler, RealMoleculesKeepCanonicalSmilesAndEveryField) {
  VORLAN_REQUIRE_TEST_DATA("reference/molecules.tsv");
  const std::vector<std::string> smiles = TestSupport::referenceSmiles();
  std::ostringstream quiet;  // the few unreadable rows are not this test's business
  tzErrorLog->setTee(&quiet);
  unsigned int checked = 0;
  for (const std::string &s : smiles) {
    std::unique_ptr<RWMol> m;
    try {
      m = SmilesToMol(s);
    } catch (const MolSanitizeException &) {
    }
    if (!m) continue;
    m->setProp(common_properties::_Name, s);
    RWMol back = unpickle(pickle(*m));
    EXPECT_EQ(MolToSmiles(back), MolToSmiles(*m)) << s;
    expectSameMol(*m, back);
    if (HasFailure()) {
      ADD_FAILURE() << "first difference in " << s;
      // Leaves the loop rather than the test, so the tee is still cleared below before `quiet`
      // goes out of scope.
      break;
    }
    ++checked;
  }
  tzErrorLog->clearTee();
  // Rows that do not parse are skipped silently, so this keeps the test from passing on too few
  // molecules: of 1000 rows, at least 901 must be checked.
  EXPECT_GT(checked, smiles.size() * 9 / 10);
}

}  // namespace
