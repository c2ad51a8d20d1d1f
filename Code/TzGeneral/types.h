//! Names of the properties the toolkit and the standardizer share.
#pragma once
#include <string>

namespace Vorlan::common_properties {
// inline gives the whole program one string object per name, however many sources include this
// header; plain const would give each source its own copy. The text is itself the lookup key, so
// changing it breaks any lookup by the old text. checkCleanupRules(), for one, reads a rule's name
// under "_Name".
inline const std::string _Name = "_Name";
inline const std::string _fragSMARTS = "_fragSMARTS";
inline const std::string _isotopicHs = "_isotopicHs";
inline const std::string _CIPCode = "_CIPCode";
inline const std::string _StereochemDone = "_StereochemDone";
inline const std::string _ChiralityPossible = "_ChiralityPossible";
inline const std::string _MolFileBondEndPts = "_MolFileBondEndPts";
inline const std::string _MolFileBondAttach = "_MolFileBondAttach";
inline const std::string _MolFileChiralFlag = "_MolFileChiralFlag";
inline const std::string _SDDataItemNames = "_SDDataItemNames";
inline const std::string _smilesAtomOutputOrder = "_smilesAtomOutputOrder";
inline const std::string _smilesBondOutputOrder = "_smilesBondOutputOrder";
inline const std::string _ringStereochemCaptured = "_ringStereochemCaptured";
inline const std::string molAtomMapNumber = "molAtomMapNumber";
inline const std::string _Unfinished_SMILES_Ring_Closure = "_Unfinished_SMILES_Ring_Closure";
}  // namespace Vorlan::common_properties
