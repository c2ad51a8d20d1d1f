#include "GraphMol/VavUduviredoda/internal/TautomerRuleScreen.h"

#include <algorithm>
#include <limits>

#include "GraphMol/QueryAtom.h"
#include "GraphMol/Substruct/SubstructMatch.h"

namespace Vorlan::VavUduviredoda::detail {
namespace {

constexpr unsigned int kUnbounded = std::numeric_limits<unsigned int>::max();

unsigned int queryReach(const ROMol &query);

// How far from the atom it is asked about a query tree reads through its recursive leaves.
unsigned int treeReach(const Queries::AtomNode &node) {
  if (node.logic == Queries::Logic::Leaf) {
    if (node.prim != Queries::AtomPrim::Recursive || !node.query) return 0;
    return queryReach(*node.query);
  }
  unsigned int reach = 0;
  for (const Queries::AtomNode &c : node.children) reach = std::max(reach, treeReach(c));
  return reach;
}

// For the sub-query of a recursive leaf, rooted at its first atom: the farthest atom plus what
// that atom's own recursive leaves read; unbounded when the sub-query falls apart.
unsigned int queryReach(const ROMol &query) {
  const unsigned int n = query.getNumAtoms();
  if (n == 0) return 0;
  std::vector<unsigned int> dist(n, kUnbounded), queue{0};
  dist[0] = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    for (const AdjEntry &e : query.atomAdjacency(queue[head])) {
      if (dist[e.atom] != kUnbounded) continue;
      dist[e.atom] = dist[queue[head]] + 1;
      queue.push_back(e.atom);
    }
  }
  if (queue.size() != n) return kUnbounded;
  unsigned int reach = 0;
  for (const Atom *a : query.atoms()) {
    if (!a->hasQuery()) continue;
    const unsigned int inner = treeReach(static_cast<const QueryAtom *>(a)->getQuery());
    if (inner == kUnbounded) return kUnbounded;
    reach = std::max(reach, dist[a->getIdx()] + inner);
  }
  return reach;
}

// The reach of a rule: the largest of its atoms' trees.
unsigned int ruleReach(const TautomerTransform &rule) {
  if (!rule.queryMol) return kUnbounded;
  unsigned int reach = 0;
  for (const Atom *a : rule.queryMol->atoms()) {
    if (a->hasQuery()) reach = std::max(reach, treeReach(static_cast<const QueryAtom *>(a)->getQuery()));
  }
  return reach;
}

// Whether a query atom can tell the two atoms apart (chirality aside: rules are matched
// without it).
bool readablyDifferent(const Atom &a, const Atom &b) {
  return a.getAtomicNum() != b.getAtomicNum() || a.getIsotope() != b.getIsotope() ||
         a.getFormalCharge() != b.getFormalCharge() || a.getNumExplicitHs() != b.getNumExplicitHs() ||
         a.getNoImplicit() != b.getNoImplicit() || a.getCachedExplicitValence() != b.getCachedExplicitValence() ||
         a.getCachedImplicitValence() != b.getCachedImplicitValence() || a.getIsAromatic() != b.getIsAromatic() ||
         a.getHybridization() != b.getHybridization() || a.getNumRadicalElectrons() != b.getNumRadicalElectrons();
}

}  // namespace

TautomerRuleScreen::TautomerRuleScreen(const std::vector<TautomerTransform> &rules) : d_rules(rules) {
  d_reach.reserve(rules.size());
  for (const TautomerTransform &rule : rules) d_reach.push_back(ruleReach(rule));
}

void TautomerRuleScreen::addRoot(const ROMOL_SPTR &kekulized) {
  d_records[kekulized.get()] = Record{kekulized, nullptr, {}, boost::dynamic_bitset<>(d_rules.size())};
}

void TautomerRuleScreen::addChild(const ROMOL_SPTR &kekulized, const ROMOL_SPTR &parent) {
  const ROMol &mol = *kekulized, &par = *parent;
  const unsigned int n = mol.getNumAtoms();
  d_seen.assign(n, 0);
  auto mark = [this](unsigned int a) { d_seen[a] = 1; };
  for (unsigned int i = 0; i < n; ++i) {
    const Atom &a = *mol.getAtomWithIdx(i), &p = *par.getAtomWithIdx(i);
    if (!readablyDifferent(a, p)) continue;
    mark(i);
    if (a.getIsAromatic() != p.getIsAromatic()) {
      for (const AdjEntry &e : mol.atomAdjacency(i)) mark(e.atom);
    }
  }
  for (const Bond *b : mol.bonds()) {
    const Bond &p = *par.getBondWithIdx(b->getIdx());
    if (b->getBondType() != p.getBondType() || b->getIsAromatic() != p.getIsAromatic()) {
      mark(b->getBeginAtomIdx());
      mark(b->getEndAtomIdx());
    }
  }
  Record rec{kekulized, parent, {}, boost::dynamic_bitset<>(d_rules.size())};
  for (unsigned int i = 0; i < n; ++i) {
    if (d_seen[i]) rec.changed.push_back(i);
  }
  d_records[kekulized.get()] = std::move(rec);
  d_reachedFor = nullptr;
}

bool TautomerRuleScreen::mayMatch(const ROMol &kekulized, std::size_t rule) {
  auto it = d_records.find(&kekulized);
  if (it == d_records.end() || !it->second.parent || d_reach[rule] == kUnbounded) return true;
  Record &rec = it->second;
  auto parent = d_records.find(rec.parent.get());
  if (parent == d_records.end() || !parent->second.noMatch.test(rule)) return true;
  SubstructMatchParameters params;
  params.maxMatches = 1;
  params.touchingAtoms = &reachOf(kekulized, rec, d_reach[rule]);
  if (!SubstructMatch(kekulized, *d_rules[rule].queryMol, params).empty()) return true;
  rec.noMatch.set(rule);
  return false;
}

void TautomerRuleScreen::noteNoMatch(const ROMol &kekulized, std::size_t rule) {
  auto it = d_records.find(&kekulized);
  if (it != d_records.end()) it->second.noMatch.set(rule);
}

const std::vector<unsigned int> &TautomerRuleScreen::reachOf(const ROMol &mol, const Record &rec, unsigned int hops) {
  if (hops == 0) return rec.changed;
  if (d_reachedFor == &rec && d_reachedHops == hops) return d_reached;
  d_seen.assign(mol.getNumAtoms(), 0);
  d_reached = rec.changed;
  for (unsigned int a : d_reached) d_seen[a] = 1;
  std::size_t begin = 0;
  for (unsigned int h = 0; h < hops; ++h) {
    const std::size_t end = d_reached.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const AdjEntry &e : mol.atomAdjacency(d_reached[i])) {
        if (d_seen[e.atom]) continue;
        d_seen[e.atom] = 1;
        d_reached.push_back(e.atom);
      }
    }
    begin = end;
  }
  d_reachedFor = &rec;
  d_reachedHops = hops;
  return d_reached;
}

}  // namespace Vorlan::VavUduviredoda::detail
