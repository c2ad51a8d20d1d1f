#include "GraphMol/VavUduviredoda/internal/TautomerRuleScreen.h"

#include "GraphMol/Substruct/SubstructMatch.h"

namespace Vorlan::VavUduviredoda::detail {

TautomerRuleScreen::TautomerRuleScreen(const std::vector<TautomerTransform> &rules) : d_rules(rules) {
  d_reach.reserve(rules.size());
  for (const TautomerTransform &rule : rules)
    d_reach.push_back(rule.queryMol ? queryReach(*rule.queryMol) : kUnboundedReach);
}

void TautomerRuleScreen::addRoot(const ROMOL_SPTR &kekulized) {
  d_possible.clear();
  for (const TautomerTransform &rule : d_rules)
    d_possible.push_back(!rule.queryMol || hasFixedElements(*rule.queryMol, *kekulized));
  d_records[kekulized.get()] = Record{kekulized, nullptr, {}, boost::dynamic_bitset<>(d_rules.size())};
}

void TautomerRuleScreen::addChild(const ROMOL_SPTR &kekulized, const ROMOL_SPTR &parent) {
  Record rec{kekulized, parent, {}, boost::dynamic_bitset<>(d_rules.size())};
  readablyChangedAtoms(*kekulized, *parent, rec.changed, d_scratch);
  d_records[kekulized.get()] = std::move(rec);
  d_reachedFor = nullptr;
}

bool TautomerRuleScreen::mayMatch(const ROMol &kekulized, std::size_t rule, const SubstructMatchParameters &params,
                                  std::vector<MatchVectType> &found) {
  found.clear();
  auto it = d_records.find(&kekulized);
  if (rule < d_possible.size() && !d_possible[rule]) {
    if (it != d_records.end()) it->second.noMatch.set(rule);
    return false;
  }
  if (it == d_records.end() || !it->second.parent || d_reach[rule] == kUnboundedReach) return true;
  Record &rec = it->second;
  auto parent = d_records.find(rec.parent.get());
  if (parent == d_records.end() || !parent->second.noMatch.test(rule)) return true;
  // Every match holds a changed atom (or one within the rule's reach of them): a match away
  // from them would be one of the parent. So the restricted search lists them all, in the
  // order of the whole search.
  SubstructMatchParameters near = params;
  near.touchingAtoms = &reachOf(kekulized, rec, d_reach[rule]);
  found = SubstructMatch(kekulized, *d_rules[rule].queryMol, near);
  if (!found.empty()) return true;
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
  atomsWithin(mol, rec.changed, hops, d_reached, d_scratch);
  d_reachedFor = &rec;
  d_reachedHops = hops;
  return d_reached;
}

}  // namespace Vorlan::VavUduviredoda::detail
