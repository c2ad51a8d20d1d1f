/*
 * Writes a molecule as SMILES text in two stages: choosing an order, then emitting it. Atoms are
 * ranked at random, canonically or not at all, and a traversal built from those ranks fixes the
 * fragments, the branches and the ring closures. The emitter then walks that traversal, appending
 * atom, bond and ring tokens to one string and noting the bonds in the order written. Working
 * buffers live per thread, so each call has to reset what it reads from them. The atom and bond
 * orders are left on the molecule as properties.
 */
#include "GraphMol/SmilesParse/internal/smiles_writer.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <numeric>
#include <random>

#include "GraphMol/MolOps.h"
#include "GraphMol/internal/canon_atom.h"
#include "GraphMol/internal/canon_rank.h"
#include "GraphMol/SmilesParse/internal/smiles_writer_bonds.h"
#include "GraphMol/SmilesParse/internal/smiles_writer_stereo.h"
#include "GraphMol/SmilesParse/internal/smiles_writer_tokens.h"
#include "GraphMol/SmilesParse/internal/smiles_writer_traversal.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

namespace Vorlan::SmilesWriteInternal {

namespace {

// Label 7 is written "7", 12 is "%12" and 123 is "%(123)". Without the parentheses "%123" would
// read back as label 12 followed by label 3.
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

// Null for the input order, which needs no ranks.
const std::vector<unsigned int> *computeRanks(const ROMol &mol, const SmilesWriteParams &params,
                                              const WriteScope &scope, const std::uint8_t *bondCodes) {
  // The returned pointer refers to this per-thread vector, so the next call on the same thread
  // overwrites the ranks.
  thread_local std::vector<unsigned int> ranks;
  // Random order wins over canonical when both are set. The generator is seeded once per thread
  // and carries on from call to call.
  if (params.doRandom) {
    ranks.resize(mol.getNumAtoms());
    std::iota(ranks.begin(), ranks.end(), 0u);
    thread_local std::mt19937 rng{std::random_device{}()};
    std::shuffle(ranks.begin(), ranks.end(), rng);
  } else if (params.canonical) {
    Canon::detail::RankOptions opts;
    // Without isomeric output chirality must not affect the ranks, or molecules whose text looks
    // the same could be written in different orders.
    opts.includeChirality = params.doIsomericSmiles;
    opts.includeIsotopes = params.doIsomericSmiles;
    opts.includeAtomMaps = !params.ignoreAtomMapNumbers;
    opts.bondCodes = bondCodes;
    Canon::detail::rankAtoms(mol, scope.atomsInPlay, scope.bondsInPlay, opts, ranks);
  } else {
    return nullptr;
  }
  return &ranks;
}

// Per thread, reused: the writer runs thousands of times per molecule.
struct EmitterScratch {
  std::vector<char> labelUsed;
  std::vector<std::int8_t> dirs;
  std::vector<unsigned int> ringLabel;  // by ring closure
  std::vector<unsigned int> pendingSiblings;
  std::string text;
};

EmitterScratch &emitterScratch() {
  thread_local EmitterScratch s;
  return s;
}

// Walks a finished traversal once and appends the text. It holds references to the caller's
// objects and scratch buffers, so all of them must outlive it, and two emitters must not share one
// scratch at the same time.
class Emitter {
 public:
  Emitter(const ROMol &mol, const SmilesWriteParams &params, const WriteScope &scope,
          const Traversal &t, const Bond::BondType *types, EmitterScratch &sc)
      : d_mol(mol), d_params(params), d_scope(scope), d_t(t), d_types(types), d_labelUsed(sc.labelUsed),
        d_dirs(sc.dirs), d_ringLabel(sc.ringLabel), d_pending(sc.pendingSiblings) {
    // Both paths leave an entry for every bond, since writeBond indexes the directions without a
    // check.
    if (params.doIsomericSmiles) assignDoubleBondDirections(mol, t, types, d_dirs);
    else d_dirs.assign(mol.getNumBonds(), 0);
    // Old labels may remain here after the resize. That does no harm as long as a ring's opening
    // atom is written before its closing one, because opening stores the label that closing reads.
    d_ringLabel.resize(t.rings.size());
    d_labelUsed.assign(10, 0);
  }

  void run(std::string &out, std::vector<unsigned int> &bondOrder) {
    for (std::size_t f = 0; f < d_t.fragStarts.size(); ++f) {
      if (f) out += '.';
      // A fragment start is an index into atomOrder, not an atom index, hence the double lookup.
      writeFragment(out, bondOrder, d_t.atomOrder[d_t.fragStarts[f]]);
    }
  }

 private:
  // Every child but the last is a branch: a child with a next sibling opens '(' and leaves
  // that sibling pending until its own subtree is written.
  void writeFragment(std::string &out, std::vector<unsigned int> &bondOrder, unsigned int start) {
    d_pending.clear();
    unsigned int a = start;
    for (;;) {
      const TreeNode &nd = d_t.nodes[a];
      if (nd.parent != NO_ATOM) {
        writeBond(out, nd.parentBond, nd.parent, a);
        bondOrder.push_back(nd.parentBond);
      }
      writeAtom(out, a);
      writeRings(out, bondOrder, a);
      unsigned int next = nd.firstChild;
      // At a leaf the walk returns to the most recently postponed sibling, which closes the
      // innermost open branch. An empty stack means that the fragment is complete.
      if (next == NO_ATOM) {
        if (d_pending.empty()) return;
        next = d_pending.back();
        d_pending.pop_back();
        out += ')';
      }
      // The sibling test also runs on an atom just taken from the stack, so three children give
      // "(", ")(" and ")". For an atom with children 1, 2 and 3, atom 1 opens a branch and
      // postpones 2; taking 2 closes that branch, opens another and postpones 3; taking 3 closes
      // it and continues unbracketed.
      unsigned int sibling = d_t.nodes[next].nextSibling;
      if (sibling != NO_ATOM) {
        out += '(';
        d_pending.push_back(sibling);
      }
      a = next;
    }
  }

  void writeBond(std::string &out, unsigned int b, unsigned int first, unsigned int second) {
    // Caller-supplied symbols replace the whole token, so type, direction and aromaticity are not
    // consulted.
    if (d_scope.bondSymbols) {
      out += (*d_scope.bondSymbols)[b];
      return;
    }
    const Bond *bond = d_mol.getBondWithIdx(b);
    bool bothAromatic =
        writtenAromatic(*d_mol.getAtomWithIdx(first)) && writtenAromatic(*d_mol.getAtomWithIdx(second));
    // The comparison with `first` tells whether the text runs from the bond's begin atom to its
    // end atom, which matters for tokens that depend on reading direction.
    appendBondToken(out, *bond, typeToWrite(*bond, d_types), bond->getBeginAtomIdx() == first, d_dirs[b],
                    bothAromatic, d_params);
  }

  void writeAtom(std::string &out, unsigned int a) {
    if (d_scope.atomSymbols) {
      out += (*d_scope.atomSymbols)[a];
      return;
    }
    const Atom *atom = d_mol.getAtomWithIdx(a);
    AtomTokenInput in;
    in.totalHs = Canon::detail::totalHs(*atom);
    in.aromatic = writtenAromatic(*atom);
    if (d_params.doIsomericSmiles && Canon::detail::isTetrahedralTag(atom->getChiralTag())) {
      // Chirality depends on the order in which neighbours appear in the text, so it is worked out
      // from the traversal and the hydrogen count rather than copied from the stored tag.
      in.chirality = writtenChirality(d_mol, a, in.totalHs, d_t);
    }
    // What a reader of the text counts: the bonds as written.
    for (const AdjEntry &e : d_mol.atomAdjacency(a)) {
      if (!d_t.bondWritten[e.bond]) continue;
      const Bond &bond = *d_mol.getBondWithIdx(e.bond);
      // Doubling the sum keeps half orders whole: a bond order of 1.5 counts as 3.
      in.twiceBondValence += writtenTwiceValence(bond, typeToWrite(bond, d_types), a, d_params.includeDativeBonds);
    }
    appendAtomToken(out, *atom, in, d_params);
  }

  void writeRings(std::string &out, std::vector<unsigned int> &bondOrder, unsigned int a) {
    d_t.forEachRing(a, [&](const RingEntry &r, bool opens) {
      // The ring's index is recovered from its address, so forEachRing must hand out references
      // into d_t.rings, not copies.
      auto k = static_cast<std::size_t>(&r - d_t.rings.data());
      if (opens) {
        // The lowest free label from 1 up is taken; 0 is never used. The table starts with 10
        // slots, so a tenth ring open at once grows it to 11 and gets label 10.
        unsigned int label = 1;
        while (label < d_labelUsed.size() && d_labelUsed[label]) ++label;
        if (label >= d_labelUsed.size()) d_labelUsed.resize(label + 1, 0);
        d_labelUsed[label] = 1;
        d_ringLabel[k] = label;
        // The bond symbol goes only at the opening end, read towards the closing atom, and the
        // bond enters the output order there too. The closing end gets just the label.
        writeBond(out, r.bond, a, r.closer);
        bondOrder.push_back(r.bond);
      }
      appendRingLabel(out, d_ringLabel[k]);
    });
    // Labels closed here become free only after this atom, so it never reuses one itself.
    const TreeNode &nd = d_t.nodes[a];
    // Rings closed at one atom are adjacent in d_t.rings, so a start and a count are enough to
    // find them.
    for (unsigned int k = nd.firstClosed; k < nd.firstClosed + nd.numClosed; ++k) {
      d_labelUsed[d_ringLabel[k]] = 0;
    }
  }

  const ROMol &d_mol;
  const SmilesWriteParams &d_params;
  const WriteScope &d_scope;
  const Traversal &d_t;
  const Bond::BondType *d_types;  // written types where they differ from the molecule's
  std::vector<char> &d_labelUsed;
  std::vector<std::int8_t> &d_dirs;
  std::vector<unsigned int> &d_ringLabel;
  std::vector<unsigned int> &d_pending;
};

}  // namespace

std::string writeSmiles(const ROMol &mol, const SmilesWriteParams &params, const WriteScope &scope) {
  unsigned int n = mol.getNumAtoms();
  // A negative root means no atom was requested. A root outside the molecule or the selected atoms
  // throws before any work is done.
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
  // The Kekulé form is written from a copy; ranks come from the molecule as given, so the
  // order does not depend on which Kekulé structure was found.
  std::unique_ptr<RWMol> kekule;
  const ROMol *src = &mol;
  if (params.doKekule) {
    kekule = std::make_unique<RWMol>(mol);
    MolOps::Kekulize(*kekule, true);
    src = kekule.get();
  }
  thread_local WrittenBonds written;
  // The order of these steps matters: the bond codes from prepare feed the ranking, double bonds
  // are placed using the ranks, and only then are the type overrides read for output. In input
  // order there are no ranks, so placement is skipped.
  written.prepare(mol, *src, params, scope);
  const std::vector<unsigned int> *ranks = computeRanks(mol, params, scope, written.rankCodes());
  if (ranks) written.placeDoubleBonds(*ranks);

  thread_local Traversal t;
  // Ranks computed on `mol` are applied to `src`, which relies on the copy keeping the same atom
  // and bond indices.
  buildTraversal(*src, scope.atomsInPlay, scope.bondsInPlay, ranks, params.rootedAtAtom, t);
  // The text grows in a buffer kept per thread; the result is one allocation of its size.
  EmitterScratch &sc = emitterScratch();
  sc.text.clear();
  std::vector<unsigned int> bondOrder;
  bondOrder.reserve(mol.getNumBonds());
  Emitter(*src, params, scope, t, written.typeOverrides(), sc).run(sc.text, bondOrder);
  // Copied, not moved: the per-thread traversal keeps its buffer for the next call.
  mol.setProp(common_properties::_smilesAtomOutputOrder, t.atomOrder, true);
  // Both orders go on the molecule passed in, even when the text came from the copy, so callers
  // can map the text back to their own indices.
  mol.setProp(common_properties::_smilesBondOutputOrder, std::move(bondOrder), true);
  return sc.text;
}

}  // namespace Vorlan::SmilesWriteInternal
