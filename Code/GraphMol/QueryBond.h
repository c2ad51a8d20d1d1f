//! QueryBond: a bond of a query molecule (SMARTS). Its plain bond type is what the text
//! fixes (UNSPECIFIED when it leaves the order open); the query tree decides which
//! molecule bonds it accepts.
#pragma once
#include <memory>

#include "GraphMol/Bond.h"
#include "GraphMol/QueryOps.h"

namespace Vorlan {

class QueryBond : public Bond {
 public:
  //! An unwritten SMARTS bond: single or aromatic.
  QueryBond();
  //! Accepts bonds of exactly this type.
  explicit QueryBond(BondType type);
  QueryBond(const QueryBond &other) = default;
  QueryBond &operator=(const QueryBond &other) = default;
  std::unique_ptr<Bond> copy() const override { return std::make_unique<QueryBond>(*this); }

  bool hasQuery() const override { return true; }
  const Queries::BondNode &getQuery() const { return *dp_query; }
  std::shared_ptr<const Queries::BondNode> getQueryPtr() const { return dp_query; }
  void setQuery(Queries::BondNode node);
  void setQuery(std::shared_ptr<const Queries::BondNode> node);
  void expandQuery(Queries::BondNode node, Queries::Logic how = Queries::Logic::And);

  //! True when the query accepts `what` (a query bond given as `what` is compared
  //! through its plain type).
  bool Match(const Bond *what) const override;
  //! Query-against-query: equal trees match, '~' matches everything, otherwise the query
  //! is tested against the plain type of `what`.
  bool QueryMatch(const QueryBond *what) const;

 private:
  std::shared_ptr<const Queries::BondNode> dp_query;
};

}  // namespace Vorlan
