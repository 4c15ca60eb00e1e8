#pragma once

// What the fuzz targets share.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kestrin::fuzz {

// The input as bytes, neither copied nor terminated, so that AddressSanitizer sees a read past
// its end.
inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

// Traps unless `path` is `prefix` followed by `id` percent-encoded: no character of it can add a
// query item, a fragment or a path, and decoding it gives the id back, byte for byte (a decoder
// into text may drop a byte-order mark that the id holds).
inline void checkEncodedId(const QString& path, const QString& prefix, const QString& id) {
    if (!path.startsWith(prefix))
        __builtin_trap();
    const QString encoded = path.mid(prefix.size());
    for (const QChar c : encoded) {
        if (c == u'&' || c == u'#' || c == u'?' || c == u'/' || c == u'=' || c == u'+' ||
            c.isSpace() || c.unicode() < 0x20)
            __builtin_trap();
    }
    if (QByteArray::fromPercentEncoding(encoded.toUtf8()) != id.toUtf8())
        __builtin_trap();
}

} // namespace kestrin::fuzz
