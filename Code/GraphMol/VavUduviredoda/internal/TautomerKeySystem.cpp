#include "GraphMol/VavUduviredoda/internal/TautomerKeySystem.h"

#include <algorithm>
#include <unordered_map>

#include "GraphMol/PeriodicTable.h"

namespace Vorlan::VavUduviredoda::detail {

namespace {

bool isHeteroElement(unsigned int z) { return z == 7 || z == 8 || z == 16 || z == 34 || z == 52; }

bool flexibleType(Bond::BondType t) { return t == Bond::SINGLE || t == Bond::DOUBLE || t == Bond::TRIPLE; }

}  // namespace

TautomerKeySystem::TautomerKeySystem(const ROMol &kekule) {
  findSites(kekule);
  findLinks(kekule);
  findComponents(kekule);
  findAromatizableRings(kekule);
}

// An atom takes part when it has no radical and only single, double and triple bonds, and
// each of its multiple bonds goes to such an atom. Its budget is its hydrogens plus the
// extra orders of its bonds; a site keeps the budget while hydrogens and double bonds trade
// places.
void TautomerKeySystem::findSites(const ROMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  d_kind.assign(n, KeySiteKind::None);
  d_budget.assign(n, 0);
  d_minHs.assign(n, 0);
  d_maxHs.assign(n, 0);
  d_hs.assign(n, 0);
  d_piCapable.assign(n, 0);
  d_potentialCarbon.assign(n, 0);
  d_spCapable.assign(n, 0);
  d_oxygenOf.assign(n, -1);
  std::vector<char> eligible(n, 0);
  for (const Atom *a : mol.atoms()) {
    const unsigned int i = a->getIdx();
    d_hs[i] = static_cast<std::uint8_t>(a->getTotalNumHs());
    bool ok = a->getAtomicNum() > 1 && a->getNumRadicalElectrons() == 0;
    for (const AdjEntry &e : mol.atomAdjacency(i)) ok = ok && flexibleType(mol.getBondWithIdx(e.bond)->getBondType());
    eligible[i] = ok;
  }
  findNOxides(mol, eligible);
  // A multiple bond to an atom that does not take part pins both ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Bond *b : mol.bonds()) {
      const unsigned int u = b->getBeginAtomIdx(), v = b->getEndAtomIdx();
      if (b->getBondType() != Bond::SINGLE && eligible[u] != eligible[v]) {
        eligible[u] = eligible[v] = 0;
        changed = true;
      }
    }
  }
  const PeriodicTable *pt = PeriodicTable::getTable();
  for (const Atom *a : mol.atoms()) {
    const unsigned int i = a->getIdx();
    if (!eligible[i]) continue;
    unsigned int pi = 0, flexible = 0;
    bool triple = false;
    for (const AdjEntry &e : mol.atomAdjacency(i)) {
      if (!eligible[e.atom]) continue;
      const Bond::BondType t = mol.getBondWithIdx(e.bond)->getBondType();
      triple = triple || t == Bond::TRIPLE;
      ++flexible;
      pi += t == Bond::DOUBLE ? 1 : t == Bond::TRIPLE ? 2 : 0;
    }
    d_budget[i] = static_cast<std::uint8_t>(d_hs[i] + pi);
    d_piCapable[i] = pi > 0;
    d_spCapable[i] = pi >= 2;
    const unsigned int z = a->getAtomicNum();
    if (d_oxygenOf[i] >= 0) {
      // An N-oxide and its N-hydroxy form: one hydrogen on the oxygen or one double bond on N.
      d_kind[i] = KeySiteKind::Hetero;
      d_minHs[i] = 0;
      d_maxHs[i] = 1;
      d_piCapable[i] = 1;
      continue;
    }
    if (a->getFormalCharge() != 0 || a->getTotalValence() != pt->getDefaultValence(z) || flexible == 0)
      continue;
    const unsigned int budget = d_budget[i];
    if (isHeteroElement(z)) {
      const unsigned int lo = budget > 2 * flexible ? budget - 2 * flexible : 0;
      if (lo < budget) {
        d_kind[i] = KeySiteKind::Hetero;
        d_minHs[i] = static_cast<std::uint8_t>(lo);
        d_maxHs[i] = static_cast<std::uint8_t>(budget);
        d_piCapable[i] = 1;
        // A nitrogen with one neighbour may carry a triple bond (nitrile and ketenimine N).
        d_spCapable[i] = d_spCapable[i] || (z == 7 && flexible == 1 && budget >= 2);
      }
    } else if (z == 6 && !triple && budget >= 1 && d_hs[i] + 1u >= budget) {
      // A carbon site is sp3 with one hydrogen more or sp2 with one double bond more.
      d_potentialCarbon[i] = 1;
      d_minHs[i] = static_cast<std::uint8_t>(budget - 1);
      d_maxHs[i] = static_cast<std::uint8_t>(budget);
    }
  }
  // A carbon between two hetero sites (the carbon of an acid, ester, amide or amidine) never
  // takes a hydrogen: its sp3 form would be a hemiacetal or hemiaminal.
  for (unsigned int i = 0; i < n; ++i) {
    if (!d_potentialCarbon[i]) continue;
    unsigned int heteroSites = 0;
    for (const AdjEntry &e : mol.atomAdjacency(i)) heteroSites += d_kind[e.atom] == KeySiteKind::Hetero;
    if (heteroSites >= 2) d_potentialCarbon[i] = 0;
  }
}

// An N-oxide ([N+][O-], N with three neighbours) and an N-hydroxy nitrogen (three single
// bonds, the oxygen an OH) are one site at the nitrogen; the oxygen leaves the system.
void TautomerKeySystem::findNOxides(const ROMol &mol, std::vector<char> &eligible) {
  for (const Atom *a : mol.atoms()) {
    const unsigned int i = a->getIdx();
    if (!eligible[i] || a->getAtomicNum() != 7 || a->getTotalNumHs() != 0 || a->getDegree() != 3) continue;
    const int q = a->getFormalCharge();
    if (q != 0 && q != 1) continue;
    unsigned int multiple = 0;
    int oxygen = -1;
    for (const AdjEntry &e : mol.atomAdjacency(i)) {
      const Bond *b = mol.getBondWithIdx(e.bond);
      const Atom *o = mol.getAtomWithIdx(e.atom);
      if (b->getBondType() != Bond::SINGLE) {
        ++multiple;
        if (o->getAtomicNum() == 8) multiple += 2;  // a nitro group is no N-oxide
      }
      if (b->getBondType() == Bond::SINGLE && o->getAtomicNum() == 8 && o->getDegree() == 1 &&
          o->getIsotope() == 0 && o->getFormalCharge() == -q && o->getTotalNumHs() == (q ? 0u : 1u))
        oxygen = static_cast<int>(e.atom);
    }
    if (oxygen < 0 || multiple != (q ? 1u : 0u)) continue;
    d_oxygenOf[i] = oxygen;
    d_hs[i] = q ? 0 : 1;
    eligible[oxygen] = 0;
  }
}

// A carbon reaches a hetero site in one step along two bonds (1,3-shift) or four (1,5-shift)
// through atoms that may carry a double bond. A carbon bonded to a hetero site (the alpha
// carbon of an amino or hydroxy acid, of a peptide) passes no hydrogen through an open-chain
// carbon with two heteroatom neighbours (an acid, ester or amide carbon; in rings of up to
// seven atoms, lactams and lactones, it may), so amino acids, peptides (cyclic ones too) and
// hydroxy acids keep the stereo of their alpha carbons.
void TautomerKeySystem::findLinks(const ROMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  const RingInfo *rings = mol.getRingInfo();
  auto heteroNeighbours = [&](unsigned int a, bool sitesOnly) {
    unsigned int k = 0;
    for (const AdjEntry &e : mol.atomAdjacency(a)) {
      const unsigned int z = mol.getAtomWithIdx(e.atom)->getAtomicNum();
      k += sitesOnly ? d_kind[e.atom] == KeySiteKind::Hetero : z != 6 && z != 1;
    }
    return k;
  };
  auto acylCarbon = [&](unsigned int a) {
    if (mol.getAtomWithIdx(a)->getAtomicNum() != 6 || heteroNeighbours(a, false) < 2) return false;
    const unsigned int ring = rings->isInitialized() ? rings->minAtomRingSize(a) : 0;
    return ring == 0 || ring > 7;  // lactams and lactones pass, the backbone of a cyclic peptide not
  };
  // Carbons pass a hydrogen only through atoms that carry a double bond in some form: atoms
  // with one, hetero sites, and carbons found to be sites, until no new site is found.
  std::vector<unsigned int> path;
  for (std::size_t before = 1, found = 0; found != before;) {
  before = found;
  for (unsigned int c = 0; c < n; ++c) {
    if (!d_potentialCarbon[c]) continue;
    const bool besideHetero = heteroNeighbours(c, true) > 0;
    auto mayPass = [&](unsigned int a) { return d_piCapable[a] && !(besideHetero && acylCarbon(a)); };
    path.assign(1, c);
    // Depth-first over simple paths of up to four bonds.
    auto walk = [&](auto &&self, unsigned int at) -> void {
      for (const AdjEntry &e : mol.atomAdjacency(at)) {
        if (!flexibleType(mol.getBondWithIdx(e.bond)->getBondType()) ||
            std::find(path.begin(), path.end(), e.atom) != path.end())
          continue;
        const std::size_t len = path.size();  // bonds after this step
        if ((len == 2 || len == 4) && d_kind[e.atom] == KeySiteKind::Hetero) d_links.emplace_back(c, e.atom);
        if (len < 4 && mayPass(e.atom)) {
          path.push_back(e.atom);
          self(self, e.atom);
          path.pop_back();
        }
      }
    };
    walk(walk, c);
  }
  std::sort(d_links.begin(), d_links.end());
  d_links.erase(std::unique(d_links.begin(), d_links.end()), d_links.end());
  for (const auto &[c, x] : d_links) {
    d_kind[c] = KeySiteKind::Carbon;
    d_piCapable[c] = 1;
  }
  found = d_links.size();
  }
}

bool TautomerKeySystem::linked(unsigned int c, unsigned int x) const {
  return std::binary_search(d_links.begin(), d_links.end(), std::make_pair(c, x));
}

void TautomerKeySystem::findComponents(const ROMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  std::vector<int> compOf(n, -1);
  std::vector<unsigned int> stack;
  auto joins = [&](const AdjEntry &e) {
    return d_piCapable[e.atom] && flexibleType(mol.getBondWithIdx(e.bond)->getBondType());
  };
  for (unsigned int s = 0; s < n; ++s) {
    if (!d_piCapable[s] || compOf[s] >= 0) continue;
    KeyComponent comp;
    const int id = static_cast<int>(d_components.size());
    compOf[s] = id;
    stack.assign(1, s);
    while (!stack.empty()) {
      const unsigned int a = stack.back();
      stack.pop_back();
      comp.atoms.push_back(a);
      for (const AdjEntry &e : mol.atomAdjacency(a)) {
        if (!joins(e) || compOf[e.atom] >= 0) continue;
        compOf[e.atom] = id;
        stack.push_back(e.atom);
      }
    }
    std::sort(comp.atoms.begin(), comp.atoms.end());
    std::unordered_map<unsigned int, unsigned int> local;
    for (unsigned int k = 0; k < comp.atoms.size(); ++k) local[comp.atoms[k]] = k;
    std::vector<unsigned int> degree(comp.atoms.size(), 0);
    for (unsigned int k = 0; k < comp.atoms.size(); ++k) {
      const unsigned int a = comp.atoms[k];
      for (const AdjEntry &e : mol.atomAdjacency(a)) {
        if (!joins(e) || e.atom < a) continue;
        const std::uint8_t cap = d_spCapable[a] && d_spCapable[e.atom] ? 2 : 1;
        comp.edges.emplace_back(k, local[e.atom]);
        comp.edgeBonds.push_back(e.bond);
        comp.edgeCapacity.push_back(cap);
        degree[k] += cap;
        degree[local[e.atom]] += cap;
      }
    }
    // A site keeps at least as many hydrogens as its budget exceeds its bonds in the system.
    for (unsigned int k = 0; k < comp.atoms.size(); ++k) {
      const unsigned int a = comp.atoms[k];
      if (d_kind[a] == KeySiteKind::None) continue;
      if (d_budget[a] > degree[k]) d_minHs[a] = std::max<std::uint8_t>(d_minHs[a], d_budget[a] - degree[k]);
      if (d_minHs[a] >= d_maxHs[a]) {
        d_kind[a] = KeySiteKind::None;
        continue;
      }
      comp.sites.push_back(k);
      comp.anyHetero = comp.anyHetero || d_kind[a] == KeySiteKind::Hetero;
    }
    d_components.push_back(std::move(comp));
  }
}

// Rings whose atoms may all be conjugated at once: sites, atoms with a double bond, and
// heteroatoms with a lone pair. A form with an sp3 carbon site in one of them has given up
// that ring's aromaticity.
void TautomerKeySystem::findAromatizableRings(const ROMol &mol) {
  const unsigned int n = mol.getNumAtoms();
  d_aromatizable.assign(n, 0);
  const RingInfo *rings = mol.getRingInfo();
  if (!rings->isInitialized()) return;
  auto conjugable = [&](int a) {
    if (d_piCapable[a]) return true;
    const Atom *atom = mol.getAtomWithIdx(a);
    return isHeteroElement(atom->getAtomicNum()) && atom->getFormalCharge() <= 0;
  };
  const auto &atomRings = rings->atomRings();
  for (unsigned int r = 0; r < atomRings.size(); ++r) {
    if (!std::all_of(atomRings[r].begin(), atomRings[r].end(), conjugable)) continue;
    for (int a : atomRings[r]) d_aromatizable[a] = 1;
  }
}

KeyPlacement TautomerKeySystem::placementOf(const KeyComponent &comp) const {
  KeyPlacement h(comp.atoms.size());
  for (unsigned int k = 0; k < comp.atoms.size(); ++k) h[k] = d_hs[comp.atoms[k]];
  return h;
}

KeyMatcher::KeyMatcher(const TautomerKeySystem &system, const KeyComponent &comp) : d_comp(comp) {
  const unsigned int n = static_cast<unsigned int>(comp.atoms.size());
  d_budgets.resize(n);
  d_offset.assign(n + 1, 0);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int a = comp.atoms[k];
    d_budgets[k] = static_cast<std::uint8_t>(system.budget(a));
    const unsigned int lowHs = system.kind(a) == KeySiteKind::None ? system.hydrogens(a) : system.minHs(a);
    d_offset[k + 1] = d_offset[k] + static_cast<int>(system.budget(a) - lowHs);
  }
  d_minHs.resize(n);
  d_maxHs.resize(n);
  d_freeHs = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int a = comp.atoms[k];
    const bool site = system.kind(a) != KeySiteKind::None;
    d_minHs[k] = static_cast<int>(site ? system.minHs(a) : system.hydrogens(a));
    d_maxHs[k] = static_cast<int>(site ? system.maxHs(a) : system.hydrogens(a));
    d_freeHs += static_cast<int>(system.hydrogens(a));
  }
  buildLayout(system);
}

// The graph that completes() switches vertices of: every copy an atom may need, a gate
// beside each copy that stands for one more hydrogen than the site's fewest, counters that
// gates not taken by their copy must match (so the number of gates their copies take is the
// number of free hydrogens), and a gadget for each edge that may be used once only.
void KeyMatcher::buildLayout(const TautomerKeySystem &system) {
  const unsigned int n = static_cast<unsigned int>(d_comp.atoms.size());
  int next = d_offset[n];
  d_gateOf.assign(d_offset[n], -1);
  for (unsigned int k = 0; k < n; ++k) {
    if (system.kind(d_comp.atoms[k]) == KeySiteKind::None) continue;
    for (int c = d_offset[k] + d_budgets[k] - d_maxHs[k]; c < d_offset[k + 1]; ++c) d_gateOf[c] = next++;
  }
  d_gateStart = d_offset[n];
  d_counterStart = next;
  const int gates = next - d_gateStart;
  next += gates;
  std::vector<std::pair<int, int>> edges;
  for (unsigned int e = 0; e < d_comp.edges.size(); ++e) {
    const auto [u, v] = d_comp.edges[e];
    const int cu = d_offset[u + 1] - d_offset[u], cv = d_offset[v + 1] - d_offset[v];
    if (d_comp.edgeCapacity[e] < 2 && cu >= 2 && cv >= 2) {
      const int x = next++, y = next++;
      edges.emplace_back(x, y);
      for (int i = 0; i < cu; ++i) edges.emplace_back(d_offset[u] + i, x);
      for (int j = 0; j < cv; ++j) edges.emplace_back(y, d_offset[v] + j);
      continue;
    }
    for (int i = 0; i < cu; ++i)
      for (int j = 0; j < cv; ++j) edges.emplace_back(d_offset[u] + i, d_offset[v] + j);
  }
  for (int c = 0; c < d_offset[n]; ++c) {
    if (d_gateOf[c] < 0) continue;
    edges.emplace_back(c, d_gateOf[c]);
    for (int t = 0; t < gates; ++t) edges.emplace_back(d_gateOf[c], d_counterStart + t);
  }
  d_layoutSize = next;
  d_layout.reset(next);
  for (const auto &[a, b] : edges) d_layout.addEdge(a, b);
  d_layout.finalize();
  d_layoutEdges = std::move(edges);
}

bool KeyMatcher::feasible(const KeyPlacement &h, const std::vector<char> *edgeAllowed,
                          const std::vector<std::uint8_t> *demandOffset, std::vector<unsigned int> *doubles) {
  const unsigned int n = static_cast<unsigned int>(d_comp.atoms.size());
  d_mandatory.resize(n);
  d_optional.assign(n, 0);
  for (unsigned int k = 0; k < n; ++k) {
    const int d = static_cast<int>(d_budgets[k]) - h[k] - (demandOffset ? (*demandOffset)[k] : 0);
    if (d < 0 || d > d_offset[k + 1] - d_offset[k]) return false;
    d_mandatory[k] = d;
  }
  return perfect(0, edgeAllowed, doubles);
}

bool KeyMatcher::completes(const std::vector<int> &fixedHs, const std::vector<char> *edgeAllowed) {
  const unsigned int n = static_cast<unsigned int>(d_comp.atoms.size());
  if (edgeAllowed) return completesRebuilt(fixedHs, edgeAllowed);
  int absorbed = d_freeHs, gates = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const int copies = d_offset[k + 1] - d_offset[k];
    if (fixedHs[k] >= 0) {
      const int d = static_cast<int>(d_budgets[k]) - fixedHs[k];
      if (d < 0 || d > copies) return false;
      absorbed -= fixedHs[k];
      for (int i = 0; i < copies; ++i) {
        const int c = d_offset[k] + i;
        block(c, i >= d);
        if (d_gateOf[c] >= 0) block(d_gateOf[c], true);
      }
      continue;
    }
    absorbed -= d_minHs[k];
    for (int i = 0; i < copies; ++i) {
      const int c = d_offset[k] + i;
      block(c, false);
      if (d_gateOf[c] >= 0) {
        block(d_gateOf[c], false);
        ++gates;
      }
    }
  }
  if (absorbed < 0 || absorbed > gates) return false;
  const int totalGates = d_counterStart - d_gateStart;
  for (int t = 0; t < totalGates; ++t) block(d_counterStart + t, t >= gates - absorbed);
  for (const auto &[a, b] : d_layoutEdges)
    if (!d_layout.blocked(a) && !d_layout.blocked(b) && d_layout.mate(a) < 0 && d_layout.mate(b) < 0)
      d_layout.setMate(a, b);
  for (int v = 0; v < d_layoutSize; ++v)
    if (!d_layout.augmentFrom(v)) return false;
  return true;
}

void KeyMatcher::block(int v, bool blocked) {
  if (d_layout.blocked(v) != blocked) d_layout.setBlocked(v, blocked);
}

bool KeyMatcher::completesRebuilt(const std::vector<int> &fixedHs, const std::vector<char> *edgeAllowed) {
  const unsigned int n = static_cast<unsigned int>(d_comp.atoms.size());
  d_mandatory.resize(n);
  d_optional.assign(n, 0);
  int slack = d_freeHs;
  for (unsigned int k = 0; k < n; ++k) {
    if (fixedHs[k] >= 0) {
      const int d = static_cast<int>(d_budgets[k]) - fixedHs[k];
      if (d < 0 || d > d_offset[k + 1] - d_offset[k]) return false;
      d_mandatory[k] = d;
      slack -= fixedHs[k];
      continue;
    }
    // A free site: the copies its fewest hydrogens need, and one optional copy for each
    // hydrogen it may hold beyond its fewest; a slack vertex takes each optional copy left over.
    d_mandatory[k] = static_cast<int>(d_budgets[k]) - d_maxHs[k];
    d_optional[k] = d_maxHs[k] - d_minHs[k];
    slack -= d_minHs[k];
  }
  if (slack < 0) return false;
  return perfect(slack, edgeAllowed, nullptr);
}

// Perfect matching over: each atom's mandatory copies and optional copies, `slack` vertices
// joined to every optional copy, and for each allowed edge either copy-to-copy edges or, when
// both ends have two copies or more and the bond may not be triple, a two-vertex gadget that
// lets the bond be used once.
bool KeyMatcher::perfect(int slack, const std::vector<char> *edgeAllowed, std::vector<unsigned int> *doubles) {
  const unsigned int n = static_cast<unsigned int>(d_comp.atoms.size());
  d_start.resize(n + 1);
  d_start[0] = 0;
  int optionalTotal = 0;
  for (unsigned int k = 0; k < n; ++k) {
    d_start[k + 1] = d_start[k] + d_mandatory[k] + d_optional[k];
    optionalTotal += d_optional[k];
  }
  if (slack > optionalTotal) return false;
  int next = d_start[n];
  const int slackStart = next;
  next += slack;
  d_copyEdges.clear();
  d_edgeOf.clear();
  for (unsigned int e = 0; e < d_comp.edges.size(); ++e) {
    if (edgeAllowed && !(*edgeAllowed)[e]) continue;
    const auto [u, v] = d_comp.edges[e];
    const int cu = d_start[u + 1] - d_start[u], cv = d_start[v + 1] - d_start[v];
    if (!cu || !cv) continue;
    if (d_comp.edgeCapacity[e] < 2 && cu >= 2 && cv >= 2) {
      const int x = next++, y = next++;
      d_copyEdges.emplace_back(x, y);
      d_edgeOf.push_back(-1);
      for (int i = 0; i < cu; ++i) {
        d_copyEdges.emplace_back(d_start[u] + i, x);
        d_edgeOf.push_back(static_cast<int>(e));
      }
      for (int j = 0; j < cv; ++j) {
        d_copyEdges.emplace_back(y, d_start[v] + j);
        d_edgeOf.push_back(-1);
      }
      continue;
    }
    for (int i = 0; i < cu; ++i)
      for (int j = 0; j < cv; ++j) {
        d_copyEdges.emplace_back(d_start[u] + i, d_start[v] + j);
        d_edgeOf.push_back(static_cast<int>(e));
      }
  }
  for (unsigned int k = 0; k < n; ++k)
    for (int c = d_start[k] + d_mandatory[k]; c < d_start[k + 1]; ++c)
      for (int s = 0; s < slack; ++s) {
        d_copyEdges.emplace_back(c, slackStart + s);
        d_edgeOf.push_back(-1);
      }
  if (next % 2) return false;
  d_matcher.reset(next);
  for (const auto &[a, b] : d_copyEdges) d_matcher.addEdge(a, b);
  d_matcher.finalize();
  for (const auto &[a, b] : d_copyEdges)
    if (d_matcher.mate(a) < 0 && d_matcher.mate(b) < 0) d_matcher.setMate(a, b);
  for (int v = 0; v < next; ++v)
    if (!d_matcher.augmentFrom(v)) return false;
  if (doubles) {
    doubles->clear();
    for (std::size_t i = 0; i < d_copyEdges.size(); ++i)
      if (d_edgeOf[i] >= 0 && d_matcher.mate(d_copyEdges[i].first) == d_copyEdges[i].second)
        doubles->push_back(static_cast<unsigned int>(d_edgeOf[i]));
    std::sort(doubles->begin(), doubles->end());
  }
  return true;
}

std::vector<unsigned int> KeyMatcher::orderedMatching(const KeyPlacement &h, const std::vector<unsigned int> &edgeOrder) {
  const unsigned int n = static_cast<unsigned int>(d_comp.atoms.size());
  std::vector<std::uint8_t> placed(n, 0);
  std::vector<char> open(d_comp.edges.size(), 1);
  std::vector<unsigned int> chosen;
  auto left = [&](unsigned int k) { return static_cast<int>(d_budgets[k]) - h[k] - placed[k]; };
  for (unsigned int e : edgeOrder) {
    open[e] = 0;
    const auto [u, v] = d_comp.edges[e];
    // The highest order that still lets the rest be matched: a triple bond where it may be one.
    for (int units = std::min({static_cast<int>(d_comp.edgeCapacity[e]), left(u), left(v)}); units > 0; --units) {
      placed[u] = static_cast<std::uint8_t>(placed[u] + units);
      placed[v] = static_cast<std::uint8_t>(placed[v] + units);
      if (feasible(h, &open, &placed)) {
        chosen.insert(chosen.end(), static_cast<std::size_t>(units), e);
        break;
      }
      placed[u] = static_cast<std::uint8_t>(placed[u] - units);
      placed[v] = static_cast<std::uint8_t>(placed[v] - units);
    }
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

}  // namespace Vorlan::VavUduviredoda::detail
