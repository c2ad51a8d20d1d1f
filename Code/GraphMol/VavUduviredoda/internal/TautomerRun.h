//! One tautomer enumeration: the result being built and the state of its loop of passes,
//! sweeps and status repairs. Private to TautomerEnumerator::enumerate.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <boost/functional/hash.hpp>
#include <utility>
#include <vector>

#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/VavUduviredoda/Tautomer.h"
#include "GraphMol/VavUduviredoda/internal/TautomerKekuleForm.h"
#include "GraphMol/VavUduviredoda/internal/TautomerRuleScreen.h"

namespace Vorlan::VavUduviredoda::detail {

//! What applying one match of a rule does to a tautomer's Kekulé form.
struct ProductChange {
  unsigned int donor = 0, acceptor = 0;
  unsigned int donorHs = 0, acceptorHs = 0;  //!< their new explicit H counts
  std::vector<std::pair<unsigned int, Bond::BondType>> bonds;  //!< matched bonds, new types
  std::vector<std::pair<unsigned int, int>> charges;          //!< matched atoms, increments
};

class TautomerRun {
 public:
  //! `keepKekuleForms` false: a tautomer's Kekulé form is released once every rule was tried
  //! on it, and its molecule reused for the products made after (for a result only scored).
  TautomerRun(const TautomerEnumerator &enumerator, const ROMol &mol,
              const std::vector<TautomerTransform> &rules, bool keepKekuleForms = true)
      : d_enum(enumerator), d_mol(mol), d_rules(rules), d_keepKekuleForms(keepKekuleForms), d_screen(rules) {}
  TautomerRun(const TautomerRun &) = delete;
  TautomerRun &operator=(const TautomerRun &) = delete;

  TautomerEnumeratorResult run();

 private:
  void start();
  void pass();
  void applyRule(const Tautomer &taut, std::size_t ruleIndex);
  bool mayApply();
  bool halt(TautomerEnumeratorStatus status);
  //! Releases the Kekulé form of an expanded tautomer, keeping its molecule as a spare.
  void releaseKekuleForm(Tautomer &taut);
  //! A released molecule to make the next one in, or null.
  boost::shared_ptr<RWMol> takeSpare();
  void applyMatch(const Tautomer &taut, const TautomerTransform &rule, const MatchVectType &match);
  //! Whether conjugation and hybridization of a product are perceived only once it is known
  //! to be a new tautomer (most products are repeats): as they come after the other steps
  //! and read nothing those leave to stereo reconciliation, they end the same. Allowed when
  //! the reconciliation does not read hybridization (it drops every tetrahedral mark at the
  //! atoms rules changed).
  bool deferPerception() const { return d_enum.d_removeSp3Stereo; }
  //! The product of a change, sanitized (but for deferred perception) and reconciled, in the
  //! scratch molecule; null when it has no Kekulé form. `keptRings`: it kept the rings of
  //! `kekulized`.
  RWMol *makeProduct(const ROMol &kekulized, const ProductChange &change, bool &keptRings);
  //! Writes into d_state what tells the product of `change` apart: the atoms and bonds in
  //! which it differs from the first tautomer's Kekulé form (an atom by its H count alone
  //! where sanitization is known to leave that), the modified-set counts when the product
  //! depends on them and whether the rings of `kekulized` are the first tautomer's.
  void encodeProductState(const ROMol &kekulized, const ProductChange &change, bool sharedRings);
  //! Fills d_atomDiffs and d_bondDiffs for `kekulized`, unless they are already its.
  void diffFromReference(const ROMol &kekulized);
  //! Whether bond `b`, given type `type`, differs from the first tautomer's as the state reads it.
  bool bondDiffers(const Bond &b, unsigned int type) const;
  //! Writes into d_writtenState what the canonical SMILES of `mol` depends on beyond the
  //! graph, the rings and what all tautomers share: the atoms and bonds in which it differs
  //! from the first tautomer's Kekulé form.
  void encodeWrittenState(const ROMol &mol);
  //! Fills the packed forms of d_reference below.
  void packReference();
  void sweep();
  void repairStatus();

  const TautomerEnumerator &d_enum;
  const ROMol &d_mol;
  const std::vector<TautomerTransform> &d_rules;
  const bool d_keepKekuleForms;
  TautomerRuleScreen d_screen;
  TautomerEnumeratorResult d_res;
  bool d_completed = false;
  bool d_stop = false;
  std::uint32_t d_transforms = 0;
  //! Whether the stereo reconciliation of a product depends on the modified sets (the input
  //! has stereo or isotopic-H annotations); when not, product states leave the sets out.
  bool d_modifiedSetsMatter = true;
  //! Tautomers a stopped pass marked processed without trying every rule on them; compared
  //! only by address, and cleared before any tautomer is made again.
  std::unordered_set<const ROMol *> d_unexpanded;

  //! Products already made, by their state before sanitization: the key each got, or
  //! none when it had no Kekulé form. The same state (with the modified sets, when the
  //! product depends on them) always gives the same key, so a repeated product is
  //! recognised without being built again.
  struct SeenProduct {
    bool kekulizes;
    std::string key;
  };
  std::unordered_map<std::string, SeenProduct> d_seen;
  //! Keys by written state (encodeWrittenState), for the products whose rings are the first
  //! tautomer's: the key depends on nothing else.
  std::unordered_map<std::string, std::string> d_keyOfState;
  //! Kekulé forms of tautomers whose rings were perceived again (not the first tautomer's).
  std::unordered_set<const ROMol *> d_ownRings;
  //! Molecules of released Kekulé forms, each held only here: copies of a tautomer assigned
  //! into them reuse their atoms and bonds.
  std::vector<boost::shared_ptr<RWMol>> d_spares;
  //! The molecule the next product is made in; it becomes the tautomer when the product is new.
  boost::shared_ptr<RWMol> d_scratch;
  ROMOL_SPTR d_reference;  //!< the first tautomer's Kekulé form, kept when that tautomer goes
  //! d_reference packed per atom as encodeProductState and encodeWrittenState read it, and
  //! per bond with the type it takes in a product (productBondType).
  std::vector<std::uint32_t> d_refAtoms, d_refWrittenAtoms, d_refBonds;
  TautomerKekuleForms d_kekuleForms;  //!< makes every tautomer's Kekulé form
  ProductChange d_change;               //!< scratch of applyMatch
  std::string d_state;                  //!< scratch of encodeProductState
  std::string d_writtenState;           //!< scratch of encodeWrittenState
  std::vector<int> d_chargeScratch;     //!< per atom: charge increment of the current change
  std::vector<int> d_valenceScratch;    //!< per atom: valence the current change's bonds add
  std::vector<int> d_bondScratch;       //!< per bond: new type of the current change, or -1
  //! The Kekulé form whose differences from the first tautomer's are in the two lists below:
  //! atoms with their packed state, and bonds. Reset for each tautomer expanded.
  const ROMol *d_diffFor = nullptr;
  std::vector<std::pair<unsigned int, std::uint32_t>> d_atomDiffs;
  std::vector<unsigned int> d_bondDiffs;
  std::vector<unsigned int> d_touchedAtoms, d_touchedBonds;  //!< scratch of encodeProductState
};

}  // namespace Vorlan::VavUduviredoda::detail
