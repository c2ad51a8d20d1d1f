//! The tautomeric forms of one conjugated system: every placement of its hydrogens that
//! the system reaches by single steps from the molecule's own, and the choice of one of
//! them. Private to the tautomer key.
//!
//! A step moves one hydrogen from a site to another along the conjugated system, so that a
//! Kekulé form remains; at least one end is a hetero site, and a carbon end must be linked
//! to the hetero end (a 1,3- or 1,5-shift). A carbon-to-carbon shift only happens as two
//! steps through a heteroatom, so 1-butene and 2-butene stay apart.
#pragma once
#include <cstddef>
#include <vector>

#include "GraphMol/RingInfo.h"
#include "GraphMol/VavUduviredoda/internal/TautomerKeySystem.h"

namespace Vorlan::VavUduviredoda::detail {

struct KeyForms {
  std::vector<KeyPlacement> placements;  //!< the molecule's own first
  //! False when the system has more forms than the search keeps; then any placement of its
  //! hydrogens over its sites that leaves a Kekulé form counts as one of its forms.
  bool exhaustive = true;
};

//! The forms of `comp` reached from the molecule's own placement, at most `limit` of them.
KeyForms formsOf(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher, std::size_t limit);

//! The local indices of the sites whose hydrogen count is not the same in every form (all
//! sites when the search was not exhaustive).
std::vector<unsigned int> mobileSites(const KeyComponent &comp, const KeyForms &forms);

//! The representative placement of the system. Among the forms found: fewest carbon sites
//! that are sp3 in a ring whose other atoms are all conjugated (the aromatic forms first:
//! a phenol, not its cyclohexadienone), then fewest hydrogens on heteroatoms, on O, S, Se
//! and Te counting double (a ketone, not its enol; an amide, not its imidic acid), then the
//! placement with the most hydrogens on the sites of lowest rank. When the search was not
//! exhaustive, hydrogens are moved to the sites of lowest rank as long as a Kekulé form
//! remains. `ranks` are canonical ranks of the molecule with its mobile hydrogens and double
//! bonds taken away, so every tautomer and atom order makes the same choice.
KeyPlacement chooseForm(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher,
                        const KeyForms &forms, const std::vector<unsigned int> &ranks, const ROMol &mol);

}  // namespace Vorlan::VavUduviredoda::detail
