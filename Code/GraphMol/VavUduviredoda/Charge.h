//! Charge standardizers.
#pragma once

// ---------------------------------------------------------------------------------------
// Uncharger
// ---------------------------------------------------------------------------------------
#include <memory>

#include "GraphMol/ROMol.h"
#include "GraphMol/RWMol.h"

namespace Vorlan::VavUduviredoda {

//! Moves a molecule as close to neutral as proton changes allow: negative atoms gain a
//! proton (early elements such as [BH4-] lose a hydride instead), positive atoms with
//! hydrogens lose one. Positive charges that cannot be neutralized that way (a quaternary
//! ammonium, a cation without hydrogens) stay, and by default as many anions stay
//! ionized as balance them; acid anions go before the others, and when two acid anions
//! share one cation (the two oxygens of a nitrate) the second stays as its counter-charge.
//!
//! With canonical ordering (the default) the anions are treated in canonical atom-rank
//! order, so that equal molecules give equal results whatever their atom order.
//!
//! Every atom the uncharger changes has its property cache updated (non-strict); nothing
//! else of the molecule is recomputed, and it is not sanitized. A copy shares the four
//! query molecules; an uncharger is never changed by unchargeInPlace, so one may serve
//! several threads.
class Uncharger {
 public:
  //! Canonical ordering on, fixed positive charges balanced.
  Uncharger();
  explicit Uncharger(bool rankByCanonicalOrder);
  Uncharger(bool rankByCanonicalOrder, bool neutralizeAllAnions);
  Uncharger(const Uncharger &) = default;
  Uncharger &operator=(const Uncharger &) = default;
  ~Uncharger();

  //! A full copy of `mol` (conformers included), uncharged.
  std::unique_ptr<ROMol> uncharge(const ROMol &mol) const;
  //! Uncharges `mol` itself. Writes "Running Uncharger\n" and one line per charge removed
  //! ("Removed negative charge.\n", "Removed positive charge.\n") to tzInfoLog.
  //! Errors of the canonical ranking or a property-cache update propagate; the molecule
  //! keeps the changes made so far.
  void unchargeInPlace(RWMol &mol) const;

 private:
  bool d_rankByCanonicalOrder = true;  //!< treat anions by canonical atom rank
  //! Neutralize every candidate anion, ignoring the fixed positive charge they balance.
  bool d_neutralizeAllAnions = false;
  //! Positive atoms with hydrogens and either no negative neighbour or at least two.
  std::shared_ptr<ROMol> dp_cationWithH;
  //! Positive atoms without hydrogens and without a negative neighbour.
  std::shared_ptr<ROMol> dp_fixedCation;
  //! Negative atoms without a positive neighbour.
  std::shared_ptr<ROMol> dp_anion;
  //! The ionized atoms of acid groups: carboxylate and thio analogues, nitrate and
  //! phosphate types, halogen oxoacids, tetrazole and triazole anions.
  std::shared_ptr<ROMol> dp_acidAnion;
};

}  // namespace Vorlan::VavUduviredoda
