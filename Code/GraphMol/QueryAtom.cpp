/*
 * Keeps an atom's query tree together with what is derived from it: the matcher's summary and the
 * flat program that matching runs. Constructors and setters store an immutable shared tree and
 * then call summarize(), while expandQuery() builds a new tree and goes through setQuery().
 * Match() reads just the program, so tree and program must change together.
 */
#include "GraphMol/QueryAtom.h"

#include "TzGeneral/Invariant.h"

namespace Vorlan {

using Queries::AtomNode;
using Queries::AtomPrim;

QueryAtom::QueryAtom() : dp_query(std::make_shared<const AtomNode>(AtomNode::leaf(AtomPrim::True))) { summarize(); }

QueryAtom::QueryAtom(unsigned int atomicNum)
    : Atom(atomicNum),
      dp_query(std::make_shared<const AtomNode>(
          AtomNode::leaf(AtomPrim::AtomicNum, static_cast<int>(atomicNum), static_cast<int>(atomicNum)))) {
  summarize();
}

QueryAtom::QueryAtom(const Atom &atom) : Atom(atom) {
  AtomNode q = atom.getAtomicNum() == 0
                   ? AtomNode::leaf(AtomPrim::True)
                   : AtomNode::leaf(AtomPrim::Element, static_cast<int>(atom.getAtomicNum()),
                                    atom.getIsAromatic() ? 1 : 0);
  // Each further And is flattened into the existing And node. An aromatic nitrogen with charge 1
  // and isotope 15 thus ends as one And of Element(7, 1), Charge(1..1) and Isotope(15..15), not as
  // nested pairs.
  if (atom.getFormalCharge() != 0) {
    q = AtomNode::combine(Queries::Logic::And, std::move(q),
                          AtomNode::leaf(AtomPrim::Charge, atom.getFormalCharge(), atom.getFormalCharge()));
  }
  if (atom.getIsotope() != 0) {
    int iso = static_cast<int>(atom.getIsotope());
    q = AtomNode::combine(Queries::Logic::And, std::move(q), AtomNode::leaf(AtomPrim::Isotope, iso, iso));
  }
  dp_query = std::make_shared<const AtomNode>(std::move(q));
  summarize();
}

void QueryAtom::setQuery(AtomNode node) {
  dp_query = std::make_shared<const AtomNode>(std::move(node));
  summarize();
  noteEdit();
}

void QueryAtom::setQuery(std::shared_ptr<const AtomNode> node) {
  PRECONDITION(node, "null query");
  // Letting go of the old tree may leave d_program with dangling leaf pointers until summarize()
  // rebuilds it.
  dp_query = std::move(node);
  summarize();
  noteEdit();
}

void QueryAtom::summarize() {
  const AtomNode &q = *dp_query;
  d_summary = Summary();
  int z = 0;
  if (Queries::fixedAtomicNum(q, z)) d_summary.atomicNum = z;
  d_summary.elementsLimited = Queries::allowedAtomicNums(q, d_summary.elements);
  Queries::acceptedCodes(q, d_summary.codes, d_summary.certainCodes);
  d_summary.codesLimited = !d_summary.codes.full();
  d_summary.needsRings = Queries::needsRingInfo(q);
  d_summary.recursive = Queries::hasRecursion(q);
  d_program = Queries::AtomProgram(q);
}

void QueryAtom::expandQuery(AtomNode node, Queries::Logic how) {
  setQuery(AtomNode::combine(how, *dp_query, std::move(node)));
}

bool QueryAtom::Match(const Atom *what) const { return d_program.run(*what, nullptr); }

bool QueryAtom::Match(const Atom *what, Queries::RecursionCache *cache) const { return d_program.run(*what, cache); }

bool QueryAtom::QueryMatch(const QueryAtom *what) const {
  if (dp_query->logic == Queries::Logic::Leaf && dp_query->prim == AtomPrim::True && !dp_query->negated) {
    return true;
  }
  // An Or of elements may reject the single element held in the plain fields of `what`, so equal
  // trees are settled before those fields are tested.
  if (Queries::sameTree(*dp_query, *what->dp_query)) return true;
  return d_program.run(*what, nullptr);
}

}  // namespace Vorlan
