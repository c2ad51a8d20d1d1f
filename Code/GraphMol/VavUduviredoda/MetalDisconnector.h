//! MetalDisconnector: breaks the covalent bonds that drawings put between a metal and the
//! atoms carrying its counter-charge, then gives the freed atoms the charges their
//! valences call for and the balancing positive charge to the metals.
//!
//! Bonds broken: every bond from a metal of the long list (alkali and alkaline-earth
//! metals, Al, Ga, In, Sn, Tl, Pb, Bi and the transition metals) to N, O or F, and every
//! bond from a metal of the short list (Al and most transition metals; Li, Na, Mg and K
//! too with splitLiNaMgK) to B, aliphatic C (any C with splitAromaticCarbon), Si, P, As,
//! Sb, S, Se, Te or a halogen. Each pattern is searched once per call, at most 1000 bonds
//! each. Logs "Running MetalDisconnector" and each "Removed covalent bond between <metal>
//! and <atom>" on tzInfoLog.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/RWMol.h"

namespace Vorlan::VavUduviredoda {

struct MetalDisconnectorOptions {
  bool splitLiNaMgK = false;         //!< Li, Na, Mg and K join the short metal list
  bool splitAromaticCarbon = false;  //!< bonds to aromatic carbon are broken too
  bool adjustCharges = true;         //!< charges follow the broken bonds
  bool removeHapticDummies = false;  //!< dummy atoms of haptic (molfile) attachments go
};

class MetalDisconnector {
 public:
  explicit MetalDisconnector(const MetalDisconnectorOptions &options = MetalDisconnectorOptions());
  //! Shares the patterns, copies the options.
  MetalDisconnector(const MetalDisconnector &other) = default;
  MetalDisconnector &operator=(const MetalDisconnector &) = delete;
  ~MetalDisconnector() = default;

  //! The metal–N/O/F and metal–non-metal patterns; the disconnector keeps ownership.
  ROMol *getMetalNof() const { return dp_metal_nof.get(); }
  ROMol *getMetalNon() const { return dp_metal_non.get(); }
  //! Replace a pattern by a copy of `mol` (its first atom the metal, its second the
  //! partner). Not while another thread disconnects with this object.
  void setMetalNof(const ROMol &mol);
  void setMetalNon(const ROMol &mol);

  //! A disconnected copy; `mol` is not changed.
  std::unique_ptr<ROMol> disconnect(const ROMol &mol) const;
  //! Disconnects in place. A molecule whose property cache is stale (read without
  //! sanitization) has it updated, non-strictly, before any bond goes.
  //! @throws the toolkit's valence error when an adjusted atom has an impossible valence;
  //! the molecule keeps the changes made so far.
  void disconnect(RWMol &mol) const;
  void disconnectInPlace(RWMol &mol) const { disconnect(mol); }

  //! What the charge adjustment keeps for one non-metal whose metal bonds were removed.
  struct NonMetal {
    int removedBondOrder = 0;       //!< summed order of its removed bonds (dative: 0)
    std::vector<int> metalIndices;  //!< its former metal partners, ascending, no repeats
  };

 private:
  void adjust_charges(RWMol &mol, std::map<int, NonMetal> &nonMetals,
                      std::map<int, int> &metalExcess) const;
  void remove_haptic_dummies(RWMol &mol) const;

  ROMOL_SPTR dp_metal_nof;
  ROMOL_SPTR dp_metal_non;
  ROMOL_SPTR dp_metal_dummy;
  MetalDisconnectorOptions d_options;
};

//! A disconnected copy of `mol`, made by a disconnector with `options`.
std::unique_ptr<ROMol> disconnectOrganometallics(const ROMol &mol,
                                                 MetalDisconnectorOptions options = {});
//! Disconnects `mol` in place with `options`.
void disconnectOrganometallics(RWMol &mol, MetalDisconnectorOptions options = {});

}  // namespace Vorlan::VavUduviredoda
