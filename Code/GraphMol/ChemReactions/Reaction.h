//! ChemicalReaction: reactant, agent and product templates (query molecules) and the
//! rules that turn a match of the reactant templates into product molecules.
//!
//! Running a template: a mapped product atom starts as a copy of its matched reactant
//! atom; an element written in the template (not '*') replaces the element, a written
//! charge, isotope or H count replaces those (an H count also switches implicit H off);
//! other primitives have no effect. A bond between two mapped product atoms takes the
//! template's order when the template writes a plain order and keeps the reactant's
//! otherwise. Reactant-template bonds between mapped atoms that the product lacks, mapped
//! atoms the products lack and unmapped reactant-template atoms are removed; unmapped
//! product atoms are created; atoms outside the match stay with their bonds. Changed
//! atoms have their property cache cleared; nothing is sanitized. Tetrahedral tags of
//! mapped atoms are kept, with their parity fixed when the neighbour order changes.
//!
//! Running never changes the reaction: once initialized, one reaction may run on many
//! threads at once.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/RWMol.h"
#include "TzGeneral/Dict.h"

namespace Vorlan {

//! A reaction that cannot run as asked (not initialized, wrong number of reactants).
class ChemicalReactionException : public std::runtime_error {
 public:
  explicit ChemicalReactionException(const std::string &msg) : std::runtime_error(msg) {}
};

namespace detail {
struct ReactionPlan;
}

//! A reaction's templates: fixed once added, so that copies can share them.
using ReactionTemplates = std::vector<boost::shared_ptr<const ROMol>>;

class ChemicalReaction : public TzProps {
 public:
  ChemicalReaction();
  //! A reaction of its own (properties copied) that shares the source's templates, which
  //! never change once added, and, when the source was initialized, its prepared plan; so
  //! copying costs little however many templates there are.
  ChemicalReaction(const ChemicalReaction &other);
  ChemicalReaction &operator=(const ChemicalReaction &other);
  ChemicalReaction(ChemicalReaction &&) noexcept;
  ChemicalReaction &operator=(ChemicalReaction &&) noexcept;
  ~ChemicalReaction();

  //! Adding a template makes the reaction uninitialized again; the template must not be
  //! changed afterwards. Returns the new count.
  unsigned int addReactantTemplate(ROMOL_SPTR mol);
  unsigned int addProductTemplate(ROMOL_SPTR mol);
  unsigned int addAgentTemplate(ROMOL_SPTR mol);

  const ReactionTemplates &getReactants() const { return templates().reactants; }
  const ReactionTemplates &getProducts() const { return templates().products; }
  const ReactionTemplates &getAgents() const { return templates().agents; }
  unsigned int getNumReactantTemplates() const { return static_cast<unsigned int>(getReactants().size()); }
  unsigned int getNumProductTemplates() const { return static_cast<unsigned int>(getProducts().size()); }
  unsigned int getNumAgentTemplates() const { return static_cast<unsigned int>(getAgents().size()); }

  //! Checks the templates and prepares the run. Problems that make the reaction unusable
  //! (no reactant template, an atom map used twice on one side) throw
  //! ChemicalReactionException; doubtful ones (a mapped product atom with no reactant
  //! partner) are logged on tzWarningLog unless `silent`.
  void initReactantMatchers(bool silent = false);
  bool isInitialized() const { return dp_plan != nullptr; }

  //! One product set per combination of matches of the reactant templates (in match
  //! order, the first template's matches outermost), at most maxProducts sets (0: no
  //! limit). Each set holds one new unsanitized molecule per product template: template
  //! atoms first, in template order, then the carried-over atoms in reactant order. An
  //! atom outside the match goes with the product whose atoms it is bonded to (through
  //! other atoms outside the match); atoms no product reaches that way (other fragments,
  //! atoms behind a removed template atom) go to the first product holding atoms of
  //! their reactant, so both run forms keep the same atoms. Matches are all matches
  //! (not one per atom set), so symmetric templates give repeated product sets.
  //! @throws ChemicalReactionException when not initialized or the reactant count differs
  //! from the template count.
  std::vector<std::vector<ROMOL_SPTR>> runReactants(const std::vector<ROMOL_SPTR> &reactants,
                                                    unsigned int maxProducts = 1000) const;

  //! Applies the first match of a one-reactant, one-product reaction to `mol` itself. Atoms
  //! that stay keep their indices (removed ones close up the numbering), created atoms are
  //! appended. With removeUnmatchedAtoms, atoms outside the match are removed too.
  //! @throws ChemicalReactionException when not initialized or not one reactant and one
  //! product template.
  //! @returns false (and leaves `mol` alone) when the template does not match.
  bool runReactant(RWMol &mol, bool removeUnmatchedAtoms = true) const;

 private:
  //! The three template lists, shared by copies: adding a template replaces them with a
  //! new set, never changes a shared one.
  struct Templates {
    ReactionTemplates reactants, products, agents;
  };
  const Templates &templates() const;
  unsigned int addTemplate(ReactionTemplates Templates::*side, ROMOL_SPTR mol);

  std::shared_ptr<const Templates> dp_templates;
  std::shared_ptr<const detail::ReactionPlan> dp_plan;
};

}  // namespace Vorlan
