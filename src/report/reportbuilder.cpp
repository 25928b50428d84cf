#include "reportbuilder.h"

#include "reporttemplate.h"
#include "usagerow.h"
#include "valueformat.h"

#include <algorithm>

namespace bw {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// Days from 0000-03-01 (proleptic Gregorian) to 1899-12-30, the day count's origin.
constexpr qint64 kEpochDays = 693899;

// Days since 0000-03-01 of a civil date (Gregorian calendar, any year).
qint64 civilDays(int year, int month, int day)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return qint64(era) * 146097 + doe;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        return 29;
    return days[month - 1];
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == 0xA0;
}

// Reads 1..maxDigits digits at pos.
bool readNumber(QStringView text, qsizetype &pos, int minDigits, int maxDigits, int &value)
{
    value = 0;
    int digits = 0;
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
    if (!readNumber(text, pos, 1, 2, day) || pos >= text.size() || text[pos] != u'-')
        return false;
    ++pos;
    if (!readNumber(text, pos, 1, 2, month) || pos >= text.size() || text[pos] != u'-')
        return false;
    ++pos;
    if (!readNumber(text, pos, 4, 4, year))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;

    int hour = 0, minute = 0, second = 0;
    auto atEnd = [&] {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        return pos >= text.size() || text[pos] == u'-';
    };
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
            const QStringView marker = text.mid(pos, 2);
            const bool am = marker.compare(u"AM", Qt::CaseInsensitive) == 0;
            const bool pm = marker.compare(u"PM", Qt::CaseInsensitive) == 0;
            if ((!am && !pm) || hour < 1 || hour > 12)
                return false;
            hour = hour % 12 + (pm ? 12 : 0);
            pos += 2;
            if (!atEnd())
                return false;
        }
        if (hour > 23 || minute > 59 || second > 59)
            return false;
    }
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
    if (begin == end)
        return NumberError::NotWhole;
    bool negative = false;
    if (text[begin] == u'+' || text[begin] == u'-') {
        negative = text[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return NumberError::NotWhole;
    qint64 v = 0;
    bool tooBig = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return NumberError::NotWhole;
        if (v <= qint64(1) << 40)
            v = v * 10 + (u - u'0');
        else
            tooBig = true;
    }
    if (negative)
        v = -v;
    if (tooBig || v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return NumberError::OutOfRange;
    value = v;
    return NumberError::None;
}

// The first ten characters of the date's three-letter-month form ("05-Mar-200").
QString monthNamePrefix(QStringView text)
{
    return DateMMtoMMM(text).left(10);
}

// A cell's text as HTML. Cell texts arrive escaped (&amp; &lt; &gt; &quot;, numeric
// references), which stay as they are; a stray < > " or & (a hand-edited or older cache file)
// is escaped here, so that no cell text can become markup.
void appendCellHtml(QString &out, QStringView cell)
{
    qsizetype plain = 0;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const char16_t u = cell[i].unicode();
        if (u > u'>' || (u != u'<' && u != u'>' && u != u'"' && u != u'&'))
            continue;
        if (u == u'&') {
            const QStringView rest = cell.mid(i + 1, 12);
            if (rest.startsWith(u"amp;") || rest.startsWith(u"lt;") || rest.startsWith(u"gt;") ||
                rest.startsWith(u"quot;"))
                continue;
            if (rest.startsWith(u'#')) {
                qsizetype k = 1;
                while (k < rest.size() && rest[k] >= u'0' && rest[k] <= u'9')
                    ++k;
                if (k > 1 && k < rest.size() && rest[k] == u';')
                    continue;
            }
        }
        out.append(cell.mid(plain, i - plain));
        switch (u) {
        case u'<':
            out.append(u"&lt;");
            break;
        case u'>':
            out.append(u"&gt;");
            break;
        case u'"':
            out.append(u"&quot;");
            break;
        default:
            out.append(u"&amp;");
        }
        plain = i + 1;
    }
    out.append(cell.mid(plain));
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
                if (at >= 0 && (best < 0 || at < best)) {
                    best = at;
                    found = &m;
                }
            }
            if (!found) {
                result.push_back({text.mid(literalStart), Slot::End});
                break;
            }
            result.push_back({text.mid(literalStart, best - literalStart), found->slot});
            literalStart = found->keep ? best : best + found->text.size();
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
    in.mstrRows = rows;
    in.mstrMonthKey = fields.mstrMonthKey;
    in.glngPlanType = planType;
    in.mblnExcludeFree = fields.mblnExcludeFree;
    in.mblnExcludeNonFree = fields.mblnExcludeNonFree;
    in.mblnExcludeMixed = fields.mblnExcludeMixed;
    in.mlngColorFree = fields.mlngColorFree;
    in.mlngColorBackFree = fields.mlngColorBackFree;
    in.mlngColorMixed = fields.mlngColorMixed;
    in.mlngColorBackMixed = fields.mlngColorBackMixed;
    in.mlngColorNonFree = fields.mlngColorNonFree;
    in.mlngColorBackNonFree = fields.mlngColorBackNonFree;
    in.mlngChartColorFree = fields.mlngChartColorFree;
    in.mlngChartColorNonFree = fields.mlngChartColorNonFree;
    in.mlngInbuiltChartColor = fields.mlngInbuiltChartColor;
    return in;
}

void ReportOutput::applyTo(ResultFields &result, MainDisplayFields &display) const
{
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
    out.scratchDocument = scratchDocument(input.mstrRows);
    out.dtLastSessionStart = kNoSessionStart;
    if (!readRows(input, out))
        return out;
    qint64 reportTotal = 0;
    for (const Row &row : m_rows)
        reportTotal += input.glngPlanType == 2 ? row.total : row.charged;
    writeFinalDocument(input, out, reportTotal);
    return out;
}

bool ReportBuilder::readRows(const ReportInput &input, ReportOutput &out)
{
    m_rows.clear();
    m_rows.reserve(size_t(input.mstrRows.size() / 96 + 1));
    RowTextScanner scanner(input.mstrRows);
    UsageRowView view;
    while (scanner.next(view)) {
        // Header and title rows never match; only usage rows make the report.
        if (isUsageRowFrom(view.cells[0]))
            m_rows.push_back(Row{view.cells});
    }
    if (!scanner.ok()) {
        out.error = QStringLiteral("The usage records cannot be read. ") + scanner.error();
        m_rows.clear();
        return false;
    }
    // The row text lists the oldest record first; the report lists the newest first.
    std::reverse(m_rows.begin(), m_rows.end());

    const bool nightPlan = input.glngPlanType == 1;
    qint64 latestStart = qint64(kNoSessionStart) * kSecondsPerDay;
    qint64 totalKB = 0;
    qint64 chargedKB = 0;
    auto describe = [](const Row &row) {
        return QStringLiteral("The usage record from \"%1\"").arg(unescapeCellText(row.cells[0]));
    };
    for (Row &row : m_rows) {
        qint64 from = 0;
        qint64 to = 0;
        if (!parseDateTime(row.cells[0], from)) {
            out.error = describe(row) % QStringLiteral(" does not start with a date and time.");
            break;
        }
        if (!parseDateTime(row.cells[1], to)) {
            out.error =
                describe(row) % QStringLiteral(" has a To time \"%1\" that is not a date and time.")
                                    .arg(unescapeCellText(row.cells[1]));
            break;
        }
        latestStart = std::max(latestStart, from);

        if (nightPlan) {
            // The free night window 02:00 to 08:00, taken on the From day only.
            const qint64 dayStart =
                (from >= 0 ? from / kSecondsPerDay : (from - kSecondsPerDay + 1) / kSecondsPerDay)
                * kSecondsPerDay;
            const qint64 windowStart = dayStart + 2 * 3600;
            const qint64 windowEnd = dayStart + 8 * 3600;
            if (from >= windowStart && from < windowEnd) {
                const bool otherDay = to >= windowEnd || monthNamePrefix(row.cells[0]) !=
                                                             monthNamePrefix(row.cells[1]);
                row.type = otherDay ? UsageType::Mixed : UsageType::Free;
            } else if (to >= windowStart && to < windowEnd) {
                row.type = UsageType::Mixed;
            } else if (from < windowStart && to >= windowEnd) {
                row.type = UsageType::Mixed;
            } else {
                row.type = UsageType::NonFree;
            }
        }

        const struct
        {
            int cell;
            QStringView name;
            qint64 *value;
        } amounts[] = {{4, u"Total (KB)", &row.total}, {5, u"Charged Bandwidth", &row.charged}};
        for (const auto &amount : amounts) {
            const NumberError e = parseWholeNumber(row.cells[amount.cell], *amount.value);
            if (e == NumberError::None)
                continue;
            out.error =
                describe(row) %
                QStringLiteral(" has a %1 of \"%2\", which is %3.")
                    .arg(amount.name.toString(), unescapeCellText(row.cells[amount.cell]),
                         e == NumberError::NotWhole
                             ? QStringLiteral("not a whole number")
                             : QStringLiteral("outside the range of whole numbers the report "
                                              "reads (-2147483648 to 2147483647)"));
            break;
        }
        if (!out.error.isEmpty())
            break;
        totalKB += row.total;
        chargedKB += input.glngPlanType == 2 ? row.total : row.charged;
    }
    out.dtLastSessionStart = double(latestStart) / double(kSecondsPerDay);
    if (!out.error.isEmpty())
        return false;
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
    std::vector<Day> days;

    QString &doc = out.finalDocument;
    // Each usage row grows by its attributes; each day adds a daily-total cell.
    doc.reserve(reportTemplate().size() + 1024 + input.mstrRows.size() + n * 48 + n / 4 * 160);

    const QString monthYear = escapeCellText(input.mstrMonthKey) + u"<BR>All Records";
    for (const TemplatePart &part : templateParts()) {
        doc.append(part.literal);
        switch (part.slot) {
        case Slot::StyleSheet:
            appendStyleSheet(doc, input);
            break;
        case Slot::MonthYear:
            doc.append(monthYear);
            break;
        case Slot::KB:
            doc.append(QString::number(reportTotal));
            break;
        case Slot::MB:
            appendFixed(doc, reportTotal, 1024, 3);
            break;
        case Slot::GB:
            appendFixed(doc, reportTotal, 1048576, 3);
            break;
        case Slot::Note:
        case Slot::End:
            break;
        case Slot::Rows:
            for (qsizetype first = 0; first < n;) {
                // A day group: the run of rows with the same date (first ten characters of
                // From); its top row, the newest, carries the daily-total cell.
                const QStringView key = m_rows[size_t(first)].cells[0].left(10);
                qsizetype end = first;
                qint64 dayTotal = 0, dayCharged = 0, dayFree = 0;
                Day day;
                day.label = m_rows[size_t(first)].cells[0].left(2);
                while (end < n && m_rows[size_t(end)].cells[0].left(10) == key) {
                    const Row &row = m_rows[size_t(end)];
                    dayTotal += row.total;
                    if (plan == 2) {
                        dayFree += row.total;
                        day.free += row.total;
                    } else {
                        dayCharged += row.charged;
                        dayFree += row.total - row.charged;
                        if (row.type != UsageType::NonFree)
                            day.free += row.total - row.charged;
                        if (row.type != UsageType::Free)
                            day.nonFree += row.charged;
                    }
                    ++end;
                }
                const qint64 dayValue = plan == 1 ? dayCharged : plan == 2 ? dayFree : dayTotal;
                if (days.empty())
                    out.lngUsageToday = dayValue;
                days.push_back(day);

                for (qsizetype i = first; i < end; ++i) {
                    const Row &row = m_rows[size_t(i)];
                    switch (row.type) {
                    case UsageType::Free:
                        doc.append(u"<TR usagetype=\"free\" class=\"free\">");
                        break;
                    case UsageType::NonFree:
                        doc.append(u"<TR usagetype=\"nonfree\" class=\"nonfree\">");
                        break;
                    case UsageType::Mixed:
                        doc.append(u"<TR usagetype=\"mixed\" class=\"mixed\">");
                        break;
                    }
                    for (const QStringView cell : row.cells) {
                        doc.append(u"<TD>");
                        appendCellHtml(doc, cell);
                        doc.append(u"</TD>");
                    }
                    if (i == first) {
                        doc.append(u"<TD rowspan=\"");
                        doc.append(QString::number(end - first));
                        doc.append(u"\" align=\"middle\" class=\"dailytotal\"><B><u>");
                        doc.append(key);
                        doc.append(u"</u></B><BR>");
                        if (plan == 1) {
                            appendKBMBGBString(doc, dayTotal);
                            doc.append(u"<BR><b><u>Charged</u></b><br>");
                            appendKBMBGBString(doc, dayCharged);
                            doc.append(u"<BR><b><u>Free</u></b><br>");
                            appendKBMBGBString(doc, dayFree);
                        } else {
                            appendKBMBGBString(doc, plan == 2 ? dayFree : dayTotal);
                        }
                        doc.append(u"</TD>");
                    }
                    doc.append(u"</TR>");
                }
                first = end;
            }
            break;
        }
    }
    out.dayCount = qsizetype(days.size());

    // Chart data: one column per day, oldest day first.
    QString dayLine;
    QString nonFreeLine = input.mblnExcludeNonFree ? QString() : QStringLiteral("NonFree");
    QString freeLine = input.mblnExcludeFree ? QString() : QStringLiteral("Free");
    dayLine.reserve(qsizetype(days.size()) * 3);
    nonFreeLine.reserve(qsizetype(days.size()) * 10 + 8);
    freeLine.reserve(qsizetype(days.size()) * 10 + 8);
    qint64 grandFree = 0, grandNonFree = 0;
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        dayLine.append(u'\t');
        dayLine.append(it->label);
        if (!input.mblnExcludeNonFree) {
            nonFreeLine.append(u'\t');
            appendFixed(nonFreeLine, it->nonFree, 1024, 2);
        }
        if (!input.mblnExcludeFree) {
            freeLine.append(u'\t');
            appendFixed(freeLine, it->free, 1024, 2);
        }
        grandFree += it->free;
        grandNonFree += it->nonFree;
    }
    QString freeAverage = QStringLiteral("0");
    QString nonFreeAverage = QStringLiteral("0");
    if (!days.empty()) {
        const qint64 perDay = 1024 * qint64(days.size());
        out.averageCaption = formatFixed(grandFree + grandNonFree, perDay, 2);
        freeAverage = formatShortest(grandFree, perDay, 2);
        nonFreeAverage = formatShortest(grandNonFree, perDay, 2);
    }
    out.mstrChartData = dayLine;
    out.mstrChartDataAvg = dayLine + u"\tAvg";
    if (!input.mblnExcludeNonFree) {
        out.mstrChartData += u"\r\n" + nonFreeLine;
        out.mstrChartDataAvg += u"\r\n" + nonFreeLine + u'\t' + nonFreeAverage;
    }
    if ((plan == 1 && !input.mblnExcludeFree) || plan == 2) {
        out.mstrChartData += u"\r\n" + freeLine;
        out.mstrChartDataAvg += u"\r\n" + freeLine + u'\t' + freeAverage;
    }
}

} // namespace bw
