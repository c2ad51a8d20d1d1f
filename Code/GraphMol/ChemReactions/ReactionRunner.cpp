// Running a reaction: product molecules built from matches (runReactants) and the same
// edits applied to the molecule itself (runReactant).
#include <algorithm>
#include <vector>

#include "GraphMol/ChemReactions/Reaction.h"
#include "GraphMol/ChemReactions/internal/plan.h"
#include "GraphMol/ChemReactions/internal/stereo.h"
#include "GraphMol/Substruct/SubstructMatch.h"

namespace Vorlan {

namespace {

using detail::AtomWrites;
using detail::OrderRule;
using detail::ProductBond;
using detail::ProductPlan;
using detail::ReactionPlan;

// Values the template leaves unset stay as they were. A written H count also switches implicit Hs
// off, so the count stands as the total. The aromatic flag is not handled here, so an atom copied
// from a reactant keeps its own.
void applyWrites(Atom &a, const AtomWrites &w) {
  if (w.atomicNum) a.setAtomicNum(static_cast<unsigned int>(*w.atomicNum));
  if (w.charge) a.setFormalCharge(*w.charge);
  if (w.isotope) a.setIsotope(static_cast<unsigned int>(*w.isotope));
  if (w.hCount) {
    a.setNumExplicitHs(static_cast<unsigned int>(*w.hCount));
    a.setNoImplicit(true);
  }
  a.clearPropertyCache();
}

// Without an element in the template the new atom gets atomic number 0, a dummy atom.
std::unique_ptr<Atom> createdAtom(const AtomWrites &w) {
  auto a = std::make_unique<Atom>(w.atomicNum ? static_cast<unsigned int>(*w.atomicNum) : 0u);
  if (w.aromatic) a->setIsAromatic(*w.aromatic);
  applyWrites(*a, w);
  return a;
}

// Sets the order of an existing bond as the template bond says; true when it changed.
bool applyOrder(Bond &b, const ProductBond &pb) {
  // Under Keep neither branch applies, so want stays the current order and nothing is written.
  // Under SingleUnlessAromatic a double bond becomes single, while an aromatic one is left alone.
  Bond::BondType want = b.getBondType();
  if (pb.rule == OrderRule::Set) {
    want = pb.type;
  } else if (pb.rule == OrderRule::SingleUnlessAromatic && want != Bond::SINGLE && want != Bond::AROMATIC) {
    want = Bond::SINGLE;
  }
  if (want == b.getBondType()) return false;
  b.setBondType(want);
  b.setIsAromatic(want == Bond::AROMATIC);
  // Double-bond stereo and its reference atoms mean nothing on another bond order, so they are
  // dropped together.
  if (want != Bond::DOUBLE) {
    b.setStereo(Bond::STEREONONE);
    b.getStereoAtoms().clear();
  }
  return true;
}

// Neighbour slots of atom `idx` with ids translated by `id` (which may give kGone).
template <class IdFn>
detail::NeighbourSlots slotsAt(const ROMol &mol, unsigned int idx, IdFn id) {
  auto adj = mol.atomAdjacency(idx);
  int ids[4];
  unsigned int n = 0;
  for (const AdjEntry &e : adj) {
    // A fifth neighbour rules out a tetrahedral centre. Passing degree 5 makes slotsOf return
    // kNoSlot throughout without reading ids, which has room for only four.
    if (n == 4) return detail::slotsOf(ids, 5);
    ids[n++] = id(e);
  }
  return detail::slotsOf(ids, n);
}

bool isTetrahedral(const Atom &a) {
  return a.getChiralTag() == Atom::CHI_TETRAHEDRAL_CW || a.getChiralTag() == Atom::CHI_TETRAHEDRAL_CCW;
}

// One product template applied to one combination of matches.
class ProductBuilder {
 public:
  // Keeps references to the three arguments, so they must outlive the builder. The (template atom,
  // molecule atom) pairs of each match are inverted here: d_templateAtom[r][m] is -1 exactly when
  // molecule atom m lies outside the match, which is how the later walks tell the two kinds apart.
  ProductBuilder(const std::vector<ROMOL_SPTR> &reactants, const ReactionTemplates &templates,
                 const std::vector<const MatchVectType *> &matches)
      : d_reactants(reactants), d_templates(templates), d_matches(matches) {
    for (unsigned int r = 0; r < reactants.size(); ++r) {
      d_toProduct.emplace_back(reactants[r]->getNumAtoms(), -1);
      std::vector<int> tmpl(reactants[r]->getNumAtoms(), -1);
      for (const auto &[t, m] : *matches[r]) tmpl[static_cast<unsigned int>(m)] = t;
      d_templateAtom.push_back(std::move(tmpl));
    }
  }

  //! `takesLeftovers[r]`: this product also takes the atoms of reactant r that no product reaches.
  ROMOL_SPTR build(const ProductPlan &pp, const std::vector<char> &takesLeftovers) {
    auto prod = boost::shared_ptr<RWMol>(new RWMol());
    // One builder makes all products of a set, so the previous product's mapping must be wiped; a
    // stale entry would seed the walk below with atoms this product does not hold.
    for (auto &v : d_toProduct) std::fill(v.begin(), v.end(), -1);
    std::vector<std::pair<int, int>> sources;  // product atom -> (reactant, reactant atom)
    // Template atoms first, in template order.
    for (const auto &pa : pp.atoms) {
      if (pa.reactant < 0) {
        prod->addAtom(createdAtom(pa.writes));
        sources.emplace_back(-1, -1);
        continue;
      }
      auto r = static_cast<unsigned int>(pa.reactant);
      // Relies on the match being ordered by template atom: entry t is the pair for template atom
      // t.
      auto src = static_cast<unsigned int>((*d_matches[r])[static_cast<unsigned int>(pa.reactantAtom)].second);
      auto a = d_reactants[r]->getAtomWithIdx(src)->copy();
      applyWrites(*a, pa.writes);
      d_toProduct[r][src] = static_cast<int>(prod->addAtom(std::move(a)));
      sources.emplace_back(static_cast<int>(r), static_cast<int>(src));
    }
    std::vector<std::pair<unsigned int, const Bond *>> copiedBonds;
    for (const ProductBond &pb : pp.bonds) {
      // Template atoms were added first and in order, so pb.begin and pb.end serve directly as
      // product atom indices and as indices into sources, which grows by one entry with each added
      // atom.
      const auto &sa = sources[pb.begin];
      const auto &sb = sources[pb.end];
      const Bond *rb = nullptr;
      // Only two atoms from the same reactant can already share a bond. Otherwise rb stays null
      // and the bond is made new from the template.
      if (sa.first >= 0 && sa.first == sb.first) {
        rb = d_reactants[static_cast<unsigned int>(sa.first)]->getBondBetweenAtoms(
            static_cast<unsigned int>(sa.second), static_cast<unsigned int>(sb.second));
      }
      if (rb) {
        auto nb = rb->copy();
        // The copy keeps the direction of the reactant's bond, whichever way round the template
        // writes it. If the reactant bond runs 5 to 2 and pb.begin came from atom 2, forward is
        // false and the copy begins at pb.end, the atom that came from 5.
        bool forward = static_cast<int>(rb->getBeginAtomIdx()) == sa.second;
        nb->setBeginAtomIdx(forward ? pb.begin : pb.end);
        nb->setEndAtomIdx(forward ? pb.end : pb.begin);
        applyOrder(*nb, pb);
        copiedBonds.emplace_back(prod->addBond(std::move(nb)), rb);
      } else {
        prod->addBond(pb.begin, pb.end, pb.type);
        if (pb.type == Bond::AROMATIC) prod->getBondWithIdx(prod->getNumBonds() - 1)->setIsAromatic(true);
      }
    }
    // Atoms outside the match: those reached from this product's atoms, plus (for the
    // product that takes them) those no product reaches.
    for (unsigned int r = 0; r < d_reactants.size(); ++r) {
      const ROMol &mol = *d_reactants[r];
      // Walks outwards from the matched atoms placed in this product, stepping only onto unmatched
      // atoms. Matched atoms block the way, so a substituent hanging solely from a deleted
      // template atom is not picked up here.
      std::vector<char> take(mol.getNumAtoms(), 0);
      std::vector<unsigned int> stack;
      for (unsigned int m = 0; m < mol.getNumAtoms(); ++m) {
        if (d_toProduct[r][m] >= 0) stack.push_back(m);
      }
      while (!stack.empty()) {
        unsigned int u = stack.back();
        stack.pop_back();
        for (const AdjEntry &e : mol.atomAdjacency(u)) {
          if (d_templateAtom[r][e.atom] < 0 && !take[e.atom]) {
            take[e.atom] = 1;
            stack.push_back(e.atom);
          }
        }
      }
      for (unsigned int m = 0; m < mol.getNumAtoms(); ++m) {
        // Leftovers are, for example, a counter-ion in a separate fragment, or a group that was
        // attached only to a deleted atom. They go to one product, so they are neither lost nor
        // duplicated.
        bool leftover = d_templateAtom[r][m] < 0 && !reachedByAny(r, m);
        if (take[m] || (leftover && takesLeftovers[r])) {
          d_toProduct[r][m] = static_cast<int>(prod->addAtom(*mol.getAtomWithIdx(m)));
          sources.emplace_back(static_cast<int>(r), static_cast<int>(m));
        }
      }
      // Their bonds, and bonds between matched atoms that the reactant template does not
      // hold (a ring closure the pattern left open).
      const ROMol &tmpl = *d_templates[r];
      for (const Bond *b : mol.bonds()) {
        int pa = d_toProduct[r][b->getBeginAtomIdx()];
        int pb = d_toProduct[r][b->getEndAtomIdx()];
        if (pa < 0 || pb < 0 || prod->getBondBetweenAtoms(pa, pb)) continue;
        int ta = d_templateAtom[r][b->getBeginAtomIdx()];
        int tb = d_templateAtom[r][b->getEndAtomIdx()];
        // The reactant template has this bond but the product loop above made none, so the
        // reaction breaks it. Not copying it is what removes it.
        if (ta >= 0 && tb >= 0 && tmpl.getBondBetweenAtoms(ta, tb)) continue;
        auto nb = b->copy();
        nb->setBeginAtomIdx(static_cast<unsigned int>(pa));
        nb->setEndAtomIdx(static_cast<unsigned int>(pb));
        copiedBonds.emplace_back(prod->addBond(std::move(nb)), b);
      }
    }
    // Has to come last: it needs the complete atom mapping and the final neighbour order of each
    // centre.
    fixStereo(*prod, sources, copiedBonds);
    return prod;
  }

  //! Marks the molecule atoms some product reaches (call once per product before build
  //! of the leftover-taking product).
  void noteReached(const ProductPlan &pp) {
    // Marks add up over all products of the set. While d_reached is empty, reachedByAny answers
    // false, and build would treat all unmatched atoms as leftovers.
    if (d_reached.empty()) {
      for (const auto &r : d_reactants) d_reached.emplace_back(r->getNumAtoms(), 0);
    }
    for (const auto &pa : pp.atoms) {
      if (pa.reactant < 0) continue;
      auto r = static_cast<unsigned int>(pa.reactant);
      const ROMol &mol = *d_reactants[r];
      std::vector<unsigned int> stack{
          static_cast<unsigned int>((*d_matches[r])[static_cast<unsigned int>(pa.reactantAtom)].second)};
      while (!stack.empty()) {
        unsigned int u = stack.back();
        stack.pop_back();
        for (const AdjEntry &e : mol.atomAdjacency(u)) {
          // An atom marked by an earlier start has already had its neighbours walked, so stopping
          // at it misses nothing.
          if (d_templateAtom[r][e.atom] < 0 && !d_reached[r][e.atom]) {
            d_reached[r][e.atom] = 1;
            stack.push_back(e.atom);
          }
        }
      }
    }
  }

 private:
  bool reachedByAny(unsigned int r, unsigned int m) const { return !d_reached.empty() && d_reached[r][m]; }

  void fixStereo(RWMol &prod, const std::vector<std::pair<int, int>> &sources,
                 const std::vector<std::pair<unsigned int, const Bond *>> &copiedBonds) {
    // Stereo atoms of copied double bonds refer to reactant atoms.
    for (const auto &[pbIdx, rb] : copiedBonds) {
      Bond *nb = prod.getBondWithIdx(pbIdx);
      if (nb->getStereoAtoms().empty()) continue;
      int r = sources[nb->getBeginAtomIdx()].first;
      bool ok = r >= 0 && nb->getStereoAtoms().size() == 2;
      std::vector<int> mapped;
      // If either reference atom did not make it into the product, the stereo cannot be expressed
      // and is cleared instead of pointing at a wrong atom.
      for (int s : nb->getStereoAtoms()) {
        int p = ok ? d_toProduct[static_cast<unsigned int>(r)][static_cast<unsigned int>(s)] : -1;
        if (p < 0) ok = false;
        mapped.push_back(p);
      }
      if (ok) {
        nb->setStereoAtoms(static_cast<unsigned int>(mapped[0]), static_cast<unsigned int>(mapped[1]));
      } else {
        nb->getStereoAtoms().clear();
        nb->setStereo(Bond::STEREONONE);
      }
    }
    for (unsigned int i = 0; i < prod.getNumAtoms(); ++i) {
      Atom *a = prod.getAtomWithIdx(i);
      if (!isTetrahedral(*a) || sources[i].first < 0) continue;
      auto r = static_cast<unsigned int>(sources[i].first);
      const std::vector<int> &toProd = d_toProduct[r];
      // Lists the neighbours in the reactant's order but under product indices, so both lists can
      // be compared. One that is absent, or present but no longer bonded to this atom, counts as
      // gone. The order often differs afterwards, because template bonds are added before the
      // copied ones, and the tag depends on that order.
      auto before = slotsAt(*d_reactants[r], static_cast<unsigned int>(sources[i].second), [&](const AdjEntry &e) {
        int p = toProd[e.atom];
        return p >= 0 && prod.getBondBetweenAtoms(i, static_cast<unsigned int>(p)) ? p : detail::kGone;
      });
      auto after = slotsAt(prod, i, [](const AdjEntry &e) { return static_cast<int>(e.atom); });
      detail::fixTetrahedralTag(*a, before, after);
    }
  }

  const std::vector<ROMOL_SPTR> &d_reactants;
  const ReactionTemplates &d_templates;
  const std::vector<const MatchVectType *> &d_matches;
  std::vector<std::vector<int>> d_toProduct;     // per reactant: molecule atom -> product atom
  std::vector<std::vector<int>> d_templateAtom;  // per reactant: molecule atom -> template atom
  std::vector<std::vector<char>> d_reached;
};

SubstructMatchParameters runParams(unsigned int maxMatches) {
  SubstructMatchParameters p;
  // Symmetry-equivalent matches are kept, and each yields its own product set.
  p.uniquify = false;
  // Capping the matches per reactant at the number of sets loses nothing: the first N combinations
  // never use a match beyond the Nth of any reactant.
  p.maxMatches = maxMatches;
  return p;
}

}  // namespace

std::vector<std::vector<ROMOL_SPTR>> ChemicalReaction::runReactants(const std::vector<ROMOL_SPTR> &reactants,
                                                                    unsigned int maxProducts) const {
  if (!isInitialized()) throw ChemicalReactionException("runReactants: the reaction is not initialized");
  if (reactants.size() != getReactants().size()) {
    throw ChemicalReactionException("runReactants: " + std::to_string(reactants.size()) + " reactants given, " +
                                    std::to_string(getReactants().size()) + " reactant templates");
  }
  std::vector<std::vector<MatchVectType>> matches;
  for (unsigned int r = 0; r < reactants.size(); ++r) {
    PRECONDITION(reactants[r], "null reactant");
    matches.push_back(SubstructMatch(*reactants[r], *getReactants()[r], runParams(maxProducts)));
    // One reactant without a match means no combination exists. The early return also guarantees
    // that pick[r] = 0 is a valid index below.
    if (matches.back().empty()) return {};
  }
  // Which product takes the atoms of reactant r that no product reaches: the first one
  // holding an atom of r (or product 0).
  std::vector<unsigned int> owner(reactants.size(), 0);
  for (unsigned int r = 0; r < reactants.size(); ++r) {
    // Counts down so that the lowest product index is written last and wins.
    for (unsigned int p = getProducts().size(); p-- > 0;) {
      for (const auto &pa : dp_plan->products[p].atoms) {
        if (pa.reactant == static_cast<int>(r)) owner[r] = p;
      }
    }
  }
  std::vector<std::vector<ROMOL_SPTR>> result;
  std::vector<size_t> pick(reactants.size(), 0);
  std::vector<const MatchVectType *> chosen(reactants.size());
  // The cap counts product sets, not single molecules, and 0 means no cap.
  while (maxProducts == 0 || result.size() < maxProducts) {
    for (unsigned int r = 0; r < reactants.size(); ++r) chosen[r] = &matches[r][pick[r]];
    ProductBuilder builder(reactants, getReactants(), chosen);
    // All products must be noted before the first build. Otherwise an atom reached only by product
    // 1 would look like a leftover to product 0 and end up in both.
    for (const ProductPlan &pp : dp_plan->products) builder.noteReached(pp);
    std::vector<ROMOL_SPTR> set;
    for (unsigned int p = 0; p < getProducts().size(); ++p) {
      std::vector<char> takes(reactants.size(), 0);
      for (unsigned int r = 0; r < reactants.size(); ++r) takes[r] = owner[r] == p;
      set.push_back(builder.build(dp_plan->products[p], takes));
    }
    result.push_back(std::move(set));
    // Next combination; the last reactant's matches turn fastest.
    int r = static_cast<int>(reactants.size()) - 1;
    // Works like an odometer. With 2 and 3 matches, pick runs (0,0), (0,1), (0,2), (1,0), (1,1),
    // (1,2); then both digits wrap, r becomes -1 and the loop ends after six sets.
    while (r >= 0 && ++pick[static_cast<unsigned int>(r)] == matches[static_cast<unsigned int>(r)].size()) {
      pick[static_cast<unsigned int>(r)] = 0;
      --r;
    }
    if (r < 0) break;
  }
  return result;
}

// Applies the first match only. False means no match and an untouched molecule; true means the
// edits ran, even if they changed nothing.
bool ChemicalReaction::runReactant(RWMol &mol, bool removeUnmatchedAtoms) const {
  if (!isInitialized()) throw ChemicalReactionException("runReactant: the reaction is not initialized");
  if (getReactants().size() != 1 || getProducts().size() != 1) {
    throw ChemicalReactionException("runReactant needs one reactant template and one product template");
  }
  auto found = SubstructMatch(mol, *getReactants()[0], runParams(1));
  if (found.empty()) return false;
  const MatchVectType &match = found[0];
  const ROMol &tmpl = *getReactants()[0];
  const ProductPlan &pp = dp_plan->products[0];
  const detail::ReactantPlan &rp = dp_plan->reactants[0];
  const unsigned int n0 = mol.getNumAtoms();

  std::vector<char> inMatch(n0, 0);
  for (const auto &[t, m] : match) inMatch[static_cast<unsigned int>(m)] = 1;
  std::vector<char> removed(n0, 0);
  for (const auto &[t, m] : match) {
    if (rp.images[static_cast<unsigned int>(t)].empty()) removed[static_cast<unsigned int>(m)] = 1;
  }
  if (removeUnmatchedAtoms) {
    for (unsigned int i = 0; i < n0; ++i) removed[i] |= !inMatch[i];
  }
  // Tetrahedral centres among the template atoms, with their slots before the edit.
  std::vector<std::pair<unsigned int, detail::NeighbourSlots>> centres;
  for (const auto &[t, m] : match) {
    auto idx = static_cast<unsigned int>(m);
    if (!removed[idx] && isTetrahedral(*mol.getAtomWithIdx(idx))) {
      // Taken before any edit, since adding and removing bonds changes the adjacency order that
      // the tag refers to. Ids are the old atom indices.
      centres.emplace_back(idx, slotsAt(mol, idx, [&](const AdjEntry &e) {
                             return removed[e.atom] ? detail::kGone : static_cast<int>(e.atom);
                           }));
    }
  }

  bool topologyChanged = false;
  unsigned int created = 0;
  std::vector<unsigned int> prodToMol;
  for (const auto &pa : pp.atoms) {
    if (pa.reactant < 0) {
      prodToMol.push_back(mol.addAtom(createdAtom(pa.writes)));
      ++created;
      topologyChanged = true;
      continue;
    }
    auto idx = static_cast<unsigned int>(match[static_cast<unsigned int>(pa.reactantAtom)].second);
    applyWrites(*mol.getAtomWithIdx(idx), pa.writes);
    prodToMol.push_back(idx);
  }
  // Bonds are set before anything is deleted, while the indices in prodToMol still hold.
  for (const ProductBond &pb : pp.bonds) {
    unsigned int a = prodToMol[pb.begin];
    unsigned int b = prodToMol[pb.end];
    if (Bond *existing = mol.getBondBetweenAtoms(a, b)) {
      applyOrder(*existing, pb);
    } else {
      unsigned int bi = mol.addBond(a, b, pb.type);
      mol.getBondWithIdx(bi)->setIsAromatic(pb.type == Bond::AROMATIC);
      topologyChanged = true;
    }
  }
  // Batch mode puts the deletions off until the commit, so match and i keep naming the right atoms
  // throughout both loops.
  mol.beginBatchEdit();
  for (const Bond *b : tmpl.bonds()) {
    if (!rp.bondRemoved[b->getIdx()]) continue;
    auto a = static_cast<unsigned int>(match[b->getBeginAtomIdx()].second);
    auto c = static_cast<unsigned int>(match[b->getEndAtomIdx()].second);
    mol.removeBond(a, c);
    topologyChanged = true;
  }
  for (unsigned int i = 0; i < n0; ++i) {
    if (!removed[i]) continue;
    // The surviving neighbours lose a bond, so their cached valence data no longer fits.
    for (const AdjEntry &e : mol.atomAdjacency(i)) mol.getAtomWithIdx(e.atom)->clearPropertyCache();
    mol.removeAtom(i);
    topologyChanged = true;
  }
  mol.commitBatchEdit();

  // Old index -> new index after the removals closed up the numbering (created atoms
  // were numbered from n0 on and are never removed).
  const unsigned int nOld = n0 + created;
  std::vector<int> newIdx(nOld, -1);
  std::vector<int> oldOf(mol.getNumAtoms(), -1);
  // Example: with n0 = 4, atom 1 removed and one atom created as 4, newIdx becomes 0, -1, 1, 2, 3
  // and oldOf becomes 0, 2, 3, 4.
  for (unsigned int i = 0, k = 0; i < nOld; ++i) {
    if (i < n0 && removed[i]) continue;
    newIdx[i] = static_cast<int>(k);
    oldOf[k++] = static_cast<int>(i);
  }
  for (const auto &[old, before] : centres) {
    auto now = static_cast<unsigned int>(newIdx[old]);
    // Translated back to old indices to match before. Created atoms have indices from n0 up, so
    // they show up as newcomers.
    auto after = slotsAt(mol, now, [&](const AdjEntry &e) { return oldOf[e.atom]; });
    detail::fixTetrahedralTag(*mol.getAtomWithIdx(now), before, after);
  }
  // Changes of bond order alone leave the rings as they are, so the ring info is kept then.
  if (topologyChanged) mol.getRingInfo()->reset();
  return true;
}

}  // namespace Vorlan
