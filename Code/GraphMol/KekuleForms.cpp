/*
 * Kekulizes one copy of the molecule, then makes a further copy for each placement of double bonds
 * that KekuleSystem reports, with maxForms passed to it as the limit.
 */
#include "GraphMol/MolOps.h"
#include "GraphMol/internal/KekuleSystem.h"

namespace Vorlan::MolOps {

std::vector<std::unique_ptr<RWMol>> kekuleForms(const ROMol &mol, unsigned int maxForms) {
  std::vector<std::unique_ptr<RWMol>> forms;
  if (!maxForms) return forms;
  auto base = std::make_unique<RWMol>(mol);
  // Marking is on, so the forms copied from base carry no aromatic flags.
  Kekulize(*base, true);
  detail::KekuleSystem system;
  system.build(*base);
  std::vector<unsigned int> bonds;
  system.bonds(bonds);
  system.forEachPlacement(maxForms, [&](const std::vector<char> &isDouble) {
    auto form = std::make_unique<RWMol>(*base);
    for (unsigned int b : bonds) form->getBondWithIdx(b)->setBondType(isDouble[b] ? Bond::DOUBLE : Bond::SINGLE);
    forms.push_back(std::move(form));
  });
  return forms;
}

}  // namespace Vorlan::MolOps
