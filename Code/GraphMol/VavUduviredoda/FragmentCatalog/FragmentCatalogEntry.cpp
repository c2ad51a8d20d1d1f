/*
 * Saves and restores a catalog entry as a molecule pickle followed by its tail fields, which must
 * be read back in the order they were written.
 */
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogEntry.h"

#include "GraphMol/MolPickler.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan::VavUduviredoda {

FragmentCatalogEntry::~FragmentCatalogEntry() = default;

unsigned int FragmentCatalogEntry::getOrder() const {
  return dp_mol ? dp_mol->getNumBonds(true) : 0;
}

void FragmentCatalogEntry::toStream(std::ostream &ss) const {
  PRECONDITION(dp_mol, "fragment entry without a molecule");
  MolPickler::pickleMol(*dp_mol, ss);
  writeTail(ss);
}

void FragmentCatalogEntry::initFromStream(std::istream &ss) {
  auto mol = std::make_unique<ROMol>();
  MolPickler::molFromPickle(ss, *mol, 0xFFFF);
  Tail tail = readTail(ss);
  // Both reads have finished by now, so a throw from either one leaves the old molecule and tail
  // in place.
  dp_mol = std::move(mol);
  setTail(std::move(tail));
}

}  // namespace Vorlan::VavUduviredoda
