/*
 * Formats report values without floating point. scaledMagnitude divides in 128-bit integers and
 * rounds to the requested decimals. appendScaled then splits that integer into whole and fraction
 * digits, in fixed or shortest form. The KB/MB/GB text builds on appendFixed. Dates get month
 * names from a fixed table, and colour numbers are byte-swapped into hexadecimal.
 */
#include "valueformat.h"

namespace bw {

namespace {

using Int128 = __int128;

// Rounds |numerator / denominator| * 10^decimals half away from zero; *negative tells the sign
// of a non-zero result.
unsigned __int128 scaledMagnitude(qint64 numerator, qint64 denominator, int decimals,
                                  bool *negative)
{
    Q_ASSERT(denominator != 0);
    Int128 num = numerator;
    Int128 den = denominator;
    *negative = (num < 0) != (den < 0);
    // Working on magnitudes in 128 bits means negating the 64-bit minimum cannot overflow. The
    // sign is already settled by the line above.
    auto n = static_cast<unsigned __int128>(num < 0 ? -num : num);
    const auto d = static_cast<unsigned __int128>(den < 0 ? -den : den);
    for (int i = 0; i < decimals; ++i)
        n *= 10;
    // (2n + d) / (2d) equals floor(n/d + 1/2), which rounds half away from zero on the magnitude.
    // For example, 5/2 with 0 decimals gives 12/4 = 3, and 1/3 with 2 decimals gives n = 100, so
    // 203/6 = 33.
    const unsigned __int128 q = (2 * n + d) / (2 * d);
    // A value that rounds to nothing loses its sign. So -1/1000 at 2 decimals gives q = 1200/2000
    // = 0 and prints "0.00", not "-0.00".
    if (q == 0)
        *negative = false;
    return q;
}

void appendDigits(QString &out, unsigned __int128 value, int minDigits = 1)
{
    // 48 places hold the 39 decimal digits of the largest 128-bit value.
    char16_t buffer[48];
    int pos = 48;
    // The do-while writes at least one digit, so zero gives "0". minDigits pads with leading
    // zeros: a fraction of 5 at 2 decimals gives "05".
    do {
        buffer[--pos] = char16_t(u'0' + int(value % 10));
        value /= 10;
        --minDigits;
    } while (value != 0 || minDigits > 0);
    out.append(QStringView(buffer + pos, 48 - pos));
}

void appendScaled(QString &out, unsigned __int128 q, bool negative, int decimals, bool shortest)
{
    unsigned __int128 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    unsigned __int128 whole = q / scale;
    unsigned __int128 fraction = q % scale;
    if (negative)
        out.append(u'-');
    appendDigits(out, whole);
    if (shortest) {
        // Shortest form drops trailing zeros. For example, q = 1250 at 2 decimals gives whole 12
        // and fraction 50, which becomes 5 at 1 decimal, so the text is "12.5". A zero fraction
        // stops the loop and ends the text at the whole part.
        while (decimals > 0 && fraction % 10 == 0 && fraction != 0) {
            fraction /= 10;
            --decimals;
        }
        if (fraction == 0)
            return;
    }
    if (decimals > 0) {
        out.append(u'.');
        appendDigits(out, fraction, decimals);
    }
}

constexpr QStringView kMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                     u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

} // namespace

void appendFixed(QString &out, qint64 numerator, qint64 denominator, int decimals)
{
    bool negative = false;
    const auto q = scaledMagnitude(numerator, denominator, decimals, &negative);
    appendScaled(out, q, negative, decimals, false);
}

QString formatFixed(qint64 numerator, qint64 denominator, int decimals)
{
    QString out;
    appendFixed(out, numerator, denominator, decimals);
    return out;
}

QString formatShortest(qint64 numerator, qint64 denominator, int decimals)
{
    bool negative = false;
    const auto q = scaledMagnitude(numerator, denominator, decimals, &negative);
    QString out;
    appendScaled(out, q, negative, decimals, true);
    return out;
}

void appendKBMBGBString(QString &out, qint64 kb)
{
    out.append(QString::number(kb));
    out.append(u" KB");
    // For example, 1536 KB gives "1536 KB<BR>1.50 MB", since 1536/1024 rounds to 150 hundredths.
    if (kb < 1024)
        return;
    // m = kb / 1024 is compared exactly: m < 1024 ⇔ kb < 1048576.
    out.append(u"<BR>");
    appendFixed(out, kb, 1024, 2);
    out.append(u" MB");
    if (kb < 1048576)
        return;
    out.append(u"<BR>");
    appendFixed(out, kb, 1048576, 2);
    out.append(u" GB");
}

QString GetKBMBGBString(qint64 kb)
{
    QString out;
    appendKBMBGBString(out, kb);
    return out;
}

QString DateMMtoMMM(QStringView text)
{
    // Example: in "05-03-2008 10:22" the hyphens are at 2 and 5 and there is no third, so the year
    // part runs to the end of the text. The result is "05-Mar-2008 10:22".
    const qsizetype first = text.indexOf(u'-');
    if (first < 0)
        return QString();
    const qsizetype second = text.indexOf(u'-', first + 1);
    if (second < 0)
        return QString();
    qsizetype third = text.indexOf(u'-', second + 1);
    if (third < 0)
        third = text.size();
    bool ok = false;
    // Trimming accepts blanks around the month number.
    const int month = text.mid(first + 1, second - first - 1).trimmed().toInt(&ok);
    if (!ok || month < 1 || month > 12)
        return QString();
    return text.left(first) + u'-' + kMonths[month - 1] + u'-' +
           text.mid(second + 1, third - second - 1);
}

QString ColorToHTML(quint32 color)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const quint32 bgr = color & 0xFFFFFF;
    // The low and high bytes trade places: 0x00112233 gives 0x332211.
    const quint32 rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    char16_t buffer[7] = {u'#'};
    for (int i = 0; i < 6; ++i)
        buffer[1 + i] = digits[(rgb >> (20 - 4 * i)) & 0x0F];
    // The buffer has no terminator, so its length of 7 is passed explicitly.
    return QString(reinterpret_cast<const QChar *>(buffer), 7);
}

} // namespace bw
