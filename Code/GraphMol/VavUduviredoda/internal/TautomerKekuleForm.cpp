#include "GraphMol/VavUduviredoda/internal/TautomerKekuleForm.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "GraphMol/MolOps.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda::detail {

void TautomerKekuleForms::reset(const ROMol &first) {
  first.getProp(common_properties::_smilesAtomOutputOrder, d_order);
  std::unique_ptr<ROMol> ordered = MolOps::renumberAtoms(first, d_order);
  d_ordered = std::make_unique<RWMol>(*ordered);
  // Every later form keeps the valences cached where its state matches the one before.
  for (Atom *a : d_ordered->atoms()) a->clearPropertyCache();
  std::vector<unsigned int> position(d_order.size());
  for (unsigned int i = 0; i < d_order.size(); ++i) position[d_order[i]] = i;
  d_bondOf.assign(first.getNumBonds(), 0);
  d_orderedBondOf.assign(first.getNumBonds(), 0);
  for (const Bond *b : first.bonds()) {
    const unsigned int o =
        d_ordered->getBondBetweenAtoms(position[b->getBeginAtomIdx()], position[b->getEndAtomIdx()])->getIdx();
    d_bondOf[o] = b->getIdx();
    d_orderedBondOf[b->getIdx()] = o;
  }
}

ROMOL_SPTR TautomerKekuleForms::of(const ROMol &mol, boost::shared_ptr<RWMol> spare) {
  boost::shared_ptr<RWMol> kek = std::move(spare);
  if (kek) {
    static_cast<ROMol &>(*kek) = mol;
  } else {
    kek = boost::make_shared<RWMol>(mol);
  }
  const auto bonds = kek->bonds();
  if (std::any_of(bonds.begin(), bonds.end(), [](const Bond *b) { return b->getBondType() == Bond::AROMATIC; })) {
    // The ordered copy takes what kekulization reads: charges, H counts, radicals, aromatic
    // flags and bond types. Its valences stay cached where none of those changed since the
    // form before (away from the aromatic systems, whose bonds go back to aromatic, most of
    // the molecule), and are computed again elsewhere.
    for (unsigned int i = 0; i < d_order.size(); ++i) {
      const Atom &from = *mol.getAtomWithIdx(d_order[i]);
      Atom &to = *d_ordered->getAtomWithIdx(i);
      if (to.getFormalCharge() == from.getFormalCharge() && to.getNumExplicitHs() == from.getNumExplicitHs() &&
          to.getNoImplicit() == from.getNoImplicit() &&
          to.getNumRadicalElectrons() == from.getNumRadicalElectrons() &&
          to.getIsAromatic() == from.getIsAromatic())
        continue;
      to.setFormalCharge(from.getFormalCharge());
      to.setNumExplicitHs(from.getNumExplicitHs());
      to.setNoImplicit(from.getNoImplicit());
      to.setNumRadicalElectrons(from.getNumRadicalElectrons());
      to.setIsAromatic(from.getIsAromatic());
      to.clearPropertyCache();
    }
    for (Bond *to : d_ordered->bonds()) {
      const Bond &from = *mol.getBondWithIdx(d_bondOf[to->getIdx()]);
      if (to->getBondType() == from.getBondType() && to->getIsAromatic() == from.getIsAromatic()) continue;
      to->setBondType(from.getBondType());
      to->setIsAromatic(from.getIsAromatic());
      to->getBeginAtom()->clearPropertyCache();
      to->getEndAtom()->clearPropertyCache();
    }
    MolOps::Kekulize(*d_ordered, false, 100);
    for (Bond *b : bonds) {
      if (b->getBondType() != Bond::AROMATIC) continue;
      b->setBondType(d_ordered->getBondWithIdx(d_orderedBondOf[b->getIdx()])->getBondType());
      kek->getAtomWithIdx(b->getBeginAtomIdx())->clearPropertyCache();
      kek->getAtomWithIdx(b->getEndAtomIdx())->clearPropertyCache();
    }
  }
  // Clears the flags of bonds outside rings and fills the property caches.
  MolOps::Kekulize(*kek, false, 100);
  // Of the computed properties only the stereo mark says something about the Kekulé form:
  // the others (the writer's output order of the aromatic form) would be copied into every
  // product made from it only for sanitization to drop them.
  const bool stereoDone = kek->hasProp(common_properties::_StereochemDone);
  kek->getDict().clearComputed();
  if (stereoDone) kek->setProp(common_properties::_StereochemDone, 1, true);
  return kek;
}

}  // namespace Vorlan::VavUduviredoda::detail
