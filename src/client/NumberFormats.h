#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The forms in which a person reads a number with a fraction, in the words of a language
// (`locale`, the interface language's): its decimal sign and its grouping ("1,234.5" in English,
// "1.234,5" in German, "1 234,5" in French, "23,58" in Italian). Every such number a screen
// shows (points, lap times, distances, speeds, gaps, averages, minutes, a chart's axis) is
// written here, as every date is by DateFormats.h; below the kit, so that models and controllers
// write them too. Whole numbers (counts, ranks, years) stay QString::number's: the interface's
// languages write their digits alike. Safe to call from any thread.
namespace kestrin {

// The count of whole units of a double (truncated towards zero), or none when it is not finite
// or does not fit 64 bits.
std::optional<qint64> wholeUnits(double value);

// `digits` decimals: "23.58", "23,58", "-1,50", "1.234,50"; "—" for a value that is not finite.
QString decimal(double value, int digits, const QLocale& locale);

// Points as the service publishes them (FIS list points, race and ranking points): two decimals
// ("48.37", "48,37", "1.250,00") below a million, above it the short exponent form with three
// digits ("1.80E+308", "1,80E+308"), so that no figure outgrows the card, cell or axis it is shown
// in; "—" for a value that is not finite.
QString pointsFigure(double value, const QLocale& locale);

// Hundredths of a second as "m:ss.hh" ("1:02.35", "1:02,35"), minutes never folded into hours;
// "—" for a value that is not finite or does not fit 64 bits.
QString lapTime(double hundredths, const QLocale& locale);

// A figure the service writes as text for reading, a time or a number with a decimal point
// ("1:06.82", "48.37"), in the language's form ("1:06,82", "48,37"); any other text as it came.
QString shownFigure(const QString& text, const QLocale& locale);

} // namespace kestrin
