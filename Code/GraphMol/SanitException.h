//! Exceptions of sanitization. Each message says what failed and where.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace Vorlan {

class MolSanitizeException : public std::runtime_error {
 public:
  explicit MolSanitizeException(const std::string &msg) : std::runtime_error(msg) {}
  virtual std::string getType() const { return "MolSanitizeException"; }
};

//! A sanitization problem at one atom.
class AtomSanitizeException : public MolSanitizeException {
 public:
  AtomSanitizeException(const std::string &msg, unsigned int atomIdx)
      : MolSanitizeException(msg), d_atomIdx(atomIdx) {}
  unsigned int getAtomIdx() const { return d_atomIdx; }
  std::string getType() const override { return "AtomSanitizeException"; }

 private:
  unsigned int d_atomIdx;
};

//! An explicit valence above every allowed valence of the atom.
class AtomValenceException : public AtomSanitizeException {
 public:
  using AtomSanitizeException::AtomSanitizeException;
  std::string getType() const override { return "AtomValenceException"; }
};

//! An aromatic atom that cannot take part in any Kekulé form (for example outside any ring).
class AtomKekulizeException : public AtomSanitizeException {
 public:
  using AtomSanitizeException::AtomSanitizeException;
  std::string getType() const override { return "AtomKekulizeException"; }
};

//! An aromatic system with no Kekulé form; names the atoms that could not be placed.
class KekulizeException : public MolSanitizeException {
 public:
  KekulizeException(const std::string &msg, std::vector<unsigned int> atomIndices)
      : MolSanitizeException(msg), d_atomIndices(std::move(atomIndices)) {}
  const std::vector<unsigned int> &getAtomIndices() const { return d_atomIndices; }
  std::string getType() const override { return "KekulizeException"; }

 private:
  std::vector<unsigned int> d_atomIndices;
};

}  // namespace Vorlan
