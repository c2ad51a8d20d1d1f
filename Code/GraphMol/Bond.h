//! Bond: one edge of a molecule graph. Numeric values of the enumerations are fixed.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "GraphMol/Atom.h"
#include "TzGeneral/BlockCache.h"
#include "TzGeneral/Dict.h"

namespace Vorlan {

class ROMol;

class Bond : public TzProps {
 public:
  enum BondType : std::uint8_t {
    UNSPECIFIED = 0, SINGLE = 1, DOUBLE = 2, TRIPLE = 3, QUADRUPLE = 4, QUINTUPLE = 5,
    HEXTUPLE = 6, ONEANDAHALF = 7, TWOANDAHALF = 8, THREEANDAHALF = 9, FOURANDAHALF = 10,
    FIVEANDAHALF = 11, AROMATIC = 12, IONIC = 13, HYDROGEN = 14, THREECENTER = 15,
    DATIVEONE = 16, DATIVE = 17, DATIVEL = 18, DATIVER = 19, OTHER = 20, ZERO = 21,
  };
  //! ENDUPRIGHT ("/") and ENDDOWNRIGHT ("\\") on a single bond are read from its begin atom
  //! to its end atom: "F/C" with F the begin atom means C lies up and to the right of F.
  enum BondDir : std::uint8_t {
    NONE = 0, BEGINWEDGE = 1, BEGINDASH = 2, ENDDOWNRIGHT = 3, ENDUPRIGHT = 4,
    EITHERDOUBLE = 5, UNKNOWN = 6,
  };
  //! On a double bond: Z and CIS put the two stereo atoms on the same side, E and TRANS on
  //! opposite sides (E/Z are set with CIP-preferred stereo atoms, CIS/TRANS with any).
  enum BondStereo : std::uint8_t {
    STEREONONE = 0, STEREOANY = 1, STEREOZ = 2, STEREOE = 3, STEREOCIS = 4, STEREOTRANS = 5,
  };

  Bond() = default;
  explicit Bond(BondType t) : d_type(t) {}
  //! A copy belongs to no molecule until it is added to one; it keeps its end indices.
  //! Inline: molecule copies make them by the thousand.
  Bond(const Bond &other) : TzProps(other), d_stereoAtoms(other.d_stereoAtoms) { copyValues(other); }
  Bond &operator=(const Bond &other) {
    if (this != &other) {
      d_props = other.d_props;
      d_stereoAtoms = other.d_stereoAtoms;
      copyValues(other);
      noteEdit();
    }
    return *this;
  }
  virtual ~Bond() = default;
  // Molecules make and drop bonds by the million: freed blocks are reused per thread.
  static void *operator new(std::size_t size) { return BlockCache<sizeof(Bond)>::allocate(size); }
  static void operator delete(void *p, std::size_t size) noexcept {
    BlockCache<sizeof(Bond)>::release(p, size);
  }
  virtual std::unique_ptr<Bond> copy() const { return std::make_unique<Bond>(*this); }

  BondType getBondType() const { return d_type; }
  void setBondType(BondType t) {
    d_type = t;
    noteEdit();
  }
  //! 1, 2, 3, 1.5 for aromatic, 1 for the dative types, 0 for ionic/hydrogen/zero, and so on.
  double getBondTypeAsDouble() const { return 0.5 * getTwiceBondOrder(); }
  //! Twice getBondTypeAsDouble: every order is a whole or half number, so sums of these are
  //! exact integers (the valence model adds them up for every atom).
  unsigned int getTwiceBondOrder() const {
    return d_type < kTwiceOrder.size() ? kTwiceOrder[d_type] : 0u;
  }
  //! What the bond adds to `atom`'s valence: a dative bond counts only at its end atom.
  double getValenceContrib(const Atom *atom) const { return getValenceContribAt(atom->getIdx()); }
  //! getValenceContrib for the atom with index atomIdx.
  double getValenceContribAt(unsigned int atomIdx) const {
    return 0.5 * getTwiceValenceContribAt(atomIdx);
  }
  //! Twice getValenceContribAt.
  unsigned int getTwiceValenceContribAt(unsigned int atomIdx) const {
    // The donor end of a dative bond keeps its own valence; the acceptor takes one.
    bool dative = d_type >= DATIVEONE && d_type <= DATIVER;
    if (dative && atomIdx != d_end) return 0u;
    return getTwiceBondOrder();
  }
  bool getIsAromatic() const { return d_isAromatic; }
  void setIsAromatic(bool v) { d_isAromatic = v; }
  bool getIsConjugated() const { return d_isConjugated; }
  void setIsConjugated(bool v) { d_isConjugated = v; }
  BondDir getBondDir() const { return d_dir; }
  void setBondDir(BondDir d) { d_dir = d; }
  BondStereo getStereo() const { return d_stereo; }
  void setStereo(BondStereo s) { d_stereo = s; }
  //! For a double bond with stereo: one neighbour of the begin atom, one of the end atom.
  const std::vector<int> &getStereoAtoms() const { return d_stereoAtoms; }
  std::vector<int> &getStereoAtoms() { return d_stereoAtoms; }
  void setStereoAtoms(unsigned int beginNbr, unsigned int endNbr) {
    d_stereoAtoms = {static_cast<int>(beginNbr), static_cast<int>(endNbr)};
  }

  unsigned int getIdx() const { return d_index; }
  unsigned int getBeginAtomIdx() const { return d_begin; }
  unsigned int getEndAtomIdx() const { return d_end; }
  //! The atom at the other end from `idx` (precondition: idx is an end of the bond).
  unsigned int getOtherAtomIdx(unsigned int idx) const;
  void setBeginAtomIdx(unsigned int i) { d_begin = i; }
  void setEndAtomIdx(unsigned int i) { d_end = i; }
  Atom *getBeginAtom() const;
  Atom *getEndAtom() const;
  Atom *getOtherAtom(const Atom *a) const;
  bool hasOwningMol() const { return dp_mol != nullptr; }
  ROMol &getOwningMol() const;

  virtual bool hasQuery() const { return false; }
  //! A plain bond as a pattern accepts a bond of the same type (single and aromatic
  //! accept each other when the molecule bond is aromatic-flagged).
  virtual bool Match(const Bond *what) const;

 protected:
  // A bond of a molecule raises its edit count (ROMol::editStamp) when a field that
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
  Bond(const Bond &other, ROMol *owner, unsigned int idx)
      : TzProps(other), dp_mol(owner), d_stereoAtoms(other.d_stereoAtoms), d_index(idx), d_inBlock(true) {
    copyValues(other);
  }
  // Takes the values, stereo atoms and properties of `other` in place, keeping its owner and
  // index, with no edit noted: the molecule copying into its own bonds notes one edit for all.
  void assignInPlace(const Bond &other) {
    d_props = other.d_props;
    d_stereoAtoms = other.d_stereoAtoms;
    copyValues(other);
  }
  // The plain values: everything but the properties, stereo atoms, owner, index and the
  // storage flag.
  void copyValues(const Bond &other) {
    d_begin = other.d_begin;
    d_end = other.d_end;
    d_type = other.d_type;
    d_dir = other.d_dir;
    d_stereo = other.d_stereo;
    d_isAromatic = other.d_isAromatic;
    d_isConjugated = other.d_isConjugated;
  }

  // Twice the order of each bond type, by type value.
  static constexpr std::array<std::uint8_t, ZERO + 1> kTwiceOrder = {
      0, 2, 4, 6, 8, 10, 12,  // UNSPECIFIED, SINGLE .. HEXTUPLE
      3, 5, 7, 9, 11,         // ONEANDAHALF .. FIVEANDAHALF
      3,                      // AROMATIC
      0, 0, 0,                // IONIC, HYDROGEN, THREECENTER
      2, 2, 2, 2,             // DATIVEONE, DATIVE, DATIVEL, DATIVER
      0, 0};                  // OTHER, ZERO

  ROMol *dp_mol = nullptr;
  std::vector<int> d_stereoAtoms;
  unsigned int d_index = 0;
  unsigned int d_begin = 0;
  unsigned int d_end = 0;
  BondType d_type = UNSPECIFIED;
  BondDir d_dir = NONE;
  BondStereo d_stereo = STEREONONE;
  bool d_isAromatic = false;
  bool d_isConjugated = false;
  // Built in its molecule's element block rather than allocated on its own; never copied.
  bool d_inBlock = false;
};

}  // namespace Vorlan
