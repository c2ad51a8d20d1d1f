//! The Kekulé forms the tautomer rules match, with their double bonds placed independently
//! of the input's atom numbering. Private to the tautomer enumeration.
//!
//! Which rules match an aromatic system depends on where its double bonds go, and the
//! kekulization places them by atom order: done in the input's order, every numbering of a
//! molecule could reach its own tautomers. Here they are placed in one copy of the graph
//! numbered in the order in which the first tautomer's key was written, shared by the whole
//! run, so a tautomer's double bonds also stay where its parent had them away from the atoms
//! that changed.
#pragma once
#include <memory>
#include <vector>

#include "GraphMol/RWMol.h"

namespace Vorlan::VavUduviredoda::detail {

class TautomerKekuleForms {
 public:
  //! Sets up for the tautomers of `first`, whose key has just been written (the writer left
  //! its output order on it).
  void reset(const ROMol &first);
  //! A full copy of `mol` (a tautomer of `first`: the same atoms and bonds) kekulized without
  //! clearing the aromatic flags, made in `spare` when one is given (its atoms and bonds are
  //! reused). @throws KekulizeException when it has no Kekulé form.
  ROMOL_SPTR of(const ROMol &mol, boost::shared_ptr<RWMol> spare = {});

 private:
  std::unique_ptr<RWMol> d_ordered;    //!< the graph in canonical order, state copied in per call
  std::vector<unsigned int> d_order;   //!< canonical position → atom index
  std::vector<unsigned int> d_bondOf;  //!< bond of d_ordered → bond index
  std::vector<unsigned int> d_orderedBondOf;  //!< bond index → bond of d_ordered
};

}  // namespace Vorlan::VavUduviredoda::detail
