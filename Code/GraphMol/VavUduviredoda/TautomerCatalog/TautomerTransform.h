//! TautomerTransform: one tautomer rule. The query's first atom is the hydrogen donor
//! and its last atom the acceptor; bondTypes gives each matched bond its new type, in
//! query bond order (empty: single and double bonds swap), and charges adds a formal
//! charge increment to each matched atom, in query atom order (empty: no change).
//! Rules built by the loaders have at least two query atoms and, when a list is not
//! empty, at least one entry per query bond or atom.
#pragma once
#include <memory>
#include <vector>

#include "Catalogs/CopyingPtr.h"
#include "GraphMol/Bond.h"
#include "GraphMol/ROMol.h"

namespace Vorlan::VavUduviredoda {

struct TautomerTransform {
  //! The SMARTS query, named by its _Name property; null in a transform read from an
  //! entry stream.
  TzCatalog::CopyingPtr<ROMol> queryMol;
  std::vector<Bond::BondType> bondTypes;
  std::vector<int> charges;

  TautomerTransform() = default;
  TautomerTransform(std::unique_ptr<ROMol> mol, std::vector<Bond::BondType> bondTypes,
                    std::vector<int> charges)
      : queryMol(std::move(mol)), bondTypes(std::move(bondTypes)), charges(std::move(charges)) {}
  //! Copies the query molecule in full (properties and conformers) and both lists.
  TautomerTransform(const TautomerTransform &) = default;
  //! Copies into a temporary and swaps, so a failed copy leaves the rule as it was.
  TautomerTransform &operator=(const TautomerTransform &other) {
    if (this != &other) {
      TautomerTransform copy(other);
      swap(copy);
    }
    return *this;
  }
  TautomerTransform(TautomerTransform &&) noexcept = default;
  TautomerTransform &operator=(TautomerTransform &&) noexcept = default;
  ~TautomerTransform() = default;

  void swap(TautomerTransform &other) noexcept {
    queryMol.swap(other.queryMol);
    bondTypes.swap(other.bondTypes);
    charges.swap(other.charges);
  }
};

}  // namespace Vorlan::VavUduviredoda
