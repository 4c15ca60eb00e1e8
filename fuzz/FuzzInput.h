#pragma once

// What the fuzz targets share.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace kestrin::fuzz {

// The input as bytes, neither copied nor terminated, so that AddressSanitizer sees a read past
// its end.
inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

} // namespace kestrin::fuzz
