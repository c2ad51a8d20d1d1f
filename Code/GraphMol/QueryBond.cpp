/*
 * Stores a bond's query as an immutable shared tree, which the setters replace and expandQuery()
 * extends through a copy, and matches by walking that tree directly, with no derived data to
 * rebuild.
 */
#include "GraphMol/QueryBond.h"

#include "TzGeneral/Invariant.h"

namespace Vorlan {

using Queries::BondNode;
using Queries::BondPrim;

QueryBond::QueryBond()
    : Bond(UNSPECIFIED), dp_query(std::make_shared<const BondNode>(BondNode::leaf(BondPrim::SingleOrAromatic))) {}

QueryBond::QueryBond(BondType type)
    : Bond(type),
      dp_query(std::make_shared<const BondNode>(
          BondNode::leaf(BondPrim::Order, static_cast<int>(type), static_cast<int>(type)))) {}

void QueryBond::setQuery(BondNode node) {
  dp_query = std::make_shared<const BondNode>(std::move(node));
  noteEdit();
}

void QueryBond::setQuery(std::shared_ptr<const BondNode> node) {
  PRECONDITION(node, "null query");
  dp_query = std::move(node);
  noteEdit();
}

void QueryBond::expandQuery(BondNode node, Queries::Logic how) {
  setQuery(BondNode::combine(how, *dp_query, std::move(node)));
}

bool QueryBond::Match(const Bond *what) const { return Queries::evaluate(*dp_query, *what); }

bool QueryBond::QueryMatch(const QueryBond *what) const {
  if (dp_query->logic == Queries::Logic::Leaf && dp_query->prim == BondPrim::True && !dp_query->negated) {
    return true;
  }
  // Two unwritten bonds both have plain type UNSPECIFIED, which SingleOrAromatic rejects, so
  // without this test they would not match each other.
  if (Queries::sameTree(*dp_query, *what->dp_query)) return true;
  return Queries::evaluate(*dp_query, *what);
}

}  // namespace Vorlan
