// Canonical ranking by partition refinement, with a search where refinement alone cannot
// tell atoms apart.
//
// Refinement: atoms start in cells of equal invariants. A cell is re-sorted by its members'
// signatures (stereo descriptor, then the sorted ranks of the neighbours with the bond codes)
// once a neighbour's rank or a descriptor changed, and split; a rank is the position of its
// cell's first atom in `order`. Members whose signature may have changed ("touched") wait at
// the back of their cell, so a split reads and moves only them: the untouched members stay in
// place with the touched ones that share their signature and keep the cell's rank, the other
// groups follow by signature (with no untouched member the largest group stays). Cells are
// split lowest first (from a bit set of waiting cells). Each atom thus moves only when its signature changed, and long chains
// or large symmetric cells cost little per round. Stereo enters as descriptors: once a
// centre's neighbours (or a double bond's substituents) have distinct ranks, its parity
// relative to those ranks becomes part of its signature and refinement goes on.
//
// Ties: when refinement stops with a cell of several atoms, one member of the lowest such cell
// is individualized (see promote) and refinement goes on.
// The member chosen must not matter. Two members are interchangeable when an automorphism of
// the molecule, stereo included, maps one onto the other and fixes the atoms chosen before:
// a swap of the two when they are twins; a swap of the two with the parts hanging from them
// (alike fragments, alike arms of a star); for a two-member cell, the map that swaps the two
// members of every two-member cell the refinement then splits (a chain's ends, a ring's two
// sides); otherwise the map that matches the cells reached after individualizing each of
// them. Such candidates are checked on the atoms they move. When every member swaps with the
// first by a swap that moves no other member, the members left after the first is taken are
// one class too (two such swaps conjugate into a swap of any two of them), so a cell of k
// alike parts takes k steps with no further checks; in a large cell each step moves only
// the member taken and re-sorts only its neighbours (see promote).
// When the members fall into several classes that are not shown to be interchangeable
// (cages whose refinement cannot tell atoms apart that no symmetry exchanges, or stereo that
// is only relative to other stereo), one member of each class is tried and the labelling
// with the smallest certificate (the molecule as seen in rank order) wins. Changes made
// while trying are undone from a trail, so no state is copied.
//
// Labellings with equal certificates give an automorphism; the automorphisms found prune the
// members of a branching cell that one of them maps onto a member explored before.
//
// The search is bounded: past LEAF_BUDGET labellings, MAX_BRANCH_DEPTH nested branchings or
// TRIAL_BUDGET trial refinements the first member of a tied cell is taken, which on such
// pathological graphs may depend on the input order. A graph of several parts is instead
// ranked part by part (see cutShort).
#include "GraphMol/internal/canon_rank.h"

#include <algorithm>
#include <bit>
#include <compare>

#include "GraphMol/internal/SanitizeUtil.h"
#include "GraphMol/internal/canon_atom.h"

namespace Vorlan::Canon::detail {

namespace {

constexpr std::uint8_t DESC_NONE = 0;
constexpr std::uint8_t DESC_FIRST = 1;   // tetrahedral: clockwise; double bond: cis
constexpr std::uint8_t DESC_SECOND = 2;  // tetrahedral: counterclockwise; double bond: trans
constexpr std::uint8_t DESC_UNDETERMINED = 3;
constexpr unsigned int NONE = ~0u;
// Flags of a dative bond's ranking code (see Ranker::bondCode).
constexpr std::uint8_t DONOR_BEGIN = 0x40, DONOR_END = 0x80;
constexpr unsigned int LEAF_BUDGET = 128;
constexpr unsigned int TRIAL_BUDGET = 4096;
// Nested branchings, which bounds the recursion.
constexpr unsigned int MAX_BRANCH_DEPTH = 48;
// Automorphisms kept for pruning the search, and the atom entries they may fill in all.
constexpr unsigned int MAX_AUTOMORPHISMS = 64;
constexpr std::size_t MAX_AUTOMORPHISM_ENTRIES = std::size_t{1} << 20;
// Tied cells up to this size are individualized as the stored canonical SMILES were made.
constexpr unsigned int SMALL_TIED_CELL = 256;

// A signature packed into one number (see Ranker::packedSignature).
__extension__ typedef unsigned __int128 PackedSignature;
constexpr unsigned int MAX_PACKED_DEGREE = 15;

struct Invariant {
  std::uint64_t hi = 0, lo = 0;
  auto operator<=>(const Invariant &) const = default;
};

// Atoms whose index fits below the lowest bit of an invariant's first word (see sortByInvariant).
constexpr unsigned int PACKED_ATOMS = 512;
// Up to this many atoms the packed keys are placed by counting; past it they are dealt into
// buckets by invariant (see sortByInvariant).
constexpr unsigned int SMALL_SORT = 32;

struct AtomKey {
  Invariant inv;
  unsigned int atom;
};

struct TetCentre {
  unsigned int atom;
  bool clockwise;
  bool marker;  // an implicit H or lone pair stands last in the stored order
};

struct DoubleBondStereo {
  unsigned int bond, u, v, su, sv;
  unsigned int slotU, slotV;  // the bond's adjacency slots at u and at v
  bool cis;
};

// One undoable change of the partition. A BOND_DESC change is indexed by the double bond's
// place in Ranker::d_dbs.
struct Change {
  enum Kind : std::uint8_t { RANK, ORDER, CELL, ATOM_DESC, BOND_DESC };
  Kind kind;
  unsigned int index, old;
};

using Delta = std::vector<std::pair<unsigned int, unsigned int>>;  // (atom, rank) pairs

// The per-run arrays read only by index keep their length from run to run: they grow when
// too short, and only the first n entries are set, with no reallocation or length change.
template <class T>
void growTo(std::vector<T> &v, std::size_t n) {
  if (v.size() < n) v.resize(n);
}
template <class T>
void fillPrefix(std::vector<T> &v, std::size_t n, const T &value) {
  growTo(v, n);
  std::fill_n(v.data(), n, value);
}

// The cells waiting to be split, by start: a bit set with one summary level per 64 words,
// so that the lowest waiting cell is found in a few word scans however long the molecule.
// The levels lie one after the other in one array: a drug-sized molecule has one word.
class WaitingCells {
 public:
  //! Empty, for cells 0..n-1. The words keep their capacity from call to call.
  void reset(unsigned int n) {
    std::size_t words = std::max<std::size_t>((n + 63) / 64, 1), total = 0;
    d_depth = 0;
    for (;;) {
      d_levelStart[d_depth++] = total;
      total += words;
      if (words == 1) break;
      words = (words + 63) / 64;
    }
    fillPrefix(d_words, total, std::uint64_t{0});
  }
  bool empty() const { return d_words[d_levelStart[d_depth - 1]] == 0; }
  void insert(unsigned int i) {
    std::uint64_t *words = d_words.data();
    if (d_depth == 1) {
      words[0] |= std::uint64_t{1} << i;
      return;
    }
    for (unsigned int l = 0; l < d_depth; ++l, i >>= 6) words[d_levelStart[l] + (i >> 6)] |= std::uint64_t{1} << (i & 63);
  }
  //! Removes and returns the lowest member. Precondition: not empty.
  unsigned int popLowest() {
    std::uint64_t *words = d_words.data();
    if (d_depth == 1) {
      const auto lowest = static_cast<unsigned int>(std::countr_zero(words[0]));
      words[0] &= words[0] - 1;
      return lowest;
    }
    std::size_t word = 0;
    for (unsigned int l = d_depth; l-- > 0;) {
      word = word * 64 + static_cast<unsigned int>(std::countr_zero(words[d_levelStart[l] + word]));
    }
    const auto lowest = static_cast<unsigned int>(word);
    for (unsigned int l = 0; l < d_depth; ++l, word >>= 6) {
      std::uint64_t &w = words[d_levelStart[l] + (word >> 6)];
      w &= ~(std::uint64_t{1} << (word & 63));
      if (w) break;
    }
    return lowest;
  }

 private:
  // Levels of 64^k cells per bit: seven cover every unsigned cell index.
  static constexpr unsigned int MAX_LEVELS = 7;
  std::vector<std::uint64_t> d_words;
  std::size_t d_levelStart[MAX_LEVELS] = {};
  unsigned int d_depth = 0;
};

// One per thread, reused from call to call so that its buffers keep their capacity.
class Ranker {
 public:
  void run(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
           const RankOptions &opts, std::vector<unsigned int> &ranks) {
    d_mol = &mol;
    d_opts = opts;
    d_numAtoms = mol.getNumAtoms();
    d_keyBits = static_cast<unsigned int>(std::bit_width(d_numAtoms)) + 8;
    sizeSplitScratch();
    d_branched = d_cut = d_abandoned = false;
    d_recording = false;
    d_branchDepth = d_leaves = d_trials = d_autoCount = 0;
    d_autos.clear();
    d_orbitStart = NONE;
    d_tieChecks = d_signatures = 0;
    if (opts.work) *opts.work = RankWork{};
    d_trail.clear();
    buildGraph(atomsInPlay, bondsInPlay);
    d_tets.clear();
    d_dbs.clear();
    computeInvariants();
    if (opts.includeChirality) findStereoBonds();

    // Atoms out of play keep rank numAtoms; a whole molecule's are all set below.
    if (d_wholeMolecule) {
      ranks.resize(d_numAtoms);
    } else {
      ranks.assign(d_numAtoms, d_numAtoms);
    }
    if (d_atoms.empty()) return;
    if (d_stamp.size() < d_numAtoms) d_stamp.resize(d_numAtoms, 0);
    if (d_cellStamp.size() < d_numAtoms) d_cellStamp.resize(d_numAtoms, 0);
    for (auto *v : {&d_parentSize, &d_rankFirst, &d_rankSecond, &d_gamma}) growTo(*v, d_numAtoms);
    d_gammaReady = false;
    initState();
    refineAll();
    if (d_opts.breakTies) {
      explore(0);
      if (d_abandoned) {
        rankPartsApart(atomsInPlay, bondsInPlay, ranks);
      } else {
        const std::vector<unsigned int> &best = d_branched ? d_bestRank : d_rank;
        for (unsigned int a : d_atoms) ranks[a] = best[a];
      }
    } else {
      for (unsigned int a : d_atoms) ranks[a] = d_rank[a];
    }
    if (opts.work) *opts.work = {d_tieChecks, d_signatures, d_leaves};
  }

 private:
  unsigned int degree(unsigned int a) const { return d_start[a + 1] - d_start[a]; }

  void sizeSplitScratch() {
    if (d_members.size() >= d_numAtoms) return;
    for (auto *v : {&d_members, &d_idx, &d_tmp, &d_groupEnd, &d_groupStart, &d_rest}) v->resize(d_numAtoms);
    d_packed64.resize(d_numAtoms);
    d_packed128.resize(d_numAtoms);
  }

  // ---- the graph in play ----

  void buildGraph(const char *atomsInPlay, const char *bondsInPlay) {
    // Bond types by bond, read once: each bond has two adjacency entries. The caller's codes
    // are read in place as the slots are filled.
    if (!d_opts.bondCodes) {
      growTo(d_bondCode, d_mol->getNumBonds());
      for (const Bond *b : d_mol->bonds()) d_bondCode[b->getIdx()] = bondCode(*b);
    }
    d_start.resize(d_numAtoms + 1);
    d_start[0] = 0;
    d_atoms.resize(d_numAtoms);
    d_wholeMolecule = !atomsInPlay && !bondsInPlay;
    if (d_wholeMolecule) {
      // No masks to consult, and every atom has all its neighbours in play: the slots are
      // laid out while they are filled.
      fillPrefix(d_inPlay, d_numAtoms, char{1});
      for (unsigned int a = 0; a < d_numAtoms; ++a) d_atoms[a] = a;
      fillNeighbours(nullptr);
      return;
    }
    growTo(d_inPlay, d_numAtoms);
    growTo(d_fullDegree, d_numAtoms);
    unsigned int count = 0;
    for (unsigned int a = 0; a < d_numAtoms; ++a) {
      d_inPlay[a] = !atomsInPlay || atomsInPlay[a] ? 1 : 0;
      if (d_inPlay[a]) d_atoms[count++] = a;
    }
    d_atoms.resize(count);
    for (unsigned int a = 0; a < d_numAtoms; ++a) {
      unsigned int deg = 0, full = 0;
      if (d_inPlay[a]) {
        for (const AdjEntry &e : d_mol->atomAdjacency(a)) {
          ++full;
          deg += d_inPlay[e.atom] && (!bondsInPlay || bondsInPlay[e.bond]);
        }
      }
      d_fullDegree[a] = full;
      d_start[a + 1] = d_start[a] + deg;
    }
    fillNeighbours(bondsInPlay);
  }

  // d_nbr, d_nbrBond and d_nbrCode: the adjacency in play, in adjacency order, laid out by
  // d_start (set here for a whole molecule, whose bonds have two slots each).
  void fillNeighbours(const char *bondsInPlay) {
    const std::size_t slots = d_wholeMolecule ? 2 * std::size_t{d_mol->getNumBonds()} : d_start[d_numAtoms];
    growTo(d_nbr, slots);
    growTo(d_nbrBond, slots);
    growTo(d_nbrCode, slots);
    if (d_wholeMolecule) {
      fillNeighboursOf<false>(nullptr);
    } else {
      fillNeighboursOf<true>(bondsInPlay);
    }
  }

  template <bool masked>
  void fillNeighboursOf(const char *bondsInPlay) {
    unsigned int *nbr = d_nbr.data(), *nbrBond = d_nbrBond.data();
    std::uint8_t *nbrCode = d_nbrCode.data();
    const bool callerCodes = d_opts.bondCodes != nullptr;
    const std::uint8_t *bondCodes = callerCodes ? d_opts.bondCodes : d_bondCode.data();
    for (unsigned int a : d_atoms) {
      unsigned int k = d_start[a];
      for (const AdjEntry &e : d_mol->atomAdjacency(a)) {
        if (masked && (!d_inPlay[e.atom] || (bondsInPlay && !bondsInPlay[e.bond]))) continue;
        nbr[k] = e.atom;
        nbrBond[k] = e.bond;
        std::uint8_t code = bondCodes[e.bond];
        if (callerCodes) {
          // A caller's code carries no donor: a dative one is completed from its bond.
          code &= 0x1f;
          if (Vorlan::detail::isDativeType(static_cast<Bond::BondType>(code))) {
            code = bondCode(*d_mol->getBondWithIdx(e.bond));
          }
        }
        std::uint8_t type = code & 0x1f;
        // Seen from its donor, a dative bond ranks apart from seen from its acceptor.
        if (code & (DONOR_BEGIN | DONOR_END)) {
          const Bond *b = d_mol->getBondWithIdx(e.bond);
          if (a == ((code & DONOR_BEGIN) ? b->getBeginAtomIdx() : b->getEndAtomIdx())) type |= 0x20;
        }
        nbrCode[k] = static_cast<std::uint8_t>(type << 2 | DESC_NONE);
        ++k;
      }
      if (!masked) d_start[a + 1] = k;
    }
  }

  // The ranking code of `bond` (its type or the caller's code, below 32), with, for a dative
  // bond, which end donates.
  std::uint8_t bondCode(const Bond &bond) const {
    const Bond::BondType t = bond.getBondType();
    auto code = static_cast<std::uint8_t>(d_opts.bondCodes ? d_opts.bondCodes[bond.getIdx()] & 0x1f : t & 0x1f);
    if (Vorlan::detail::isDativeType(t) && Vorlan::detail::isDativeType(static_cast<Bond::BondType>(code))) {
      code |= t == Bond::DATIVEL ? DONOR_END : DONOR_BEGIN;
    }
    return code;
  }

  // Ring bonds are the bonds that are not bridges; found with an explicit DFS stack. A
  // neighbour already seen only lowers the atom's low point (its parent bond leaves it as it
  // is), with no branch: the branch left per neighbour is whether the search goes down.
  void countRingBonds(std::vector<unsigned int> &ringBonds) {
    growTo(ringBonds, d_numAtoms);
    fillPrefix(d_disc, d_numAtoms, NONE);
    growTo(d_frames, d_atoms.size());
    unsigned int *rings = ringBonds.data(), *disc = d_disc.data();
    const unsigned int *start = d_start.data(), *nbr = d_nbr.data(), *nbrBond = d_nbrBond.data();
    Frame *stack = d_frames.data();
    // Every bond counts until it is found to be a bridge.
    for (unsigned int a : d_atoms) rings[a] = start[a + 1] - start[a];
    unsigned int clock = 0;
    for (unsigned int root : d_atoms) {
      if (disc[root] != NONE) continue;
      disc[root] = clock++;
      // The atom being looked at and its low point stay in registers; the stack holds its
      // ancestors with theirs.
      unsigned int x = root, parentBond = NONE, next = start[root], end = start[root + 1], low = disc[root], top = 0;
      for (;;) {
        if (next < end) {
          const unsigned int k = next++, w = nbr[k], seen = disc[w];
          if (seen == NONE) {
            stack[top++] = {x, parentBond, next, low};
            disc[w] = low = clock++;
            x = w;
            parentBond = nbrBond[k];
            next = start[w];
            end = start[w + 1];
          } else {
            low = std::min(low, nbrBond[k] == parentBond ? NONE : seen);
          }
          continue;
        }
        if (top == 0) break;
        const unsigned int child = x, childLow = low;
        const Frame &f = stack[--top];
        x = f.atom;
        parentBond = f.parentBond;
        next = f.next;
        end = start[x + 1];
        low = std::min(f.low, childLow);
        const unsigned int bridge = childLow > disc[x];
        rings[x] -= bridge;
        rings[child] -= bridge;
      }
    }
  }

  // The atoms' invariants and, with chirality, their tetrahedral centres: one pass over the
  // atoms reads both.
  void computeInvariants() {
    std::vector<unsigned int> &ringBonds = d_ringBonds;
    countRingBonds(ringBonds);
    // Atoms out of play keep an empty invariant; a whole molecule's are all set below.
    if (d_wholeMolecule) {
      growTo(d_inv, d_numAtoms);
    } else {
      fillPrefix(d_inv, d_numAtoms, Invariant{});
    }
    const bool centres = d_opts.includeChirality;
    if (centres) fillPrefix(d_tetOf, d_numAtoms, NONE);
    d_anyAtomMap = false;
    for (unsigned int a : d_atoms) {
      const Atom *atom = d_mol->getAtomWithIdx(a);
      const unsigned int hs = totalHs(*atom);
      if (centres && isTetrahedralTag(atom->getChiralTag())) noteCentre(a, *atom, hs);
      auto cap = [](unsigned int v, unsigned int bits) -> std::uint64_t {
        return std::min<std::uint64_t>(v, (1u << bits) - 1);
      };
      std::uint64_t iso = d_opts.includeIsotopes ? atom->getIsotope() : 0;
      std::uint64_t hi = cap(degree(a), 6) << 58;
      hi |= cap(atom->getAtomicNum(), 8) << 50;
      hi |= cap(static_cast<unsigned int>(iso), 16) << 34;
      hi |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(atom->getFormalCharge() + 128)) << 26;
      hi |= cap(hs, 6) << 20;
      hi |= cap(ringBonds[a], 6) << 14;
      hi |= static_cast<std::uint64_t>(atom->getIsAromatic() ? 1 : 0) << 13;
      hi |= cap(atom->getNumRadicalElectrons(), 4) << 9;  // bits 0-8 stay free: PACKED_ATOMS
      std::uint64_t lo = 0;
      if (d_opts.includeAtomMaps) {
        lo = static_cast<std::uint64_t>(static_cast<std::uint32_t>(atom->getAtomMapNum()));
        d_anyAtomMap |= lo != 0;
      }
      d_inv[a] = {hi, lo};
    }
  }

  // The k with d_nbr[k] == w among a's neighbours in play; NONE when w is none of them.
  unsigned int neighbourSlot(unsigned int a, unsigned int w) const {
    for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
      if (d_nbr[k] == w) return k;
    }
    return NONE;
  }

  // Atom a, with a tetrahedral tag and hs H, is a centre the ranking can see when all its
  // neighbours are in play and it has four substituents (an implicit H or lone pair as one).
  void noteCentre(unsigned int a, const Atom &atom, unsigned int hs) {
    const unsigned int deg = degree(a);
    // Stereo of a centre cut off from some neighbour cannot be told from this part.
    if (!d_wholeMolecule && deg != d_fullDegree[a]) return;
    if (!((deg == 4 && hs == 0) || (deg == 3 && hs <= 1))) return;
    d_tetOf[a] = static_cast<unsigned int>(d_tets.size());
    d_tets.push_back({a, atom.getChiralTag() == Atom::CHI_TETRAHEDRAL_CW, deg == 3});
  }

  void findStereoBonds() {
    fillPrefix(d_dbOf, d_mol->getNumBonds(), NONE);
    for (const Bond *bond : d_mol->bonds()) {
      if (bond->getBondType() != Bond::DOUBLE || !isDefinedBondStereo(bond->getStereo())) continue;
      const std::vector<int> &sa = bond->getStereoAtoms();
      if (sa.size() != 2 || sa[0] < 0 || sa[1] < 0) continue;
      unsigned int u = bond->getBeginAtomIdx(), v = bond->getEndAtomIdx();
      if (!d_inPlay[u] || !d_inPlay[v]) continue;
      const unsigned int slotU = neighbourSlot(u, v);
      if (slotU == NONE) continue;
      auto su = static_cast<unsigned int>(sa[0]), sv = static_cast<unsigned int>(sa[1]);
      if (su == v || sv == u || neighbourSlot(u, su) == NONE || neighbourSlot(v, sv) == NONE) continue;
      if (degree(u) < 2 || degree(u) > 3 || degree(v) < 2 || degree(v) > 3) continue;
      d_dbOf[bond->getIdx()] = static_cast<unsigned int>(d_dbs.size());
      d_dbs.push_back({bond->getIdx(), u, v, su, sv, slotU, neighbourSlot(v, u), isCisStereo(bond->getStereo())});
    }
  }

  // ---- the partition and its undoable changes ----

  // d_order: the atoms in play by invariant, sorted with the invariants side by side (no
  // lookup per comparison). Without atom maps in a molecule of fewer than PACKED_ATOMS atoms,
  // the atom fits in the low bits the invariant leaves free: one word per atom, in order.
  void sortByInvariant() {
    const auto n = static_cast<unsigned int>(d_atoms.size());
    d_order.resize(n);
    d_sortedPacked = d_numAtoms <= PACKED_ATOMS && !d_anyAtomMap;
    if (d_sortedPacked) {
      if (n <= SMALL_SORT) {
        placePackedByCounting(n);
      } else {
        sortPackedByBuckets(n);
      }
      return;
    }
    d_keys.resize(n);
    for (unsigned int i = 0; i < n; ++i) d_keys[i] = {d_inv[d_atoms[i]], d_atoms[i]};
    std::sort(d_keys.begin(), d_keys.end(), [](const AtomKey &x, const AtomKey &y) {
      return x.inv.hi != y.inv.hi ? x.inv.hi < y.inv.hi : x.inv.lo < y.inv.lo;
    });
    for (unsigned int i = 0; i < n; ++i) d_order[i] = d_keys[i].atom;
  }

  // The packed keys in order for a small molecule. The keys are distinct (each holds its
  // atom): a key's place is the number of keys below it, counted without a branch to
  // mispredict, for four keys at a time so that the four counts run side by side.
  void placePackedByCounting(unsigned int n) {
    d_placedKeys.resize(n);
    d_packedKeys.resize(n);
    for (unsigned int i = 0; i < n; ++i) d_placedKeys[i] = d_inv[d_atoms[i]].hi | d_atoms[i];
    const std::uint64_t *keys = d_placedKeys.data();
    auto put = [this, keys](unsigned int i, unsigned int below) {
      d_packedKeys[below] = keys[i];
      d_order[below] = static_cast<unsigned int>(keys[i] & (PACKED_ATOMS - 1));
    };
    unsigned int i = 0;
    for (; i + 4 <= n; i += 4) {
      unsigned int b0 = 0, b1 = 0, b2 = 0, b3 = 0;
      for (unsigned int j = 0; j < n; ++j) {
        const std::uint64_t key = keys[j];
        b0 += key < keys[i];
        b1 += key < keys[i + 1];
        b2 += key < keys[i + 2];
        b3 += key < keys[i + 3];
      }
      put(i, b0);
      put(i + 1, b1);
      put(i + 2, b2);
      put(i + 3, b3);
    }
    for (; i < n; ++i) {
      unsigned int below = 0;
      for (unsigned int j = 0; j < n; ++j) below += keys[j] < keys[i];
      put(i, below);
    }
  }

  // The packed keys (invariant, then atom) in order without comparing atoms: a molecule has
  // few distinct invariants, so the atoms are dealt into one bucket per invariant (found by
  // hashing) in ascending atom order, and only the distinct invariants are sorted. That is
  // the order of a full sort of the keys, at the cost of a pass and a sort of a few words.
  void sortPackedByBuckets(unsigned int n) {
    const unsigned int tableBits = std::max(6u, static_cast<unsigned int>(std::bit_width(2 * n - 1)));
    const std::size_t tableSize = std::size_t{1} << tableBits;
    // No invariant has its atom bits set: an all-ones slot is empty.
    constexpr std::uint64_t EMPTY = ~std::uint64_t{0};
    fillPrefix(d_slotKey, tableSize, EMPTY);
    growTo(d_slotBucket, tableSize);
    growTo(d_bucketOf, n);
    d_bucketKeys.clear();
    d_bucketCount.clear();
    std::uint64_t *slotKey = d_slotKey.data();
    unsigned int *slotBucket = d_slotBucket.data(), *bucketOf = d_bucketOf.data();
    const std::size_t mask = tableSize - 1;
    for (unsigned int i = 0; i < n; ++i) {
      const std::uint64_t inv = d_inv[d_atoms[i]].hi;
      std::size_t slot = static_cast<std::size_t>((inv * 0x9e3779b97f4a7c15ull) >> (64 - tableBits));
      while (slotKey[slot] != inv && slotKey[slot] != EMPTY) slot = (slot + 1) & mask;
      if (slotKey[slot] == EMPTY) {
        slotKey[slot] = inv;
        slotBucket[slot] = static_cast<unsigned int>(d_bucketKeys.size());
        d_bucketKeys.push_back(inv);
        d_bucketCount.push_back(0);
      }
      bucketOf[i] = slotBucket[slot];
      ++d_bucketCount[slotBucket[slot]];
    }
    // Buckets by invariant; then each bucket's first place, by bucket.
    const auto buckets = static_cast<unsigned int>(d_bucketKeys.size());
    d_bucketOrder.resize(buckets);
    for (unsigned int b = 0; b < buckets; ++b) d_bucketOrder[b] = b;
    std::sort(d_bucketOrder.begin(), d_bucketOrder.end(),
              [this](unsigned int x, unsigned int y) { return d_bucketKeys[x] < d_bucketKeys[y]; });
    growTo(d_bucketNext, buckets);
    unsigned int place = 0;
    for (unsigned int b : d_bucketOrder) {
      d_bucketNext[b] = place;
      place += d_bucketCount[b];
    }
    d_packedKeys.resize(n);
    for (unsigned int i = 0; i < n; ++i) {
      const unsigned int a = d_atoms[i], at = d_bucketNext[bucketOf[i]]++;
      d_packedKeys[at] = d_bucketKeys[bucketOf[i]] | a;
      d_order[at] = a;
    }
  }

  void initState() {
    const auto n = static_cast<unsigned int>(d_atoms.size());
    // Atoms out of play keep these; in a whole molecule every atom is given its own below.
    if (d_wholeMolecule) {
      growTo(d_rank, d_numAtoms);
      growTo(d_pos, d_numAtoms);
    } else {
      fillPrefix(d_rank, d_numAtoms, d_numAtoms);
      fillPrefix(d_pos, d_numAtoms, NONE);
    }
    sortByInvariant();
    fillPrefix(d_cellSize, n, 0u);
    fillPrefix(d_touchedCount, n, 0u);
    d_waiting.reset(n);
    // Atoms in sorted positions i - 1 and i share their invariant.
    auto sameAsPrevious = [this](unsigned int i) {
      if (d_sortedPacked) return (d_packedKeys[i - 1] ^ d_packedKeys[i]) < PACKED_ATOMS;
      return d_keys[i - 1].inv == d_keys[i].inv;
    };
    // Every member of every cell is new: all are touched, all cells wait. (Singletons are
    // never touched again, and never leave their cell: their flag is never read.)
    auto closeCell = [this](unsigned int start, unsigned int end) {
      d_cellSize[start] = end - start;
      if (end - start == 1) return;
      d_touchedCount[start] = end - start;
      d_waiting.insert(start);
    };
    unsigned int cell = 0;
    for (unsigned int i = 0; i < n; ++i) {
      const unsigned int a = d_order[i];
      if (i > 0 && !sameAsPrevious(i)) {
        closeCell(cell, i);
        cell = i;
      }
      d_pos[a] = i;
      d_rank[a] = cell;
    }
    if (n > 0) closeCell(cell, n);
    fillPrefix(d_touched, d_numAtoms, char{1});
    fillPrefix(d_atomDesc, d_numAtoms, DESC_NONE);
    // Every centre is undetermined and waits to be looked at.
    fillPrefix(d_centreQueued, d_tets.size(), char{1});
    d_queuedCentres.resize(d_tets.size());
    for (unsigned int t = 0; t < d_tets.size(); ++t) {
      d_atomDesc[d_tets[t].atom] = DESC_UNDETERMINED;
      d_queuedCentres[t] = t;
    }
    for (unsigned int d = 0; d < d_dbs.size(); ++d) writeBondDesc(d, DESC_UNDETERMINED);
  }

  // Refinement outside the search records nothing: the check stays inline, the recording not.
  void log(Change::Kind kind, unsigned int index, unsigned int old) {
    if (d_recording) [[unlikely]] record(kind, index, old);
  }
  [[gnu::noinline]] void record(Change::Kind kind, unsigned int index, unsigned int old) {
    d_trail.push_back({kind, index, old});
  }
  // Outside the search an atom already in place is written again: cheaper than a branch on
  // whether it is.
  void place(unsigned int i, unsigned int a) {
    if (d_recording) [[unlikely]] {
      if (d_order[i] == a) return;
      record(Change::ORDER, i, d_order[i]);
    }
    d_order[i] = a;
    d_pos[a] = i;
  }
  void swapPositions(unsigned int i, unsigned int j) {
    unsigned int a = d_order[i], b = d_order[j];
    place(i, b);
    place(j, a);
  }
  void setRank(unsigned int a, unsigned int r) {
    log(Change::RANK, a, d_rank[a]);
    d_rank[a] = r;
  }
  void setCellSize(unsigned int s, unsigned int size) {
    log(Change::CELL, s, d_cellSize[s]);
    d_cellSize[s] = size;
  }
  void setAtomDesc(unsigned int a, std::uint8_t d) {
    log(Change::ATOM_DESC, a, d_atomDesc[a]);
    d_atomDesc[a] = d;
  }
  // The descriptor of stereo double bond d (by index in d_dbs), kept in the codes of its two
  // adjacency slots, so that a neighbour key reads it with the bond's code.
  std::uint8_t bondDesc(unsigned int d) const { return d_nbrCode[d_dbs[d].slotU] & 3; }
  void writeBondDesc(unsigned int d, std::uint8_t desc) {
    for (unsigned int k : {d_dbs[d].slotU, d_dbs[d].slotV}) d_nbrCode[k] = static_cast<std::uint8_t>((d_nbrCode[k] & ~3u) | desc);
  }
  void setBondDesc(unsigned int d, std::uint8_t desc) {
    log(Change::BOND_DESC, d, bondDesc(d));
    writeBondDesc(d, desc);
  }

  // Back to the partition when the trail was `mark` long. Only stable partitions are marked
  // and restored: then no cell waits and none has touched members.
  void undo(std::size_t mark) {
    while (d_trail.size() > mark) {
      const Change c = d_trail.back();
      d_trail.pop_back();
      switch (c.kind) {
        case Change::RANK: d_rank[c.index] = c.old; break;
        case Change::ORDER:
          d_order[c.index] = c.old;
          d_pos[c.old] = c.index;
          break;
        case Change::CELL: d_cellSize[c.index] = c.old; break;
        case Change::ATOM_DESC: d_atomDesc[c.index] = static_cast<std::uint8_t>(c.old); break;
        case Change::BOND_DESC: writeBondDesc(c.index, static_cast<std::uint8_t>(c.old)); break;
      }
    }
  }

  // a's signature may have changed: its cell waits, and a joins the touched members at the
  // cell's back. Singletons cannot split and are left alone.
  void touch(unsigned int a) {
    const unsigned int c = d_rank[a], size = d_cellSize[c];
    if (size == 1) return;
    d_waiting.insert(c);
    if (d_touched[a]) return;
    d_touched[a] = 1;
    swapPositions(d_pos[a], c + size - 1 - d_touchedCount[c]++);
  }

  // a's rank changed: its neighbours' signatures may have, and so may the handedness of the
  // centres among them (singletons too) once their neighbours are told apart.
  void touchNeighbours(unsigned int a) {
    const unsigned int *nbr = d_nbr.data(), end = d_start[a + 1];
    if (d_tets.empty()) {
      for (unsigned int k = d_start[a]; k < end; ++k) touch(nbr[k]);
      return;
    }
    for (unsigned int k = d_start[a]; k < end; ++k) {
      markCentre(nbr[k]);
      touch(nbr[k]);
    }
  }

  // Queues the undetermined centre at w, if any, for updateStereo.
  void markCentre(unsigned int w) {
    const unsigned int t = d_tetOf[w];
    if (t == NONE || d_centreQueued[t] || d_atomDesc[w] != DESC_UNDETERMINED) return;
    d_centreQueued[t] = 1;
    d_queuedCentres.push_back(t);
  }

  // Signature row of `a`: descriptor, then neighbour keys in descending order.
  void fillSignature(unsigned int a, std::uint64_t *row) const {
    row[0] = d_atomDesc[a];
    unsigned int n = 0;
    for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
      const std::uint64_t key = neighbourKey(k);
      unsigned int j = ++n;
      while (j > 1 && row[j - 1] < key) {
        row[j] = row[j - 1];
        --j;
      }
      row[j] = key;
    }
  }

  // The key of the neighbour in adjacency slot k: its rank, then the bond's code and stereo.
  std::uint64_t neighbourKey(unsigned int k) const {
    return (static_cast<std::uint64_t>(d_rank[d_nbr[k]]) << 8) | d_nbrCode[k];
  }

  // The signature of `a` as one number, for a molecule whose keys fit d_keyBits bits each
  // and an atom whose descriptor and keys fit the number: the descriptor, then the neighbour
  // keys in descending order, each in a field of its own, so that numbers compare as rows do.
  template <class Sig>
  Sig packedSignature(unsigned int a) const {
    std::uint64_t keys[MAX_PACKED_DEGREE];
    unsigned int n = 0;
    for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
      const std::uint64_t key = neighbourKey(k);
      unsigned int j = n++;
      for (; j > 0 && keys[j - 1] < key; --j) keys[j] = keys[j - 1];
      keys[j] = key;
    }
    Sig sig = d_atomDesc[a];
    for (unsigned int i = 0; i < n; ++i) sig = (sig << d_keyBits) | keys[i];
    return sig;
  }

  // packedSignature for an atom of degree D (at most 4, as most atoms are): the keys are
  // put in order by a fixed network of exchanges, with no branch that depends on the ranks.
  template <class Sig, unsigned int D>
  Sig packedSignatureOfDegree(unsigned int a) const {
    static_assert(D >= 1 && D <= 4);
    const unsigned int k0 = d_start[a];
    std::uint64_t keys[D];
    for (unsigned int i = 0; i < D; ++i) keys[i] = neighbourKey(k0 + i);
    auto order = [&keys](unsigned int i, unsigned int j) {
      const std::uint64_t x = keys[i], y = keys[j];
      keys[i] = std::max(x, y);
      keys[j] = std::min(x, y);
    };
    if constexpr (D == 2) order(0, 1);
    if constexpr (D == 3) {
      order(0, 1);
      order(1, 2);
      order(0, 1);
    }
    if constexpr (D == 4) {
      order(0, 1);
      order(2, 3);
      order(0, 2);
      order(1, 3);
      order(1, 2);
    }
    Sig sig = d_atomDesc[a];
    for (unsigned int i = 0; i < D; ++i) sig = (sig << d_keyBits) | keys[i];
    return sig;
  }

  // Fills `sig` with the packed signatures of the m members, all of degree deg, and splits
  // by them.
  template <class Sig>
  void splitPacked(unsigned int s, unsigned int untouched, unsigned int m, unsigned int deg, Sig *sig) {
    const unsigned int *members = d_members.data();
    switch (deg) {
      case 1: for (unsigned int i = 0; i < m; ++i) sig[i] = packedSignatureOfDegree<Sig, 1>(members[i]); break;
      case 2: for (unsigned int i = 0; i < m; ++i) sig[i] = packedSignatureOfDegree<Sig, 2>(members[i]); break;
      case 3: for (unsigned int i = 0; i < m; ++i) sig[i] = packedSignatureOfDegree<Sig, 3>(members[i]); break;
      case 4: for (unsigned int i = 0; i < m; ++i) sig[i] = packedSignatureOfDegree<Sig, 4>(members[i]); break;
      default: for (unsigned int i = 0; i < m; ++i) sig[i] = packedSignature<Sig>(members[i]); break;
    }
    splitBy(s, untouched, m, [sig](unsigned int x, unsigned int y) { return sig[x] < sig[y]; },
            [sig](unsigned int x, unsigned int y) { return sig[x] == sig[y]; });
  }

  // Splits the cell at s by the signatures of its touched members (one untouched member
  // stands for all the untouched, which still share one signature), and touches the
  // neighbours of the atoms whose rank changed.
  void splitClass(unsigned int s) {
    const unsigned int size = d_cellSize[s], e = s + size, tc = d_touchedCount[s];
    d_touchedCount[s] = 0;
    const unsigned int untouched = size - tc;
    const bool hasRep = untouched > 0;
    const unsigned int m = tc + (hasRep ? 1 : 0);
    unsigned int *members = d_members.data();
    for (unsigned int i = 0; i < tc; ++i) {
      const unsigned int a = d_order[e - tc + i];
      d_touched[a] = 0;
      members[i] = a;
    }
    if (hasRep) members[tc] = d_order[s];
    if (m < 2) return;
    d_signatures += m;
    // Below the invariant's degree cap every member has the degree of the first.
    const unsigned int deg = degree(members[0]);
    if (deg < 63 && deg <= MAX_PACKED_DEGREE) {
      const unsigned int bits = 2 + deg * d_keyBits;
      if (bits <= 64) return splitPacked(s, untouched, m, deg, d_packed64.data());
      if (bits <= 128) return splitPacked(s, untouched, m, deg, d_packed128.data());
    }
    const unsigned int len = deg + 1;
    // A member of higher degree (past the invariant's cap) writes past its row into the
    // next, which is filled afterwards: only the last row needs room for more.
    d_sig.resize(static_cast<std::size_t>(m - 1) * len + std::max(len, degree(members[m - 1]) + 1));
    for (unsigned int i = 0; i < m; ++i) fillSignature(members[i], &d_sig[i * len]);
    auto row = [this, len](unsigned int i) { return d_sig.begin() + static_cast<std::ptrdiff_t>(i) * len; };
    auto less = [&row, len](unsigned int x, unsigned int y) {
      return std::lexicographical_compare(row(x), row(x) + len, row(y), row(y) + len);
    };
    // Rows are a handful of words: a plain loop beats a memcmp call.
    auto same = [&row, len](unsigned int x, unsigned int y) {
      auto p = row(x), q = row(y);
      for (unsigned int i = 0; i < len; ++i) {
        if (p[i] != q[i]) return false;
      }
      return true;
    };
    splitBy(s, untouched, m, less, same);
  }

  // The split of the cell at s once the signatures of its m members are known: d_members
  // holds the touched members, then (with untouched members) one of those; less and same
  // compare the signatures of two of them by index in d_members.
  template <class Less, class Same>
  void splitBy(unsigned int s, unsigned int untouched, unsigned int m, const Less &less, const Same &same) {
    const unsigned int size = d_cellSize[s], e = s + size, tc = size - untouched;
    const bool hasRep = untouched > 0;
    const unsigned int *members = d_members.data();
    unsigned int firstOther = 1;
    while (firstOther < m && same(0, firstOther)) ++firstOther;
    if (firstOther == m) return;
    if (hasRep && firstOther == m - 1 && m > 2) {
      // The touched members share a signature the untouched do not (a tie just broken in
      // one of many alike parts): they leave as one group, in place, with no sorting.
      const unsigned int base = s + untouched;
      setCellSize(s, untouched);
      setCellSize(base, tc);
      for (unsigned int i = base; i < e; ++i) setRank(d_order[i], base);
      for (unsigned int i = 0; i < tc; ++i) touchNeighbours(members[i]);
      return;
    }
    if (m == 2) {
      // One touched member against the untouched (it moves to the back), or two alone (the
      // smaller signature keeps the rank): the general case below, without sorting.
      const unsigned int keep = hasRep ? 1 : (less(0, 1) ? 0 : 1), move = 1 - keep;
      const unsigned int moved = members[move], pos = e - 1;
      if (!hasRep) place(s, members[keep]);
      place(pos, moved);
      setCellSize(s, size - 1);
      setCellSize(pos, 1);
      setRank(moved, pos);
      touchNeighbours(moved);
      return;
    }
    unsigned int *idx = d_idx.data();
    if (m <= 16) {
      // Few rows: each goes to its place in the stable order, the rows below it and the
      // equal rows before it, counted without a branch to mispredict.
      for (unsigned int i = 0; i < m; ++i) {
        unsigned int place = 0;
        for (unsigned int j = 0; j < m; ++j) place += less(j, i) | ((j < i) & same(j, i));
        idx[place] = i;
      }
    } else {
      for (unsigned int i = 0; i < m; ++i) idx[i] = i;
      sortRows(m, firstOther, less, same);
    }
    // Group boundaries in idx, found once.
    unsigned int *groupEnd = d_groupEnd.data(), groups = 0;
    for (unsigned int g = 0; g < m;) {
      unsigned int h = g + 1;
      while (h < m && same(idx[g], idx[h])) ++h;
      groupEnd[groups++] = h;
      g = h;
    }
    // The group that keeps the cell's rank: the representative's, else the largest (the
    // first of them by signature). It goes first; the other groups follow by signature.
    const unsigned int rep = hasRep ? m - 1 : NONE;
    unsigned int keepFrom = 0, keepTo = 0;
    for (unsigned int g = 0, gi = 0; g < m; g = groupEnd[gi++]) {
      const unsigned int h = groupEnd[gi];
      bool hasRepHere = false;
      for (unsigned int k = g; k < h && hasRep; ++k) hasRepHere |= idx[k] == rep;
      if (hasRep ? hasRepHere : h - g > keepTo - keepFrom) {
        keepFrom = g;
        keepTo = h;
      }
    }
    // New contents of the touched region [s + untouched, e): kept members, then the groups
    // (each listed by its first position).
    unsigned int *moved = d_tmp.data(), count = 0;
    for (unsigned int k = keepFrom; k < keepTo; ++k) {
      if (idx[k] != rep) moved[count++] = members[idx[k]];
    }
    const unsigned int base = s + untouched, kept = count;
    unsigned int *groupStart = d_groupStart.data(), newGroups = 0;
    for (unsigned int g = 0, gi = 0; g < m; g = groupEnd[gi++]) {
      if (g == keepFrom) continue;
      groupStart[newGroups++] = base + count;
      for (unsigned int k = g; k < groupEnd[gi]; ++k) moved[count++] = members[idx[k]];
    }
    for (unsigned int j = 0; j < count; ++j) place(base + j, moved[j]);
    setCellSize(s, untouched + kept);
    for (unsigned int g = 0; g < newGroups; ++g) {
      const unsigned int start = groupStart[g], end = g + 1 < newGroups ? groupStart[g + 1] : base + count;
      setCellSize(start, end - start);
      for (unsigned int i = start; i < end; ++i) setRank(d_order[i], start);
    }
    // Touching moves atoms inside their cells: walk the list, not the positions.
    for (unsigned int j = kept; j < count; ++j) touchNeighbours(moved[j]);
  }

  // Sorts d_idx (0..m-1) by the rows. When most rows share the signature of row 0 (every
  // row before firstOther does), as when a tie was just broken in one of many alike parts,
  // only the others are sorted and that group is put in its place among them.
  template <class Less, class Same>
  void sortRows(unsigned int m, unsigned int firstOther, const Less &less, const Same &same) {
    unsigned int *idx = d_idx.data(), *rest = d_rest.data(), restCount = 0;
    for (unsigned int i = firstOther; i < m; ++i) {
      if (!same(0, i)) rest[restCount++] = i;
    }
    if (restCount * 2 > m) {
      std::sort(idx, idx + m, less);
      return;
    }
    std::sort(rest, rest + restCount, less);
    const auto below = static_cast<unsigned int>(
        std::partition_point(rest, rest + restCount, [&](unsigned int i) { return less(i, 0); }) - rest);
    unsigned int *out = std::copy(rest, rest + below, idx);
    for (unsigned int i = 0; i < m; ++i) {
      if (i < firstOther || same(0, i)) *out++ = i;
    }
    std::copy(rest + below, rest + restCount, out);
  }

  // Splits waiting cells, lowest first, until none splits any more.
  void refine() {
    while (!d_waiting.empty()) {
      const unsigned int s = d_waiting.popLowest();
      if (d_cellSize[s] > 1) splitClass(s);
    }
  }

  // Which substituent of `x` (other than `partner`) ranks highest; false while two tie.
  bool referenceSubstituent(unsigned int x, unsigned int partner, unsigned int &ref) const {
    ref = NONE;
    unsigned int other = NONE;
    for (unsigned int k = d_start[x]; k < d_start[x + 1]; ++k) {
      unsigned int w = d_nbr[k];
      if (w == partner) continue;
      if (ref == NONE) {
        ref = w;
      } else {
        other = w;
      }
    }
    if (other == NONE) return true;
    if (d_rank[ref] == d_rank[other]) return false;
    if (d_rank[other] > d_rank[ref]) ref = other;
    return true;
  }

  // Fixes the descriptors whose neighbours now have distinct ranks; true when any changed.
  bool updateStereo() {
    bool changed = false;
    // Only centres next to an atom whose rank changed since they were last looked at.
    d_centres.swap(d_queuedCentres);
    d_queuedCentres.clear();
    for (unsigned int ti : d_centres) {
      d_centreQueued[ti] = 0;
      const TetCentre &t = d_tets[ti];
      if (d_atomDesc[t.atom] != DESC_UNDETERMINED) continue;
      // Stored order with the marker last; the marker ranks below every atom.
      long long vals[5];
      unsigned int n = 0;
      for (unsigned int k = d_start[t.atom]; k < d_start[t.atom + 1]; ++k) vals[n++] = d_rank[d_nbr[k]];
      if (t.marker) vals[n++] = -1;
      bool distinct = true;
      unsigned int inversions = 0;
      for (unsigned int i = 0; i < n; ++i) {
        for (unsigned int j = i + 1; j < n; ++j) {
          if (vals[i] == vals[j]) distinct = false;
          if (vals[i] > vals[j]) ++inversions;
        }
      }
      if (!distinct) continue;
      bool cw = t.clockwise != ((inversions & 1u) != 0);
      setAtomDesc(t.atom, cw ? DESC_FIRST : DESC_SECOND);
      touch(t.atom);
      changed = true;
    }
    for (unsigned int di = 0; di < d_dbs.size(); ++di) {
      const DoubleBondStereo &d = d_dbs[di];
      if (bondDesc(di) != DESC_UNDETERMINED) continue;
      unsigned int refU, refV;
      if (!referenceSubstituent(d.u, d.v, refU) || !referenceSubstituent(d.v, d.u, refV)) continue;
      bool cis = d.cis != ((refU != d.su) != (refV != d.sv));
      setBondDesc(di, cis ? DESC_FIRST : DESC_SECOND);
      touch(d.u);
      touch(d.v);
      changed = true;
    }
    return changed;
  }

  void refineAll() {
    refine();
    if (d_tets.empty() && d_dbs.empty()) return;
    while (updateStereo()) refine();
  }

  // Individualizes atom v of the tied cell at s. A cell of at most SMALL_TIED_CELL members
  // gives v the cell's rank and moves the others up, touching their neighbours, as the
  // canonical SMILES stored so far were made. In a larger cell (many alike parts) that
  // renumbers every remaining part at each step, so v moves to the cell's back instead and
  // only v's neighbours are touched: a step costs the atoms next to v.
  void promote(unsigned int s, unsigned int v) {
    const unsigned int size = d_cellSize[s];
    if (size > SMALL_TIED_CELL) {
      const unsigned int last = s + size - 1;
      swapPositions(d_pos[v], last);
      setCellSize(s, size - 1);
      setCellSize(last, 1);
      setRank(v, last);
      touchNeighbours(v);
      return;
    }
    swapPositions(d_pos[v], s);
    setCellSize(s, 1);
    setCellSize(s + 1, size - 1);
    d_promoted.assign(d_order.begin() + s + 1, d_order.begin() + s + size);
    for (unsigned int a : d_promoted) setRank(a, s + 1);
    for (unsigned int a : d_promoted) touchNeighbours(a);
  }

  // Where promote leaves the cell's other members: in place in a large cell, behind the
  // member taken otherwise.
  static unsigned int othersStart(unsigned int s, unsigned int size) { return size > SMALL_TIED_CELL ? s : s + 1; }

  // ---- telling tied members apart ----

  // Individualizes v in the cell at s, refines, and lists the atoms whose rank changed with
  // their new rank; then undoes it all. With `redo`, also keeps the changes made, for replay().
  void trial(unsigned int s, unsigned int v, Delta &delta, std::vector<Change> *redo = nullptr) {
    ++d_tieChecks;
    const bool wasRecording = d_recording;
    d_recording = true;
    const std::size_t mark = d_trail.size();
    promote(s, v);
    refineAll();
    ++d_stampValue;
    delta.clear();
    for (std::size_t i = mark; i < d_trail.size(); ++i) {
      const Change &c = d_trail[i];
      if (c.kind != Change::RANK || d_stamp[c.index] == d_stampValue) continue;
      d_stamp[c.index] = d_stampValue;
      delta.emplace_back(c.index, d_rank[c.index]);
    }
    if (redo) {
      redo->clear();
      for (std::size_t i = mark; i < d_trail.size(); ++i) {
        Change c = d_trail[i];
        c.old = currentValue(c);
        redo->push_back(c);
      }
    }
    undo(mark);
    d_recording = wasRecording;
  }

  unsigned int currentValue(const Change &c) const {
    switch (c.kind) {
      case Change::RANK: return d_rank[c.index];
      case Change::ORDER: return d_order[c.index];
      case Change::CELL: return d_cellSize[c.index];
      case Change::ATOM_DESC: return d_atomDesc[c.index];
      case Change::BOND_DESC: return bondDesc(c.index);
    }
    return 0;
  }

  // Goes to the stable partition a trial reached, from the partition it started from.
  void replay(const std::vector<Change> &redo) {
    for (const Change &c : redo) {
      switch (c.kind) {
        case Change::RANK: setRank(c.index, c.old); break;
        case Change::ORDER: place(c.index, c.old); break;
        case Change::CELL: setCellSize(c.index, c.old); break;
        case Change::ATOM_DESC: setAtomDesc(c.index, static_cast<std::uint8_t>(c.old)); break;
        case Change::BOND_DESC: setBondDesc(c.index, static_cast<std::uint8_t>(c.old)); break;
      }
    }
  }

  // d_gamma from two trials that individualized different members of one cell: the map that
  // takes each cell reached by the first onto the cell of the same rank reached by the second,
  // keeping atoms in place where it can. Lists the atoms it may move in d_moved. False when
  // the two refinements do not reach cells of the same sizes.
  bool matchCells(const Delta &first, const Delta &second) {
    ++d_stampValue;
    const unsigned int inX = d_stampValue;
    d_moved.clear();
    auto add = [&](unsigned int a) {
      if (d_stamp[a] == inX) return;
      d_stamp[a] = inX;
      d_rankFirst[a] = d_rankSecond[a] = d_rank[a];
      d_moved.push_back(a);
    };
    for (const auto &[a, r] : first) add(a);
    for (const auto &[a, r] : second) add(a);
    for (const auto &[a, r] : first) d_rankFirst[a] = r;
    for (const auto &[a, r] : second) d_rankSecond[a] = r;
    d_byFirst.clear();
    d_bySecond.clear();
    for (unsigned int a : d_moved) {
      d_byFirst.emplace_back(d_rankFirst[a], a);
      d_bySecond.emplace_back(d_rankSecond[a], a);
    }
    std::sort(d_byFirst.begin(), d_byFirst.end());
    std::sort(d_bySecond.begin(), d_bySecond.end());
    for (std::size_t i = 0; i < d_byFirst.size(); ++i) {
      if (d_byFirst[i].first != d_bySecond[i].first) return false;
    }
    // Within one rank: atoms in both lists stay, the rest pair up in index order.
    for (std::size_t i = 0; i < d_byFirst.size();) {
      std::size_t j = i;
      while (j < d_byFirst.size() && d_byFirst[j].first == d_byFirst[i].first) ++j;
      const unsigned int r = d_byFirst[i].first;
      std::size_t next = i;
      auto nextTarget = [&]() {
        while (d_rankFirst[d_bySecond[next].second] == r) ++next;
        return d_bySecond[next++].second;
      };
      for (std::size_t k = i; k < j; ++k) {
        unsigned int a = d_byFirst[k].second;
        d_gamma[a] = d_rankSecond[a] == r ? a : nextTarget();
      }
      i = j;
    }
    return true;
  }

  void resetGamma() {
    for (unsigned int a : d_moved) d_gamma[a] = a;
  }

  // The ranking code of the bond in adjacency slot k.
  std::uint8_t slotType(unsigned int k) const { return d_nbrCode[k] >> 2; }

  // The slot of the neighbour `w` of `a` across a bond coded `code`; NONE when there is none.
  unsigned int slotWithCode(unsigned int a, unsigned int w, std::uint8_t code) const {
    for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
      if (d_nbr[k] == w && slotType(k) == code) return k;
    }
    return NONE;
  }

  // The centre at t keeps its handedness under d_gamma.
  bool keepsCentre(unsigned int t) const {
    const unsigned int g = d_gamma[t];
    if (d_tetOf[g] == NONE) return false;
    const TetCentre &c = d_tets[d_tetOf[t]], &img = d_tets[d_tetOf[g]];
    if (c.marker != img.marker) return false;
    unsigned int perm[4], n = 0;
    for (unsigned int k = d_start[t]; k < d_start[t + 1]; ++k) {
      unsigned int k2 = neighbourSlot(g, d_gamma[d_nbr[k]]);
      if (k2 == NONE) return false;
      perm[n++] = k2 - d_start[g];
    }
    unsigned int inversions = 0;
    for (unsigned int i = 0; i < n; ++i) {
      for (unsigned int j = i + 1; j < n; ++j) inversions += perm[i] > perm[j];
    }
    return c.clockwise == (img.clockwise != ((inversions & 1u) != 0));
  }

  // The stereo double bond d keeps its geometry under d_gamma.
  bool keepsDoubleBond(const DoubleBondStereo &d) const {
    const unsigned int gu = d_gamma[d.u], gv = d_gamma[d.v];
    const unsigned int k = neighbourSlot(gu, gv);
    if (k == NONE || d_dbOf[d_nbrBond[k]] == NONE) return false;
    const DoubleBondStereo &img = d_dbs[d_dbOf[d_nbrBond[k]]];
    const bool sameWay = img.u == gu;
    const unsigned int refU = sameWay ? img.su : img.sv, refV = sameWay ? img.sv : img.su;
    const bool cis = img.cis != ((d_gamma[d.su] != refU) != (d_gamma[d.sv] != refV));
    return cis == d.cis;
  }

  // The stereo elements at atom x or on its bonds survive d_gamma.
  bool keepsStereoAround(unsigned int x) const {
    if (d_tetOf[x] != NONE && !keepsCentre(x)) return false;
    for (unsigned int k = d_start[x]; k < d_start[x + 1]; ++k) {
      const unsigned int db = d_dbOf[d_nbrBond[k]];
      if (db != NONE && !keepsDoubleBond(d_dbs[db])) return false;
    }
    return true;
  }

  // d_gamma (identity outside d_moved) is an automorphism of the graph in play, with its
  // invariants, bond codes and stereo.
  bool isAutomorphism() {
    ++d_tieChecks;
    const bool stereo = !d_tets.empty() || !d_dbs.empty();
    for (unsigned int a : d_moved) {
      const unsigned int g = d_gamma[a];
      if (g == a) continue;
      if (d_inv[a] != d_inv[g] || degree(a) != degree(g)) return false;
      for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
        const unsigned int k2 = slotWithCode(g, d_gamma[d_nbr[k]], slotType(k));
        if (k2 == NONE) return false;
        if (stereo && (d_dbOf[d_nbrBond[k]] == NONE) != (d_dbOf[d_nbrBond[k2]] == NONE)) return false;
      }
      if (stereo && (d_tetOf[a] == NONE) != (d_tetOf[g] == NONE)) return false;
    }
    if (!stereo) return true;
    for (unsigned int a : d_moved) {
      if (d_gamma[a] == a) continue;
      if (!keepsStereoAround(a)) return false;
      for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
        if (!keepsStereoAround(d_nbr[k])) return false;
      }
    }
    return true;
  }

  // Every neighbour of a other than b is a neighbour of b across a bond of the same code:
  // a and b may be twins, which isAutomorphism then decides.
  bool sameNeighbours(unsigned int a, unsigned int b) const {
    if (degree(a) != degree(b)) return false;
    for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
      if (d_nbr[k] != b && slotWithCode(b, d_nbr[k], slotType(k)) == NONE) return false;
    }
    return true;
  }

  unsigned int findSet(unsigned int i) {
    while (d_uf[i] != i) i = d_uf[i] = d_uf[d_uf[i]];
    return i;
  }

  void unite(unsigned int i, unsigned int j) {
    unsigned int x = findSet(i), y = findSet(j);
    if (x != y) d_uf[std::max(x, y)] = std::min(x, y);
  }

  // Joins each member of the cell at s with its image under d_gamma. Only the atoms in
  // d_moved have other images: a map that moves two atoms costs two unions, not a cell's worth.
  void joinImages(unsigned int s) {
    const auto size = static_cast<unsigned int>(d_cellMembers.size());
    for (unsigned int a : d_moved) {
      const unsigned int i = d_pos[a] - s, j = d_pos[d_gamma[a]] - s;
      if (i < size && j < size) unite(i, j);
    }
  }

  bool allJoined() {
    for (unsigned int i = 1; i < d_cellMembers.size(); ++i) {
      if (findSet(i) != 0) return false;
    }
    return true;
  }

  // Guesses the involution that swaps a and b (tied members) and, neighbour by neighbour, the
  // parts hanging from them: a neighbour they share stays, the others go to the neighbour of
  // the image with the same rank across a bond of the same code. Two alike fragments swap
  // whole, two alike arms of a star swap and leave the hub. Where several neighbours of the
  // image qualify, the first (with `lastImage`, the last) is taken, and `ambiguous` says so.
  // The map, in d_gamma and d_moved, is a guess for isAutomorphism to check; false when some
  // neighbour finds no image.
  bool guessSwap(unsigned int a, unsigned int b, bool lastImage, bool &ambiguous) {
    const unsigned int mapped = ++d_stampValue;
    d_moved.clear();
    auto pair = [&](unsigned int x, unsigned int y) {
      d_stamp[x] = d_stamp[y] = mapped;
      d_gamma[x] = y;
      d_gamma[y] = x;
      d_moved.push_back(x);
      d_moved.push_back(y);
    };
    pair(a, b);
    // d_moved holds the pairs (x, y) side by side; the neighbours of x decide those of y.
    for (std::size_t q = 0; q < d_moved.size(); q += 2) {
      const unsigned int x = d_moved[q], y = d_moved[q + 1];
      for (unsigned int k = d_start[x]; k < d_start[x + 1]; ++k) {
        const unsigned int u = d_nbr[k];
        if (d_stamp[u] == mapped) continue;
        if (slotWithCode(y, u, slotType(k)) != NONE) {
          d_stamp[u] = mapped;
          continue;
        }
        unsigned int image = NONE;
        for (unsigned int k2 = d_start[y]; k2 < d_start[y + 1]; ++k2) {
          const unsigned int v = d_nbr[k2];
          if (d_stamp[v] == mapped || d_rank[v] != d_rank[u] || slotType(k2) != slotType(k)) continue;
          if (image != NONE) {
            ambiguous = true;
            if (!lastImage) break;
          }
          image = v;
        }
        if (image == NONE) return false;
        pair(u, image);
      }
    }
    return true;
  }

  // guessSwap checked by isAutomorphism, and where an image was chosen among several, once
  // more with the other choice: seen from two members of a ring, its two sides look alike,
  // and the first choice may turn the ring where the other mirrors it. True with d_gamma and
  // d_moved holding the automorphism; otherwise d_gamma is the identity again.
  bool guessSwapEitherWay(unsigned int a, unsigned int b) {
    bool ambiguous = false;
    if (guessSwap(a, b, false, ambiguous) && isAutomorphism()) return true;
    resetGamma();
    if (!ambiguous) return false;
    if (guessSwap(a, b, true, ambiguous) && isAutomorphism()) return true;
    resetGamma();
    return false;
  }

  // Right after the first member of a two-member cell was individualized and refined (the
  // changes since `mark` on the trail): the map that swaps the two members of every
  // two-member cell this split, in d_gamma and d_moved. False when a larger cell split.
  bool guessPairSwaps(std::size_t mark) {
    ++d_stampValue;
    d_moved.clear();
    for (std::size_t i = mark; i < d_trail.size(); ++i) {
      const Change &c = d_trail[i];
      if (c.kind == Change::CELL && d_cellStamp[c.index] != d_stampValue) {
        d_cellStamp[c.index] = d_stampValue;
        d_parentSize[c.index] = c.old;
      }
    }
    for (std::size_t i = mark; i < d_trail.size(); ++i) {
      const Change &c = d_trail[i];
      if (c.kind != Change::RANK || d_stamp[c.index] == d_stampValue) continue;
      // The first change of an atom's rank holds its rank before; its old cell still spans
      // the same positions, now split.
      const unsigned int p = c.old;
      if (d_cellStamp[p] != d_stampValue || d_parentSize[p] != 2) return false;
      const unsigned int x = c.index, y = d_order[p] == x ? d_order[p + 1] : d_order[p];
      if (d_stamp[y] == d_stampValue) continue;
      d_stamp[x] = d_stamp[y] = d_stampValue;
      d_gamma[x] = y;
      d_gamma[y] = x;
      d_moved.push_back(x);
      d_moved.push_back(y);
    }
    return true;
  }

  // A swap just checked moves no member of the cell at s but `first` and one other: then
  // every two members other than `first` are swapped by one conjugate of two such swaps.
  bool movesTwoMembers(unsigned int s, unsigned int size) const {
    unsigned int members = 0;
    for (unsigned int a : d_moved) members += d_gamma[a] != a && d_pos[a] - s < size;
    return members == 2;
  }

  // ---- alike parts ----
  //
  // The swaps guessed between `first` and the other members of a tied cell may each move the
  // same part P of first's side and a part of the other member's side that no other swap
  // moves (alike fragments or arms, each with p members in the cell). When the members of P
  // other than `first` are its twins, and P and the other parts hold every member, the other
  // parts' members are one class once `first` is taken: a swap of two parts is the conjugate
  // of one swap by another, and a twin swap inside a part the conjugate of one of first's.
  // That class then is the next tied cell whenever that cell keeps its size.

  void startPartSwaps() {
    if (d_partMark.size() < d_numAtoms) d_partMark.resize(d_numAtoms, 0);
    if (d_partStampValue > ~0u - 2) {
      std::fill(d_partMark.begin(), d_partMark.end(), 0);
      d_partStampValue = 0;
    }
    d_partStampValue += 2;
    d_partsAlike = true;
    d_part.clear();
    d_twinOfFirst.clear();
    d_otherPartMembers = 0;
  }

  // Notes the swap just checked (d_moved: pairs with first's side first).
  void notePartSwap(unsigned int s, unsigned int size) {
    if (!d_partsAlike) return;
    const unsigned int inP = d_partStampValue - 1, inOther = d_partStampValue;
    const std::size_t pairs = d_moved.size() / 2;
    if (d_part.empty()) {
      for (std::size_t i = 0; i < d_moved.size(); i += 2) {
        d_partMark[d_moved[i]] = inP;
        d_part.push_back(d_moved[i]);
      }
    } else if (pairs != d_part.size()) {
      d_partsAlike = false;
      return;
    }
    for (std::size_t i = 0; i < d_moved.size() && d_partsAlike; i += 2) {
      const unsigned int x = d_moved[i], y = d_moved[i + 1];
      if (d_partMark[x] != inP || d_partMark[y] == inP || d_partMark[y] == inOther) d_partsAlike = false;
      d_partMark[y] = inOther;
      d_otherPartMembers += d_pos[y] - s < size;
    }
  }

  // p when the swaps noted show the cell at s to be made of alike parts of p members each;
  // 0 otherwise.
  unsigned int membersPerAlikePart(unsigned int s, unsigned int size) const {
    if (!d_partsAlike || d_part.empty()) return 0;
    unsigned int inPart = 0, twinsInPart = 0;
    for (unsigned int a : d_part) inPart += d_pos[a] - s < size;
    for (unsigned int w : d_twinOfFirst) twinsInPart += d_partMark[w] == d_partStampValue - 1;
    if (inPart + d_otherPartMembers != size || twinsInPart + 1 != inPart) return 0;
    return inPart;
  }

  // Breaks the tie in the cell at s when its members are shown to be interchangeable: the
  // first member is individualized and refined in place, and the result is true. Otherwise
  // the partition is left as it was and d_reps holds one member per class of members shown
  // interchangeable, in cell order.
  bool breakTieInPlace(unsigned int s) {
    const unsigned int size = d_cellSize[s];
    // The cell left when the last tie broken here took the first member of a cell of alike
    // parts (see notePartSwap): the other parts' members, one class. Alike fragments or arms
    // then cost one step each, not a cell's worth of checks.
    const bool inherited = d_orbitStart == s && d_orbitSize == size;
    const unsigned int perPart = d_orbitPerPart;
    d_orbitStart = NONE;
    const unsigned int first = d_order[s];
    auto individualizeFirst = [&]() {
      promote(s, first);
      refineAll();
      return true;
    };
    auto inheritClass = [&](unsigned int membersPerPart) {
      d_orbitStart = othersStart(s, size);
      d_orbitSize = size - membersPerPart;
      d_orbitPerPart = membersPerPart;
    };
    if (inherited) {
      inheritClass(perPart);
      return individualizeFirst();
    }
    if (d_trials >= TRIAL_BUDGET) {
      cutShort();
      return individualizeFirst();
    }
    d_cellMembers.assign(d_order.begin() + s, d_order.begin() + s + size);
    d_uf.resize(size);
    for (unsigned int i = 0; i < size; ++i) d_uf[i] = i;
    if (!d_gammaReady) {
      for (unsigned int a = 0; a < d_numAtoms; ++a) d_gamma[a] = a;
      d_gammaReady = true;
    }
    // Members joined to `first` by a swap that moves no other member.
    unsigned int cleanSwaps = 0;
    startPartSwaps();
    auto inheritWhenShown = [&]() {
      if (cleanSwaps + 1 == size) {
        inheritClass(1);
      } else if (const unsigned int p = membersPerAlikePart(s, size)) {
        inheritClass(p);
      }
      return individualizeFirst();
    };
    // Twins first: a swap needs no refinement to be checked.
    for (unsigned int j = 1; j < size; ++j) {
      const unsigned int w = d_cellMembers[j];
      if (!sameNeighbours(first, w)) continue;
      d_moved.assign({first, w});
      d_gamma[first] = w;
      d_gamma[w] = first;
      if (isAutomorphism()) {
        joinImages(s);
        ++cleanSwaps;
        d_twinOfFirst.push_back(w);
      }
      resetGamma();
    }
    if (allJoined()) return inheritWhenShown();
    {
      // Swaps of the parts the members head (alike fragments, alike arms, a ring's two sides)
      // cost what they move, where a trial refines the whole cell and the mirror check below
      // records its refinement. A guess that fails twice stops guessing.
      unsigned int failures = 0;
      for (unsigned int j = 1; j < size && failures < 2; ++j) {
        if (findSet(j) == 0) continue;
        if (guessSwapEitherWay(first, d_cellMembers[j])) {
          cleanSwaps += movesTwoMembers(s, size);
          notePartSwap(s, size);
          joinImages(s);
        } else {
          ++failures;
        }
        resetGamma();
      }
      if (allJoined()) return inheritWhenShown();
    }
    if (size == 2) {
      // Mirror halves (a chain's two ends, a ring's two sides): individualizing one member
      // splits pairs only, and swapping each pair maps it onto the other member's refinement.
      const bool wasRecording = d_recording;
      d_recording = true;
      const std::size_t mark = d_trail.size();
      promote(s, first);
      refineAll();
      const bool swaps = guessPairSwaps(mark) && isAutomorphism();
      resetGamma();
      d_recording = wasRecording;
      if (swaps) {
        if (!d_recording) d_trail.resize(mark);
        return true;
      }
      undo(mark);
    }
    trial(s, first, d_deltaFirst, &d_redo);
    for (unsigned int j = 1; j < size; ++j) {
      if (findSet(j) == 0) continue;
      if (++d_trials > TRIAL_BUDGET) break;
      trial(s, d_cellMembers[j], d_deltaOther);
      if (matchCells(d_deltaFirst, d_deltaOther) && isAutomorphism()) joinImages(s);
      resetGamma();
    }
    if (allJoined() || d_trials > TRIAL_BUDGET) {
      if (!allJoined()) cutShort();
      // The first member's trial has refined this far already.
      replay(d_redo);
      return true;
    }
    d_reps.clear();
    for (unsigned int i = 0; i < size; ++i) {
      if (findSet(i) == i) d_reps.push_back(d_cellMembers[i]);
    }
    return false;
  }

  // ---- the search ----

  // Explores the labellings below the current stable partition; cells below `from` are
  // singletons.
  void explore(unsigned int from) {
    const auto n = static_cast<unsigned int>(d_order.size());
    for (;;) {
      if (d_abandoned) return;
      while (from < n && d_cellSize[from] == 1) ++from;
      if (from >= n) {
        leaf();
        return;
      }
      const unsigned int s = from;
      if (breakTieInPlace(s)) continue;
      if (d_leaves >= LEAF_BUDGET || d_branchDepth >= MAX_BRANCH_DEPTH) {
        cutShort();
        promote(s, d_reps[0]);
        refineAll();
        continue;
      }
      d_branched = true;
      const std::vector<unsigned int> reps = d_reps;
      const bool wasRecording = d_recording;
      d_recording = true;
      ++d_branchDepth;
      for (std::size_t i = 0; i < reps.size(); ++i) {
        if (i > 0 && exploredInOrbit(s, reps, i)) continue;
        const unsigned int r = reps[i];
        const std::size_t mark = d_trail.size();
        d_orbitStart = NONE;  // known in the branch just left, not in this one
        promote(s, r);
        refineAll();
        explore(s);
        undo(mark);
        if (d_abandoned) break;
      }
      --d_branchDepth;
      d_recording = wasRecording;
      if (!d_recording) d_trail.clear();
      return;
    }
  }

  // ---- parts ranked apart ----

  // A search cut short may depend on the atom order. On a graph of several parts (copies of
  // a molecule whose stereo is only relative, say), each part alone needs a far smaller
  // search: the search is given up, and the parts are ranked apart (rankPartsApart).
  void cutShort() {
    if (d_cut) return;
    d_cut = true;
    d_abandoned = countParts() > 1;
  }

  // The connected parts of the graph in play, in d_partOf.
  unsigned int countParts() {
    std::vector<unsigned int> &partOf = d_partOf, &stack = d_partStack;
    partOf.assign(d_numAtoms, NONE);
    unsigned int count = 0;
    for (unsigned int root : d_atoms) {
      if (partOf[root] != NONE) continue;
      partOf[root] = count;
      stack.assign(1, root);
      while (!stack.empty()) {
        const unsigned int a = stack.back();
        stack.pop_back();
        for (unsigned int k = d_start[a]; k < d_start[a + 1]; ++k) {
          if (partOf[d_nbr[k]] == NONE) {
            partOf[d_nbr[k]] = count;
            stack.push_back(d_nbr[k]);
          }
        }
      }
      ++count;
    }
    return count;
  }

  // Ranks each part alone, orders the parts by their certificates and numbers them one after
  // the other.
  void rankPartsApart(const char *atomsInPlay, const char *bondsInPlay, std::vector<unsigned int> &ranks) {
    const unsigned int count = countParts();
    const std::vector<unsigned int> &partOf = d_partOf;
    struct Part {
      std::vector<std::uint64_t> certificate;
      std::vector<unsigned int> atomsByRank;
    };
    std::vector<Part> parts(count);
    std::vector<char> inPart(d_numAtoms, 0);
    RankOptions opts = d_opts;
    opts.work = nullptr;
    Ranker alone;
    std::vector<unsigned int> partRanks;
    for (unsigned int p = 0; p < count; ++p) {
      for (unsigned int a : d_atoms) inPart[a] = partOf[a] == p && (!atomsInPlay || atomsInPlay[a]);
      alone.run(*d_mol, inPart.data(), bondsInPlay, opts, partRanks);
      alone.bestCertificate(parts[p].certificate);
      std::vector<unsigned int> &byRank = parts[p].atomsByRank;
      for (unsigned int a : d_atoms) {
        if (partOf[a] == p) byRank.push_back(a);
      }
      std::sort(byRank.begin(), byRank.end(), [&](unsigned int x, unsigned int y) { return partRanks[x] < partRanks[y]; });
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part &x, const Part &y) { return x.certificate < y.certificate; });
    unsigned int next = 0;
    for (const Part &part : parts) {
      for (unsigned int a : part.atomsByRank) ranks[a] = next++;
    }
  }

  // The certificate of the labelling chosen by the last run.
  void bestCertificate(std::vector<std::uint64_t> &out) {
    if (d_branched) {
      out = d_bestCert;
    } else {
      certificate(out);
    }
  }

  // The molecule as seen in rank order: equal certificates mean the same labelled graph.
  void certificate(std::vector<std::uint64_t> &out) {
    out.clear();
    std::vector<std::uint64_t> &row = d_row;
    for (unsigned int a : d_order) {
      out.push_back(d_inv[a].hi);
      out.push_back(d_inv[a].lo);
      row.resize(degree(a) + 1);
      fillSignature(a, row.data());
      out.insert(out.end(), row.begin(), row.end());
    }
  }

  void leaf() {
    ++d_leaves;
    // Without a branching the search ends at its one leaf, whose ranks stay where they are.
    if (!d_branched) return;
    certificate(d_cert);
    if (d_leaves == 1) {
      d_firstRank.assign(d_rank.begin(), d_rank.begin() + d_numAtoms);
      d_firstCert = d_cert;
    } else if (d_cert == d_firstCert) {
      noteAutomorphism(d_firstRank);
      return;
    } else if (d_cert == d_bestCert) {
      noteAutomorphism(d_bestRank);
      return;
    }
    if (d_leaves == 1 || d_cert < d_bestCert) {
      d_bestRank.assign(d_rank.begin(), d_rank.begin() + d_numAtoms);
      d_bestCert.swap(d_cert);
    }
  }

  // This leaf's labelling and `other` give equal certificates: the map taking each atom to
  // the atom of its rank here is an automorphism, kept (once checked) for exploredInOrbit.
  void noteAutomorphism(const std::vector<unsigned int> &other) {
    if (d_autoCount >= MAX_AUTOMORPHISMS || d_autos.size() + d_numAtoms > MAX_AUTOMORPHISM_ENTRIES) return;
    if (!d_gammaReady) {
      for (unsigned int a = 0; a < d_numAtoms; ++a) d_gamma[a] = a;
      d_gammaReady = true;
    }
    d_moved.clear();
    for (unsigned int a : d_atoms) {
      const unsigned int g = d_order[other[a]];
      if (g == a) continue;
      d_gamma[a] = g;
      d_moved.push_back(a);
    }
    if (!d_moved.empty() && isAutomorphism()) {
      d_autos.insert(d_autos.end(), d_gamma.begin(), d_gamma.begin() + d_numAtoms);
      ++d_autoCount;
    }
    resetGamma();
  }

  // Whether reps[i] lies in the orbit of a member explored before it, under the automorphisms
  // found that keep every cell of the current partition: then its labellings are images of
  // labellings already seen, with the same certificates.
  bool exploredInOrbit(unsigned int s, const std::vector<unsigned int> &reps, std::size_t i) {
    if (d_autoCount == 0) return false;
    const unsigned int size = d_cellSize[s];
    d_uf.resize(size);
    for (unsigned int k = 0; k < size; ++k) d_uf[k] = k;
    for (unsigned int g = 0; g < d_autoCount; ++g) {
      const unsigned int *gamma = d_autos.data() + static_cast<std::size_t>(g) * d_numAtoms;
      bool keepsCells = true;
      for (unsigned int a : d_atoms) keepsCells = keepsCells && d_rank[gamma[a]] == d_rank[a];
      if (!keepsCells) continue;
      for (unsigned int k = s; k < s + size; ++k) unite(k - s, d_pos[gamma[d_order[k]]] - s);
    }
    const unsigned int root = findSet(d_pos[reps[i]] - s);
    for (std::size_t j = 0; j < i; ++j) {
      if (findSet(d_pos[reps[j]] - s) == root) return true;
    }
    return false;
  }

  struct Frame {
    unsigned int atom, parentBond, next, low;
  };

  const ROMol *d_mol = nullptr;
  RankOptions d_opts;
  unsigned int d_numAtoms = 0;
  // The graph in play.
  std::vector<unsigned int> d_disc, d_ringBonds;
  std::vector<Frame> d_frames;
  std::vector<char> d_inPlay;
  std::vector<unsigned int> d_atoms;
  std::vector<unsigned int> d_fullDegree;  // by atom, with masks: its degree in the molecule
  bool d_wholeMolecule = false;            // no masks: every atom and bond is in play
  std::vector<unsigned int> d_start, d_nbr, d_nbrBond;
  // d_nbrCode by adjacency slot: the bond's ranking code (6 bits) over its stereo descriptor
  // (2 bits, see bondDesc), the low byte of the neighbour's key.
  std::vector<std::uint8_t> d_nbrCode, d_bondCode;
  std::vector<Invariant> d_inv;
  std::vector<AtomKey> d_keys;
  std::vector<std::uint64_t> d_packedKeys, d_placedKeys;  // d_placedKeys: the counting's input
  // sortPackedByBuckets: the hash table of invariants (slot: invariant, bucket), each atom's
  // bucket, and the buckets' invariants, sizes, order and next free places.
  std::vector<std::uint64_t> d_slotKey, d_bucketKeys;
  std::vector<unsigned int> d_slotBucket, d_bucketOf, d_bucketCount, d_bucketOrder, d_bucketNext;
  bool d_anyAtomMap = false;   // some atom in play has a map number in its invariant
  bool d_sortedPacked = false;  // sortByInvariant sorted d_packedKeys, not d_keys
  std::vector<TetCentre> d_tets;
  std::vector<DoubleBondStereo> d_dbs;
  std::vector<unsigned int> d_tetOf, d_dbOf;  // by atom, by bond: index in d_tets, d_dbs
  // Centres waiting for updateStereo (by index in d_tets), and whether each is queued.
  std::vector<unsigned int> d_queuedCentres, d_centres;
  std::vector<char> d_centreQueued;
  // The partition: cells are indexed by their start in d_order.
  std::vector<unsigned int> d_rank, d_order, d_pos, d_cellSize, d_touchedCount;
  WaitingCells d_waiting;
  std::vector<std::uint8_t> d_atomDesc;
  std::vector<char> d_touched;
  std::vector<Change> d_trail;
  bool d_recording = false;
  // Splitting scratch.
  std::vector<std::uint64_t> d_sig, d_row;
  std::vector<std::uint64_t> d_packed64;
  std::vector<PackedSignature> d_packed128;
  unsigned int d_keyBits = 0;  // bits of a neighbour key in a packed signature
  // d_members, d_idx, d_tmp, d_groupEnd, d_groupStart, d_rest, d_packed64 and d_packed128
  // hold one entry per atom at most: sized once per run, written by index.
  std::vector<unsigned int> d_idx, d_tmp, d_members, d_promoted, d_groupEnd, d_groupStart, d_rest;
  // Tie scratch.
  std::vector<unsigned int> d_cellMembers, d_reps, d_uf, d_moved, d_gamma;
  bool d_gammaReady = false;  // d_gamma holds the identity
  // The cell (start, size) whose members are known to be one class of alike parts with
  // d_orbitPerPart members each; NONE: none is.
  unsigned int d_orbitStart = NONE, d_orbitSize = 0, d_orbitPerPart = 1;
  // The parts moved by the swaps of a tied cell's first member (see notePartSwap).
  std::vector<unsigned int> d_partMark, d_part, d_twinOfFirst;
  unsigned int d_partStampValue = 0, d_otherPartMembers = 0;
  bool d_partsAlike = false;
  std::vector<unsigned int> d_stamp, d_rankFirst, d_rankSecond;
  unsigned int d_stampValue = 0;
  Delta d_deltaFirst, d_deltaOther;
  std::vector<Change> d_redo;  // the changes of the first member's trial
  std::vector<unsigned int> d_cellStamp, d_parentSize;  // by cell start
  std::vector<std::pair<unsigned int, unsigned int>> d_byFirst, d_bySecond;
  // The search.
  unsigned int d_branchDepth = 0, d_leaves = 0, d_trials = 0;
  std::size_t d_tieChecks = 0, d_signatures = 0;
  bool d_branched = false;
  bool d_cut = false;        // the search was cut short by a budget
  bool d_abandoned = false;  // and given up for ranking the parts apart
  std::vector<unsigned int> d_partOf, d_partStack;  // by atom: its part (see countParts)
  std::vector<unsigned int> d_bestRank, d_firstRank;
  std::vector<std::uint64_t> d_firstCert;
  // Automorphisms from leaves with equal certificates, d_numAtoms entries each.
  std::vector<unsigned int> d_autos;
  unsigned int d_autoCount = 0;
  std::vector<std::uint64_t> d_bestCert, d_cert;
};

}  // namespace

void rankAtoms(const ROMol &mol, const char *atomsInPlay, const char *bondsInPlay,
               const RankOptions &opts, std::vector<unsigned int> &ranks) {
  thread_local Ranker ranker;
  ranker.run(mol, atomsInPlay, bondsInPlay, opts, ranks);
}

}  // namespace Vorlan::Canon::detail
