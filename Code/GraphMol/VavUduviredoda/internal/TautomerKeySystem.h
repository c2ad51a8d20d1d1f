//! The conjugated systems of a molecule as the tautomer key sees them: which atoms may
//! change their hydrogen count (the sites), how many hydrogens plus double bonds each
//! atom carries (its budget), which bonds may change order, and whether a placement of
//! the hydrogens leaves a Kekulé form (a perfect matching of the double bonds).
//!
//! Everything here is read from the heavy-atom skeleton, the charges and the budgets,
//! which every tautomer of a molecule shares, so every tautomer builds the same system.
//! Private to the tautomer key.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/internal/Matching.h"

namespace Vorlan::VavUduviredoda::detail {

enum class KeySiteKind : std::uint8_t {
  None,    //!< keeps its hydrogens; its double bonds may move when it has any
  Hetero,  //!< N, O, S, Se or Te that takes or gives a hydrogen
  Carbon,  //!< a carbon one 1,3- or 1,5-shift away from a hetero site (keto-enol, imine-enamine)
};

//! One connected conjugated system: atoms that carry or may carry a double bond, joined by
//! the single and double bonds between them.
struct KeyComponent {
  std::vector<unsigned int> atoms;                            //!< molecule indices, ascending
  std::vector<std::pair<unsigned int, unsigned int>> edges;  //!< local atom indices
  std::vector<unsigned int> edgeBonds;                        //!< molecule bond of each edge
  std::vector<std::uint8_t> edgeCapacity;  //!< 2 where the bond may be triple (nitrile, alkyne), else 1
  std::vector<unsigned int> sites;                            //!< local indices of the sites
  bool anyHetero = false;
};

//! Hydrogen counts of a component's atoms, by local index (fixed for atoms that are no site).
using KeyPlacement = std::vector<std::uint8_t>;

class TautomerKeySystem {
 public:
  //! `kekule` is a Kekulé form (no aromatic bonds) with its property cache filled and its
  //! rings found.
  explicit TautomerKeySystem(const ROMol &kekule);

  const std::vector<KeyComponent> &components() const { return d_components; }
  KeySiteKind kind(unsigned int atom) const { return d_kind[atom]; }
  //! Hydrogens plus the extra orders of the atom's bonds in its system; constant over its
  //! tautomers.
  unsigned int budget(unsigned int atom) const { return d_budget[atom]; }
  unsigned int minHs(unsigned int atom) const { return d_minHs[atom]; }
  unsigned int maxHs(unsigned int atom) const { return d_maxHs[atom]; }
  //! The hydrogen count of the molecule the system was built from.
  unsigned int hydrogens(unsigned int atom) const { return d_hs[atom]; }
  //! Whether a hydrogen may pass between carbon site `c` and hetero site `x` in one step.
  bool linked(unsigned int c, unsigned int x) const;
  //! For the nitrogen of an N-oxide or N-hydroxy site, its oxygen, which carries the
  //! site's hydrogen (and the negative charge when it has none); else -1.
  int oxygenOf(unsigned int atom) const { return d_oxygenOf[atom]; }
  //! Whether the atom lies in a ring whose atoms may all be conjugated at once (sites, atoms
  //! with a double bond, heteroatoms with a lone pair): a ring that may be aromatic.
  bool inAromatizableRing(unsigned int atom) const { return d_aromatizable[atom]; }
  //! The molecule's own placement of a component.
  KeyPlacement placementOf(const KeyComponent &comp) const;

 private:
  void findSites(const ROMol &mol);
  void findNOxides(const ROMol &mol, std::vector<char> &eligible);
  void findLinks(const ROMol &mol);
  void findComponents(const ROMol &mol);
  void findAromatizableRings(const ROMol &mol);

  std::vector<KeySiteKind> d_kind;
  std::vector<std::uint8_t> d_budget, d_minHs, d_maxHs, d_hs;
  std::vector<char> d_piCapable;  //!< may carry a double bond in some tautomer
  std::vector<char> d_potentialCarbon;
  std::vector<char> d_spCapable;  //!< may carry a triple bond
  std::vector<int> d_oxygenOf;
  std::vector<char> d_aromatizable;
  std::vector<std::pair<unsigned int, unsigned int>> d_links;  //!< (carbon, hetero), sorted
  std::vector<KeyComponent> d_components;
};

//! Perfect matchings of a component's double bonds for given hydrogen counts: each atom
//! carries budget - hydrogens double bonds, each edge at most one (two where it may be
//! triple). Reused between calls to keep its buffers.
class KeyMatcher {
 public:
  KeyMatcher(const TautomerKeySystem &system, const KeyComponent &comp);
  //! True when `h` (by local index) leaves a Kekulé form; `edgeAllowed` (per edge, or null)
  //! bars edges from being double, `demandOffset` (per local atom, or null) takes double
  //! bonds already placed off each atom's need. `doubles`, when given, receives the edges
  //! made double, an edge listed twice where it is triple.
  bool feasible(const KeyPlacement &h, const std::vector<char> *edgeAllowed = nullptr,
                const std::vector<std::uint8_t> *demandOffset = nullptr,
                std::vector<unsigned int> *doubles = nullptr);
  //! True when some placement of the component's hydrogens (as many as the molecule has on
  //! it) gives the sites with fixedHs[k] >= 0 those counts, every other site a count in its
  //! range, and leaves a Kekulé form (with `edgeAllowed` as above). One matching decides it:
  //! the hydrogens a free site may hold beyond its fewest are copies that slack vertices
  //! take.
  bool completes(const std::vector<int> &fixedHs, const std::vector<char> *edgeAllowed = nullptr);
  //! The double bonds of `h` chosen edge by edge in `edgeOrder`: each edge gets the highest
  //! order that lets the rest still be matched. One answer for one order, whatever matching
  //! the search meets first. Precondition: feasible(h).
  std::vector<unsigned int> orderedMatching(const KeyPlacement &h, const std::vector<unsigned int> &edgeOrder);

 private:
  bool perfect(int slack, const std::vector<char> *edgeAllowed, std::vector<unsigned int> *doubles);
  bool completesRebuilt(const std::vector<int> &fixedHs, const std::vector<char> *edgeAllowed);
  void buildLayout(const TautomerKeySystem &system);
  void block(int v, bool blocked);

  const KeyComponent &d_comp;
  std::vector<std::uint8_t> d_budgets;
  std::vector<int> d_offset, d_minHs, d_maxHs;
  int d_freeHs = 0;  //!< hydrogens on the component's atoms
  std::vector<int> d_mandatory, d_optional, d_start, d_edgeOf;
  std::vector<std::pair<int, int>> d_copyEdges;
  Vorlan::detail::BlossomMatcher d_matcher;
  // The graph of completes(), built once; its matching carries over from call to call.
  Vorlan::detail::BlossomMatcher d_layout;
  std::vector<std::pair<int, int>> d_layoutEdges;
  std::vector<int> d_gateOf;
  int d_gateStart = 0, d_counterStart = 0, d_layoutSize = 0;
};

}  // namespace Vorlan::VavUduviredoda::detail
