#include "GraphMol/VavUduviredoda/internal/TautomerKeyForms.h"

#include <algorithm>

namespace Vorlan::VavUduviredoda::detail {

namespace {

// Hydrogen counts with every site free (-1) and every other atom at its own count.
std::vector<int> allSitesFree(const TautomerKeySystem &system, const KeyComponent &comp) {
  std::vector<int> fixed(comp.atoms.size());
  for (unsigned int k = 0; k < comp.atoms.size(); ++k) {
    const unsigned int a = comp.atoms[k];
    fixed[k] = system.kind(a) == KeySiteKind::None ? static_cast<int>(system.hydrogens(a)) : -1;
  }
  return fixed;
}

// Whether local atom k has a bond that may be triple.
bool mayBeTriple(const KeyComponent &comp, unsigned int k) {
  for (unsigned int e = 0; e < comp.edges.size(); ++e)
    if (comp.edgeCapacity[e] == 2 && (comp.edges[e].first == k || comp.edges[e].second == k)) return true;
  return false;
}

// The order in which sites take hydrogens (lower first).
unsigned int siteClass(const TautomerKeySystem &system, const KeyComponent &comp, unsigned int k, const ROMol &mol) {
  const unsigned int atom = comp.atoms[k];
  if (system.kind(atom) == KeySiteKind::Carbon) return system.inAromatizableRing(atom) ? 5 : 0;
  if (system.oxygenOf(atom) >= 0 || mayBeTriple(comp, k)) return 4;  // N-oxides; nitrile N
  if (mol.getAtomWithIdx(atom)->getAtomicNum() != 7) return 3;
  const RingInfo *rings = mol.getRingInfo();
  return rings->isInitialized() && rings->numAtomRings(atom) ? 2 : 1;
}

}  // namespace

KeyPlacement chooseForm(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher,
                     const std::vector<unsigned int> &ranks, const ROMol &mol) {
  KeyPlacement placement = system.placementOf(comp);
  if (!comp.anyHetero || comp.sites.size() < 2) return placement;
  std::vector<int> fixed = allSitesFree(system, comp);
  if (!matcher.completes(fixed)) return placement;  // no Kekulé form to start from

  std::vector<unsigned int> order(comp.sites);
  auto key = [&](unsigned int s) {
    const unsigned int a = comp.atoms[s];
    return std::make_pair(siteClass(system, comp, s, mol), ranks[a]);
  };
  std::sort(order.begin(), order.end(), [&](unsigned int a, unsigned int b) { return key(a) < key(b); });
  for (unsigned int s : order) {
    const unsigned int a = comp.atoms[s];
    int h = static_cast<int>(system.maxHs(a));
    for (; h > static_cast<int>(system.minHs(a)); --h) {
      fixed[s] = h;
      if (matcher.completes(fixed)) break;
    }
    fixed[s] = h;  // the fewest always completes once the sites before it did
  }
  for (unsigned int k = 0; k < comp.atoms.size(); ++k) placement[k] = static_cast<std::uint8_t>(fixed[k]);

  return placement;
}

std::vector<char> mobileSites(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher) {
  std::vector<char> mobile(comp.atoms.size(), 0);
  if (!comp.anyHetero || comp.sites.size() < 2) return mobile;
  std::vector<int> probe = allSitesFree(system, comp);
  if (!matcher.completes(probe)) return mobile;
  // Mobile: with every other site free, two of its counts complete.
  for (unsigned int s : comp.sites) {
    const unsigned int a = comp.atoms[s];
    unsigned int counts = 0;
    for (unsigned int h = system.minHs(a); h <= system.maxHs(a) && counts < 2; ++h) {
      probe[s] = static_cast<int>(h);
      counts += matcher.completes(probe);
    }
    probe[s] = -1;
    mobile[s] = counts >= 2;
  }
  return mobile;
}

bool someFormLacks(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher, unsigned int edge) {
  std::vector<char> allowed(comp.edges.size(), 1);
  allowed[edge] = 0;
  return matcher.completes(allSitesFree(system, comp), &allowed);
}

}  // namespace Vorlan::VavUduviredoda::detail
