/*
 * Turns a molecule into a checksummed byte string and back. Writing goes from pickleMol through
 * the record writers, which share one output buffer and one growing key table; the table is placed
 * ahead of the records once they are done. Reading checks header, length and checksum in
 * parsePickle, and then readBody rebuilds keys, properties, atoms, bonds, adjacency, rings and
 * conformers in that order, since later blocks are checked against earlier ones. Each writer has a
 * reader that must consume the same fields in the same order and width. Recursive queries re-enter
 * the public stream functions, so a nested molecule is a complete pickle of its own.
 */
#include "GraphMol/MolPickler.h"

#include <algorithm>
#include <sstream>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GraphMol/PeriodicTable.h"
#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/internal/Crc32.h"
#include "GraphMol/internal/PickleIO.h"

// Layout (little-endian):
//   header   u32 magic "VMOL", u32 version, u32 body length
//   body     key table, u32 atom count, u32 bond count, molecule properties, atom records,
//            bond records, adjacency block, ring block, conformer block
//   trailer  u32 CRC-32 of header and body
// Atom and bond records start with a kind byte, plain or query; a reader refuses kinds it
// does not know. A query record is a plain record followed by the query tree (a u32-length
// string in the tree's own binary form, whose recursive sub-queries are nested molecule
// pickles), then the properties. Property keys are stored once, in the key table (a
// u32 count of strings), since every atom repeats the same few; a property block is a u32
// count of (u32 key position, u8 type tag, value) entries in the dictionary's order, the
// computed-names list included. Strings and lists carry a u32 length.

namespace Vorlan {
namespace {

using detail::ByteReader;
using detail::ByteWriter;

constexpr std::uint32_t pickleMagic = 0x4C4F4D56;  // "VMOL" as bytes
// Three u32 fields: the magic number at byte 0, the version at 4 and the body length at 8.
// readHeader and the patch in pickleMol rely on these offsets.
constexpr std::size_t headerBytes = 12;
constexpr std::size_t trailerBytes = 4;

enum RecordKind : std::uint8_t { PLAIN_RECORD = 0, QUERY_RECORD = 1 };

// Recursive sub-queries nest pickles inside pickles; damaged input must not nest deeper
// than any real query does.
constexpr int maxSubqueryDepth = 32;
// Kept per thread, so molecules read at the same time on different threads do not add to each
// other's depth.
thread_local int t_subqueryDepth = 0;

// No property flags are passed, so a sub-query is written with the default selection and not with
// the one given for the outer molecule.
void writeSubquery(const ROMol &query, std::ostream &os) { MolPickler::pickleMol(query, os); }

// Reads one nested pickle from the tree's stream. A sub-query that itself holds recursive queries
// comes back here through molFromPickle, readAtom and readTree, which is how the depth grows. The
// test comes before the increment, so 32 levels are accepted and the 33rd throws.
std::shared_ptr<const ROMol> readSubquery(std::istream &is) {
  if (t_subqueryDepth >= maxSubqueryDepth) throw std::runtime_error("recursive queries nested too deeply");
  // The destructor lowers the count on every way out, exceptions included; otherwise one failed
  // read would leave less depth for later reads on this thread.
  struct Depth {
    Depth() { ++t_subqueryDepth; }
    ~Depth() { --t_subqueryDepth; }
  } depth;
  auto m = std::make_shared<RWMol>();
  MolPickler::molFromPickle(is, *m);
  return m;
}

// Serializes a tree into its own string so that the caller can store it with a length. Atom trees
// get the sub-query callback because they can contain whole molecules; bond trees are written
// without one.
template <class NodeT>
std::string treeBytes(const NodeT &node) {
  std::ostringstream os;
  if constexpr (std::is_same_v<NodeT, Queries::AtomNode>) {
    Queries::writeTree(node, os, &writeSubquery);
  } else {
    Queries::writeTree(node, os);
  }
  return os.str();
}

// These bits are stored in the pickle. A new flag needs a free bit and must also be added to the
// mask that readAtom passes to getFlags, or the reader refuses it.
enum AtomFlags : std::uint8_t { ATOM_NO_IMPLICIT = 0x1, ATOM_AROMATIC = 0x2 };
enum BondFlags : std::uint8_t { BOND_AROMATIC = 0x1, BOND_CONJUGATED = 0x2 };

// Smallest encodings, for checking counts against the bytes left.
constexpr std::size_t minPropBytes = 4 + 1 + 1;
// Ten bytes run from the record kind to the hybridization (the isotope takes two), twelve hold the
// map number and the two cached valences, and four hold the property count. A field added to
// writeAtom changes this sum.
constexpr std::size_t minAtomBytes = 10 + 12 + 4;
// Five single bytes, two u32 atom indices, the length of the stereo atom list and the property
// count.
constexpr std::size_t minBondBytes = 5 + 8 + 4 + 4;

// One tag per Dict value type; a new Dict type needs a new tag here.
enum ValueTag : std::uint8_t {
  // The tags are stored by position, 0 to 9. Inserting or reordering one would make existing
  // pickles decode as other types, so a new tag belongs at the end.
  TAG_BOOL, TAG_INT, TAG_UINT, TAG_INT64, TAG_DOUBLE, TAG_STRING,
  TAG_INT_LIST, TAG_UINT_LIST, TAG_DOUBLE_LIST, TAG_STRING_LIST,
};
static_assert(std::variant_size_v<Dict::Value> == 10, "every Dict value type needs a tag");
static_assert(sizeof(TzGeom::Point3D) == 3 * sizeof(double) &&
              std::is_trivially_copyable_v<TzGeom::Point3D>);

// The empty test comes first because front() on an empty view is undefined; an empty key counts as
// not private.
bool isPrivateKey(std::string_view key) { return !key.empty() && key.front() == '_'; }

// Drops the entries `flags` leaves out: private keys without PrivateProps, computed ones
// without ComputedProps.
void filterProps(std::vector<Dict::Pair> &props, unsigned int flags) {
  const bool keepPrivate = flags & PrivateProps, keepComputed = flags & ComputedProps;
  if (keepPrivate && keepComputed) return;
  // Each condition drops an entry by itself: a private computed property needs both flags to stay.
  // The remaining entries keep their order.
  std::erase_if(props, [&](const Dict::Pair &p) {
    return (!keepPrivate && isPrivateKey(p.key)) || (!keepComputed && p.computed);
  });
}

// ---------------------------------------------------------------- writing

template <class T>
void putList(ByteWriter &w, const std::vector<T> &v) {
  w.put<std::uint32_t>(static_cast<std::uint32_t>(v.size()));
  for (const T &x : v) w.put<T>(x);
}

// Writes the type tag and then the value, with integers at fixed widths. The types are compared
// exactly, so a bool is not taken for an int. readValue must mirror each branch.
void writeValue(ByteWriter &w, const Dict::Value &val) {
  std::visit(
      [&w](const auto &x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, bool>) {
          w.put<std::uint8_t>(TAG_BOOL);
          w.put<std::uint8_t>(x ? 1 : 0);
        } else if constexpr (std::is_same_v<X, int>) {
          w.put<std::uint8_t>(TAG_INT);
          w.put<std::int32_t>(x);
        } else if constexpr (std::is_same_v<X, unsigned int>) {
          w.put<std::uint8_t>(TAG_UINT);
          w.put<std::uint32_t>(x);
        } else if constexpr (std::is_same_v<X, std::int64_t>) {
          w.put<std::uint8_t>(TAG_INT64);
          w.put<std::int64_t>(x);
        } else if constexpr (std::is_same_v<X, double>) {
          w.put<std::uint8_t>(TAG_DOUBLE);
          w.put<double>(x);
        } else if constexpr (std::is_same_v<X, std::string>) {
          w.put<std::uint8_t>(TAG_STRING);
          w.putString(x);
        } else if constexpr (std::is_same_v<X, std::vector<int>>) {
          w.put<std::uint8_t>(TAG_INT_LIST);
          putList(w, x);
        } else if constexpr (std::is_same_v<X, std::vector<unsigned int>>) {
          w.put<std::uint8_t>(TAG_UINT_LIST);
          putList(w, x);
        } else if constexpr (std::is_same_v<X, std::vector<double>>) {
          w.put<std::uint8_t>(TAG_DOUBLE_LIST);
          putList(w, x);
        } else {
          // The last branch is chosen by elimination; the assertion stops the build if a type
          // without a branch of its own ends up here.
          static_assert(std::is_same_v<X, std::vector<std::string>>);
          w.put<std::uint8_t>(TAG_STRING_LIST);
          // Strings differ in length, so each carries its own length after the list count, and
          // putList, which writes fixed-width elements, does not fit.
          w.put<std::uint32_t>(static_cast<std::uint32_t>(x.size()));
          for (const auto &s : x) w.putString(s);
        }
      },
      val);
}

// The distinct property keys in order of first use.
class KeyTable {
 public:
  // Returns the position of the key, adding it when it is new. Up to 32 keys are found by
  // scanning, and an empty d_index marks that mode. The 33rd distinct key enters the first 32 into
  // the map and then gets position 32 itself; from then on the map is used. Keys are only
  // appended, so a position already written into a record stays valid.
  std::uint32_t indexOf(const std::string &key) {
    if (d_index.empty()) {  // a handful of keys: a scan beats hashing
      for (std::size_t i = 0; i < d_keys.size(); ++i)
        if (d_keys[i] == key) return static_cast<std::uint32_t>(i);
      if (d_keys.size() < 32) {
        d_keys.push_back(key);
        return static_cast<std::uint32_t>(d_keys.size() - 1);
      }
      for (std::size_t i = 0; i < d_keys.size(); ++i)
        d_index.emplace(d_keys[i], static_cast<std::uint32_t>(i));
    }
    // The offered position is the next free one. When the key is known, emplace changes nothing
    // and returns the existing entry, so d_keys grows only for a fresh key and both containers
    // stay in step.
    auto [it, fresh] = d_index.emplace(key, static_cast<std::uint32_t>(d_keys.size()));
    if (fresh) d_keys.push_back(key);
    return it->second;
  }
  const std::vector<std::string> &keys() const { return d_keys; }

 private:
  std::vector<std::string> d_keys;
  std::unordered_map<std::string, std::uint32_t> d_index;
};

// What every record writer needs: the output, the key table and the property flags.
struct RecordWriter {
  // Both references point to objects owned by pickleMol, which must outlive this struct. All
  // records share one key table, so equal keys on different atoms get the same position.
  ByteWriter &w;
  KeyTable &keys;
  unsigned int flags;
};

// The pickle keeps no computed marks: it lists the computed names under computedPropName.
void writeEntries(RecordWriter &out, const std::vector<Dict::Pair> &marked) {
  // The list is built from the entries passed in, which writeProps has already filtered. The copy
  // is made only when something is marked as computed.
  const bool anyComputed = std::any_of(marked.begin(), marked.end(), [](const Dict::Pair &p) { return p.computed; });
  std::vector<Dict::Pair> listed;
  if (anyComputed) listed = Dict::withComputedList(marked);
  const std::vector<Dict::Pair> &props = anyComputed ? listed : marked;
  // Counts the entries of the chosen vector, so the computed-names list, when present, is
  // included; counting `marked` instead would leave the reader short of it.
  out.w.put<std::uint32_t>(static_cast<std::uint32_t>(props.size()));
  for (const auto &p : props) {
    // This lookup may add a key, so the key table is complete only after the last record has been
    // written.
    out.w.put<std::uint32_t>(out.keys.indexOf(p.key));
    writeValue(out.w, p.val);
  }
}

// Writes one property block. A group that is not selected still gets a count of 0, because the
// reader expects a block at the end of each record.
void writeProps(RecordWriter &out, const Dict &dict, unsigned int groupBit) {
  if (!(out.flags & groupBit)) {
    out.w.put<std::uint32_t>(0);
    return;
  }
  // With both flags set nothing can be filtered out, so the dictionary's entries are written
  // without copying them first.
  if ((out.flags & PrivateProps) && (out.flags & ComputedProps)) {
    writeEntries(out, dict.getData());
    return;
  }
  std::vector<Dict::Pair> kept = dict.getData();
  filterProps(kept, out.flags);
  writeEntries(out, kept);
}

// Writes one atom record; readAtom reads the same fields in this order. Narrow integer types keep
// a record small, as a plain atom without properties takes 26 bytes. Changing a width or the order
// here needs the same change there and in minAtomBytes.
void writeAtom(RecordWriter &out, const Atom &a) {
  ByteWriter &w = out.w;
  const auto *qa = a.hasQuery() ? dynamic_cast<const QueryAtom *>(&a) : nullptr;
  // An atom that reports a query but is no QueryAtom is refused, since writing it as a plain atom
  // would silently lose its query.
  if (a.hasQuery() && !qa) {
    throw MolPicklerException("Cannot pickle atom " + std::to_string(a.getIdx()) +
                              ": this kind of query atom has no binary form");
  }
  w.put<std::uint8_t>(qa ? QUERY_RECORD : PLAIN_RECORD);
  w.put<std::uint8_t>(static_cast<std::uint8_t>(a.getAtomicNum()));
  w.put<std::int8_t>(static_cast<std::int8_t>(a.getFormalCharge()));
  w.put<std::uint8_t>((a.getNoImplicit() ? ATOM_NO_IMPLICIT : 0) |
                      (a.getIsAromatic() ? ATOM_AROMATIC : 0));
  w.put<std::uint16_t>(static_cast<std::uint16_t>(a.getIsotope()));
  w.put<std::uint8_t>(static_cast<std::uint8_t>(a.getNumExplicitHs()));
  w.put<std::uint8_t>(static_cast<std::uint8_t>(a.getNumRadicalElectrons()));
  w.put<std::uint8_t>(a.getChiralTag());
  w.put<std::uint8_t>(a.getHybridization());
  w.put<std::int32_t>(a.getAtomMapNum());
  // The cached valences are stored as they are, so the reader restores them without recomputing.
  // It accepts -1 but nothing lower.
  w.put<std::int32_t>(a.getCachedExplicitValence());
  w.put<std::int32_t>(a.getCachedImplicitValence());
  if (qa) w.putString(treeBytes(qa->getQuery()));
  writeProps(out, a.getDict(), AtomProps);
}

// Writes one bond record along the lines of writeAtom. The end atoms are stored as indices, which
// works because pickleMol writes the atoms in index order and the reader adds them in that order.
void writeBond(RecordWriter &out, const Bond &b) {
  ByteWriter &w = out.w;
  const auto *qb = b.hasQuery() ? dynamic_cast<const QueryBond *>(&b) : nullptr;
  if (b.hasQuery() && !qb) {
    throw MolPicklerException("Cannot pickle bond " + std::to_string(b.getIdx()) +
                              ": this kind of query bond has no binary form");
  }
  w.put<std::uint8_t>(qb ? QUERY_RECORD : PLAIN_RECORD);
  w.put<std::uint8_t>(b.getBondType());
  w.put<std::uint8_t>(b.getBondDir());
  w.put<std::uint8_t>(b.getStereo());
  w.put<std::uint8_t>((b.getIsAromatic() ? BOND_AROMATIC : 0) |
                      (b.getIsConjugated() ? BOND_CONJUGATED : 0));
  w.put<std::uint32_t>(b.getBeginAtomIdx());
  w.put<std::uint32_t>(b.getEndAtomIdx());
  putList(w, b.getStereoAtoms());
  if (qb) w.putString(treeBytes(qb->getQuery()));
  writeProps(out, b.getDict(), BondProps);
}

// Adding bonds in index order lists each atom's bonds in ascending index order; only a
// molecule whose order differs somewhere stores it.
void writeAdjacency(ByteWriter &w, const ROMol &mol) {
  // A single descending pair is enough: an atom listing bonds 2, 5, 4 clears the flag, and then
  // the orders of all atoms are stored, not just that one's.
  bool natural = true;
  for (unsigned int i = 0; i < mol.getNumAtoms() && natural; ++i) {
    auto adj = mol.atomAdjacency(i);
    for (std::size_t k = 1; k < adj.size(); ++k)
      if (adj[k - 1].bond > adj[k].bond) natural = false;
  }
  w.put<std::uint8_t>(natural ? 0 : 1);
  if (natural) return;
  // No row lengths are written. The reader takes them from the bonds it has already added, so this
  // block has to follow the bond records.
  for (unsigned int i = 0; i < mol.getNumAtoms(); ++i)
    for (const auto &e : mol.atomAdjacency(i)) w.put<std::uint32_t>(e.bond);
}

// Writes the kind and, for initialized ring information, each ring as one size, its atoms and then
// its bonds. One size serves both lists because a ring has as many bonds as atoms. The reader
// stops after the kind when it is NONE.
void writeRings(ByteWriter &w, const RingInfo &ri) {
  w.put<std::uint8_t>(static_cast<std::uint8_t>(ri.kind()));
  if (!ri.isInitialized()) return;
  w.put<std::uint32_t>(ri.numRings());
  for (unsigned int r = 0; r < ri.numRings(); ++r) {
    const auto atoms = ri.ringAtoms(r), bonds = ri.ringBonds(r);
    w.put<std::uint32_t>(static_cast<std::uint32_t>(atoms.size()));
    for (int a : atoms) w.put<std::int32_t>(a);
    for (int b : bonds) w.put<std::int32_t>(b);
  }
}

void writeConformers(ByteWriter &w, const ROMol &mol) {
  w.put<std::uint32_t>(mol.getNumConformers());
  for (const auto &c : mol.conformers()) {
    // Positions are stored without a count of their own and the reader takes the molecule's atom
    // count. A conformer of another size would shift every byte after it, so it is refused here.
    if (c->getNumAtoms() != mol.getNumAtoms()) {
      throw MolPicklerException("Cannot pickle conformer " + std::to_string(c->getId()) +
                                ": it has " + std::to_string(c->getNumAtoms()) +
                                " positions for " + std::to_string(mol.getNumAtoms()) + " atoms");
    }
    w.put<std::uint32_t>(c->getId());
    w.put<std::uint8_t>(c->is3D() ? 1 : 0);
    for (const auto &p : c->getPositions()) {
      w.put<double>(p.x);
      w.put<double>(p.y);
      w.put<double>(p.z);
    }
  }
}

// ---------------------------------------------------------------- reading

template <class T>
std::vector<T> getList(ByteReader &r, const char *what) {
  // getCount gets the element size to hold the count against the bytes left, so a damaged length
  // is caught before reserve asks for memory.
  std::uint32_t n = r.getCount(what, sizeof(T));
  std::vector<T> v;
  v.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) v.push_back(r.get<T>(what));
  return v;
}

// Reads a tag and the value that writeValue stored for it. The variant alternative is named
// explicitly for single values, so an int comes back as an int and an unsigned as an unsigned.
Dict::Value readValue(ByteReader &r) {
  const std::size_t at = r.offset();
  switch (auto tag = r.get<std::uint8_t>("property type")) {
    case TAG_BOOL: {
      auto b = r.get<std::uint8_t>("boolean property");
      // The offset `at` is that of the tag, so the boolean itself sits one byte further on. Values
      // other than 0 and 1 are taken as damage.
      if (b > 1) r.failAt(at + 1, "boolean property holds " + std::to_string(b));
      return Dict::Value(std::in_place_type<bool>, b == 1);
    }
    case TAG_INT:
      return Dict::Value(std::in_place_type<int>, r.get<std::int32_t>("integer property"));
    case TAG_UINT:
      return Dict::Value(std::in_place_type<unsigned int>,
                         r.get<std::uint32_t>("unsigned property"));
    case TAG_INT64:
      return Dict::Value(std::in_place_type<std::int64_t>,
                         r.get<std::int64_t>("64-bit integer property"));
    case TAG_DOUBLE:
      return Dict::Value(std::in_place_type<double>, r.get<double>("real property"));
    case TAG_STRING:
      return Dict::Value(std::in_place_type<std::string>, r.getString("text property"));
    case TAG_INT_LIST:
      return Dict::Value(getList<int>(r, "integer list property"));
    case TAG_UINT_LIST:
      return Dict::Value(getList<unsigned int>(r, "unsigned list property"));
    case TAG_DOUBLE_LIST:
      return Dict::Value(getList<double>(r, "real list property"));
    case TAG_STRING_LIST: {
      // Four bytes is the least a string can take: its length prefix with no characters.
      std::uint32_t n = r.getCount("text list property", 4);
      std::vector<std::string> v;
      v.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) v.emplace_back(r.getString("text list property"));
      return Dict::Value(std::move(v));
    }
    default:
      r.failAt(at, "unknown property type " + std::to_string(tag));
  }
}

// Short blocks are compared pairwise, at most 120 comparisons for 16 entries, without allocating.
// Longer ones are sorted as views, which brings equal keys next to each other. The views point
// into `props`, which stays unchanged meanwhile.
bool hasRepeatedKey(const std::vector<Dict::Pair> &props) {
  if (props.size() <= 16) {
    for (std::size_t i = 1; i < props.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (props[i].key == props[j].key) return true;
    return false;
  }
  std::vector<std::string_view> keys;
  keys.reserve(props.size());
  for (const auto &p : props) keys.emplace_back(p.key);
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

// What every record reader needs: the input, the key table and the property flags.
struct RecordReader {
  ByteReader &r;
  std::vector<std::string> keys;
  unsigned int flags;
};

// Reads a property block into the (empty) dictionary when its group is selected; an
// unselected block is still read, to move past it.
void readProps(RecordReader &in, Dict &dict, unsigned int groupBit) {
  ByteReader &r = in.r;
  const std::size_t at = r.offset();
  // A count of 0 is an empty block, which is also what the writer leaves for a group it did not
  // select.
  std::uint32_t n = r.getCount("property count", minPropBytes);
  if (!n) return;
  std::vector<Dict::Pair> props;
  props.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t keyAt = r.offset();
    auto k = r.get<std::uint32_t>("property key");
    if (k >= in.keys.size())
      r.failAt(keyAt, "property key " + std::to_string(k) + " is not in the key table of " +
                          std::to_string(in.keys.size()));
    const std::string &key = in.keys[k];
    Dict::Value val = readValue(r);
    // Checked before markFromComputedList runs, which needs this entry to be a list of names.
    if (key == detail::computedPropName && !std::holds_alternative<std::vector<std::string>>(val))
      r.failAt(keyAt, "the computed-property list is not a list of names");
    props.push_back(Dict::Pair{key, std::move(val)});
  }
  if (hasRepeatedKey(props)) r.failAt(at, "a property key appears twice");
  // Turns the stored list of names back into marks on the entries. This has to precede
  // filterProps, which decides by those marks.
  Dict::markFromComputedList(props);
  // Tested only after the whole block has been parsed and checked, so damage in an unselected
  // group is still reported and the reader stands at the next field.
  if (!(in.flags & groupBit)) return;
  filterProps(props, in.flags);
  dict.getData() = std::move(props);
}

// Reads a one-byte enum and refuses values above `last`, which has to be the highest enumerator.
// An enumerator added after it needs the calls here updated, or valid pickles are rejected.
template <class E>
E getEnum(ByteReader &r, const char *what, E last) {
  const std::size_t at = r.offset();
  auto v = r.get<std::uint8_t>(what);
  if (v > static_cast<std::uint8_t>(last))
    r.failAt(at, std::string(what) + " " + std::to_string(v) + " is not a known value");
  return static_cast<E>(v);
}

std::uint8_t getFlags(ByteReader &r, const char *what, std::uint8_t known) {
  const std::size_t at = r.offset();
  auto v = r.get<std::uint8_t>(what);
  // With known bits 0x3, a byte of 0x5 leaves 0x4 and is refused, so a flag this reader does not
  // understand is not dropped silently.
  if (v & ~known) r.failAt(at, std::string(what) + " has unknown bits " + std::to_string(v));
  return v;
}

std::uint8_t getKind(ByteReader &r, const char *record) {
  const std::size_t at = r.offset();
  auto kind = r.get<std::uint8_t>("record kind");
  if (kind != PLAIN_RECORD && kind != QUERY_RECORD)
    r.failAt(at, "unknown " + std::string(record) + " kind " + std::to_string(kind));
  return kind;
}

// The query tree of a query record; damage inside it is reported at the tree's start.
template <class NodeT>
NodeT readTree(ByteReader &r) {
  const std::size_t at = r.offset();
  // The tree is cut out by its stored length and gets a stream of its own, so the tree reader
  // cannot run on into the properties that follow.
  std::istringstream is(std::string(r.getString("query tree")));
  try {
    NodeT node;
    if constexpr (std::is_same_v<NodeT, Queries::AtomNode>) {
      node = Queries::readAtomTree(is, &readSubquery);
    } else {
      node = Queries::readBondTree(is);
    }
    // The tree must use up its string exactly; a remainder means that the length and the content
    // disagree.
    if (is.peek() != std::char_traits<char>::eof()) throw std::runtime_error("bytes left over after the tree");
    return node;
  } catch (const std::exception &e) {
    // Offsets in a nested pickle count from its own start. Reporting the failure again at `at`
    // gives a position in the pickle that holds the tree.
    r.failAt(at, std::string("query tree: ") + e.what());
  }
}

// Rebuilds one atom in the field order of writeAtom. The atom is completed, properties included,
// before it is added, so an error on the way adds nothing to the molecule.
void readAtom(RecordReader &in, RWMol &mol) {
  ByteReader &r = in.r;
  const bool isQuery = getKind(r, "atom") == QUERY_RECORD;
  const std::size_t zAt = r.offset();
  auto z = r.get<std::uint8_t>("atomic number");
  if (z > PeriodicTable::maxAtomicNum)
    r.failAt(zAt, "atomic number " + std::to_string(z) + " names no element");
  std::unique_ptr<Atom> atom;
  if (isQuery) {
    atom = std::make_unique<QueryAtom>();
    atom->setAtomicNum(z);
  } else {
    atom = std::make_unique<Atom>(z);
  }
  atom->setFormalCharge(r.get<std::int8_t>("formal charge"));
  auto af = getFlags(r, "atom flags", ATOM_NO_IMPLICIT | ATOM_AROMATIC);
  atom->setNoImplicit(af & ATOM_NO_IMPLICIT);
  atom->setIsAromatic(af & ATOM_AROMATIC);
  atom->setIsotope(r.get<std::uint16_t>("isotope"));
  atom->setNumExplicitHs(r.get<std::uint8_t>("explicit H count"));
  atom->setNumRadicalElectrons(r.get<std::uint8_t>("radical electron count"));
  atom->setChiralTag(getEnum(r, "chiral tag", Atom::CHI_OCTAHEDRAL));
  atom->setHybridization(getEnum(r, "hybridization", Atom::OTHER));
  atom->setAtomMapNum(r.get<std::int32_t>("atom map number"));
  const std::size_t cacheAt = r.offset();
  auto ev = r.get<std::int32_t>("explicit valence");
  auto iv = r.get<std::int32_t>("implicit valence");
  // Only values below -1 are refused; -1 itself is passed on to the atom's cache.
  if (ev < -1 || iv < -1) r.failAt(cacheAt, "negative cached valence");
  atom->setCachedValences(ev, iv);
  // The cast relies on the branch above having created a QueryAtom for this record kind.
  if (isQuery) static_cast<QueryAtom &>(*atom).setQuery(readTree<Queries::AtomNode>(r));
  readProps(in, atom->getDict(), AtomProps);
  // Atoms are added in record order, so a record's position becomes the atom's index, and bonds,
  // rings and conformers refer to it.
  mol.addAtom(std::move(atom));
}

// Rebuilds one bond in the field order of writeBond. The atoms must already be in the molecule,
// because the end and stereo indices are checked against its atom count.
void readBond(RecordReader &in, RWMol &mol) {
  ByteReader &r = in.r;
  const bool isQuery = getKind(r, "bond") == QUERY_RECORD;
  std::unique_ptr<Bond> bond;
  if (isQuery) {
    bond = std::make_unique<QueryBond>();
    bond->setBondType(getEnum(r, "bond type", Bond::ZERO));
  } else {
    bond = std::make_unique<Bond>(getEnum(r, "bond type", Bond::ZERO));
  }
  bond->setBondDir(getEnum(r, "bond direction", Bond::UNKNOWN));
  bond->setStereo(getEnum(r, "bond stereo", Bond::STEREOTRANS));
  auto bf = getFlags(r, "bond flags", BOND_AROMATIC | BOND_CONJUGATED);
  bond->setIsAromatic(bf & BOND_AROMATIC);
  bond->setIsConjugated(bf & BOND_CONJUGATED);
  const std::size_t endsAt = r.offset();
  auto begin = r.get<std::uint32_t>("begin atom");
  auto end = r.get<std::uint32_t>("end atom");
  const unsigned int n = mol.getNumAtoms();
  // The order of the tests matters: the range checks come first, so getBondBetweenAtoms is asked
  // only about existing atoms. Self-bonds and a second bond between the same atoms are refused.
  if (begin >= n || end >= n || begin == end || mol.getBondBetweenAtoms(begin, end)) {
    r.failAt(endsAt, "atoms " + std::to_string(begin) + " and " + std::to_string(end) +
                         " cannot be bonded in a molecule of " + std::to_string(n) + " atoms");
  }
  bond->setBeginAtomIdx(begin);
  bond->setEndAtomIdx(end);
  const std::size_t stereoAt = r.offset();
  bond->getStereoAtoms() = getList<int>(r, "stereo atoms");
  for (int s : bond->getStereoAtoms())
    if (s < 0 || static_cast<unsigned int>(s) >= n)
      r.failAt(stereoAt, "stereo atom " + std::to_string(s) + " is not an atom index");
  if (isQuery) static_cast<QueryBond &>(*bond).setQuery(readTree<Queries::BondNode>(r));
  readProps(in, bond->getDict(), BondProps);
  mol.addBond(std::move(bond));
}

// Restores adjacency orders that differ from the one addBond produced. With flag 0 the order from
// adding the bonds by index is already right and nothing more is stored.
void readAdjacency(ByteReader &r, RWMol &mol) {
  const std::size_t at = r.offset();
  auto stored = r.get<std::uint8_t>("adjacency flag");
  if (stored > 1) r.failAt(at, "adjacency flag " + std::to_string(stored) + " is not 0 or 1");
  if (!stored) return;
  std::vector<unsigned int> order;
  for (unsigned int i = 0; i < mol.getNumAtoms(); ++i) {
    r.setContext("atom", i);
    const std::size_t rowAt = r.offset();
    order.clear();
    // The row length is the atom's number of bonds, so the bonds must have been added before this
    // runs.
    for (std::size_t k = 0; k < mol.atomAdjacency(i).size(); ++k)
      order.push_back(r.get<std::uint32_t>("adjacency order"));
    try {
      mol.setAtomBondOrder(i, order);
    } catch (const ValueErrorException &) {
      // A row that setAtomBondOrder refuses becomes a damage report with the row's position, like
      // the other read errors.
      r.failAt(rowAt, "the stored adjacency order does not list the atom's bonds");
    }
  }
  r.setContext(nullptr, 0);
}

// The caller must have checked `n` against the bytes left, as readRings does with getCount,
// because it is reserved at once. The sign is tested before the cast to unsigned.
std::vector<int> getIndices(ByteReader &r, std::uint32_t n, unsigned int limit, const char *what) {
  std::vector<int> v;
  v.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t at = r.offset();
    auto x = r.get<std::int32_t>(what);
    if (x < 0 || static_cast<unsigned int>(x) >= limit)
      r.failAt(at, std::string(what) + " " + std::to_string(x) + " is out of range");
    v.push_back(x);
  }
  return v;
}

void readRings(ByteReader &r, RWMol &mol) {
  const std::size_t at = r.offset();
  auto kind = r.get<std::uint8_t>("ring information kind");
  if (kind > static_cast<std::uint8_t>(RingInfo::Kind::SYMMETRIZED_SSSR))
    r.failAt(at, "ring information kind " + std::to_string(kind) + " is not a known value");
  RingInfo &ri = *mol.getRingInfo();
  ri.reset();
  if (kind == static_cast<std::uint8_t>(RingInfo::Kind::NONE)) return;
  // The ring information is sized from the molecule, so atoms and bonds have to be complete by
  // now.
  ri.initialize(static_cast<RingInfo::Kind>(kind), mol.getNumAtoms(), mol.getNumBonds());
  std::uint32_t numRings = r.getCount("ring count", 4);
  for (std::uint32_t k = 0; k < numRings; ++k) {
    r.setContext("ring", k);
    // Each ring member takes 8 bytes, an i32 atom index and an i32 bond index. A ring of six
    // therefore needs 48 bytes after its size.
    std::uint32_t size = r.getCount("ring size", 8);
    std::vector<int> atoms = getIndices(r, size, mol.getNumAtoms(), "ring atom");
    std::vector<int> bonds = getIndices(r, size, mol.getNumBonds(), "ring bond");
    ri.addRing(atoms, bonds);
  }
  r.setContext(nullptr, 0);
}

void readConformers(ByteReader &r, RWMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  // A conformer takes a 4-byte id, a flag byte and three doubles per atom: 245 bytes for ten
  // atoms. The size_t literal makes the product be computed in that type and not in unsigned int.
  std::uint32_t count = r.getCount("conformer count", 5 + std::size_t{24} * n);
  for (std::uint32_t k = 0; k < count; ++k) {
    r.setContext("conformer", k);
    auto conf = std::make_unique<Conformer>(n);
    conf->setId(r.get<std::uint32_t>("conformer id"));
    const std::size_t at = r.offset();
    auto is3D = r.get<std::uint8_t>("3D flag");
    if (is3D > 1) r.failAt(at, "3D flag holds " + std::to_string(is3D));
    conf->set3D(is3D == 1);
    for (auto &p : conf->getPositions()) {
      p.x = r.get<double>("position");
      p.y = r.get<double>("position");
      p.z = r.get<double>("position");
    }
    mol.addConformer(std::move(conf));
  }
  r.setContext(nullptr, 0);
}

// Reads the body in its stored order. The key table comes first because property blocks refer to
// it by position; the two counts are checked against the remaining bytes before any record is
// read.
void readBody(ByteReader &r, RWMol &mol, unsigned int flags) {
  RecordReader in{r, {}, flags};
  std::uint32_t numKeys = r.getCount("key count", 4);
  in.keys.reserve(numKeys);
  for (std::uint32_t i = 0; i < numKeys; ++i) in.keys.emplace_back(r.getString("property key"));
  std::uint32_t numAtoms = r.getCount("atom count", minAtomBytes);
  std::uint32_t numBonds = r.getCount("bond count", minBondBytes);
  readProps(in, mol.getDict(), MolProps);
  for (std::uint32_t i = 0; i < numAtoms; ++i) {
    r.setContext("atom", i);
    readAtom(in, mol);
  }
  for (std::uint32_t i = 0; i < numBonds; ++i) {
    r.setContext("bond", i);
    readBond(in, mol);
  }
  // Clears the record context, so a later error is not reported as belonging to the last bond.
  r.setContext(nullptr, 0);
  readAdjacency(r, mol);
  readRings(r, mol);
  readConformers(r, mol);
  // The body must end exactly after the conformers; a remainder means that its length and its
  // content disagree.
  if (r.remaining())
    r.failAt(r.offset(), std::to_string(r.remaining()) + " bytes left over after the molecule");
}

struct Header {
  std::uint32_t bodyBytes;
};

// Checks magic number and version before the body length is used, so foreign data is reported as
// such and not as a truncated pickle.
Header readHeader(std::string_view bytes) {
  ByteReader r(bytes, 0);
  if (r.get<std::uint32_t>("magic number") != pickleMagic)
    r.failAt(0, "this is not a molecule pickle (wrong magic number)");
  auto version = r.get<std::uint32_t>("version");
  // Versions below the current one are let through, so a change to the layout has to raise
  // versionMajor and keep the reader able to read the older form.
  if (version == 0 || version > MolPickler::versionMajor)
    r.failAt(4, "version " + std::to_string(version) + " is not one this reader knows (1 to " +
                    std::to_string(MolPickler::versionMajor) + ")");
  return Header{r.get<std::uint32_t>("body length")};
}

// `bytes` holds at least the header; parses one pickle from its start.
void parsePickle(std::string_view bytes, ROMol &out, unsigned int flags) {
  Header h = readHeader(bytes);
  // The body length is widened before the sum. An empty molecule without properties or ring
  // information has a 22-byte body, so the total is 12 + 22 + 4 = 38.
  const std::size_t total = headerBytes + std::size_t{h.bodyBytes} + trailerBytes;
  if (bytes.size() < total) {
    throw MolPicklerException("Damaged molecule pickle at byte " + std::to_string(bytes.size()) +
                              ": truncated, the header announces " + std::to_string(total) +
                              " bytes");
  }
  const std::size_t crcAt = headerBytes + h.bodyBytes;
  // The second argument is the position of these bytes in the whole pickle, so that errors name
  // offsets from its start.
  ByteReader trailer(bytes.substr(crcAt, trailerBytes), crcAt);
  // The checksum covers header and body, the first crcAt bytes, and is compared before the records
  // are parsed. Bytes after the trailer are not looked at.
  if (trailer.get<std::uint32_t>("checksum") != detail::crc32(bytes.data(), crcAt))
    trailer.failAt(crcAt, "checksum mismatch, the bytes were changed after writing");
  ByteReader body(bytes.substr(headerBytes, h.bodyBytes), headerBytes);
  // The molecule is built in a local and moved out at the very end, so a pickle that fails to
  // parse leaves the caller's molecule as it was.
  RWMol mol;
  readBody(body, mol, flags);
  out = std::move(mol);
}

}  // namespace

// Writes the records into a buffer of their own first, because only then is the key table
// complete, which has to stand in front of them. Header, table, records and checksum are then put
// together in `res`.
void MolPickler::pickleMol(const ROMol &mol, std::string &res, unsigned int propertyFlags) {
  std::string records;
  // A rough size estimate that saves reallocations; the buffer still grows when properties or
  // conformers need more.
  records.reserve(64 + std::size_t{32} * mol.getNumAtoms() + std::size_t{32} * mol.getNumBonds());
  ByteWriter w(records);
  KeyTable keys;
  RecordWriter out{w, keys, propertyFlags};
  w.put<std::uint32_t>(mol.getNumAtoms());
  w.put<std::uint32_t>(mol.getNumBonds());
  writeProps(out, mol.getDict(), MolProps);
  for (const Atom *a : mol.atoms()) writeAtom(out, *a);
  for (const Bond *b : mol.bonds()) writeBond(out, *b);
  writeAdjacency(w, mol);
  writeRings(w, *mol.getRingInfo());
  writeConformers(w, mol);

  // Cleared only after the records were written, so a query or conformer that cannot be pickled
  // throws with `res` still unchanged.
  res.clear();
  ByteWriter pickle(res);
  pickle.put<std::uint32_t>(pickleMagic);
  pickle.put<std::uint32_t>(versionMajor);
  pickle.put<std::uint32_t>(0);  // body length, patched below
  pickle.put<std::uint32_t>(static_cast<std::uint32_t>(keys.keys().size()));
  for (const std::string &k : keys.keys()) pickle.putString(k);
  res.append(records);
  // Everything after the header counts as body, the key table included. The length field has 32
  // bits, hence the limit tested next.
  const std::size_t bodyBytes = res.size() - headerBytes;
  if (bodyBytes > UINT32_MAX) throw MolPicklerException("Cannot pickle molecule: over 4 GiB");
  pickle.patch<std::uint32_t>(8, static_cast<std::uint32_t>(bodyBytes));
  // Computed after the length has been patched, since the checksum covers the header too; patching
  // later would make the reader report a mismatch.
  pickle.put<std::uint32_t>(detail::crc32(res.data(), res.size()));
}

// The pickle is built completely in memory first, so a molecule that cannot be pickled leaves
// nothing half-written in the stream.
void MolPickler::pickleMol(const ROMol &mol, std::ostream &os, unsigned int propertyFlags) {
  std::string bytes;
  pickleMol(mol, bytes, propertyFlags);
  os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// parsePickle needs a full header to be present, hence the size test here. A string longer than
// the announced pickle is accepted and its tail ignored.
void MolPickler::molFromPickle(const std::string &pickle, ROMol &mol, unsigned int propertyFlags) {
  if (pickle.size() < headerBytes) {
    throw MolPicklerException("Damaged molecule pickle at byte " + std::to_string(pickle.size()) +
                              ": truncated while reading the header");
  }
  parsePickle(pickle, mol, propertyFlags);
}

// Takes exactly one pickle from the stream, header first to learn the length, and leaves what
// follows unread. Nested sub-queries depend on this, as their pickles sit in the middle of a query
// tree.
void MolPickler::molFromPickle(std::istream &is, ROMol &mol, unsigned int propertyFlags) {
  std::string bytes(headerBytes, '\0');
  is.read(bytes.data(), headerBytes);
  if (static_cast<std::size_t>(is.gcount()) < headerBytes) {
    throw MolPicklerException("Damaged molecule pickle at byte " + std::to_string(is.gcount()) +
                              ": truncated while reading the header");
  }
  Header h = readHeader(bytes);
  // Read in slices so a damaged length cannot make us allocate more than the stream holds.
  const std::size_t total = headerBytes + std::size_t{h.bodyBytes} + trailerBytes;
  constexpr std::size_t slice = std::size_t{1} << 20;
  while (bytes.size() < total) {
    // Reads at most 1 MiB at a time, the last slice being whatever is left. A header that
    // announces 3 GiB on a short stream thus fails at the first slice that comes up short.
    const std::size_t old = bytes.size(), want = std::min(slice, total - old);
    bytes.resize(old + want);
    is.read(bytes.data() + old, static_cast<std::streamsize>(want));
    if (static_cast<std::size_t>(is.gcount()) < want) {
      throw MolPicklerException("Damaged molecule pickle at byte " +
                                std::to_string(old + is.gcount()) +
                                ": truncated, the header announces " + std::to_string(total) +
                                " bytes");
    }
  }
  parsePickle(bytes, mol, propertyFlags);
}

}  // namespace Vorlan
