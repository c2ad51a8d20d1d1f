//! MolPickler: the versioned binary form of a molecule.
//!
//! A pickle keeps every field of every atom and bond (the cached valences too, and the query
//! trees of query atoms and bonds), each atom's
//! adjacency order (which the chiral tags refer to), stereo atoms, ring information,
//! conformers and the property dictionaries of the molecule, its atoms and its bonds, with
//! every value type of Dict and the computed marks. A pickle is self-delimiting: reading
//! from a stream consumes exactly the bytes written, so pickles can be embedded in larger
//! streams. Numbers are little-endian. A CRC-32 checksum covers the whole record, so
//! damaged bytes are refused instead of turning into a different molecule.
#pragma once
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "GraphMol/ROMol.h"

namespace Vorlan {

//! A pickle that cannot be read (damaged, truncated, from a newer writer) or a molecule that
//! has no binary form; the message says what and, when reading, at which byte.
class MolPicklerException : public std::runtime_error {
 public:
  explicit MolPicklerException(const std::string &msg) : std::runtime_error(msg) {}
};

//! Property groups selected by the propertyFlags arguments. A property is written (or read)
//! when the group of its owner is selected; a private property (key starting with "_") also
//! needs PrivateProps, a computed one also needs ComputedProps.
enum PropertyPickleOptions : unsigned int {
  NoProps = 0x0,
  MolProps = 0x1,
  AtomProps = 0x2,
  BondProps = 0x4,
  PrivateProps = 0x10,
  ComputedProps = 0x20,
  AllProps = 0xFFFF,
};

class MolPickler {
 public:
  //! Format version written; readers refuse pickles from a newer version.
  static constexpr unsigned int versionMajor = 1;

  //! @throws MolPicklerException when the molecule holds something with no binary form.
  static void pickleMol(const ROMol &mol, std::ostream &os, unsigned int propertyFlags = AllProps);
  //! Replaces the contents of `res` with the pickle.
  static void pickleMol(const ROMol &mol, std::string &res, unsigned int propertyFlags = AllProps);

  //! Replaces `mol` with the pickled molecule; `mol` is unchanged when reading fails.
  //! Reads exactly one pickle from the stream.
  //! @throws MolPicklerException on damaged, truncated or unsupported input.
  static void molFromPickle(std::istream &is, ROMol &mol, unsigned int propertyFlags = AllProps);
  //! Bytes after the pickle are ignored.
  static void molFromPickle(const std::string &pickle, ROMol &mol,
                            unsigned int propertyFlags = AllProps);
};

}  // namespace Vorlan
