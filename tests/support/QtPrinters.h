/*
 * Prints strings in quotes and rectangles as position and size; gtest finds these overloads by
 * argument-dependent lookup, hence the global namespace.
 */
#pragma once
// Readable gtest output for Qt values.

#include <QByteArray>
#include <QRect>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "QRect(" << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
