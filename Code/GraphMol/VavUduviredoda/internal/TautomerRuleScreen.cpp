/*
 * Keeps a record per Kekulé form of the rules known to find nothing in it, so that a form made
 * from it need be searched only near its changed atoms. addRoot settles which rules have their
 * elements, addChild ties a form to its parent's record, and mayMatch then rejects a rule,
 * searches near the changes or leaves the search to the caller. A caller's search that finds
 * nothing has to come back through noteNoMatch, or the form's children get no shortcut for that
 * rule.
 */
#include "GraphMol/VavUduviredoda/internal/TautomerRuleScreen.h"

#include "GraphMol/Substruct/SubstructMatch.h"

namespace Vorlan::VavUduviredoda::detail {

TautomerRuleScreen::TautomerRuleScreen(const std::vector<TautomerTransform> &rules) : d_rules(rules) {
  d_reach.reserve(rules.size());
  for (const TautomerTransform &rule : rules)
    d_reach.push_back(rule.queryMol ? queryReach(*rule.queryMol) : kUnboundedReach);
}

TautomerRuleScreen::Record &TautomerRuleScreen::add(const ROMol &kekulized, const Record *parent) {
  Record &rec = d_store.emplace_back();
  rec.parent = parent;
  rec.noMatch.resize(d_rules.size());
  d_records[&kekulized] = &rec;
  // The last lookup may have cached null for this very address.
  d_lookedUp = nullptr;
  return rec;
}

void TautomerRuleScreen::addRoot(const ROMol &kekulized) {
  d_possible.clear();
  for (const TautomerTransform &rule : d_rules)
    d_possible.push_back(!rule.queryMol || hasFixedElements(*rule.queryMol, kekulized));
  add(kekulized, nullptr);
}

void TautomerRuleScreen::addChild(const ROMol &kekulized, const ROMol &parent) {
  auto p = d_records.find(&parent);
  // An unknown parent gives a record without one, so mayMatch leaves its possible rules to the
  // caller.
  Record &rec = add(kekulized, p == d_records.end() ? nullptr : p->second);
  readablyChangedAtoms(kekulized, parent, rec.changed, d_scratch);
}

void TautomerRuleScreen::release(const ROMol &kekulized) {
  // Only the address is forgotten; the record stays in d_store, where children's parent pointers
  // still lead.
  d_records.erase(&kekulized);
  d_lookedUp = nullptr;
}

TautomerRuleScreen::Record *TautomerRuleScreen::recordOf(const ROMol &kekulized) {
  if (d_lookedUp != &kekulized) {
    auto it = d_records.find(&kekulized);
    d_lookedUpRecord = it == d_records.end() ? nullptr : it->second;
    d_lookedUp = &kekulized;
  }
  return d_lookedUpRecord;
}

bool TautomerRuleScreen::mayMatch(const ROMol &kekulized, std::size_t rule, const SubstructMatchParameters &params,
                                  std::vector<MatchVectType> &found) {
  found.clear();
  Record *record = recordOf(kekulized);
  if (rule < d_possible.size() && !d_possible[rule]) {
    if (record) record->noMatch.set(rule);
    return false;
  }
  if (!record || !record->parent || d_reach[rule] == kUnboundedReach) return true;
  Record &rec = *record;
  // A clear bit means a match or no search yet, so nothing can be inferred.
  if (!rec.parent->noMatch.test(rule)) return true;
  // Every match holds a changed atom (or one within the rule's reach of them): a match away
  // from them would be one of the parent. So the restricted search lists them all, in the
  // order of the whole search.
  SubstructMatchParameters near = params;
  near.touchingAtoms = &reachOf(kekulized, rec, d_reach[rule]);
  found = SubstructMatch(kekulized, *d_rules[rule].queryMol, near);
  if (!found.empty()) return true;
  // Lets the next generation restrict its search too.
  rec.noMatch.set(rule);
  return false;
}

void TautomerRuleScreen::noteNoMatch(const ROMol &kekulized, std::size_t rule) {
  if (Record *record = recordOf(kekulized)) record->noMatch.set(rule);
}

const std::vector<unsigned int> &TautomerRuleScreen::reachOf(const ROMol &mol, const Record &rec, unsigned int hops) {
  if (hops == 0) return rec.changed;
  // Records never leave d_store, so a record's address, unlike a molecule's, is not reused.
  if (d_reachedFor == &rec && d_reachedHops == hops) return d_reached;
  atomsWithin(mol, rec.changed, hops, d_reached, d_scratch);
  d_reachedFor = &rec;
  d_reachedHops = hops;
  return d_reached;
}

}  // namespace Vorlan::VavUduviredoda::detail
