//! One-line SMILES helpers for GoogleTest tests: a SMILES that does not parse is a test
//! failure (and a null result).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"

namespace Vorlan::TestSupport {

//! Parsed and sanitized.
inline std::unique_ptr<RWMol> parse(const std::string &smiles) {
  auto m = SmilesToMol(smiles);
  EXPECT_TRUE(m) << smiles;
  return m;
}

//! The parsed graph, not sanitized.
inline std::unique_ptr<RWMol> graph(const std::string &smiles) {
  auto m = SmilesToMol(smiles, 0, false);
  EXPECT_TRUE(m) << smiles;
  return m;
}

//! The parsed graph, then sanitized (sanitization errors are thrown to the caller).
inline std::unique_ptr<RWMol> sanitized(const std::string &smiles) {
  auto m = graph(smiles);
  if (m) MolOps::sanitizeMol(*m);
  return m;
}

}  // namespace Vorlan::TestSupport
