#include "GraphMol/SmilesParse/internal/smiles_writer.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <numeric>
#include <random>

#include "GraphMol/MolOps.h"
#include "GraphMol/internal/canon_atom.h"
#include "GraphMol/internal/canon_rank.h"
#include "GraphMol/SmilesParse/internal/smiles_writer_stereo.h"
#include "GraphMol/SmilesParse/internal/smiles_writer_tokens.h"
#include "GraphMol/SmilesParse/internal/smiles_writer_traversal.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

namespace Vorlan::SmilesWriteInternal {

namespace {

void appendRingLabel(std::string &out, unsigned int label) {
  char buf[16];
  if (label < 10) {
    out += static_cast<char>('0' + label);
    return;
  }
  out += '%';
  if (label >= 100) out += '(';
  auto res = std::to_chars(buf, buf + sizeof(buf), label);
  out.append(buf, res.ptr);
  if (label >= 100) out += ')';
}

void computeRanks(const ROMol &mol, const SmilesWriteParams &params, const WriteScope &scope,
                  std::vector<unsigned int> &ranks) {
  unsigned int n = mol.getNumAtoms();
  if (params.doRandom) {
    ranks.resize(n);
    std::iota(ranks.begin(), ranks.end(), 0u);
    thread_local std::mt19937 rng{std::random_device{}()};
    std::shuffle(ranks.begin(), ranks.end(), rng);
  } else if (params.canonical) {
    Canon::detail::RankOptions opts;
    opts.includeChirality = params.doIsomericSmiles;
    opts.includeIsotopes = params.doIsomericSmiles;
    opts.includeAtomMaps = !params.ignoreAtomMapNumbers;
    Canon::detail::rankAtoms(mol, scope.atomsInPlay, scope.bondsInPlay, opts, ranks);
  } else {
    ranks.resize(n);
    std::iota(ranks.begin(), ranks.end(), 0u);
  }
}

enum class Step : unsigned char { Atom, Branch, Close };
struct Item {
  unsigned int atom;
  Step step;
};

// Per thread, reused: the writer runs thousands of times per molecule.
struct EmitterScratch {
  std::vector<char> aromatic, labelUsed;
  std::vector<std::int8_t> dirs;
  std::vector<unsigned int> ringLabel;
  std::vector<Item> stack;
};

EmitterScratch &emitterScratch() {
  thread_local EmitterScratch s;
  return s;
}

class Emitter {
 public:
  Emitter(const ROMol &mol, const SmilesWriteParams &params, const WriteScope &scope,
          const Traversal &t, EmitterScratch &sc)
      : d_mol(mol), d_params(params), d_scope(scope), d_t(t), d_aromatic(sc.aromatic),
        d_labelUsed(sc.labelUsed), d_dirs(sc.dirs), d_ringLabel(sc.ringLabel), d_stack(sc.stack) {
    unsigned int n = mol.getNumAtoms();
    d_aromatic.assign(n, 0);
    for (unsigned int a : t.atomOrder) {
      const Atom *atom = mol.getAtomWithIdx(a);
      d_aromatic[a] = atom->getIsAromatic() && hasAromaticSymbol(atom->getAtomicNum());
    }
    if (params.doIsomericSmiles) assignDoubleBondDirections(mol, t, d_dirs);
    else d_dirs.assign(mol.getNumBonds(), 0);
    d_ringLabel.assign(mol.getNumBonds(), 0);
    d_labelUsed.assign(10, 0);
  }

  void run(std::string &out, std::vector<unsigned int> &bondOrder) {
    for (std::size_t f = 0; f < d_t.fragStarts.size(); ++f) {
      if (f) out += '.';
      writeFragment(out, bondOrder, d_t.atomOrder[d_t.fragStarts[f]]);
    }
  }

 private:
  void writeFragment(std::string &out, std::vector<unsigned int> &bondOrder, unsigned int start) {
    d_stack.clear();
    d_stack.push_back({start, Step::Atom});
    while (!d_stack.empty()) {
      Item it = d_stack.back();
      d_stack.pop_back();
      if (it.step == Step::Close) {
        out += ')';
        continue;
      }
      if (it.step == Step::Branch) out += '(';
      unsigned int a = it.atom, p = d_t.parent[a];
      if (p != NO_ATOM) {
        unsigned int b = d_t.parentBond[a];
        writeBond(out, b, p, a);
        bondOrder.push_back(b);
      }
      writeAtom(out, a);
      writeRings(out, bondOrder, a);
      unsigned int c0 = d_t.childStart[a], c1 = d_t.childStart[a + 1];
      if (c1 == c0) continue;
      d_stack.push_back({d_t.children[c1 - 1], Step::Atom});
      for (unsigned int k = c1 - 1; k-- > c0;) {
        d_stack.push_back({0, Step::Close});
        d_stack.push_back({d_t.children[k], Step::Branch});
      }
    }
  }

  void writeBond(std::string &out, unsigned int b, unsigned int first, unsigned int second) {
    if (d_scope.bondSymbols) {
      out += (*d_scope.bondSymbols)[b];
      return;
    }
    const Bond *bond = d_mol.getBondWithIdx(b);
    appendBondToken(out, *bond, bond->getBeginAtomIdx() == first, d_dirs[b],
                    d_aromatic[first] && d_aromatic[second], d_params);
  }

  void writeAtom(std::string &out, unsigned int a) {
    if (d_scope.atomSymbols) {
      out += (*d_scope.atomSymbols)[a];
      return;
    }
    const Atom *atom = d_mol.getAtomWithIdx(a);
    AtomTokenInput in;
    in.totalHs = Canon::detail::totalHs(*atom);
    in.aromatic = d_aromatic[a];
    for (const AdjEntry &e : d_mol.atomAdjacency(a)) {
      if (d_t.bondWritten[e.bond]) in.bondValence += d_mol.getBondWithIdx(e.bond)->getValenceContrib(atom);
    }
    if (d_params.doIsomericSmiles) in.chirality = writtenChirality(d_mol, a, in.totalHs, d_t);
    appendAtomToken(out, *atom, in, d_params);
  }

  void writeRings(std::string &out, std::vector<unsigned int> &bondOrder, unsigned int a) {
    unsigned int r0 = d_t.ringStart[a], r1 = d_t.ringStart[a + 1];
    for (unsigned int k = r0; k < r1; ++k) {
      const RingEntry &r = d_t.rings[k];
      if (r.opens) {
        unsigned int label = 1;
        while (label < d_labelUsed.size() && d_labelUsed[label]) ++label;
        if (label >= d_labelUsed.size()) d_labelUsed.resize(label + 1, 0);
        d_labelUsed[label] = 1;
        d_ringLabel[r.bond] = label;
        writeBond(out, r.bond, a, r.partner);
        bondOrder.push_back(r.bond);
      }
      appendRingLabel(out, d_ringLabel[r.bond]);
    }
    // Labels closed here become free only after this atom, so it never reuses one itself.
    for (unsigned int k = r0; k < r1; ++k) {
      if (!d_t.rings[k].opens) d_labelUsed[d_ringLabel[d_t.rings[k].bond]] = 0;
    }
  }

  const ROMol &d_mol;
  const SmilesWriteParams &d_params;
  const WriteScope &d_scope;
  const Traversal &d_t;
  std::vector<char> &d_aromatic, &d_labelUsed;
  std::vector<std::int8_t> &d_dirs;
  std::vector<unsigned int> &d_ringLabel;
  std::vector<Item> &d_stack;
};

}  // namespace

std::string writeSmiles(const ROMol &mol, const SmilesWriteParams &params, const WriteScope &scope) {
  unsigned int n = mol.getNumAtoms();
  if (params.rootedAtAtom >= 0) {
    auto root = static_cast<unsigned int>(params.rootedAtAtom);
    if (root >= n) {
      throw ValueErrorException("rootedAtAtom " + std::to_string(root) +
                                " is out of range: the molecule has " + std::to_string(n) + " atoms");
    }
    if (scope.atomsInPlay && !scope.atomsInPlay[root]) {
      throw ValueErrorException("rootedAtAtom " + std::to_string(root) +
                                " is not among the atoms to write");
    }
  }
  thread_local std::vector<unsigned int> ranks;
  computeRanks(mol, params, scope, ranks);

  // The Kekulé form is written from a copy; ranks come from the molecule as given, so the
  // order does not depend on which Kekulé structure was found.
  std::unique_ptr<RWMol> kekule;
  const ROMol *src = &mol;
  if (params.doKekule) {
    kekule = std::make_unique<RWMol>(mol);
    MolOps::Kekulize(*kekule, true);
    src = kekule.get();
  }

  thread_local Traversal t;
  buildTraversal(*src, scope.atomsInPlay, scope.bondsInPlay, ranks, params.rootedAtAtom, t);
  std::string out;
  out.reserve(2 * n + 8);
  std::vector<unsigned int> bondOrder;
  bondOrder.reserve(mol.getNumBonds());
  Emitter(*src, params, scope, t, emitterScratch()).run(out, bondOrder);
  mol.setProp(common_properties::_smilesAtomOutputOrder, t.atomOrder, true);
  mol.setProp(common_properties::_smilesBondOutputOrder, std::move(bondOrder), true);
  return out;
}

}  // namespace Vorlan::SmilesWriteInternal
