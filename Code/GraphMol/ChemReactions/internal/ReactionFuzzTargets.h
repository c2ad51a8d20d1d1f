//! What the reaction and pickle fuzzers do with one input, shared with the test that
//! replays their saved inputs.
//!
//! Reaction SMARTS: a reaction that reads must write SMARTS that reads back to the same
//! text and survive a pickle round trip unchanged; run on a fixed set of molecules, it
//! stays within the product cap, and every product either sanitizes or is refused.
//!
//! Pickles: the first byte chooses a molecule or a reaction pickle and whether the
//! checksum is rewritten to fit the rest (so that damage reaches the parser instead of
//! stopping at the checksum); what reads must pickle back to the same bytes.
#pragma once
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "GraphMol/ChemReactions/Reaction.h"
#include "GraphMol/ChemReactions/ReactionParser.h"
#include "GraphMol/ChemReactions/ReactionPickler.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/MolPickler.h"
#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/internal/Crc32.h"
#include "TestSupport/FuzzCheck.h"

namespace Vorlan::FuzzTargets {

// Small molecules with the groups the standardizer's rules touch: charges, metals, rings,
// tautomeric sites, stereo, several fragments.
inline const std::vector<ROMOL_SPTR> &reactionTestMolecules() {
  static const std::vector<ROMOL_SPTR> mols = [] {
    std::vector<ROMOL_SPTR> v;
    for (const char *s : {"CC(=O)Oc1ccccc1C(=O)[O-].[Na+]", "C[N+](=O)[O-]", "O=c1cc[nH]cc1",
                          "C[C@H](N)C(=O)O", "F/C=C/Cl", "[Cu]Cl.c1ccncc1", "CS(C)=O", "[2H]OC#N",
                          "C1CC2CCC1CC2"}) {
      v.emplace_back(SmilesToMol(s).release());
    }
    return v;
  }();
  return mols;
}

inline void runReactionSmarts(std::string_view bytes) {
  std::unique_ptr<ChemicalReaction> rxn;
  try {
    rxn = RxnSmartsToChemicalReaction(std::string(bytes));
    if (rxn) rxn->initReactantMatchers(true);
  } catch (const ChemicalReactionException &) {
    return;
  }
  if (!rxn) return;
  const std::string once = ChemicalReactionToRxnSmarts(*rxn);
  auto again = RxnSmartsToChemicalReaction(once);
  check(again && ChemicalReactionToRxnSmarts(*again) == once,
        "written reaction SMARTS does not read back the same: " + once);
  std::string pickle;
  ReactionPickler::pickleReaction(*rxn, pickle);
  ChemicalReaction copy;
  ReactionPickler::reactionFromPickle(pickle, copy);
  check(ChemicalReactionToRxnSmarts(copy) == once, "a pickled reaction reads back different: " + once);

  if (rxn->getNumReactantTemplates() != 1) return;
  constexpr unsigned int kCap = 50;
  for (const ROMOL_SPTR &mol : reactionTestMolecules()) {
    const auto sets = rxn->runReactants({mol}, kCap);
    check(sets.size() <= kCap, "more product sets than the cap");
    for (const auto &set : sets) {
      for (const ROMOL_SPTR &product : set) {
        RWMol m(*product);
        try {
          MolOps::sanitizeMol(m);
        } catch (const MolSanitizeException &) {
          continue;
        }
        MolToSmiles(m);
      }
    }
    if (rxn->getNumProductTemplates() == 1) {
      RWMol inPlace(*mol);
      rxn->runReactant(inPlace, false);
    }
  }
}

inline void readPickleBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  const auto mode = static_cast<unsigned char>(bytes[0]);
  std::string pickle(bytes.substr(1));
  if ((mode & 2) && pickle.size() >= 4) {
    const std::uint32_t crc = detail::crc32(pickle.data(), pickle.size() - 4);
    std::memcpy(pickle.data() + pickle.size() - 4, &crc, 4);
  }
  std::string out;
  if (mode & 1) {
    ChemicalReaction rxn;
    try {
      ReactionPickler::reactionFromPickle(pickle, rxn);
    } catch (const ReactionPicklerException &) {
      return;
    }
    ReactionPickler::pickleReaction(rxn, out);
    ChemicalReaction copy;
    ReactionPickler::reactionFromPickle(out, copy);
    std::string twice;
    ReactionPickler::pickleReaction(copy, twice);
    check(twice == out, "a reaction read from a pickle does not pickle back the same");
  } else {
    RWMol mol;
    std::istringstream in(pickle);
    try {
      MolPickler::molFromPickle(in, mol);
    } catch (const MolPicklerException &) {
      return;
    }
    MolPickler::pickleMol(mol, out);
    RWMol copy;
    MolPickler::molFromPickle(out, copy);
    std::string twice;
    MolPickler::pickleMol(copy, twice);
    check(twice == out, "a molecule read from a pickle does not pickle back the same");
    std::vector<int> frags;
    MolOps::getMolFrags(mol, frags);
  }
}

}  // namespace Vorlan::FuzzTargets
