//! What initReactantMatchers works out once so that running a reaction only copies and
//! edits: which reactant-template atom each product atom comes from, what each product
//! atom and bond writes, and which reactant-template atoms and bonds disappear.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "GraphMol/Bond.h"
#include "GraphMol/ROMol.h"

namespace Vorlan::detail {

//! The values a product-template atom writes onto its atom; unset ones keep the reactant's.
struct AtomWrites {
  std::optional<int> atomicNum;
  std::optional<bool> aromatic;  //!< only for created atoms
  std::optional<int> charge;
  std::optional<int> isotope;
  std::optional<int> hCount;
};

struct ProductAtom {
  int reactant = -1;      //!< reactant template it is mapped to, -1 when created
  int reactantAtom = -1;  //!< atom of that template
  AtomWrites writes;
};

//! How a product-template bond sets the bond order.
enum class OrderRule {
  Set,            //!< the template writes a plain order: use it
  SingleUnlessAromatic,  //!< unwritten: single, but an aromatic reactant bond stays aromatic
  Keep,           //!< any other query ('~', '@', or-lists): the reactant's order
};

struct ProductBond {
  unsigned int begin, end;  //!< product-template atoms
  OrderRule rule;
  Bond::BondType type;  //!< for Set, and for new bonds
};

struct ProductPlan {
  std::vector<ProductAtom> atoms;
  std::vector<ProductBond> bonds;
};

struct ReactantPlan {
  //! Per template atom: (product template, product atom) pairs it becomes; empty when it
  //! disappears.
  std::vector<std::vector<std::pair<unsigned int, unsigned int>>> images;
  //! Per template bond: both ends survive in one product and that product has no bond
  //! between them, so the bond is removed.
  std::vector<char> bondRemoved;
};

struct ReactionPlan {
  std::vector<ReactantPlan> reactants;
  std::vector<ProductPlan> products;
};

//! Checks the templates and works out the plan. @throws ChemicalReactionException
std::unique_ptr<const ReactionPlan> buildPlan(const std::vector<boost::shared_ptr<const ROMol>> &reactants,
                                              const std::vector<boost::shared_ptr<const ROMol>> &products,
                                              bool silent);

}  // namespace Vorlan::detail
