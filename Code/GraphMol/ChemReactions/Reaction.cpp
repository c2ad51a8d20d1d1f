/*
 * Compiles reactant and product templates into a ReactionPlan: what each product atom writes,
 * which reactant atom it comes from, how each product bond gets its order and which reactant bonds
 * go. Templates are added first, then initReactantMatchers() builds the plan; adding a reactant or
 * product template drops it again. Templates and plan sit behind shared pointers to const data, so
 * copies of a reaction share them and an edit swaps in a new set.
 */
#include "GraphMol/ChemReactions/Reaction.h"

#include <map>

#include "GraphMol/ChemReactions/internal/plan.h"
#include "GraphMol/QueryAtom.h"
#include "GraphMol/QueryBond.h"
#include "TzGeneral/TzLog.h"

namespace Vorlan {

namespace detail {
namespace {

// Collects the fields a product template atom imposes; a field left unset is one the template does
// not write. A plain atom writes its charge and aromaticity even when they are 0 or false, but
// atomic number 0 and isotope 0 count as not written.
AtomWrites writesOf(const Atom &a) {
  AtomWrites w;
  if (!a.hasQuery()) {
    if (a.getAtomicNum()) w.atomicNum = static_cast<int>(a.getAtomicNum());
    w.aromatic = a.getIsAromatic();
    w.charge = a.getFormalCharge();
    if (a.getIsotope()) w.isotope = static_cast<int>(a.getIsotope());
    if (a.getNumExplicitHs() || a.getNoImplicit()) w.hCount = static_cast<int>(a.getNumExplicitHs());
    return w;
  }
  const Queries::AtomNode &q = static_cast<const QueryAtom &>(a).getQuery();
  int v = 0;
  // Stays -1 when the query does not settle aromaticity, so that w.aromatic is then left unset.
  int aromatic = -1;
  if (Queries::fixedAtomicNum(q, v, &aromatic) && v > 0) {
    w.atomicNum = v;
    if (aromatic >= 0) w.aromatic = aromatic == 1;
  }
  if (Queries::fixedValue(q, Queries::AtomPrim::Charge, v)) w.charge = v;
  if (Queries::fixedValue(q, Queries::AtomPrim::Isotope, v)) w.isotope = v;
  if (Queries::fixedValue(q, Queries::AtomPrim::TotalHs, v)) w.hCount = v;
  return w;
}

ProductBond bondOf(const Bond &b) {
  ProductBond pb{b.getBeginAtomIdx(), b.getEndAtomIdx(), OrderRule::Set, b.getBondType()};
  if (!b.hasQuery()) return pb;
  const Queries::BondNode &q = static_cast<const QueryBond &>(b).getQuery();
  int type = 0;
  // A bond that asks for single or aromatic names no one order, so it gets its own rule. The
  // negated form must not land here; it falls through to the tests below.
  if (q.logic == Queries::Logic::Leaf && q.prim == Queries::BondPrim::SingleOrAromatic && !q.negated) {
    pb.rule = OrderRule::SingleUnlessAromatic;
    pb.type = Bond::SINGLE;
  } else if (Queries::fixedBondOrder(q, type)) {
    pb.type = static_cast<Bond::BondType>(type);
  } else {
    pb.rule = OrderRule::Keep;
    pb.type = Bond::SINGLE;
  }
  return pb;
}

}  // namespace

// Throws on templates that cannot run. Reactants are scanned first because product atoms look up
// their partners in reactantMaps.
std::unique_ptr<const ReactionPlan> buildPlan(const ReactionTemplates &reactants,
                                              const ReactionTemplates &products, bool silent) {
  if (reactants.empty()) throw ChemicalReactionException("reaction has no reactant template");
  auto plan = std::make_unique<ReactionPlan>();
  // map number -> (reactant template, atom)
  std::map<int, std::pair<unsigned int, unsigned int>> reactantMaps;
  for (unsigned int r = 0; r < reactants.size(); ++r) {
    PRECONDITION(reactants[r], "null reactant template");
    for (const Atom *a : reactants[r]->atoms()) {
      int map = a->getAtomMapNum();
      // Map number 0 means unmapped; such atoms may repeat freely and never enter the table.
      if (!map) continue;
      if (!reactantMaps.emplace(map, std::make_pair(r, a->getIdx())).second) {
        throw ChemicalReactionException("atom map " + std::to_string(map) +
                                        " is used twice in the reactant templates");
      }
    }
    ReactantPlan rp;
    rp.images.resize(reactants[r]->getNumAtoms());
    rp.bondRemoved.assign(reactants[r]->getNumBonds(), 0);
    plan->reactants.push_back(std::move(rp));
  }
  for (unsigned int p = 0; p < products.size(); ++p) {
    PRECONDITION(products[p], "null product template");
    ProductPlan pp;
    // Made anew for each product: a map number may appear in several products, but only once
    // within one.
    std::map<int, unsigned int> seen;
    for (const Atom *a : products[p]->atoms()) {
      ProductAtom pa;
      pa.writes = writesOf(*a);
      int map = a->getAtomMapNum();
      if (map) {
        if (!seen.emplace(map, a->getIdx()).second) {
          throw ChemicalReactionException("atom map " + std::to_string(map) + " is used twice in product template " +
                                          std::to_string(p));
        }
        auto it = reactantMaps.find(map);
        if (it == reactantMaps.end()) {
          if (!silent) {
            TZ_LOG(tzWarningLog) << "product atom-mapping number " << map
                                 << " not found in reactants; the atom is created\n";
          }
        } else {
          pa.reactant = static_cast<int>(it->second.first);
          pa.reactantAtom = static_cast<int>(it->second.second);
          // The reverse link: images lists the (product, atom) pairs a reactant atom turns into.
          // It stays empty for an atom that is unmapped or absent from the products.
          plan->reactants[it->second.first].images[it->second.second].emplace_back(p, a->getIdx());
        }
      }
      pp.atoms.push_back(pa);
    }
    for (const Bond *b : products[p]->bonds()) pp.bonds.push_back(bondOf(*b));
    plan->products.push_back(std::move(pp));
  }
  // A reactant-template bond whose two atoms land in one product without a bond there.
  for (unsigned int r = 0; r < reactants.size(); ++r) {
    ReactantPlan &rp = plan->reactants[r];
    for (const Bond *b : reactants[r]->bonds()) {
      const auto &ia = rp.images[b->getBeginAtomIdx()];
      const auto &ib = rp.images[b->getEndAtomIdx()];
      // A bond with an end that has no image keeps its 0 here; the flag covers only bonds whose
      // two atoms both survive.
      if (ia.empty() || ib.empty()) continue;
      bool kept = false;
      for (const auto &[pa, xa] : ia) {
        for (const auto &[pb, xb] : ib) {
          // Indices are comparable only within one product, hence pa == pb. For [C:1][O:2] giving
          // separate products [C:1] and [O:2], the images are (0,0) and (1,0), no pair matches,
          // and the bond is flagged as removed.
          if (pa == pb && products[pa]->getBondBetweenAtoms(xa, xb)) kept = true;
        }
      }
      rp.bondRemoved[b->getIdx()] = kept ? 0 : 1;
    }
  }
  return plan;
}

}  // namespace detail

ChemicalReaction::ChemicalReaction() = default;

ChemicalReaction::ChemicalReaction(const ChemicalReaction &other) : TzProps(other) { *this = other; }

ChemicalReaction &ChemicalReaction::operator=(const ChemicalReaction &other) {
  if (this == &other) return *this;
  d_props = other.d_props;
  dp_templates = other.dp_templates;
  dp_plan = other.dp_plan;
  return *this;
}

ChemicalReaction::ChemicalReaction(ChemicalReaction &&) noexcept = default;
ChemicalReaction &ChemicalReaction::operator=(ChemicalReaction &&) noexcept = default;
ChemicalReaction::~ChemicalReaction() = default;

const ChemicalReaction::Templates &ChemicalReaction::templates() const {
  // Stands in while dp_templates is null, as in a new reaction, so the getters can return
  // references without allocating.
  static const Templates none;
  return dp_templates ? *dp_templates : none;
}

unsigned int ChemicalReaction::addTemplate(ReactionTemplates Templates::*side, ROMOL_SPTR mol) {
  // Copies the lists of pointers, not the molecules, and publishes the new set only once it is
  // complete. Other reactions holding the old set do not see the addition.
  auto edited = std::make_shared<Templates>(templates());
  (*edited.*side).push_back(std::move(mol));
  const auto count = static_cast<unsigned int>((*edited.*side).size());
  dp_templates = std::move(edited);
  return count;
}

unsigned int ChemicalReaction::addReactantTemplate(ROMOL_SPTR mol) {
  PRECONDITION(mol, "null reactant template");
  dp_plan.reset();
  return addTemplate(&Templates::reactants, std::move(mol));
}

unsigned int ChemicalReaction::addProductTemplate(ROMOL_SPTR mol) {
  PRECONDITION(mol, "null product template");
  dp_plan.reset();
  return addTemplate(&Templates::products, std::move(mol));
}

unsigned int ChemicalReaction::addAgentTemplate(ROMOL_SPTR mol) {
  PRECONDITION(mol, "null agent template");
  // The plan is kept, since buildPlan reads only reactants and products.
  return addTemplate(&Templates::agents, std::move(mol));
}

void ChemicalReaction::initReactantMatchers(bool silent) {
  // If buildPlan throws, the assignment does not happen and dp_plan keeps its earlier value.
  dp_plan = detail::buildPlan(getReactants(), getProducts(), silent);
}

}  // namespace Vorlan
