//! The general exceptions of the toolkit. Messages say what failed and where.
#pragma once
#include <stdexcept>
#include <string>

namespace Vorlan {

//! Bad input values: an unparsable SMILES, a rule that does not parse, a rule of the wrong shape.
class ValueErrorException : public std::runtime_error {
 public:
  explicit ValueErrorException(const std::string &msg) : std::runtime_error(msg) {}
};

//! A file or stream that cannot be read.
class BadFileException : public std::runtime_error {
 public:
  explicit BadFileException(const std::string &msg) : std::runtime_error(msg) {}
};

//! A property dictionary lookup of a key that is not there.
class KeyErrorException : public std::runtime_error {
 public:
  explicit KeyErrorException(const std::string &key)
      : std::runtime_error("Key not found: " + key), d_key(key) {}
  const std::string &key() const { return d_key; }

 private:
  std::string d_key;
};

}  // namespace Vorlan

using Vorlan::BadFileException;
using Vorlan::ValueErrorException;
