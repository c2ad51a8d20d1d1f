//! QueryAtom: an atom of a query molecule (SMARTS). Besides the plain atom fields, which
//! the SMARTS reader fills from what the text fixes (element, charge, isotope, H count,
//! atom map), it holds a query tree that decides which molecule atoms it accepts.
#pragma once
#include <bitset>
#include <cstdint>
#include <memory>

#include "GraphMol/Atom.h"
#include "GraphMol/QueryOps.h"

namespace Vorlan {

//! An atom's element, aromatic flag and whether it is charged in one number (Queries::CodeSet).
inline std::uint16_t atomCode(const Atom &a) {
  return static_cast<std::uint16_t>(a.getAtomicNum() | (a.getIsAromatic() ? 256u : 0u) |
                                    (a.getFormalCharge() != 0 ? 512u : 0u));
}

class QueryAtom : public Atom {
 public:
  //! Accepts every atom ('*').
  QueryAtom();
  //! Accepts atoms of this atomic number ('#n').
  explicit QueryAtom(unsigned int atomicNum);
  //! Accepts atoms like this plain one: its element (a dummy accepts every element) with
  //! its aromatic flag, and its charge and isotope when they are set. The plain fields
  //! are copied too.
  explicit QueryAtom(const Atom &atom);
  QueryAtom(const QueryAtom &other) = default;
  QueryAtom &operator=(const QueryAtom &other) = default;
  std::unique_ptr<Atom> copy() const override { return std::make_unique<QueryAtom>(*this); }

  bool hasQuery() const override { return true; }
  const Queries::AtomNode &getQuery() const { return *dp_query; }
  std::shared_ptr<const Queries::AtomNode> getQueryPtr() const { return dp_query; }
  void setQuery(Queries::AtomNode node);
  void setQuery(std::shared_ptr<const Queries::AtomNode> node);
  //! Combines the current query with `node` (And, Or or LowAnd); the current one comes first.
  void expandQuery(Queries::AtomNode node, Queries::Logic how = Queries::Logic::And);

  //! True when the query accepts `what`. A query atom given as `what` is compared
  //! through its plain fields, as a plain atom would be.
  bool Match(const Atom *what) const override;
  //! The matcher's form: recursive leaves go through the call's cache.
  bool Match(const Atom *what, Queries::RecursionCache *cache) const;
  //! Query-against-query: equal trees match, '*' matches everything, otherwise the query
  //! is tested against the plain fields of `what`.
  bool QueryMatch(const QueryAtom *what) const;

  //! Facts about the query that the matcher reads before (or instead of) evaluating it,
  //! worked out whenever the query is set.
  struct Summary {
    int atomicNum = -1;   //!< the atomic number the query requires, -1 when open
    bool needsRings = false;
    bool recursive = false;
    //! The elements the query can accept, when it limits them (allowedAtomicNums).
    bool elementsLimited = false;
    std::bitset<256> elements;
    //! The atom codes (atomCode) of the atoms the query may accept, and of those it accepts
    //! whatever else they are (Queries::acceptedCodes).
    Queries::CodeSet codes, certainCodes;
    bool codesLimited = false;  //!< some codes are not let through
  };
  const Summary &summary() const { return d_summary; }

 private:
  void summarize();

  std::shared_ptr<const Queries::AtomNode> dp_query;
  Summary d_summary;
  // The query flattened; it points into *dp_query, which copies share.
  Queries::AtomProgram d_program;
};

}  // namespace Vorlan
