//! The tautomeric forms of one conjugated system and the choice of one of them. Private to
//! the tautomer key.
//!
//! The forms of a system are the placements of its hydrogens over its sites, as many as the
//! molecule has on them, each site within its range, that leave a Kekulé form. They are
//! never listed: one perfect matching decides whether any form fixes a given set of sites to
//! given counts (KeyMatcher::completes), so the choice fixes one site after the other.
#pragma once
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/VavUduviredoda/internal/TautomerKeySystem.h"

namespace Vorlan::VavUduviredoda::detail {

//! The representative form of `comp`, its hydrogen counts by local index. Sites take as many hydrogens as a form allows, one
//! after the other: carbons outside aromatizable rings first (a ketone, not its enol; an
//! imine, not its enamine), then nitrogens outside rings (an amine, not its imine), ring
//! nitrogens (a lactam, not its lactim), O, S, Se and Te, N-oxides (the charge-separated
//! form, not the N-hydroxy one) and nitrile nitrogens (a nitrile, not its ketenimine), and last the carbons of aromatizable rings (a phenol, not
//! its cyclohexadienone); within each class in the order of `ranks`, canonical ranks of the
//! molecule with its mobile hydrogens and double bonds taken away, so every tautomer and
//! atom order makes the same choice.
KeyPlacement chooseForm(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher,
                        const std::vector<unsigned int> &ranks, const ROMol &mol);

//! By local index: the sites whose hydrogen count differs between forms.
std::vector<char> mobileSites(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher);

//! Whether some form of `comp` leaves edge `edge` without its double bond.
bool someFormLacks(const TautomerKeySystem &system, const KeyComponent &comp, KeyMatcher &matcher, unsigned int edge);

}  // namespace Vorlan::VavUduviredoda::detail
