#include "GraphMol/SmilesParse/internal/smiles_writer_stereo.h"

#include <algorithm>

#include "GraphMol/SmilesParse/internal/smiles_writer_bonds.h"
#include "GraphMol/internal/canon_atom.h"

namespace Vorlan::SmilesWriteInternal {

using Canon::detail::isCisStereo;
using Canon::detail::isDefinedBondStereo;
using Canon::detail::isTetrahedralTag;

const char *writtenChirality(const ROMol &mol, unsigned int atom, unsigned int totalHs,
                             const Traversal &t) {
  const Atom *a = mol.getAtomWithIdx(atom);
  if (!isTetrahedralTag(a->getChiralTag())) return nullptr;
  const TreeNode &nd = t.nodes[atom];
  auto adj = mol.atomAdjacency(atom);
  auto deg = static_cast<unsigned int>(adj.size());
  if (!((deg == 4 && totalHs == 0) || (deg == 3 && totalHs <= 1))) return nullptr;
  // Written order: preceding atom, the H (or lone pair), ring closures, branches and the
  // following atom. The stored order is the adjacency order with the H or lone pair last.
  constexpr unsigned int MARKER = NO_ATOM - 1;
  unsigned int written[4];
  unsigned int n = 0;
  if (nd.parent != NO_ATOM) written[n++] = nd.parent;
  if (deg == 3) written[n++] = MARKER;
  t.forEachRing(atom, [&](const RingEntry &r, bool opens) {
    if (n < 4) written[n++] = opens ? r.closer : r.opener;
  });
  for (unsigned int c = nd.firstChild; c != NO_ATOM; c = t.nodes[c].nextSibling) {
    if (n < 4) written[n++] = c;
  }
  if (n != 4) return nullptr;  // some neighbour is not written
  unsigned int perm[4];
  for (unsigned int i = 0; i < 4; ++i) {
    unsigned int stored = i < deg ? adj[i].atom : MARKER;
    const unsigned int *hit = std::find(written, written + 4, stored);
    if (hit == written + 4) return nullptr;
    perm[i] = static_cast<unsigned int>(hit - written);
  }
  unsigned int inversions = 0;
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = i + 1; j < 4; ++j) inversions += perm[i] > perm[j];
  }
  bool ccw = a->getChiralTag() == Atom::CHI_TETRAHEDRAL_CCW;
  if (inversions & 1u) ccw = !ccw;
  return ccw ? "@" : "@@";
}

namespace {

struct StereoDouble {
  unsigned int bond, u, v, su, sv;  // u is written before v
  bool cis;
};

// Per thread, reused: the writer runs thousands of times per molecule.
struct DirectionScratch {
  std::vector<StereoDouble> todo;
  std::vector<unsigned int> todoOf, queue, stereoBondAt;
  std::vector<char> queued, plainDoubleEnd;
};

DirectionScratch &directionScratch() {
  thread_local DirectionScratch s;
  return s;
}

class DirectionAssigner {
 public:
  DirectionAssigner(const ROMol &mol, const Traversal &t, const Bond::BondType *types,
                    std::vector<std::int8_t> &dirs, DirectionScratch &sc)
      : d_mol(mol), d_t(t), d_types(types), d_dirs(dirs), d_sc(sc), d_plainDoubleEnd(sc.plainDoubleEnd),
        d_stereoBondAt(sc.stereoBondAt) {}

  void run() {
    unsigned int nb = d_mol.getNumBonds();
    d_dirs.assign(nb, 0);
    // Most molecules have no stereo double bond: skip the bookkeeping for them.
    auto bonds = d_mol.bonds();
    if (std::none_of(bonds.begin(), bonds.end(), [](const Bond *b) {
          return b->getBondType() == Bond::DOUBLE && isDefinedBondStereo(b->getStereo());
        })) {
      return;
    }
    std::vector<StereoDouble> &todo = d_sc.todo;
    todo.clear();
    d_plainDoubleEnd.assign(d_mol.getNumAtoms(), 0);
    d_stereoBondAt.assign(d_mol.getNumAtoms(), NO_ATOM);
    for (const Bond *b : bonds) {
      if (!d_t.bondWritten[b->getIdx()] || typeToWrite(*b, d_types) != Bond::DOUBLE) continue;
      unsigned int u = b->getBeginAtomIdx(), v = b->getEndAtomIdx();
      const std::vector<int> &sa = b->getStereoAtoms();
      bool usable = isDefinedBondStereo(b->getStereo()) && sa.size() == 2 && sa[0] >= 0 &&
                    sa[1] >= 0 && writtenNeighbour(u, static_cast<unsigned int>(sa[0]), b->getIdx()) &&
                    writtenNeighbour(v, static_cast<unsigned int>(sa[1]), b->getIdx());
      if (!usable) {
        d_plainDoubleEnd[u] = d_plainDoubleEnd[v] = 1;
        continue;
      }
      StereoDouble d{b->getIdx(), u, v, static_cast<unsigned int>(sa[0]),
                     static_cast<unsigned int>(sa[1]), isCisStereo(b->getStereo())};
      if (d_t.pos[v] < d_t.pos[u]) {
        std::swap(d.u, d.v);
        std::swap(d.su, d.sv);
      }
      todo.push_back(d);
      d_stereoBondAt[u] = d_stereoBondAt[v] = b->getIdx();
    }
    std::sort(todo.begin(), todo.end(), [this](const StereoDouble &x, const StereoDouble &y) {
      if (d_t.pos[x.u] != d_t.pos[y.u]) return d_t.pos[x.u] < d_t.pos[y.u];
      return d_t.pos[x.v] < d_t.pos[y.v];
    });
    // Conjugated double bonds share marks: each chain is grown from its first written
    // double bond outwards, so two free choices never meet in the middle of a chain.
    if (todo.empty()) return;
    std::vector<unsigned int> &todoOf = d_sc.todoOf, &queue = d_sc.queue;
    std::vector<char> &queued = d_sc.queued;
    todoOf.assign(nb, NO_ATOM);
    for (unsigned int i = 0; i < todo.size(); ++i) todoOf[todo[i].bond] = i;
    queued.assign(todo.size(), 0);
    for (unsigned int seed = 0; seed < todo.size(); ++seed) {
      if (queued[seed]) continue;
      queued[seed] = 1;
      queue.assign(1, seed);
      for (std::size_t q = 0; q < queue.size(); ++q) {
        const StereoDouble &d = todo[queue[q]];
        place(d);
        for (unsigned int x : {d.u, d.v}) {
          for (const AdjEntry &e : d_mol.atomAdjacency(x)) {
            unsigned int next = d_stereoBondAt[e.atom];
            if (e.bond == d.bond || !d_t.bondWritten[e.bond] || next == NO_ATOM) continue;
            unsigned int k = todoOf[next];
            if (k != NO_ATOM && !queued[k]) {
              queued[k] = 1;
              queue.push_back(k);
            }
          }
        }
      }
    }
  }

 private:
  void place(const StereoDouble &d) {
    int want = d.cis ? 1 : -1;
    int a = sideOf(d.u, d.bond, d.su), b = sideOf(d.v, d.bond, d.sv);
    const bool aMarked = a != 0, bMarked = b != 0;
    // A side may be decided by a neighbouring double bond before it carries a mark.
    if (!a) a = impliedSide(d.u, d.bond, d.su);
    if (!b) b = impliedSide(d.v, d.bond, d.sv);
    if (!a && !b) {
      a = setSide(d.u, d.bond, d.su, 0);
      if (!a) return;
    } else if (!a) {
      a = want * b;
    }
    if (!b || a * b != want) b = want * a;
    if (!aMarked && !setSide(d.u, d.bond, d.su, a)) return;
    if (!bMarked) setSide(d.v, d.bond, d.sv, b);
  }

  bool writtenNeighbour(unsigned int x, unsigned int w, unsigned int skipBond) const {
    for (const AdjEntry &e : d_mol.atomAdjacency(x)) {
      if (e.atom == w && e.bond != skipBond && d_t.bondWritten[e.bond]) return true;
    }
    return false;
  }

  // +1 when `n` lies up from `x` along the marked bond, -1 down (as the text reads).
  int sideAlong(unsigned int x, unsigned int n, unsigned int bond) const {
    return d_t.pos[x] < d_t.pos[n] ? d_dirs[bond] : -d_dirs[bond];
  }

  // Side of stereo atom `s` of double-bond atom `x` from marks already placed; 0 for none.
  int sideOf(unsigned int x, unsigned int dbl, unsigned int s) const {
    for (const AdjEntry &e : d_mol.atomAdjacency(x)) {
      if (e.bond == dbl || !d_t.bondWritten[e.bond] || !d_dirs[e.bond]) continue;
      int side = sideAlong(x, e.atom, e.bond);
      return e.atom == s ? side : -side;
    }
    return 0;
  }

  // The mark a bond x-n must carry because n is an end of another stereo double bond whose
  // side is already fixed by a mark on another of n's bonds; 0 when the bond is free.
  int forcedDir(unsigned int x, unsigned int n, unsigned int bond, unsigned int dbl) const {
    unsigned int other = d_stereoBondAt[n];
    if (other == NO_ATOM || other == dbl) return 0;
    for (const AdjEntry &e : d_mol.atomAdjacency(n)) {
      if (e.bond == bond || e.bond == other || !d_t.bondWritten[e.bond] || !d_dirs[e.bond]) continue;
      // x and e.atom lie on opposite sides of n's double bond.
      int sideOfX = -sideAlong(n, e.atom, e.bond);
      return d_t.pos[n] < d_t.pos[x] ? sideOfX : -sideOfX;
    }
    return 0;
  }

  // Side of stereo atom `s` of `x` that a mark forced on one of x's bonds would give.
  int impliedSide(unsigned int x, unsigned int dbl, unsigned int s) const {
    for (const AdjEntry &e : d_mol.atomAdjacency(x)) {
      if (e.bond == dbl || !d_t.bondWritten[e.bond] || d_dirs[e.bond]) continue;
      int dir = forcedDir(x, e.atom, e.bond, dbl);
      if (!dir) continue;
      int side = d_t.pos[x] < d_t.pos[e.atom] ? dir : -dir;
      return e.atom == s ? side : -side;
    }
    return 0;
  }

  // Marks one bond of `x` so that stereo atom `s` lies on `side` (0: either side, written
  // '/' unless a neighbouring double bond decides). Returns the side given to `s`, 0 when no
  // bond can carry a consistent mark.
  int setSide(unsigned int x, unsigned int dbl, unsigned int s, int side) {
    const AdjEntry *best = nullptr;
    int bestScore = -1, bestDir = 0;
    for (const AdjEntry &e : d_mol.atomAdjacency(x)) {
      if (e.bond == dbl || !d_t.bondWritten[e.bond]) continue;
      Bond::BondType type = typeToWrite(*d_mol.getBondWithIdx(e.bond), d_types);
      if (type != Bond::SINGLE && type != Bond::AROMATIC) continue;
      bool forward = d_t.pos[x] < d_t.pos[e.atom];
      int dir = forcedDir(x, e.atom, e.bond, dbl);
      if (side != 0) {
        int need = e.atom == s ? side : -side;
        int wanted = forward ? need : -need;
        if (dir != 0 && dir != wanted) continue;
        dir = wanted;
      } else if (dir == 0) {
        dir = 1;
      }
      // Prefer a mark another double bond needs anyway, then single bonds, then bonds away
      // from double bonds without stereo (a reader would give those some), then the bond
      // from the preceding atom, then the earliest written neighbour.
      int score = (forcedDir(x, e.atom, e.bond, dbl) != 0 ? 8 : 0) +
                  (type == Bond::SINGLE ? 4 : 0) + (d_plainDoubleEnd[e.atom] ? 0 : 2) +
                  (d_t.nodes[x].parent == e.atom ? 1 : 0);
      if (!best || score > bestScore ||
          (score == bestScore && d_t.pos[e.atom] < d_t.pos[best->atom])) {
        best = &e;
        bestScore = score;
        bestDir = dir;
      }
    }
    if (!best) return 0;
    d_dirs[best->bond] = static_cast<std::int8_t>(bestDir);
    int sideOfNbr = sideAlong(x, best->atom, best->bond);
    return best->atom == s ? sideOfNbr : -sideOfNbr;
  }

  const ROMol &d_mol;
  const Traversal &d_t;
  const Bond::BondType *d_types;
  std::vector<std::int8_t> &d_dirs;
  DirectionScratch &d_sc;
  std::vector<char> &d_plainDoubleEnd;
  std::vector<unsigned int> &d_stereoBondAt;  // by atom: its written stereo double bond
};

}  // namespace

void assignDoubleBondDirections(const ROMol &mol, const Traversal &t, const Bond::BondType *types,
                                std::vector<std::int8_t> &dirs) {
  DirectionAssigner(mol, t, types, dirs, directionScratch()).run();
}

}  // namespace Vorlan::SmilesWriteInternal
