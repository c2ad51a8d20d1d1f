#include "GraphMol/VavUduviredoda/internal/TautomerKeyForms.h"

#include <algorithm>
#include <deque>
#include <string>
#include <tuple>
#include <unordered_set>

namespace Vorlan::VavUduviredoda::detail {

namespace {

std::string stateKey(const KeyPlacement &h) { return std::string(h.begin(), h.end()); }

// Whether one hydrogen may step from site `from` to site `to` (molecule indices).
bool mayStep(const TautomerKeySystem &system, unsigned int from, unsigned int to) {
  const KeySiteKind a = system.kind(from), b = system.kind(to);
  if (a == KeySiteKind::Hetero && b == KeySiteKind::Hetero) return true;
  if (a == KeySiteKind::Carbon && b == KeySiteKind::Hetero) return system.linked(from, to);
  if (a == KeySiteKind::Hetero && b == KeySiteKind::Carbon) return system.linked(to, from);
  return false;
}

}  // namespace

KeyForms formsOf(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher, std::size_t limit) {
  KeyForms forms;
  KeyPlacement start = system.placementOf(comp);
  forms.placements.push_back(start);
  if (!comp.anyHetero || comp.sites.size() < 2 || !matcher.feasible(start)) return forms;
  std::unordered_set<std::string> seen{stateKey(start)};
  std::vector<unsigned int> scratch;
  std::deque<KeyPlacement> queue{start};
  while (!queue.empty()) {
    KeyPlacement h = std::move(queue.front());
    queue.pop_front();
    for (unsigned int d : comp.sites) {
      if (h[d] <= system.minHs(comp.atoms[d])) continue;
      for (unsigned int a : comp.sites) {
        if (a == d || h[a] >= system.maxHs(comp.atoms[a]) || !mayStep(system, comp.atoms[d], comp.atoms[a])) continue;
        --h[d];
        ++h[a];
        if (seen.insert(stateKey(h)).second && system.brokenRings(comp, h, scratch) <= 1 && matcher.feasible(h)) {
          if (forms.placements.size() >= limit) {
            forms.exhaustive = false;
            return forms;
          }
          forms.placements.push_back(h);
          queue.push_back(h);
        }
        ++h[d];
        --h[a];
      }
    }
  }
  return forms;
}

std::vector<unsigned int> mobileSites(const KeyComponent &comp, const KeyForms &forms) {
  if (!forms.exhaustive) return comp.sites;
  std::vector<unsigned int> out;
  for (unsigned int s : comp.sites) {
    const std::uint8_t first = forms.placements.front()[s];
    if (std::any_of(forms.placements.begin(), forms.placements.end(),
                    [&](const KeyPlacement &h) { return h[s] != first; }))
      out.push_back(s);
  }
  return out;
}

namespace {

unsigned int heteroHydrogens(const TautomerKeySystem &system, const KeyComponent &comp, const KeyPlacement &h,
                             const ROMol &mol) {
  unsigned int w = 0;
  for (unsigned int s : comp.sites) {
    const unsigned int z = mol.getAtomWithIdx(comp.atoms[s])->getAtomicNum();
    if (z != 6) w += h[s] * (z == 7 && system.oxygenOf(comp.atoms[s]) < 0 ? 1u : 2u);
  }
  return w;
}

}  // namespace

KeyPlacement chooseForm(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher,
                        const KeyForms &forms, const std::vector<unsigned int> &ranks, const ROMol &mol) {
  std::vector<unsigned int> byRank(comp.sites);
  std::sort(byRank.begin(), byRank.end(),
            [&](unsigned int a, unsigned int b) { return ranks[comp.atoms[a]] < ranks[comp.atoms[b]]; });
  if (!forms.exhaustive) {
    // Greedy: each site in rank order takes hydrogens from the sites after it.
    KeyPlacement h = forms.placements.front();
    for (std::size_t i = 0; i < byRank.size(); ++i) {
      const unsigned int p = byRank[i];
      for (std::size_t j = i + 1; j < byRank.size() && h[p] < system.maxHs(comp.atoms[p]); ++j) {
        const unsigned int q = byRank[j];
        while (h[q] > system.minHs(comp.atoms[q]) && h[p] < system.maxHs(comp.atoms[p])) {
          --h[q];
          ++h[p];
          if (matcher.feasible(h)) continue;
          ++h[q];
          --h[p];
          break;
        }
      }
    }
    return h;
  }
  std::vector<unsigned int> scratch;
  const KeyPlacement *best = nullptr;
  std::tuple<unsigned int, unsigned int> bestScore{};
  auto lexGreater = [&](const KeyPlacement &a, const KeyPlacement &b) {
    for (unsigned int s : byRank)
      if (a[s] != b[s]) return a[s] > b[s];
    return false;
  };
  for (const KeyPlacement &h : forms.placements) {
    const std::tuple<unsigned int, unsigned int> score{system.brokenRings(comp, h, scratch),
                                                       heteroHydrogens(system, comp, h, mol)};
    if (!best || score < bestScore || (score == bestScore && lexGreater(h, *best))) {
      best = &h;
      bestScore = score;
    }
  }
  return *best;
}

}  // namespace Vorlan::VavUduviredoda::detail
