/*
 * Turns a molecule into Molfile text by preparing one view of it, whose needsV3000 flag then picks
 * the writer.
 */
#include "GraphMol/FileParsers/FileParsers.h"
#include "GraphMol/FileParsers/internal/MolFileView.h"

namespace Vorlan {

std::string MolToMolBlock(const ROMol &mol, const MolWriterParams &params) {
  const MolFileInternal::MolFileView view = MolFileInternal::viewForWriting(mol, params);
  return view.needsV3000 ? MolFileInternal::writeV3000(view) : MolFileInternal::writeV2000(view);
}

}  // namespace Vorlan
