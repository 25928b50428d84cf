/*
 * Builds the HTML usage report, its day table and its chart data from the text of the usage rows.
 * build first calls readRows, which scans the text once, oldest first, and checks each usage row
 * through readRow with parseDateTime and parseWholeNumber. It sorts each row into free, mixed or
 * non-free time for the night plan, adds up the totals, and keeps each row as offsets into m_text.
 * Only when every row is good does build call writeFinalDocument. That method fills the cached
 * template parts through DocumentWriter, writing the rows newest first in day groups, each with a
 * daily-total cell. readRows leaves m_rows, m_text, m_cellChars and m_dayCount for
 * writeFinalDocument, which then moves m_rows into the shared ReportTable.
 */
#include "reportbuilder.h"

#include "reporttemplate.h"
#include "usagerow.h"
#include "valueformat.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace bw {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// Progress is reported every 65,536 rows read, and once per day group when written.
constexpr qsizetype kProgressRows = 0xFFFF;
// Days from 0000-03-01 (proleptic Gregorian) to 1899-12-30, the day count's origin.
constexpr qint64 kEpochDays = 693899;

// Days since 0000-03-01 of a civil date (Gregorian calendar, any year).
qint64 civilDays(int year, int month, int day)
{
    // Counting from March makes February the last month of the shifted year, so a leap day falls
    // at the year's end. January and February count in the previous year.
    const int y = year - (month <= 2 ? 1 : 0);
    // This is floor division by 400, so years before 0 fall into the right era.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // The day of the year counted from March 1: March 1 gives (0 + 2) / 5 + 1 - 1 = 0, and January
    // 1 gives (153 * 10 + 2) / 5 = 306.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For example, 2000-03-01 gives y = 2000, era = 5, yoe = 0 and doe = 0, so the result is 5 *
    // 146097 = 730485.
    return qint64(era) * 146097 + doe;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This is the Gregorian leap rule: 2000 and 2004 get 29 days, 1900 gets 28. month must be 1 to
    // 12 for the table lookup.
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        return 29;
    return days[month - 1];
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    // 0xA0 is the no-break space, which counts as a blank here too.
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == 0xA0;
}

// Reads 1..maxDigits digits at pos.
bool readNumber(QStringView text, qsizetype &pos, int minDigits, int maxDigits, int &value)
{
    value = 0;
    int digits = 0;
    // pos moves past the digits read even when fewer than minDigits were found. At most four
    // digits are read, so value cannot overflow.
    while (pos < text.size() && digits < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits;
}

// Reads "d-m-yyyy", then optionally blanks and "h:mm" or "h:mm:ss" with an optional AM/PM.
// As in the date's three-letter-month form, anything from a third hyphen on is ignored.
// Gives seconds since 1899-12-30 00:00.
bool parseDateTime(QStringView text, qint64 &seconds)
{
    qsizetype pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    int day = 0, month = 0, year = 0;
    // The day and month take one or two digits, each followed by '-'.
    if (!readNumber(text, pos, 1, 2, day) || pos >= text.size() || text[pos] != u'-')
        return false;
    ++pos;
    if (!readNumber(text, pos, 1, 2, month) || pos >= text.size() || text[pos] != u'-')
        return false;
    ++pos;
    if (!readNumber(text, pos, 4, 4, year))
        return false;
    // The month range is checked first, so the short-circuit keeps daysInMonth's table lookup
    // within its 12 entries.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;

    int hour = 0, minute = 0, second = 0;
    // Skips blanks and reports the end at the text's end or at a '-', so the rest after a hyphen
    // is ignored.
    auto atEnd = [&] {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        return pos >= text.size() || text[pos] == u'-';
    };
    // A date without a time means midnight.
    if (!atEnd()) {
        if (!readNumber(text, pos, 1, 2, hour) || pos >= text.size() || text[pos] != u':')
            return false;
        ++pos;
        if (!readNumber(text, pos, 2, 2, minute))
            return false;
        if (pos < text.size() && text[pos] == u':') {
            ++pos;
            if (!readNumber(text, pos, 2, 2, second))
                return false;
        }
        if (!atEnd()) {
            // mid clamps at the end of the text, so a single trailing letter compares unequal to
            // both markers.
            const QStringView marker = text.mid(pos, 2);
            const bool am = marker.compare(u"AM", Qt::CaseInsensitive) == 0;
            const bool pm = marker.compare(u"PM", Qt::CaseInsensitive) == 0;
            // A 12-hour time needs an hour from 1 to 12.
            if ((!am && !pm) || hour < 1 || hour > 12)
                return false;
            // This maps 12 AM to 0, 12 PM to 12 and 1 PM to 13.
            hour = hour % 12 + (pm ? 12 : 0);
            pos += 2;
            if (!atEnd())
                return false;
        }
        if (hour > 23 || minute > 59 || second > 59)
            return false;
    }
    // For example, 30-12-1899 6:00 AM gives 0 days and 6 * 3600 = 21600 seconds.
    seconds = (civilDays(year, month, day) - kEpochDays) * kSecondsPerDay + hour * 3600 +
              minute * 60 + second;
    return true;
}

enum class NumberError
{
    None,
    NotWhole,
    OutOfRange
};

// A whole 32-bit number, blanks around it allowed.
NumberError parseWholeNumber(QStringView text, qint64 &value)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    // A text that is empty or all blanks is not a number.
    if (begin == end)
        return NumberError::NotWhole;
    bool negative = false;
    if (text[begin] == u'+' || text[begin] == u'-') {
        negative = text[begin] == u'-';
        ++begin;
    }
    // A sign with no digits after it, such as "-", is not a number.
    if (begin == end)
        return NumberError::NotWhole;
    qint64 v = 0;
    bool tooBig = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = text[i].unicode();
        // Any non-digit gives NotWhole even when the digits before it were already too many, so
        // "12a" is NotWhole and a 20-digit text is OutOfRange.
        if (u < u'0' || u > u'9')
            return NumberError::NotWhole;
        // Accumulation stops past 2^40, so v never overflows qint64 while the rest of the digits
        // are still checked.
        if (v <= qint64(1) << 40)
            v = v * 10 + (u - u'0');
        else
            tooBig = true;
    }
    if (negative)
        v = -v;
    // Both ends of the 32-bit range are accepted, including "-2147483648".
    if (tooBig || v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return NumberError::OutOfRange;
    // On any error value is left as it was.
    value = v;
    return NumberError::None;
}

// The first ten characters of the date's three-letter-month form ("05-Mar-200").
QString monthNamePrefix(QStringView text)
{
    // readRow compares these prefixes to tell whether From and To fall on the same date.
    return DateMMtoMMM(text).left(10);
}

// Writes a large text straight into a QString's buffer: the report's rows are many small
// pieces, and appending them one by one through QString costs more than the copying itself.
class DocumentWriter final
{
public:
    DocumentWriter(QString &target, qsizetype capacity)
        : m_target(target)
    {
        // resize makes the buffer the text's size, and writing goes straight into it through raw
        // pointers. finish() trims it to what was written.
        m_target.resize(capacity);
        // data() gives the QString's own, unshared buffer. Any resize can move it, which is why
        // grow takes these pointers again.
        m_begin = reinterpret_cast<char16_t *>(m_target.data());
        m_pos = m_begin;
        m_end = m_begin + capacity;
    }

    // Makes room for at least `room` more characters.
    void ensure(qsizetype room)
    {
        if (m_end - m_pos < room)
            grow(room);
    }
    void put(QStringView text)
    {
        // put never checks for room, so every put must follow an ensure that covers it.
        std::memcpy(m_pos, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        m_pos += text.size();
    }
    void put(char16_t c) { *m_pos++ = c; }

    // A cell's text as HTML (room for six times its length). Cell texts arrive escaped (&amp;
    // &lt; &gt; &quot;, numeric references), which stay as they are; a stray < > " or & (from a
    // hand-edited or older cache file) is escaped here, so that no cell text becomes markup.
    void putCell(QStringView cell)
    {
        // plain marks the start of the run not yet copied. Plain characters are copied in whole
        // runs when an escape comes or the cell ends.
        qsizetype plain = 0;
        for (qsizetype i = 0; i < cell.size(); ++i) {
            const char16_t u = cell[i].unicode();
            // One test for the four characters: " & < > are all below 64.
            constexpr quint64 kMarkup = (quint64(1) << u'"') | (quint64(1) << u'&') |
                                        (quint64(1) << u'<') | (quint64(1) << u'>');
            // The u >= 64 test comes first, so the shift never reaches 64 bits. '"' is 34, '&' is
            // 38, '<' is 60 and '>' is 62.
            if (u >= 64 || !((kMarkup >> u) & 1))
                continue;
            // Only the next 12 characters are examined, so an "&" that already starts a known
            // reference stays as it is.
            if (u == u'&' && isReference(cell.mid(i + 1, 12)))
                continue;
            // The pending plain run is flushed before the escape. "&quot;" is the longest escape
            // at six characters, which is where the six-times room comes from.
            put(cell.mid(plain, i - plain));
            switch (u) {
            case u'<':
                put(u"&lt;");
                break;
            case u'>':
                put(u"&gt;");
                break;
            case u'"':
                put(u"&quot;");
                break;
            default:
                put(u"&amp;");
            }
            plain = i + 1;
        }
        put(cell.mid(plain));
    }

    // Cuts the text to what was written.
    void finish() { m_target.resize(m_pos - m_begin); }

private:
    static bool isReference(QStringView rest)
    {
        // Four named references are recognized; any other name, such as "&nbsp;", has its "&"
        // escaped.
        if (rest.startsWith(u"amp;") || rest.startsWith(u"lt;") || rest.startsWith(u"gt;") ||
            rest.startsWith(u"quot;"))
            return true;
        if (!rest.startsWith(u'#'))
            return false;
        // A decimal reference is "#", at least one digit, then ";": "#39;" passes, while "#;" and
        // a hexadecimal "#x27;" do not.
        qsizetype k = 1;
        while (k < rest.size() && rest[k] >= u'0' && rest[k] <= u'9')
            ++k;
        return k > 1 && k < rest.size() && rest[k] == u';';
    }

    void grow(qsizetype room)
    {
        const qsizetype used = m_pos - m_begin;
        // Growing to double the size, or to exactly what is needed when that is more, keeps
        // repeated growth cheap.
        const qsizetype capacity = std::max<qsizetype>(2 * (m_end - m_begin), used + room);
        // resize keeps the characters written so far; only the pointers need to be taken again.
        m_target.resize(capacity);
        m_begin = reinterpret_cast<char16_t *>(m_target.data());
        m_pos = m_begin + used;
        m_end = m_begin + capacity;
    }

    QString &m_target;
    char16_t *m_begin = nullptr;
    char16_t *m_pos = nullptr;
    char16_t *m_end = nullptr;
};

// Same day: the first ten characters of two From texts (dd-mm-yyyy) are equal.
bool sameDay(QStringView a, QStringView b)
{
    // Both texts must hold at least ten characters. The comparison is of raw UTF-16 units, so case
    // and blanks count.
    return std::memcmp(a.utf16(), b.utf16(), 10 * sizeof(char16_t)) == 0;
}

// The template cut at its placeholders, once.
enum class Slot
{
    StyleSheet, // before "</head>"
    MonthYear,
    KB,
    MB,
    GB,
    Note,
    Rows,
    End
};
struct TemplatePart
{
    QStringView literal;
    Slot slot;
};

const std::vector<TemplatePart> &templateParts()
{
    // The template is cut only once; the parts are views into reportTemplate()'s text, which must
    // stay alive and unchanged.
    static const std::vector<TemplatePart> parts = [] {
        struct Marker
        {
            QStringView text;
            Slot slot;
            bool keep; // the marker's own text stays (the style goes in front of it)
        };
        const Marker markers[] = {
            {u"</head>", Slot::StyleSheet, true}, {u"##month-year##", Slot::MonthYear, false},
            {u"##kb##", Slot::KB, false},         {u"##mb##", Slot::MB, false},
            {u"##gb##", Slot::GB, false},         {u"##note##", Slot::Note, false},
            {u"##row##", Slot::Rows, false},
        };
        const QStringView text = reportTemplate();
        std::vector<TemplatePart> result;
        qsizetype literalStart = 0;
        qsizetype searchFrom = 0;
        for (;;) {
            qsizetype best = -1;
            const Marker *found = nullptr;
            for (const Marker &m : markers) {
                const qsizetype at = text.indexOf(m.text, searchFrom);
                // The nearest marker wins; when two start at the same place, the one listed first
                // wins.
                if (at >= 0 && (best < 0 || at < best)) {
                    best = at;
                    found = &m;
                }
            }
            if (!found) {
                // The End part holds the text after the last marker.
                result.push_back({text.mid(literalStart), Slot::End});
                break;
            }
            result.push_back({text.mid(literalStart, best - literalStart), found->slot});
            // For "</head>" the next literal starts at the marker itself, so the style sheet is
            // written just before "</head>". For example, "<head></head><body>##row##</body>"
            // gives {"<head>", StyleSheet}, {"</head><body>", Rows} and {"</body>", End}.
            literalStart = found->keep ? best : best + found->text.size();
            // The search moves past the marker, so a kept "</head>" is not found again.
            searchFrom = best + found->text.size();
        }
        return result;
    }();
    return parts;
}

void appendStyleSheet(QString &out, const ReportInput &in)
{
    struct Rule
    {
        QStringView selector;
        QStringView property;
        QString value;
    };
    // A rule with an empty value carries its whole declaration in property. Each rule is written
    // as selector{property value;} on its own line.
    const Rule rules[] = {
        {u".free", u"color:", ColorToHTML(in.mlngColorFree)},
        {u".free", u"background-color:", ColorToHTML(in.mlngColorBackFree)},
        {u".mixed", u"color:", ColorToHTML(in.mlngColorMixed)},
        {u".mixed", u"background-color:", ColorToHTML(in.mlngColorBackMixed)},
        {u".nonfree", u"color:", ColorToHTML(in.mlngColorNonFree)},
        {u".nonfree", u"background-color:", ColorToHTML(in.mlngColorBackNonFree)},
        {u".dailytotal", u"color:#000000", QString()},
        {u".dailytotal", u"background-color:#ffffff", QString()},
        {u"TABLE", u"border-collapse:collapse", QString()},
        {u"TABLE", u"border:1 solid black", QString()},
        {u"TD", u"border:1 solid black", QString()},
        {u"Body", u"font-face:arial", QString()},
        {u"TD", u"font-family:arial", QString()},
        {u"TD", u"font-size:14", QString()},
    };
    out.append(u"<style type=\"text/css\">");
    for (const Rule &rule : rules) {
        out.append(u'\n');
        out.append(rule.selector);
        out.append(u'{');
        out.append(rule.property);
        out.append(rule.value);
        out.append(u";}");
    }
    out.append(u"\n</style>");
}

} // namespace

ReportInput ReportInput::from(const MainDisplayFields &fields, const QString &rows, qint32 planType)
{
    ReportInput in;
    // This assignment copies only the MainDisplayFields part of in.
    static_cast<MainDisplayFields &>(in) = fields;
    in.mstrRows = rows;
    in.glngPlanType = planType;
    return in;
}

void ReportOutput::applyTo(ResultFields &result, MainDisplayFields &display) const
{
    // The last session start is passed on even when the build failed; the totals and chart data
    // only when the output is complete().
    result.dtLastSessionStart = dtLastSessionStart;
    if (!complete())
        return;
    result.lngTotalKB = lngTotalKB;
    result.lngChargedKB = lngChargedKB;
    result.lngUsageToday = lngUsageToday;
    display.mstrChartData = mstrChartData;
    display.mstrChartDataAvg = mstrChartDataAvg;
}

QString ReportBuilder::scratchDocument(const QString &rows)
{
    const QString &text = reportTemplate();
    // The position is taken once, on the first call; 7 is the length of "##row##", and only its
    // first occurrence is replaced.
    static const qsizetype at = text.indexOf(u"##row##");
    QString out;
    out.reserve(text.size() - 7 + rows.size());
    out.append(QStringView(text).left(at));
    out.append(rows);
    out.append(QStringView(text).mid(at + 7));
    return out;
}

ReportOutput ReportBuilder::build(const ReportInput &input)
{
    ReportOutput out;
    // The scratch document is built before the rows are read, so it is there even when reading
    // fails.
    if (input.withScratchDocument)
        out.scratchDocument = scratchDocument(input.mstrRows);
    out.dtLastSessionStart = kNoSessionStart;
    // On failure out holds only the error, the scratch document and the last session start.
    if (!readRows(input, out))
        return out;
    qint64 reportTotal = 0;
    // This uses the same plan-2 choice as chargedKB in readRows, so reportTotal equals
    // lngChargedKB.
    for (const Row &row : m_rows)
        reportTotal += input.glngPlanType == 2 ? row.total : row.charged;
    writeFinalDocument(input, out, reportTotal);
    return out;
}

ReportBuilder::Row ReportBuilder::compact(QStringView text, const UsageRowView &view,
                                          const RowValues &values)
{
    Row row;
    // Every cell must be a view into text; only the first cell's offset and the cell lengths are
    // kept.
    row.start = view.cells[0].data() - text.data();
    for (size_t i = 0; i < view.cells.size(); ++i)
        row.length[i] = quint32(view.cells[i].size());
    // Both amounts were read as 32-bit numbers.
    row.total = qint32(values.total);
    row.charged = qint32(values.charged);
    row.type = values.type;
    return row;
}

QString ReportBuilder::readRow(const UsageRowView &row, bool nightPlan, RowValues &values,
                               qint64 &from, bool &fromRead)
{
    auto describe = [&row] {
        return QStringLiteral("The usage record from \"%1\"").arg(unescapeCellText(row.cells[0]));
    };
    // fromRead tells readRows whether from holds a valid time to use as the latest start after an
    // error.
    fromRead = false;
    qint64 to = 0;
    if (!parseDateTime(row.cells[0], from))
        return describe() % QStringLiteral(" does not start with a date and time.");
    if (!parseDateTime(row.cells[1], to))
        return describe() % QStringLiteral(" has a To time \"%1\" that is not a date and time.")
                                .arg(unescapeCellText(row.cells[1]));
    fromRead = true;

    if (nightPlan) {
        // The free night window 02:00 to 08:00, taken on the From day only.
        const qint64 dayStart =
            (from >= 0 ? from / kSecondsPerDay : (from - kSecondsPerDay + 1) / kSecondsPerDay) *
            kSecondsPerDay;
        const qint64 windowStart = dayStart + 2 * 3600;
        const qint64 windowEnd = dayStart + 8 * 3600;
        // A From time inside the window is Free only if To is before 08:00 and on the same date.
        // For example, 03:00 to 07:30 on one day is Free, and 03:00 to 09:00 is Mixed.
        if (from >= windowStart && from < windowEnd) {
            const bool otherDay =
                to >= windowEnd || monthNamePrefix(row.cells[0]) != monthNamePrefix(row.cells[1]);
            values.type = otherDay ? UsageType::Mixed : UsageType::Free;
        } else if (to >= windowStart && to < windowEnd) {
            values.type = UsageType::Mixed;
        } else if (from < windowStart && to >= windowEnd) {
            values.type = UsageType::Mixed;
        } else {
            values.type = UsageType::NonFree;
        }
    }

    const struct
    {
        int cell;
        QStringView name;
        qint64 *value;
    } amounts[] = {{4, u"Total (KB)", &values.total}, {5, u"Charged Bandwidth", &values.charged}};
    for (const auto &amount : amounts) {
        // The total is checked before the charged amount, and the first bad one is the error
        // reported.
        const NumberError e = parseWholeNumber(row.cells[amount.cell], *amount.value);
        if (e == NumberError::None)
            continue;
        return describe() %
               QStringLiteral(" has a %1 of \"%2\", which is %3.")
                   .arg(amount.name.toString(), unescapeCellText(row.cells[amount.cell]),
                        e == NumberError::NotWhole
                            ? QStringLiteral("not a whole number")
                            : QStringLiteral("outside the range of whole numbers the report "
                                             "reads (-2147483648 to 2147483647)"));
    }
    // Empty text means the row is good.
    return QString();
}

bool ReportBuilder::readRows(const ReportInput &input, ReportOutput &out)
{
    // This resets the state that writeFinalDocument reads, so a builder can be used for one build
    // after another.
    m_rows.clear();
    m_rows.reserve(size_t(input.mstrRows.size() / 96 + 1));
    m_cellChars = 0;
    m_dayCount = 0;
    const bool nightPlan = input.glngPlanType == 1;
    // kNoSessionStart is in days; it is turned into seconds here, and the result is turned back
    // into days at the end.
    const qint64 noStart = qint64(kNoSessionStart) * kSecondsPerDay;
    qint64 latestStart = noStart;
    qint64 totalKB = 0;
    qint64 chargedKB = 0;

    // One pass in text order (oldest first). The report reads the rows newest first and stops
    // at the first bad one it meets, that is the last bad one in text order: an error replaces
    // any earlier one and restarts the latest start time, so that both end as that reading
    // would leave them.
    m_text = input.mstrRows;
    RowTextScanner scanner(m_text);
    UsageRowView view;
    qsizetype rowsRead = 0;
    while (scanner.next(view)) {
        // Reading is the first half of the work.
        if (input.progress && (++rowsRead & kProgressRows) == 0)
            input.progress(int(50 * (view.cells[0].data() - m_text.data()) / m_text.size()));
        // Header and title rows never match; only usage rows make the report.
        if (!isUsageRowFrom(view.cells[0]))
            continue;
        RowValues values;
        qint64 from = 0;
        bool fromRead = false;
        QString error = readRow(view, nightPlan, values, from, fromRead);
        if (!error.isEmpty()) {
            out.error = std::move(error);
            // After an error the latest start begins again from this row's From time when it was
            // read, never going below noStart.
            latestStart = fromRead ? std::max(noStart, from) : noStart;
            continue;
        }
        latestStart = std::max(latestStart, from);
        totalKB += values.total;
        chargedKB += input.glngPlanType == 2 ? values.total : values.charged;
        // The cell lengths add up for the capacity estimate in writeFinalDocument.
        for (const QStringView c : view.cells)
            m_cellChars += c.size();
        // Days are counted as runs of neighbouring rows, the same grouping writeFinalDocument
        // uses, so its days vector never needs more than m_dayCount.
        if (m_rows.empty() || !sameDay(view.cells[0], cell0(m_rows.back())))
            ++m_dayCount;
        m_rows.push_back(compact(m_text, view, values));
    }
    // A scanner failure replaces any row error and drops the latest start.
    if (!scanner.ok()) {
        out.error = QStringLiteral("The usage records cannot be read. ") + scanner.error();
        latestStart = noStart;
    }
    // The result is days with a fraction; 21600 seconds gives 0.25.
    out.dtLastSessionStart = double(latestStart) / double(kSecondsPerDay);
    if (!out.error.isEmpty()) {
        // Clearing the rows makes a failed read leave nothing behind for writeFinalDocument.
        m_rows.clear();
        return false;
    }
    out.lngTotalKB = totalKB;
    out.lngChargedKB = chargedKB;
    out.usageRowCount = qsizetype(m_rows.size());
    return true;
}

void ReportBuilder::writeFinalDocument(const ReportInput &input, ReportOutput &out,
                                       qint64 reportTotal)
{
    const qint32 plan = input.glngPlanType;
    const qsizetype n = qsizetype(m_rows.size());

    // Chart values per day group, newest first.
    struct Day
    {
        QStringView label;
        qint64 free = 0;
        qint64 nonFree = 0;
    };
    // The days are filled newest first, in the order the day groups are written.
    std::vector<Day> days;
    days.reserve(size_t(m_dayCount));
    auto table = std::make_shared<ReportTable>();
    table->text = input.mstrRows;
    table->planType = plan;
    table->monthKey = input.mstrMonthKey;
    table->days.reserve(size_t(m_dayCount));

    QString styleSheet;
    appendStyleSheet(styleSheet, input);
    // The month key is escaped because it goes into the HTML as text.
    const QString monthYear = escapeCellText(input.mstrMonthKey) + u"<BR>All Records";
    const QString kb = QString::number(reportTotal);
    const QString mb = formatFixed(reportTotal, 1024, 3);
    const QString gb = formatFixed(reportTotal, 1048576, 3);
    table->kiloBytes = kb;
    table->megaBytes = mb;
    table->gigaBytes = gb;

    // Room for the whole document: usage rows grow by their attributes and tags, each day by
    // its daily-total cell; stray characters to escape get more room as they come.
    constexpr qsizetype kRowTags = 45 + 6 * 9 + 5;
    constexpr qsizetype kDailyCell = 512;
    // This is an estimate of the document's size; ensure grows the buffer whenever the estimate
    // falls short.
    DocumentWriter doc(m_document, reportTemplate().size() + styleSheet.size() +
                                       2 * monthYear.size() + 128 + m_cellChars + n * kRowTags +
                                       m_dayCount * kDailyCell);
    // A member buffer is reused for each daily-total cell, so it keeps its allocation across days
    // and builds.
    QString &cell = m_dailyCell;
    for (const TemplatePart &part : templateParts()) {
        doc.ensure(part.literal.size());
        doc.put(part.literal);
        switch (part.slot) {
        case Slot::StyleSheet:
            doc.ensure(styleSheet.size());
            doc.put(styleSheet);
            break;
        case Slot::MonthYear:
            doc.ensure(monthYear.size());
            doc.put(monthYear);
            break;
        case Slot::KB:
            doc.ensure(kb.size());
            doc.put(kb);
            break;
        case Slot::MB:
            doc.ensure(mb.size());
            doc.put(mb);
            break;
        case Slot::GB:
            doc.ensure(gb.size());
            doc.put(gb);
            break;
        // The note placeholder is dropped and nothing is written in its place.
        case Slot::Note:
        case Slot::End:
            break;
        case Slot::Rows:
            // m_rows is in text order (oldest first); the report lists the newest first.
            for (qsizetype first = n - 1; first >= 0;) {
                // Progress here is reported only for reports of more than kProgressRows rows, and
                // covers 50 to 100 percent.
                if (input.progress && n > kProgressRows)
                    input.progress(int(50 + 50 * (n - 1 - first) / n));
                // A day group: the run of rows with the same date (first ten characters of
                // From); its top row, the newest, carries the daily-total cell.
                const QStringView key = cell0(m_rows[size_t(first)]).left(10);
                qsizetype end = first;
                qint64 dayTotal = 0, dayCharged = 0, dayFree = 0;
                Day day;
                day.label = cell0(m_rows[size_t(first)]).left(2);
                // The loop walks back while the date stays the same; end stops at the first row of
                // an older day, or at -1.
                while (end >= 0 && sameDay(cell0(m_rows[size_t(end)]), key)) {
                    const Row &row = m_rows[size_t(end)];
                    const qint64 total = row.total;
                    const qint64 charged = row.charged;
                    dayTotal += total;
                    // On plan 2 the whole total counts as free.
                    if (plan == 2) {
                        dayFree += total;
                        day.free += total;
                    } else {
                        dayCharged += charged;
                        dayFree += total - charged;
                        // A Mixed row adds its free part to the free series and its charged part
                        // to the non-free series; a Free or NonFree row adds only to its own
                        // series.
                        if (row.type != UsageType::NonFree)
                            day.free += total - charged;
                        if (row.type != UsageType::Free)
                            day.nonFree += charged;
                    }
                    --end;
                }
                // Plan 1 shows the charged amount, plan 2 the free amount, and any other plan the
                // total.
                const qint64 dayValue = plan == 1 ? dayCharged : plan == 2 ? dayFree : dayTotal;
                // The first group is the newest day, whose value becomes today's usage.
                if (days.empty())
                    out.lngUsageToday = dayValue;
                days.push_back(day);
                // The arguments are the group's first row in newest-first order, its row count and
                // its three totals.
                table->days.push_back({n - 1 - first, first - end, dayTotal, dayCharged, dayFree});

                cell.clear();
                cell.append(u"<TD rowspan=\"");
                // For example, when rows 7, 6 and 5 share a date and row 4 does not, end is 4 and
                // the rowspan is 3.
                cell.append(QString::number(first - end));
                cell.append(u"\" align=\"middle\" class=\"dailytotal\"><B><u>");
                cell.append(key);
                cell.append(u"</u></B><BR>");
                if (plan == 1) {
                    appendKBMBGBString(cell, dayTotal);
                    cell.append(u"<BR><b><u>Charged</u></b><br>");
                    appendKBMBGBString(cell, dayCharged);
                    cell.append(u"<BR><b><u>Free</u></b><br>");
                    appendKBMBGBString(cell, dayFree);
                } else {
                    appendKBMBGBString(cell, plan == 2 ? dayFree : dayTotal);
                }
                cell.append(u"</TD>");

                for (qsizetype i = first; i > end; --i) {
                    const Row &row = m_rows[size_t(i)];
                    qsizetype cellChars = 0;
                    for (const quint32 length : row.length)
                        cellChars += length;
                    // The room covers the tags, six times the cell text for escaping, and the
                    // daily cell on the top row.
                    doc.ensure(kRowTags + 6 * cellChars + (i == first ? cell.size() : 0));
                    switch (row.type) {
                    case UsageType::Free:
                        doc.put(u"<TR usagetype=\"free\" class=\"free\">");
                        break;
                    case UsageType::NonFree:
                        doc.put(u"<TR usagetype=\"nonfree\" class=\"nonfree\">");
                        break;
                    case UsageType::Mixed:
                        doc.put(u"<TR usagetype=\"mixed\" class=\"mixed\">");
                        break;
                    }
                    qsizetype at = row.start;
                    for (const quint32 length : row.length) {
                        doc.put(u"<TD>");
                        doc.putCell(m_text.mid(at, length));
                        doc.put(u"</TD>");
                        // Each next cell starts a fixed distance past the end of this one in
                        // m_text.
                        at += length + 9;
                    }
                    // The daily cell follows the top row's cells, and its rowspan covers the rest
                    // of the group.
                    if (i == first)
                        doc.put(cell);
                    doc.put(u"</TR>");
                }
                first = end;
            }
            break;
        }
    }
    doc.finish();
    out.finalDocument = m_document;
    out.dayCount = qsizetype(days.size());
    // The rows go to the table: the next build reads its rows afresh anyway.
    table->rows = std::move(m_rows);
    // Clearing the vector after the move leaves it in a known empty state.
    m_rows.clear();
    out.table = std::move(table);

    // Chart data: one column per day, oldest day first. The exclusions stay stored across plan
    // types, but only count where the plan type has the series: a plan-0 chart's only series is
    // the non-free one, and the free series of plan 2 is always there.
    const bool excludeNonFree = plan != 0 && input.mblnExcludeNonFree;
    const bool excludeFree = plan == 1 && input.mblnExcludeFree;
    QString dayLine;
    QString nonFreeLine = excludeNonFree ? QString() : QStringLiteral("NonFree");
    QString freeLine = excludeFree ? QString() : QStringLiteral("Free");
    dayLine.reserve(qsizetype(days.size()) * 3);
    nonFreeLine.reserve(qsizetype(days.size()) * 10 + 8);
    freeLine.reserve(qsizetype(days.size()) * 10 + 8);
    qint64 grandFree = 0, grandNonFree = 0;
    // Iterating in reverse puts the oldest day first.
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        dayLine.append(u'\t');
        dayLine.append(it->label);
        if (!excludeNonFree) {
            nonFreeLine.append(u'\t');
            appendFixed(nonFreeLine, it->nonFree, 1024, 2);
        }
        if (!excludeFree) {
            freeLine.append(u'\t');
            appendFixed(freeLine, it->free, 1024, 2);
        }
        grandFree += it->free;
        grandNonFree += it->nonFree;
    }
    QString freeAverage = QStringLiteral("0");
    QString nonFreeAverage = QStringLiteral("0");
    if (!days.empty()) {
        // The divisor is 1024 times the number of days; four days give 4096.
        const qint64 perDay = 1024 * qint64(days.size());
        out.averageCaption = formatFixed(grandFree + grandNonFree, perDay, 2);
        freeAverage = formatShortest(grandFree, perDay, 2);
        nonFreeAverage = formatShortest(grandNonFree, perDay, 2);
    }
    out.mstrChartData = dayLine;
    out.mstrChartDataAvg = dayLine + u"\tAvg";
    if (!excludeNonFree) {
        out.mstrChartData += u"\r\n" + nonFreeLine;
        out.mstrChartDataAvg += u"\r\n" + nonFreeLine + u'\t' + nonFreeAverage;
    }
    // Plan 0 never gets a free series; plan 2 always does, because excludeFree is false for it.
    if ((plan == 1 && !excludeFree) || plan == 2) {
        out.mstrChartData += u"\r\n" + freeLine;
        out.mstrChartDataAvg += u"\r\n" + freeLine + u'\t' + freeAverage;
    }
}

} // namespace bw
