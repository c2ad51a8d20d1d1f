//! Charge handling: the reionizer, which moves charges to the strongest acid sites, and
//! the uncharger, which neutralizes a molecule as far as proton changes allow.
//!
//! Acid strength is the order of the acid-base pairs: an earlier pair is a stronger acid,
//! and the last atom of each pattern is the one that gives or takes the proton.
#pragma once
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogEntry.h"

namespace Vorlan::VavUduviredoda {

struct CleanupParameters;

//! A charge given to every atom a SMARTS selects, before protons move.
struct ChargeCorrection {
  std::string name;    //!< label for the log
  std::string smarts;  //!< selects the atoms to correct
  int charge;          //!< the formal charge they get

  ChargeCorrection(std::string name, std::string smarts, int charge)
      : name(std::move(name)), smarts(std::move(smarts)), charge(charge) {}
};

//! The default corrections: free Li, Na, K become +1, free Mg, Ca +2, free Cl -1 (atoms
//! with no connections at all, hydrogens included). Changing it affects reionizers built
//! afterwards.
extern std::vector<ChargeCorrection> CHARGE_CORRECTIONS;

//! Reionizer: corrects the charges of free metal and halogen atoms, ionizes the strongest
//! acids to balance a positive correction, then moves protons one at a time from the
//! strongest protonated acid to the weakest ionized one until the ionized sites are the
//! most acidic. Logs each "Applying charge correction ...", "Ionizing ...", "Moved proton
//! from ... to ..." and the two abort lines on tzInfoLog.
//!
//! A reionizer never changes after construction; reionizeInPlace only reads it, so one
//! reionizer may serve several threads, each on its own molecule.
class Reionizer {
 public:
  //! The built-in pairs and CHARGE_CORRECTIONS.
  Reionizer();
  //! Pairs from the rule memo keyed by the file name (empty: the built-in table).
  explicit Reionizer(const std::string &acidbaseFile);
  Reionizer(const std::string &acidbaseFile, const std::vector<ChargeCorrection> &ccs);
  //! Every pair of the stream, parsed now (no memo).
  Reionizer(std::istream &acidbaseStream, const std::vector<ChargeCorrection> &ccs);
  //! Pairs from the rule memo keyed by the (name, acid SMARTS, base SMARTS) list.
  explicit Reionizer(const std::vector<AcidBaseRow> &data);
  Reionizer(const std::vector<AcidBaseRow> &data, const std::vector<ChargeCorrection> &ccs);
  Reionizer(const Reionizer &) = delete;
  Reionizer &operator=(const Reionizer &) = delete;
  ~Reionizer();

  //! A reionized copy; `mol` is not changed.
  std::unique_ptr<ROMol> reionize(const ROMol &mol) const;
  //! @throws the toolkit's valence error when an atom ends with an impossible valence; the
  //! molecule keeps the changes made so far.
  void reionizeInPlace(RWMol &mol) const;

  const AcidBaseCatalog *getCatalog() const { return d_abcat.get(); }
  const std::vector<ChargeCorrection> &getChargeCorrections() const { return d_chargeCorrections; }

  class LazyRanks;

 private:
  //! A matched acid site: the pair's index and the match's atoms in pattern order.
  using AcidSite = std::pair<unsigned int, std::vector<unsigned int>>;

  //! Shares `params`, which no one changes while the reionizer lives.
  //! @throws ValueErrorException naming a correction whose SMARTS does not parse.
  Reionizer(std::shared_ptr<const AcidBaseCatalogParams> params, const std::vector<ChargeCorrection> &ccs);
  //! The first (strongest) pair whose acid pattern matches, and its site.
  std::optional<AcidSite> strongestProtonated(const ROMol &mol, const std::vector<AcidBasePair> &abpairs,
                                              LazyRanks &ranks) const;
  //! The last (weakest) pair whose base pattern matches, and its site.
  std::optional<AcidSite> weakestIonized(const ROMol &mol, const std::vector<AcidBasePair> &abpairs,
                                         LazyRanks &ranks) const;

  //! Moves protons from the strongest protonated to the weakest ionized site until the
  //! ionized sites are the most acidic; when the moves go round in circles (a pair of atoms
  //! meets again) they are all undone.
  void moveProtons(RWMol &mol, const std::vector<AcidBasePair> &abpairs, LazyRanks &ranks) const;

  std::unique_ptr<AcidBaseCatalog> d_abcat;
  std::vector<ChargeCorrection> d_chargeCorrections;
  //! The corrections' patterns, parsed once, in the same order.
  std::vector<ROMOL_SPTR> d_correctionQueries;
};

//! A reionizer from the record: its acidbaseData when not empty, else the acidbaseFile
//! (empty: built-in table), with the default corrections.
std::unique_ptr<Reionizer> reionizerFromParams(const CleanupParameters &params);

//! Moves a molecule as close to neutral as proton changes allow: negative atoms gain a
//! proton (early elements such as [BH4-] lose a hydride instead), positive atoms with
//! hydrogens lose one. Positive charges that cannot be neutralized that way (a quaternary
//! ammonium, a cation without hydrogens) stay, and by default as many anions stay
//! ionized as balance them; acid anions go after the others. Acid anions around one
//! cation (the oxygens of a nitrate or a perchlorate) are neutralized, first in order, only
//! while the group is negative; the others stay as the cation's counter-charges.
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
