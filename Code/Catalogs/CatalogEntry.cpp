#include "Catalogs/CatalogEntry.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "TzGeneral/StreamOps.h"

namespace TzCatalog {

CatalogEntry::~CatalogEntry() = default;

std::string CatalogEntry::Serialize() const {
  std::ostringstream ss(std::ios_base::out | std::ios_base::binary);
  toStream(ss);
  return ss.str();
}

void CatalogEntry::initFromString(const std::string &text) {
  std::istringstream ss(text, std::ios_base::in | std::ios_base::binary);
  initFromStream(ss);
}

void CatalogEntry::writeTail(std::ostream &ss) const {
  TzStream::writeValue<std::int32_t>(ss, d_bitId);
  TzStream::writeValue<std::int32_t>(ss, static_cast<std::int32_t>(d_descrip.size()));
  ss.write(d_descrip.data(), static_cast<std::streamsize>(d_descrip.size()));
}

CatalogEntry::Tail CatalogEntry::readTail(std::istream &ss) {
  const auto id = TzStream::readValue<std::int32_t>(ss);
  const auto len = TzStream::readValue<std::int32_t>(ss);
  if (len < 0) throw std::runtime_error("failed to read from stream");
  // Read in bounded chunks so that a damaged length never allocates more than the stream
  // really holds: a length past the end fails on the short read.
  constexpr std::int32_t chunk = 8192;
  std::string text;
  text.reserve(static_cast<std::size_t>(std::min(len, chunk)));
  char buf[chunk];
  for (std::int32_t left = len; left > 0;) {
    const std::int32_t n = std::min(left, chunk);
    if (!ss.read(buf, n)) throw std::runtime_error("failed to read from stream");
    text.append(buf, static_cast<std::size_t>(n));
    left -= n;
  }
  return Tail{id, std::move(text)};
}

}  // namespace TzCatalog
