//! Atom: one vertex of a molecule graph.
//! Derived values (valences, implicit H) come from the property cache, which
//! updatePropertyCache() fills; reading them before that is an invariant failure.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GraphMol/PeriodicTable.h"
#include "TzGeneral/BlockCache.h"
#include "TzGeneral/Dict.h"
#include "TzGeneral/Invariant.h"

namespace Vorlan {

class ROMol;
namespace detail {
struct ElementDelete;
}  // namespace detail

class Atom : public TzProps {
 public:
  //! Tetrahedral tags refer to the atom's adjacency order (ROMol::atomAdjacency): looking
  //! from the first neighbour, the others in adjacency order turn counterclockwise for CCW
  //! ("@") and clockwise for CW ("@@"). A hydrogen that is not a graph atom (implicit or
  //! counted in brackets), or the lone pair of a three-connected centre, counts as the
  //! last neighbour. Anything that reorders an atom's bonds or turns an H atom into a
  //! counted H (or back) must fix the tag's parity.
  enum ChiralType : std::uint8_t {
    CHI_UNSPECIFIED = 0,
    CHI_TETRAHEDRAL_CW = 1,   //!< "@@": clockwise looking from the first neighbour
    CHI_TETRAHEDRAL_CCW = 2,  //!< "@"
    CHI_OTHER = 3,
    CHI_TETRAHEDRAL = 4,  //!< "@TH" forms, kept as parsed
    CHI_ALLENE = 5,
    CHI_SQUAREPLANAR = 6,
    CHI_TRIGONALBIPYRAMIDAL = 7,
    CHI_OCTAHEDRAL = 8,
  };
  enum HybridizationType : std::uint8_t {
    UNSPECIFIED = 0, S = 1, SP = 2, SP2 = 3, SP3 = 4, SP3D = 5, SP3D2 = 6, OTHER = 7,
  };

  Atom() = default;
  explicit Atom(unsigned int atomicNum) : d_atomicNum(static_cast<std::uint8_t>(atomicNum)) {}
  //! Throws ValueErrorException for an unknown symbol.
  explicit Atom(const std::string &symbol);
  //! A copy belongs to no molecule until it is added to one. Inline: molecule copies make
  //! them by the thousand.
  Atom(const Atom &other) : TzProps(other) { copyValues(other); }
  Atom &operator=(const Atom &other) {
    if (this != &other) {
      d_props = other.d_props;
      copyValues(other);
      noteEdit();
    }
    return *this;
  }
  virtual ~Atom() = default;
  // Molecules make and drop atoms by the million: freed blocks are reused per thread.
  static void *operator new(std::size_t size) { return BlockCache<sizeof(Atom)>::allocate(size); }
  static void operator delete(void *p, std::size_t size) noexcept {
    BlockCache<sizeof(Atom)>::release(p, size);
  }
  //! A copy of the same dynamic type, not owned by any molecule.
  virtual std::unique_ptr<Atom> copy() const { return std::make_unique<Atom>(*this); }

  unsigned int getAtomicNum() const { return d_atomicNum; }
  void setAtomicNum(unsigned int z) {
    d_atomicNum = static_cast<std::uint8_t>(z);
    noteEdit();
  }
  const std::string &getSymbol() const {
    return PeriodicTable::getTable()->getElementSymbol(d_atomicNum);
  }
  int getFormalCharge() const { return d_formalCharge; }
  void setFormalCharge(int c) {
    d_formalCharge = static_cast<std::int8_t>(c);
    noteEdit();
  }
  unsigned int getIsotope() const { return d_isotope; }
  void setIsotope(unsigned int iso) {
    d_isotope = static_cast<std::uint16_t>(iso);
    noteEdit();
  }
  unsigned int getNumExplicitHs() const { return d_numExplicitHs; }
  void setNumExplicitHs(unsigned int n) { d_numExplicitHs = static_cast<std::uint8_t>(n); }
  bool getNoImplicit() const { return d_noImplicit; }
  void setNoImplicit(bool v) { d_noImplicit = v; }
  bool getIsAromatic() const { return d_isAromatic; }
  void setIsAromatic(bool v) {
    d_isAromatic = v;
    noteEdit();
  }
  ChiralType getChiralTag() const { return d_chiralTag; }
  void setChiralTag(ChiralType t) { d_chiralTag = t; }
  //! Swaps CW and CCW; true when the tag was tetrahedral.
  bool invertChirality();
  HybridizationType getHybridization() const { return d_hybrid; }
  void setHybridization(HybridizationType h) { d_hybrid = h; }
  unsigned int getNumRadicalElectrons() const { return d_numRadicalElectrons; }
  void setNumRadicalElectrons(unsigned int n) { d_numRadicalElectrons = static_cast<std::uint8_t>(n); }
  //! 0 = no atom map.
  int getAtomMapNum() const { return d_atomMap; }
  void setAtomMapNum(int n) { d_atomMap = n; }

  unsigned int getIdx() const { return d_index; }
  bool hasOwningMol() const { return dp_mol != nullptr; }
  //! Precondition: the atom belongs to a molecule.
  ROMol &getOwningMol() const;

  //! Number of graph neighbours (H atoms in the graph included).
  unsigned int getDegree() const;
  //! Degree plus the H counted on the atom (explicit + implicit).
  unsigned int getTotalDegree() const;
  //! Explicit + implicit H on the atom; with includeNeighbors, also H graph neighbours.
  unsigned int getTotalNumHs(bool includeNeighbors = false) const {
    unsigned int n = getNumExplicitHs() + getNumImplicitHs();
    return includeNeighbors ? n + numHNeighbors() : n;
  }
  unsigned int getNumImplicitHs() const {
    PRECONDITION(d_implicitValence > -1,
                 "getNumImplicitHs() called without preceding call to calcImplicitValence()");
    return static_cast<unsigned int>(d_implicitValence);
  }
  int getExplicitValence() const {
    PRECONDITION(d_explicitValence > -1,
                 "getExplicitValence() called without preceding call to calcExplicitValence()");
    return d_explicitValence;
  }
  int getImplicitValence() const {
    PRECONDITION(d_implicitValence > -1,
                 "getImplicitValence() called without preceding call to calcImplicitValence()");
    return d_implicitValence;
  }
  int getTotalValence() const { return getExplicitValence() + getImplicitValence(); }

  //! Bond orders (aromatic 1.5, rounded as the aromatic rule says) plus explicit H;
  //! strict: throws AtomValenceException above every allowed valence.
  int calcExplicitValence(bool strict = true);
  //! Implicit H count from the valence model (0 with noImplicit or no fixed valence).
  int calcImplicitValence(bool strict = true);
  void updatePropertyCache(bool strict = true);
  //! What calcExplicitValence / calcImplicitValence would store, computed without storing
  //! and without the strict check: for readers of const molecules whose cache may be stale.
  int computeExplicitValence() const;
  int computeImplicitValence(int explicitValence) const;
  bool needsUpdatePropertyCache() const { return d_explicitValence < 0 || d_implicitValence < 0; }
  void clearPropertyCache() { d_explicitValence = d_implicitValence = -1; }
  //! The cached valences as stored (-1 = not computed yet), for code that saves and restores
  //! atoms verbatim (the pickler); everyone else reads getExplicitValence() and friends.
  int getCachedExplicitValence() const { return d_explicitValence; }
  int getCachedImplicitValence() const { return d_implicitValence; }
  void setCachedValences(int explicitValence, int implicitValence) {
    d_explicitValence = explicitValence;
    d_implicitValence = implicitValence;
  }

  virtual bool hasQuery() const { return false; }
  //! True when this atom, used as a pattern, accepts `what`. A plain atom compares the
  //! element (a dummy accepts every element) and, when it sets them, charge, isotope and
  //! radical count.
  virtual bool Match(const Atom *what) const;

 protected:
  // An atom of a molecule raises its edit count (ROMol::editStamp) when a field that
  // searches read changes.
  void noteEdit() {
    if (dp_mol) noteOwnerEdit();
  }
  void noteOwnerEdit();

 private:
  friend class ROMol;
  friend class RWMol;
  friend struct detail::ElementDelete;
  void setOwningMol(ROMol *mol) { dp_mol = mol; }
  void setIdx(unsigned int i) { d_index = i; }
  // A copy built in `owner`'s element block at index `idx`: owned and numbered as it is made.
  Atom(const Atom &other, ROMol *owner, unsigned int idx)
      : TzProps(other), dp_mol(owner), d_index(idx), d_inBlock(true) {
    copyValues(other);
  }
  // Takes the values and properties of `other` in place, keeping its owner and index, with
  // no edit noted: the molecule copying into its own atoms notes one edit for all.
  void assignInPlace(const Atom &other) {
    d_props = other.d_props;
    copyValues(other);
  }
  // Everything but the properties, the owner, the index and the storage flag.
  void copyValues(const Atom &other) {
    d_atomMap = other.d_atomMap;
    d_explicitValence = other.d_explicitValence;
    d_implicitValence = other.d_implicitValence;
    d_isotope = other.d_isotope;
    d_atomicNum = other.d_atomicNum;
    d_formalCharge = other.d_formalCharge;
    d_numExplicitHs = other.d_numExplicitHs;
    d_numRadicalElectrons = other.d_numRadicalElectrons;
    d_chiralTag = other.d_chiralTag;
    d_hybrid = other.d_hybrid;
    d_noImplicit = other.d_noImplicit;
    d_isAromatic = other.d_isAromatic;
  }
  //! H atoms among the graph neighbours.
  unsigned int numHNeighbors() const;
  // updatePropertyCache given twice the sum of the atom's bond valence contributions, for
  // the molecule that sums them for all its atoms in one pass over its bonds.
  void updatePropertyCacheFromBonds(unsigned int twiceBonds, bool strict);
  //! Throws AtomValenceException when the valence is above every allowed one.
  void checkValence(int explicitValence, const std::vector<int> &valences) const {
    if (valences.front() >= 0 && explicitValence > valences.back()) throwValence(explicitValence);
  }
  [[noreturn]] void throwValence(int explicitValence) const;
  int implicitFor(int explicitValence, const std::vector<int> &valences) const {
    if (d_noImplicit || d_atomicNum == 0 || valences.front() < 0) return 0;
    int used = explicitValence + static_cast<int>(d_numRadicalElectrons);
    int fill = hydrogensToFill(used, valences);
    return fill > 0 ? fill : 0;
  }

  ROMol *dp_mol = nullptr;
  unsigned int d_index = 0;
  int d_atomMap = 0;
  int d_explicitValence = -1;
  int d_implicitValence = -1;
  std::uint16_t d_isotope = 0;
  std::uint8_t d_atomicNum = 0;
  std::int8_t d_formalCharge = 0;
  std::uint8_t d_numExplicitHs = 0;
  std::uint8_t d_numRadicalElectrons = 0;
  ChiralType d_chiralTag = CHI_UNSPECIFIED;
  HybridizationType d_hybrid = UNSPECIFIED;
  bool d_noImplicit = false;
  bool d_isAromatic = false;
  // Built in its molecule's element block rather than allocated on its own; never copied.
  bool d_inBlock = false;
};

}  // namespace Vorlan
