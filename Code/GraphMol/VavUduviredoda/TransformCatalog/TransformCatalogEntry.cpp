/*
 * Streams a catalog entry as its reaction followed by the tail fields, and reads it back in that
 * same order.
 */
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogEntry.h"

#include "GraphMol/ChemReactions/ReactionPickler.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan::VavUduviredoda {

TransformCatalogEntry::~TransformCatalogEntry() = default;

void TransformCatalogEntry::toStream(std::ostream &ss) const {
  PRECONDITION(dp_transform, "transform entry without a reaction");
  ReactionPickler::pickleReaction(*dp_transform, ss);
  writeTail(ss);
}

void TransformCatalogEntry::initFromStream(std::istream &ss) {
  auto rxn = std::make_unique<ChemicalReaction>();
  ReactionPickler::reactionFromPickle(ss, *rxn);
  // Both reads finish before any member is assigned, so an exception from either keeps the old
  // state.
  Tail tail = readTail(ss);
  dp_transform = std::move(rxn);
  setTail(std::move(tail));
}

}  // namespace Vorlan::VavUduviredoda
