//! InChI and InChIKey of molecules, computed by the InChI library (libinchi).
//!
//! The library sees the Kekulé form of the molecule: elements, bonds (a dative bond as a
//! single bond, charge-separated between non-metals: N->O as [N+][O-]; ionic, hydrogen and
//! zero-order bonds are left out), H counts, charges, isotopes, radicals, and 0D stereo
//! parities from the chiral tags and the double-bond stereo (assigned first when the
//! molecule has not been through assignStereochemistry).
//! Calls into the library are serialized, so these functions may be used from several
//! threads at once.
#pragma once
#include <string>

#include "GraphMol/ROMol.h"

namespace Vorlan {

//! What the InChI library said besides the identifier.
struct ExtraInchiReturnValues {
  int returnCode = 0;  //!< the library's code: 0 okay, 1 warning, 2 error, 3 fatal...
  std::string messagePtr;
  std::string logPtr;
  std::string auxInfoPtr;
};

//! The InChI of `mol`, or "" when the molecule is empty or the library (or the conversion to
//! its input) fails; then rv.messagePtr says why. `options` is the library's option text,
//! tokens separated by spaces, each written bare or with a "/" or "-" prefix
//! ("FixedH RecMet SNon", "/FixedH"); without options the result is the standard InChI.
std::string MolToInchi(const ROMol &mol, ExtraInchiReturnValues &rv, const char *options = nullptr);

//! The InChIKey of the InChI of `mol` with these options; "" when there is no InChI.
std::string MolToInchiKey(const ROMol &mol, const char *options = nullptr);

//! The InChIKey of an InChI text; "" when the library rejects the text.
std::string InchiToInchiKey(const std::string &inchi);

//! MolToInchi for callers that want an exception rather than an empty text.
//! @throws ValueErrorException "InChI failed: <the InChI library's message>".
std::string MolToInchiOrThrow(const ROMol &mol, const char *options = nullptr);
//! The InChIKey through MolToInchiOrThrow, so that a failure carries the library's message.
//! @throws ValueErrorException as MolToInchiOrThrow, or "no InChIKey for <InChI>".
std::string MolToInchiKeyOrThrow(const ROMol &mol, const char *options = nullptr);

}  // namespace Vorlan
